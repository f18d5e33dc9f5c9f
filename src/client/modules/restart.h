// Restarting the renderer and the sound system from scratch, so that their latched settings take effect.
#pragma once

/// A game that is being played goes on, with both modules loaded anew.
void CL_RestartSubsystems(bool keepWindow);

/// "vid_restart" and "snd_restart".
void CL_RestartVideo_f();
void CL_RestartSound_f();
