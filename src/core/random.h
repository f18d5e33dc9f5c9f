// Random bytes that a stranger must not guess.
#pragma once

#include "base/bytes.h"

/// From the system's cryptographic source, or from a weak one with a warning when that fails.
void Com_RandomBytes(MutableBytes buffer);
