// What is to be read back from the screen once the frame is complete.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"
#include "base/fixed_string.h"

/// A set of the `CAPTURE_` bits.
using CaptureFlags = uint32_t;
constexpr CaptureFlags CAPTURE_TGA = 0x1;
constexpr CaptureFlags CAPTURE_JPG = 0x2;
constexpr CaptureFlags CAPTURE_BMP = 0x4;
constexpr CaptureFlags CAPTURE_CLIPBOARD = 0x8;  // The BMP goes there instead of into a file.
constexpr CaptureFlags CAPTURE_VIDEO = 0x10;
constexpr CaptureFlags CAPTURE_LEVEL_SHOT = 0x20;

using ShotPath = FixedString<260 + 1>;

struct ShotRequest {
    ShotPath path;
    bool silent = false;
};

struct VideoRequest {
    int width = 0;
    int height = 0;
    MutableBytes captureBuffer;
    MutableBytes encodeBuffer;
    bool motionJpeg = false;
};

struct captureRequest_t {
    CaptureFlags flags = 0;
    VideoRequest video;
    ShotRequest tga;
    ShotRequest jpg;
    ShotRequest bmp;
    ShotRequest levelShot;

    bool pending() const { return flags != 0; }
};

/// "screenshot", "screenshotJPEG" and "screenshotBMP"
void R_Screenshot_f();

/// Both buffers must last until the frame is drawn.
void RE_CaptureVideoFrame(int width, int height, MutableBytes captureBuffer, MutableBytes encodeBuffer,
                          bool motionJpeg);

/// Writes whatever has been asked for from the picture on the screen, and forgets the request.
void RB_ServeCaptures();
