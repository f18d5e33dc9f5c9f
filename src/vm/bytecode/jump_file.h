// The file that supplies the jump targets of a version-1 image.
#pragma once

#include <optional>
#include <string_view>

#include "base/bytes.h"

/// The table's length in bytes, or -1 when the file is missing, damaged, or belongs to another image or archive.
/// Without a buffer it only measures, and says nothing of what it finds wrong; with one it reads as much as fits.
int32_t VM_LoadJumpTargets(std::string_view moduleName, uint32_t imageCrc, std::optional<MutableBytes> buffer,
                           int32_t pakIndex);
