// Game paths: their parts, their hash, and which of them name code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_string.h"
#include "base/limits.h"

/// A path inside a game directory or an archive, with '/' as its separator.
using GamePath = FixedString<MAX_ZXPATH>;

/// What follows the last '/'.
std::string_view Com_PathTail(std::string_view path);

/// What follows the last '.' of the tail; empty when there is none.
std::string_view Com_PathExt(std::string_view path);

/// The path without its extension and that dot.
std::string_view Com_PathStripExt(std::string_view path);

/// Appends `extension`, given with its dot, unless the path has one.
void Com_PathAddExt(std::span<char> path, std::string_view extension);

/// A bucket below `tableSize`, a power of two. Case, the kind of slash and all from the first '.' on do not count.
uint32_t Com_HashName(std::string_view name, uint32_t tableSize);

/// Whether the name is a library's, a program's or a bytecode image's, in any case.
bool Com_NamesCode(std::string_view path);

/// Whether the name is anything other than one directory below a root.
bool FS_BadFolderName(std::string_view name);
