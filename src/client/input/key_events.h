// Where a key or a typed character goes: the console, the chat line, a module, or the key's binding.
#pragma once

#include <cstdint>

#include "api/keys.h"

/// `time` is the event's time stamp. Keys out of range are ignored.
void CL_ProcessKeyEvent(int key, bool down, int32_t time);
void CL_ProcessCharEvent(int character);

/// A set of `keyCaptureBits`. A change first releases every held key.
int Key_GetCaptureMask();
void Key_SetCaptureMask(int mask);

/// Whether any of `bits` is set in the capture mask.
inline bool Key_IsCaptured(int bits) { return (Key_GetCaptureMask() & bits) != 0; }

/// Acts as if every held key had been let go.
void Key_ReleaseAll();

bool Key_IsAnyDown();
