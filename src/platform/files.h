// Files and directories. Paths are the system's own, and either kind of slash separates their parts on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The most names in one listing.
constexpr std::size_t MAX_LISTED_FILES = 20479;

struct FileStatus {
    int64_t size = 0;
    int64_t modificationTime = 0;  // Seconds since 1970, as is the next.
    int64_t changeTime = 0;

    bool operator==(const FileStatus&) const = default;
};

/// False for an empty name and for one ending in '.' or ' ', which Windows would trim to another name.
constexpr bool IsOpenableName(std::string_view path) {
    return !path.empty() && path.back() != '.' && path.back() != ' ';
}

/// `fopen` for files with openable names.
std::FILE* Sys_FileOpen(std::string_view path, const char* mode);

/// None when the file cannot be examined.
std::optional<FileStatus> Sys_StatFile(std::string_view path);

/// True only when the file was read-only and no longer is.
bool Sys_ClearReadOnly(std::string_view path);

/// Whether both paths lead to one directory, however differently they spell it: with "." or "..", another case where
/// the system ignores it, another slash, a trailing one, or through a link. Names never decide it for a directory
/// that is there; for one that is not there yet it is where making it would put it that counts: the deepest existing
/// directory on the way, and the names below that as the system compares them, where a ".." after a directory not
/// made yet leads back out of it.
bool Sys_SameDirectory(std::string_view a, std::string_view b);

/// Makes one directory; true also when it exists.
bool Sys_MakeDirectory(std::string_view path);

/// The directory of the running program.
std::string_view Sys_ExecutableDir();

/// The defaults of `fs_basepath` and `fs_homepath`. An empty home path means that the base path serves.
inline std::string_view Sys_BasePathDefault() { return Sys_ExecutableDir(); }
inline std::string_view Sys_HomePathDefault() { return ""; }

/// Lists a directory. With a `filter`: every path below it that matches, unsorted, each starting with '\'.
/// Otherwise the sorted names with `extension`, which may hold wildcards: of files, or of directories when
/// `subdirectories` is set or the extension is "/".
std::vector<std::string> Sys_ScanDirectory(std::string_view directory, std::string_view extension,
                                           std::string_view filter, bool subdirectories);

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
};

/// A directory's entries in the system's order, "." and ".." among them; none when it cannot be read.
std::vector<DirectoryEntry> Sys_ReadDirectory(std::string_view directory);
