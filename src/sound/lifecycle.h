// Whether the sound core runs, and silencing it.
#pragma once

/// Started, not suspended, and with a device. Nothing starts to play otherwise.
bool S_IsRunning();

/// Stops the music and every channel, and silences the device's ring.
void S_StopAll();
