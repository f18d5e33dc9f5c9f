// Capturing frames and sound into a video file, or into an encoder's pipe.
#pragma once

#include <string_view>

#include "base/bytes.h"

/// A capture goes on in a new, numbered file before one would grow beyond this.
inline int64_t aviFileSizeLimit = UINT32_MAX;

/// Opens a capture into the file of this name, or through the encoder. False when that fails or one is open.
bool CL_AviStart(std::string_view name, bool pipe);

bool CL_AviIsRecording();

/// Asks the renderer for the frame that is being drawn.
void CL_AviCaptureFrame();

/// Take what the renderer and the mixer deliver.
void CL_AviWriteVideoFrame(Bytes frame);
void CL_AviQueueAudio(Bytes samples);

/// False when no capture was open.
bool CL_AviStop();
