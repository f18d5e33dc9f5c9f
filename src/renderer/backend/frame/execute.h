// Turning the command list into OpenGL calls.
#pragma once

#include "base/bytes.h"

/// Up to the end marker.
void RB_RunCommandList(Bytes list);
