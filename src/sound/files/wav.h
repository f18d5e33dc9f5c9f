// RIFF WAVE files of 8 or 16 bits and one or two channels.
#pragma once

#include "sound/files/codec.h"

extern const audioCodec_t WAV_CODEC;
