// The system's clipboard. The headless build has none.
#pragma once

#include "base/bytes.h"
#include "core/zone.h"

/// The first line of the clipboard's text, terminated; null when it holds none.
ZonePtr<const char> Sys_GetClipboardText();

/// Takes a device-independent bitmap: its information header, then its pixels. Does nothing without a window.
void Sys_SetClipboardBitmap(Bytes bitmap);
