// Changing the display mode of the current monitor.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/window.h"

std::optional<DEVMODEA> GLW_CurrentDisplayMode();

void GLW_SaveDesktopModeOnce();

/// Switches to that size or the next one up. False, with the desktop's mode back, when the monitor takes neither.
bool GLW_EnterFullscreenMode(const VideoMode& size, int colorBits);

/// Does nothing outside a fullscreen mode.
void GLW_LeaveFullscreenMode();

/// These two lend the display to the desktop while the user is away from a fullscreen game, and take it back.
void GLW_RestoreDesktopMode();
void GLW_ReapplyDisplayMode();
