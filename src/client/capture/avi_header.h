// The header of an AVI file with one video stream and perhaps one of sound.
#pragma once

#include <optional>
#include <vector>

#include "sound/sound.h"

/// What the header says. The counts are 0 until the file is closed, and stay so in a pipe.
struct AviSummary {
    int32_t frameRate = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool motionJpeg = false;
    bool hasIndex = false;
    std::optional<PcmFormat> audio;

    uint32_t riffSize = 0;
    uint32_t moviSize = 0;
    uint32_t numVideoFrames = 0;
    uint32_t maxRecordSize = 0;
    uint32_t numAudioBytes = 0;
};

/// Everything up to and including the "movi" tag, after which the chunks follow.
std::vector<uint8_t> Avi_BuildHeader(const AviSummary& summary);
