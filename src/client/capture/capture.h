// Capturing frames and sound into a video file, or into an encoder's pipe.
#pragma once

#include <string_view>

#include "base/bytes.h"

/// "video" and "video-pipe".
void CL_Video_f();
void CL_CompleteVideoName(std::string_view args, int argNumber);

bool CL_AviIsRecording();

/// Asks the renderer for the frame that is being drawn.
void CL_AviCaptureFrame();

/// Take what the renderer and the mixer deliver.
void CL_AviWriteVideoFrame(Bytes frame);
void CL_AviQueueAudio(Bytes samples);

/// False when no capture was open.
bool CL_AviStop();
