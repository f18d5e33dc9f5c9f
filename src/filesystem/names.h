// Comparing names, and telling which of them are safe to act on. Nothing here needs a running filesystem.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/path.h"

constexpr bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

/// In a game path, '\' and ':' stand for '/'.
constexpr char AsGamePathCharacter(char c) { return c == '\\' || c == ':' ? '/' : c; }

/// Drops at most one.
constexpr std::string_view WithoutLeadingSeparator(std::string_view name) {
    return name.substr(!name.empty() && IsPathSeparator(name.front()) ? 1 : 0);
}

/// 0 when equal, otherwise 1. Case does not count, and '\' and ':' are the same as '/'.
int FS_ComparePathNames(std::string_view a, std::string_view b);

/// -1, 0 or 1, with letters as upper case and '\' and ':' as '/'.
int FS_PathSortCompare(std::string_view a, std::string_view b);
void FS_SortPaths(std::span<std::string> names);

/// Cuts `suffix`, in any case, off the name; false when the name does not end with it.
bool FS_TrimSuffix(std::string_view& name, std::string_view suffix);

/// Whether the name could lead out of its directory.
bool FS_HasTraversal(std::string_view name);

/// Whether `name` is "directory/pakN", with N below both `limit` and 9.
bool FS_IsNumberedPak(std::string_view name, std::string_view directory, int limit);

/// Whether the engine would run the file as a script: a ".cfg" name, in any case and any folder, counting the file
/// of which the name is a stream and the dots and blanks that the system trims off a name's end.
bool FS_IsScriptName(std::string_view name);

/// A forbidden extension, without its dot.
using RefusedExtension = FixedString<8>;

/// False for the names of code, and of archives unless `allowArchives`; `refused` then receives the extension.
bool FS_WriteExtensionAllowed(std::string_view name, bool allowArchives, RefusedExtension* refused = nullptr);
