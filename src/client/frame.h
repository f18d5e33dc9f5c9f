// The client's share of a frame.
#pragma once

/// `msec` is the frame's game time, `realMsec` its real length.
void CL_RunFrame(int msec, int realMsec);

/// Whether frames should follow each other without waiting, for a video or a timed demo.
bool CL_SkipFrameWait();

/// Whether the user has paused the game, or has unpaused it and no snapshot has come since.
bool CL_PauseRequested();
