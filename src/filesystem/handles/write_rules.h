// The checks that stand before every change to a file. They look at the final path, as the system will get it, but
// only the part after the home path could lead anywhere else.
#pragma once

#include <string_view>

#include "filesystem/names.h"
#include "filesystem/stream.h"

enum class Archives { Refused, Allowed };

/// A path that names code, or an archive when those are refused, is a fatal error in the name of `operation`.
void FS_RequireChangeable(std::string_view operation, std::string_view osPath, Archives archives);

/// False when what follows the home could lead out of it, or when the path has an ending that the system would trim
/// off a forbidden name.
bool FS_IsPlainPath(std::string_view osPath);

/// The same, with a warning about the first.
bool FS_MayCreate(std::string_view osPath);

/// Whether the path passes all of these checks, for a caller that must survive a bad one. `refused` receives the
/// forbidden extension when that is why, and is empty otherwise.
bool FS_IsChangeable(std::string_view osPath, Archives archives, RefusedExtension* refused = nullptr);

/// Opens a file for writing, making its directories when they are missing; null on failure or unless `FS_MayCreate`.
StreamPtr FS_CreateStream(std::string_view osPath, const char* mode);
