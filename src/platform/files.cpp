// The listing rules, which are the same on every system.

#include "platform/files.h"

#include <algorithm>

#include "base/text.h"
#include "base/wildcard.h"
#include "platform/directory_identity.h"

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

struct PathEnd {
    std::string_view parent;  // Empty for a name without one.
    std::string_view name;
};

/// None for a root, a drive and an empty path.
std::optional<PathEnd> SplitLastName(std::string_view path) {
    constexpr std::string_view SEPARATORS = "/\\";
    path = path.substr(0, path.find_last_not_of(SEPARATORS) + 1);  // None at all gives npos, and so nothing.
    if (path.empty() || (path.size() == 2 && path[1] == ':')) return std::nullopt;
    const std::size_t separator = path.find_last_of(SEPARATORS);
    if (separator == std::string_view::npos) return PathEnd{"", path};
    // A root keeps its separator, as "C:" alone would be that drive's working directory.
    const bool parentIsRoot = separator == 0 || path[separator - 1] == ':';
    return PathEnd{path.substr(0, parentIsRoot ? separator + 1 : separator), path.substr(separator + 1)};
}

/// Where a path's directory is, or would be once made: the deepest directory that is there on the way to it, and the
/// names that lead down from that one.
struct Place {
    DirectoryIdentity directory;
    std::vector<std::string_view> below;  // The first name first.
};

ExaminedPath Examine(std::string_view path) { return Sys_ExaminePath(path.empty() ? "." : path); }

std::optional<Place> PlaceOf(std::string_view path) {
    std::vector<std::string_view> missing;  // The last name first, until the directory that is there is found.
    ExaminedPath examined = Examine(path);
    while (examined.kind != ExaminedPath::Kind::Directory) {
        const std::optional<PathEnd> end =
            examined.kind == ExaminedPath::Kind::Missing ? SplitLastName(path) : std::nullopt;
        if (!end) return std::nullopt;
        missing.push_back(end->name);
        path = end->parent;
        examined = Examine(path);
    }

    // Making the missing directories one by one is what gives their ".." a meaning: each leads back out of the
    // directory just made, and a later name may then be one that is there.
    Place place{examined.identity, {}};
    std::string reached(path.empty() ? "." : path);
    std::ranges::reverse(missing);
    for (const std::string_view name : missing) {
        if (name == ".") continue;
        if (name == ".." && !place.below.empty()) {
            place.below.pop_back();
            continue;
        }
        if (place.below.empty()) {
            const std::string next = reached + '/' + std::string(name);
            examined = Examine(next);
            if (examined.kind == ExaminedPath::Kind::Directory) {
                place.directory = examined.identity;
                reached = next;
                continue;
            }
            if (examined.kind == ExaminedPath::Kind::Other) return std::nullopt;
        }
        place.below.push_back(name);
    }
    return place;
}

}  // namespace

bool Sys_SameDirectory(std::string_view a, std::string_view b) {
    const std::optional<Place> first = PlaceOf(a);
    const std::optional<Place> second = PlaceOf(b);
    return first && second && first->directory == second->directory &&
           std::ranges::equal(first->below, second->below, Sys_IsSameEntryName);
}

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
