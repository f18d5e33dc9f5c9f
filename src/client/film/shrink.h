// Films on hardware whose textures are small.
#pragma once

#include "client/film/roq.h"

/// Whether frames of that size must be shrunk.
bool CIN_IsTooLarge(int width, int height);

/// The frame itself, or a copy of 256 x 256 that lasts until the next call.
FilmFrame CIN_FitToHardware(const FilmFrame& frame);
