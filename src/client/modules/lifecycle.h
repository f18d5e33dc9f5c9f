// Starting and stopping everything that keeps level data in the hunk: the renderer, the sound and the two modules.
#pragma once

/// Starts those that are not running, but for the client-game module. The first time, this opens the window.
void CL_StartModules();
void CL_StartModulesIfRunning();

/// The window and the sound device stay, unless the game directory is changing.
void CL_StopAllModules();

/// Gives back the client's part of the hunk. Its users must have stopped.
void CL_ClearLevelMemory();

/// Stops, clears and starts again.
void CL_ResetModulesAndMemory();
