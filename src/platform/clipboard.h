// The system's clipboard. The headless build has none.
#pragma once

#include <string>

#include "base/bytes.h"

/// The first line of the clipboard's text; empty when it holds none.
std::string Sys_GetClipboardText();

/// Takes a device-independent bitmap: its information header, then its pixels. Does nothing without a window.
void Sys_SetClipboardBitmap(Bytes bitmap);
