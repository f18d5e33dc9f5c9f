// The headless build has no mouse, no keyboard and no clipboard.

#include "platform/input.h"

#include "platform/clipboard.h"

void IN_Initialize() {}
void IN_ShutdownInput() {}
void IN_PollMouse() {}

ZonePtr<const char> Sys_GetClipboardText() { return nullptr; }
void Sys_SetClipboardBitmap(Bytes) {}
