#include "filesystem/handles/write_rules.h"

#include "base/text.h"
#include "core/error.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"

namespace {

/// On Windows, "file:stream" is a part of "file", and writing to it creates that.
std::string_view FileBehind(std::string_view osPath) {
    const std::string_view file = osPath.substr(0, osPath.find(':', osPath.find_last_of("/\\") + 1));
    return file.substr(0, file.find_last_not_of(". ") + 1);
}

}  // namespace

void FS_RequireChangeable(std::string_view operation, std::string_view osPath, Archives archives) {
    const bool allowArchives = archives == Archives::Allowed;
    const bool namesStream = Contains(osPath.substr(osPath.find_last_of("/\\") + 1), ':');
    RefusedExtension extension;
    if (FS_WriteExtensionAllowed(osPath, allowArchives, &extension) &&
        (!namesStream || FS_WriteExtensionAllowed(FileBehind(osPath), allowArchives, &extension))) {
        return;
    }
    Com_RaiseError(ERR_FATAL, "%s: Not allowed to manipulate '%s' due to %s extension", operation, osPath, extension);
}

bool FS_IsPlainPath(std::string_view osPath) {
    return !osPath.empty() && !FS_HasTraversal(osPath) && !Contains(osPath, '\0') && !Contains(". /\\", osPath.back());
}

bool FS_MayCreate(std::string_view osPath) {
    if (FS_HasTraversal(osPath)) Com_Print("WARNING: refusing to create relative path \"%s\"\n", osPath);
    return FS_IsPlainPath(osPath);
}

StreamPtr FS_CreateStream(std::string_view osPath, const char* mode) {
    if (!FS_MayCreate(osPath)) return nullptr;
    if (StreamPtr stream = OpenStream(osPath, mode)) return stream;
    FS_CreatePathDirs(osPath);
    return OpenStream(osPath, mode);
}
