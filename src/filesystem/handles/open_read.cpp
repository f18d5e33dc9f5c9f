// Finding files and opening them for reading.
#include <optional>

#include "base/text.h"
#include "filesystem/file.h"
#include "filesystem/handles/archive_file.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/search/marking.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/search/search_path.h"
#include "filesystem/stream.h"
#include "filesystem/variables.h"
#include "platform/files.h"

namespace {

/// A file of the system's, open but without a handle yet.
struct LooseFile {
    // Closes the file when dropped, so a caller that only wants the length has nothing to clean
    // up.
    StreamPtr stream;
    int32_t length;
};

/// The first entry of the search path that has a file, with either `entry` or `loose`.
struct Found {
    const fsSearchNode_t* node;
    // Null for a loose file, which is how callers tell the two kinds apart.
    const fsPakEntry_t* entry;
    std::optional<LooseFile> loose;
};

/// `name` is the part of the path that the caller was given.
std::optional<LooseFile> OpenLoose(std::string_view osPath, std::string_view name) {
    // Only the caller's part is judged, not the root in front of it.
    if (FS_HasTraversal(name)) return std::nullopt;
    StreamPtr stream = OpenStream(osPath, "rb");
    const int64_t length = stream ? StreamSize(stream.get()) : -1;
    // A missing file arrives here as -1 and fails together with one that is too long. The upper
    // bound also keeps the length within what handles report.
    if (length < 0 || length > MAX_FILE_LENGTH) return std::nullopt;
    return LooseFile{std::move(stream), static_cast<int32_t>(length)};
}

OpenedFile WithHandle(std::optional<LooseFile> file, std::string_view name) {
    if (!file) return {};
    const fsHandle_t handle = FS_HandleForFile();
    // The stream is released only once a slot has been found; from then on the slot closes it.
    return {FS_AdoptStream(handle, file->stream.release(), name), file->length};
}

// Shared by opening and by asking for a length, so both settle on the same file. Nodes are tried
// in the order of the search path and the first match wins; the name is hashed once for all
// archives.
std::optional<Found> Search(std::string_view name) {
    FS_RequireReady();
    if (FS_HasTraversal(name)) return std::nullopt;
    const HashedName hashed(name);
    for (const fsSearchNode_t* node : FS_SearchPath()) {
        if (node->pak) {
            const fsPakEntry_t* entry = FS_FindPakEntry(*node->pak, hashed);
            // An archive that has the file but is not allowed is passed over, and a later node may
            // still supply the name.
            if (entry && FS_PakIsAllowed(*node->pak)) return Found{node, entry};
        } else if (node->isSearchedDirectory()) {
            // Opening is itself the test for existence, so the file that was found is the very one
            // that the caller goes on to read.
            std::optional<LooseFile> loose = OpenLoose(FS_MakeOSPath(node->dir->root, node->dir->name, name), name);
            if (loose) return Found{node, nullptr, std::move(loose)};
        }
    }
    return std::nullopt;
}

OSPath HomeGamePath(std::string_view name) {
    return Formatted<sizeof(OSPath)>("%s\\%s\\%s", FS_HomeOrBasePath(), fsGameDir, name);
}

/// The base path where it is the home path in other words; where the system heeds case, another case is another
/// folder.
bool IsHomeAgain(const cvar_t* root) {
    const std::string_view home = fsVars.homePath->string;
    // With an empty home path there is nothing to repeat, so the base path must still be searched.
    return root == fsVars.basePath && !home.empty() && Sys_SameDirectory(root->string, home);
}

}  // namespace

OpenedFile FS_FOpenFileRead(std::string_view name, bool ownReader) {
    name = WithoutLeadingSeparator(name);
    std::optional<Found> found = Search(name);
    if (!found) return {};
    const fsSearchNode_t& node = *found->node;
    if (found->entry) {
        // Marked here and not in `Search`, because `FS_FileLength` uses that too and must leave no
        // reference.
        FS_NoteReference(*node.pak, found->entry->name);
        return FS_OpenArchiveFile(*node.pak, *found->entry, ownReader);
    }
    // Printed before `WithHandle` looks for a slot, since printing may open the log and so take a
    // slot itself.
    FS_DebugPrint("FS_FOpenFileRead: %s (found in '%s/%s')\n", name, node.dir->root, node.dir->name);
    return WithHandle(std::move(found->loose), name);
}

int32_t FS_FileLength(std::string_view name, bool* inArchive) {
    const std::optional<Found> found = Search(WithoutLeadingSeparator(name));
    // Written before the early return, so the caller gets false for a file that was not found.
    if (inArchive) *inArchive = found && found->entry;
    if (!found) return -1;
    if (found->loose) return found->loose->length;
    // An entry that is too long gives -1 although `inArchive` says true.
    return found->entry->length <= MAX_FILE_LENGTH ? static_cast<int32_t>(found->entry->length) : -1;
}

OpenedFile FS_Home_FOpenFileRead(std::string_view name) {
    FS_RequireReady();
    const OSPath osPath = HomeGamePath(name);
    FS_DebugPrint("%s: %s\n", "FS_Home_FOpenFileRead", osPath);
    return WithHandle(OpenLoose(osPath, name), name);
}

bool FS_HomeGameFileExists(std::string_view name) {
    // Opens the file and closes it at once without using a slot. The length is not checked, so a
    // file above `MAX_FILE_LENGTH` exists here although `FS_Home_FOpenFileRead` would not open it.
    return !FS_HasTraversal(name) && OpenStream(HomeGamePath(name), "rb");
}

OpenedFile FS_SV_FOpenFileRead(std::string_view path) {
    FS_RequireReady();
    // The order decides which copy is used: the home path comes before the base path, and
    // `fs_steampath` last.
    for (const cvar_t* root : {fsVars.homePath, fsVars.basePath, fsVars.steamPath}) {
        if (root->string.empty() || IsHomeAgain(root)) continue;
        const OSPath osPath = FS_MakeOSPath(root->string, path);
        FS_DebugPrint("FS_SV_FOpenFileRead (%s): %s\n", root->name, osPath);
        if (const OpenedFile file = WithHandle(OpenLoose(osPath, path), path)) return file;
    }
    return {};
}

bool FS_SV_HasFile(std::string_view path) {
    FS_RequireReady();
    const auto isBelow = [&](const cvar_t* root) {
        return !root->string.empty() && OpenStream(FS_MakeOSPath(root->string, path), "rb");
    };
    // The name is checked before the disk is touched, and a hit below the home path spares the
    // look below the base path.
    return !FS_HasTraversal(path) && (isBelow(fsVars.homePath) || isBelow(fsVars.basePath));
}
