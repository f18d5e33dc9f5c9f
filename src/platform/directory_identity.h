// What tells one directory from another: each system's own answer, from which the shared rules in "files.cpp" judge
// whether two paths lead to one directory.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// The numbers of the volume and of the directory on it, which no spelling of its path changes.
using DirectoryIdentity = std::array<uint64_t, 2>;

struct ExaminedPath {
    enum class Kind { Directory, Missing, Other } kind;  // Other: a file, or a path that cannot be looked into.
    DirectoryIdentity identity;                          // Of a directory.
};

ExaminedPath Sys_ExaminePath(std::string_view path);

/// Whether two names in one directory would name one entry there.
bool Sys_IsSameEntryName(std::string_view a, std::string_view b);
