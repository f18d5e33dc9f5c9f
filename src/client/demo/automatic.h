// Recording every level without being asked, as `cl_autoRecordDemo` has it.
#pragma once

/// Once a frame: starts a recording in the game, and ends it anywhere else.
void CL_FollowAutoRecording();

/// Ends the recording of the last level, so that the next gets one of its own.
void CL_EndAutoRecording();
