// The listing rules, which are the same on every system.

#include "platform/files.h"

#include "base/text.h"
#include "base/wildcard.h"

namespace {

void CollectMatchingPaths(const std::string& root, const std::string& below, std::string_view filter,
                          std::vector<std::string>& paths) {
    for (const DirectoryEntry& entry : Sys_ReadDirectory(root + below)) {
        if (entry.name == "." || entry.name == "..") continue;
        const std::string path = below + '\\' + entry.name;
        if (entry.isDirectory) CollectMatchingPaths(root, path, filter, paths);
        if (paths.size() == MAX_LISTED_FILES) return;
        if (Com_PathPatternMatch(filter, path)) paths.push_back(path);
    }
}

bool HasExtension(std::string_view name, std::string_view extension) {
    if (!Com_HasWildcard(extension)) return EndsWithNoCase(name, extension);
    if (extension.starts_with('.')) extension.remove_prefix(1);
    return Contains(name, '.') && Com_WildcardMatch(extension, name.substr(name.rfind('.') + 1));
}

}  // namespace

std::vector<std::string> Sys_ScanDirectory(std::string_view directory, std::string_view extension,
                                           std::string_view filter, bool subdirectories) {
    std::vector<std::string> names;
    if (!filter.empty()) {
        CollectMatchingPaths(std::string(directory), "", filter, names);
        return names;
    }
    if (extension == "/") {
        extension = "";
        subdirectories = true;
    }
    for (DirectoryEntry& entry : Sys_ReadDirectory(directory)) {
        if (names.size() == MAX_LISTED_FILES) break;
        if (entry.isDirectory == subdirectories && HasExtension(entry.name, extension)) {
            names.push_back(std::move(entry.name));
        }
    }
    Com_SortStringList(names, !extension.empty());
    return names;
}
