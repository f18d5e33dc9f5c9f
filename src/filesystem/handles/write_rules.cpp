#include "filesystem/handles/write_rules.h"

#include "base/text.h"
#include "core/error.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"

namespace {

/// On Windows, "file:stream" is a part of "file", and writing to it creates that. Other paths stay as they are.
std::string_view FileBehind(std::string_view osPath) {
    const std::size_t colon = osPath.find(':', osPath.find_last_of("/\\") + 1);
    if (colon == std::string_view::npos) return osPath;
    return osPath.substr(0, osPath.find_last_not_of(":. ", colon) + 1);
}

/// Empty when neither the path nor the file behind it has a forbidden extension.
RefusedExtension ForbiddenExtension(std::string_view osPath, Archives archives) {
    RefusedExtension extension;
    for (const std::string_view path : {osPath, FileBehind(osPath)}) {
        if (!FS_WriteExtensionAllowed(path, archives == Archives::Allowed, &extension)) break;
    }
    return extension;
}

/// What the engine and its modules put after the home that the user gave. The home is the user's to spell with "..",
/// or with "::" where the system allows it; only what comes after it could lead out of it. A path elsewhere is judged
/// whole.
std::string_view BelowHome(std::string_view osPath) {
    const std::string_view home = FS_HomeOrBasePath();
    const bool isBelowHome = !home.empty() && osPath.size() > home.size() && osPath.starts_with(home) &&
                             IsPathSeparator(osPath[home.size()]);
    return isBelowHome ? osPath.substr(home.size()) : osPath;
}

bool LeavesHome(std::string_view osPath) { return FS_HasTraversal(BelowHome(osPath)); }

}  // namespace

void FS_RequireChangeable(std::string_view operation, std::string_view osPath, Archives archives) {
    if (const RefusedExtension extension = ForbiddenExtension(osPath, archives); !extension.empty()) {
        Com_RaiseError(ERR_FATAL, "%s: Not allowed to manipulate '%s' due to %s extension", operation, osPath,
                       extension);
    }
}

bool FS_IsPlainPath(std::string_view osPath) {
    return !osPath.empty() && !LeavesHome(osPath) && !Contains(osPath, '\0') && !Contains(". /\\", osPath.back());
}

bool FS_MayCreate(std::string_view osPath) {
    if (LeavesHome(osPath)) Com_Print("WARNING: refusing to create relative path \"%s\"\n", osPath);
    return FS_IsPlainPath(osPath);
}

bool FS_IsChangeable(std::string_view osPath, Archives archives, RefusedExtension* refused) {
    const RefusedExtension extension = ForbiddenExtension(osPath, archives);
    if (refused) *refused = extension;
    return extension.empty() && FS_IsPlainPath(osPath);
}

StreamPtr FS_CreateStream(std::string_view osPath, const char* mode) {
    if (!FS_MayCreate(osPath)) return nullptr;
    if (StreamPtr stream = OpenStream(osPath, mode)) return stream;
    FS_CreatePathDirs(osPath);
    return OpenStream(osPath, mode);
}
