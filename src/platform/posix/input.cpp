// The headless build has no mouse, no keyboard and no clipboard.

#include "platform/input.h"

#include "platform/clipboard.h"

void IN_Initialize() {}
void IN_ShutdownInput() {}
void IN_PollMouse() {}

std::string Sys_GetClipboardText() { return {}; }
void Sys_SetClipboardBitmap(Bytes) {}
