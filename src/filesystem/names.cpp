#include "filesystem/names.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "base/text.h"
#include "filesystem/locations.h"

namespace {

constexpr std::array<std::string_view, 5> CODE_EXTENSIONS{"dll", "exe", "so", "dylib", "zvm"};

constexpr char SortKey(char c) { return ToUpper(AsGamePathCharacter(c)); }

/// Empty when the name may be written.
RefusedExtension ForbiddenExtension(std::string_view name, bool allowArchives) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view extension = name.substr(dot + 1);
    if (extension.size() == 1 && IsDigit(extension[0]) && EndsWithNoCase(name.substr(0, dot), ".so")) {
        return Formatted<sizeof(RefusedExtension)>("so%s", extension);
    }
    for (const std::string_view code : CODE_EXTENSIONS) {
        if (EqualsNoCase(extension, code)) return RefusedExtension(code);
    }
    return RefusedExtension(!allowArchives && EqualsNoCase(extension, "pk3") ? "pk3" : "");
}

}  // namespace

int FS_ComparePathNames(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, SortKey, SortKey) ? 0 : 1;
}

int FS_PathSortCompare(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const char left = SortKey(CharAt(a, i));
        const char right = SortKey(CharAt(b, i));
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

void FS_SortPaths(std::span<std::string> names) {
    std::ranges::sort(names, [](std::string_view a, std::string_view b) { return FS_PathSortCompare(a, b) < 0; });
}

bool FS_TrimSuffix(std::string_view& name, std::string_view suffix) {
    if (!EndsWithNoCase(name, suffix)) return false;
    name.remove_suffix(suffix.size());
    return true;
}

bool FS_HasTraversal(std::string_view name) {
    return Contains(name, "../") || Contains(name, "..\\") || Contains(name, "::");
}

bool FS_IsNumberedPak(std::string_view name, std::string_view directory, int limit) {
    for (int number = 0; number < std::min(limit, BASE_GAME_PAKS); ++number) {
        if (FS_ComparePathNames(name, Formatted<MAX_OSPATH>("%s/pak%d", directory, number)) == 0) return true;
    }
    return false;
}

bool FS_IsScriptName(std::string_view name) {
    std::string_view file = name.substr(name.find_last_of("/\\") + 1);
    file = file.substr(0, file.find(':'));
    file = file.substr(0, file.find_last_not_of(". ") + 1);
    return EndsWithNoCase(file, ".cfg");
}

bool FS_WriteExtensionAllowed(std::string_view name, bool allowArchives, RefusedExtension* refused) {
    const RefusedExtension forbidden = ForbiddenExtension(name, allowArchives);
    if (refused) *refused = forbidden;
    return forbidden.empty();
}
