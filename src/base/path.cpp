/*
 * Takes game paths apart, hashes them and classifies them by name alone, without touching any
 * files.
 */
#include "base/path.h"

#include <algorithm>
#include <array>

#include "base/text.h"

// Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, which keeps the whole path.
std::string_view Com_PathTail(std::string_view path) { return path.substr(path.rfind('/') + 1); }

std::string_view Com_PathExt(std::string_view path) { return TextFrom(path, Com_PathStripExt(path).size() + 1); }

std::string_view Com_PathStripExt(std::string_view path) {
    // Looking for either character keeps a dot in a folder name from counting: "a.b/c" stops at
    // the slash and has no extension.
    const std::size_t mark = path.find_last_of("./");
    return CharAt(path, mark) == '.' ? path.substr(0, mark) : path;
}

void Com_PathAddExt(std::span<char> path, std::string_view extension) {
    if (!Contains(Com_PathTail(TerminatedText(path)), '.')) Zx_strcat(path, extension);
}

uint32_t Com_HashName(std::string_view name, uint32_t tableSize) {
    uint32_t hash = 0;
    for (const char c : name.substr(0, name.find('.'))) {
        hash = hash * 101 + static_cast<uint8_t>(c == '\\' ? '/' : ToLower(c));
    }
    // Folds the high bits into the low ones, which are all that the mask keeps. The mask covers
    // every bucket only for a power of two.
    return (hash ^ (hash >> 10) ^ (hash >> 20)) & (tableSize - 1);
}

bool Com_NamesCode(std::string_view path) {
    constexpr std::array EXTENSIONS{".dll", ".exe", ".so", ".dylib", ".zvm"};
    // Accepts names such as "libgame.so.2", which no entry of the list matches.
    const bool isVersionedLibrary =
        !path.empty() && IsDigit(path.back()) && EndsWithNoCase(path.substr(0, path.size() - 1), ".so.");
    return isVersionedLibrary ||
           std::ranges::any_of(EXTENSIONS, [&](const char* extension) { return EndsWithNoCase(path, extension); });
}

bool FS_BadFolderName(std::string_view name) { return name == "." || name == ".." || ContainsAnyOf(name, "/\\"); }
