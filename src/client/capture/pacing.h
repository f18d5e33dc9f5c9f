// While video is captured, every frame lasts exactly as long as a frame of the video, however long it takes to draw.
#pragma once

struct CaptureClock;

/// When this frame belongs in the video, has it captured and returns its fixed length. Otherwise returns `msec`.
int CL_PaceCapturedFrame(int msec);

/// See `SoundHooks::captureClock`.
CaptureClock* CL_CaptureClock();
