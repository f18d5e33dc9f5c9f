// Playing films: on the whole screen, in a module's rectangle, or on a surface.
#pragma once

#include <string_view>

enum cinFlags : int {
    CINFLAG_SYSTEM = 1,  // The film has the whole screen, and the client is in `CONNSTATE_CINEMATIC`.
    CINFLAG_LOOP = 2,
    CINFLAG_HOLD = 4,  // The last frame stays.
    CINFLAG_SILENT = 8,
    CINFLAG_SHADER = 16,  // It plays on a surface, and waits while that is not seen.
};

enum cinStatus : int { CINSTATUS_IDLE, CINSTATUS_PLAYING, CINSTATUS_STOPPED };

/// A handle, or -1. The rectangle is on the virtual screen.
int CIN_PlayCinematic(std::string_view name, int x, int y, int width, int height, int flags);

/// Each returns the film's status, and takes any number for a handle.
int CIN_StopCinematic(int handle);
int CIN_RunCinematic(int handle);

void CIN_DrawCinematic(int handle);
void CIN_SetExtents(int handle, int x, int y, int width, int height);

/// Hands the current frame to the renderer as a texture.
void CIN_UploadCinematic(int handle);

void CIN_StopAll();

/// For the full-screen film. Each does nothing while there is none.
void SCR_RunCinematic();
void SCR_DrawCinematic();
void SCR_StopCinematic();

/// "cinematic".
void CL_PlayCinematic_f();
