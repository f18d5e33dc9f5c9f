// Memory for machine code that is generated at run time.
#pragma once

#include <cstddef>

#include "base/bytes.h"

/// Writable, and not executable yet. Empty on failure.
MutableBytes Sys_AllocateCodePages(std::size_t size);

/// Makes the pages executable and no longer writable. False on failure.
bool Sys_SealCodePages(MutableBytes pages);

void Sys_FreeCodePages(MutableBytes pages);
