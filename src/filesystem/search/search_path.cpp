#include "filesystem/search/search_path.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "core/error.h"
#include "core/zone.h"
#include "filesystem/archive/cache.h"
#include "filesystem/archive/idle_ring.h"
#include "filesystem/lifecycle.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/pure.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/variables.h"
#include "platform/files.h"

namespace {

/// While it is being built, the last entry ranks highest.
std::vector<fsSearchNode_t*> fsSearchPaths;

/// The archives among them.
std::vector<fsPak_t*> searchedPaks;

void AddNode(const fsSearchNode_t& node, zoneTag_t tag) {
    fsSearchPaths.push_back(Z_New<fsSearchNode_t>(tag));
    *fsSearchPaths.back() = node;
}

const fsDir_t& AddDirectory(std::string_view root, std::string_view name, DirectoryKind kind) {
    const zoneTag_t tag = kind == FSDIR_PLAIN ? TAG_SEARCH_PATH : TAG_SEARCH_DIR;
    auto* dir = Z_New<fsDir_t>(tag);
    dir->root = root;
    dir->name = name;
    AddNode({.dir = dir, .dirKind = kind}, tag);
    return *dir;
}

void AddArchive(const fsDir_t& game, std::string_view fileName, bool inHome) {
    fsPak_t* pak = FS_LoadPak(FS_MakeOSPath(game.root, game.name, fileName));
    if (!pak) return;
    pak->refFlags = 0;
    pak->excluded = false;
    pak->inHome = inHome;
    pak->gameName = game.name;
    pak->pakIndex = static_cast<int32_t>(searchedPaks.size());
    ++pak->searchEntries;
    searchedPaks.push_back(pak);
    AddNode({.pak = pak}, TAG_SEARCH_PACK);
}

/// The archives of a game directory, packed and unpacked, by name.
FileList ListArchives(std::string_view osPath) {
    FileList names = Sys_ScanDirectory(osPath, ".pk3", "", false);
    if (!FS_IsPure()) {
        std::ranges::move(Sys_ScanDirectory(osPath, ".pk3dir", "", true), std::back_inserter(names));
    }
    FS_SortPaths(names);
    return names;
}

/// A folder named twice, as a home path may name the base path in other words, would have its archives twice. Only
/// the system can say whether two names are one folder: a home whose name differs from the base's in case alone is
/// the base where the system ignores case, and a folder of its own elsewhere.
bool IsSearched(std::string_view osPath) {
    return std::ranges::any_of(fsSearchPaths, [&](const fsSearchNode_t* node) {
        return node->isPlainDirectory() && Sys_SameDirectory(FS_MakeOSPath(node->dir->root, node->dir->name), osPath);
    });
}

/// Where the downloads of that game directory land, or what the home path names in other words. Where the home path
/// is the base path, no archive there can be told from one downloaded.
bool IsInHome(std::string_view osPath, std::string_view name) {
    const std::string_view home = FS_HomeOrBasePath();
    return !home.empty() && Sys_SameDirectory(FS_MakeOSPath(home, name), osPath);
}

void FS_AddSearchDirectory(std::string_view root, std::string_view name) {
    if (root.empty()) return;
    const OSPath osPath = FS_MakeOSPath(root, name);
    if (IsSearched(osPath)) return;

    fsGameDir = name;
    const fsDir_t& game = AddDirectory(root, name, FSDIR_PLAIN);
    const bool inHome = IsInHome(osPath, name);
    for (const std::string& archive : ListArchives(osPath)) {
        if (EndsWithNoCase(archive, ".pk3")) {
            AddArchive(game, archive, inHome);
        } else {
            AddDirectory(osPath, archive, FSDIR_PK3DIR);
        }
    }
}

void CollectPaks() {
    searchedPaks.clear();
    for (const fsSearchNode_t* node : fsSearchPaths) {
        if (node->pak) searchedPaks.push_back(node->pak);
    }
}

}  // namespace

std::span<fsSearchNode_t* const> FS_SearchPath() { return fsSearchPaths; }

std::span<fsPak_t* const> FS_SearchedPaks() { return searchedPaks; }

bool FS_IsReady() { return !fsSearchPaths.empty(); }

void FS_RequireReady() {
    if (!FS_IsReady()) Com_RaiseError(ERR_FATAL, "Filesystem call made without initialization");
}

void FS_BuildSearchPath() {
    for (const std::string_view game : {FS_BaseGameName(), FS_ActiveGameDir()}) {
        for (const cvar_t* root : {fsVars.steamPath, fsVars.basePath, fsVars.homePath}) {
            FS_AddSearchDirectory(root->string, game);
        }
    }
    std::ranges::reverse(fsSearchPaths);
    std::stable_partition(fsSearchPaths.begin(), fsSearchPaths.end(),
                          [](const fsSearchNode_t* node) { return !node->isPlainDirectory(); });
    FS_ReorderForPure();
}

void FS_ClearSearchPath() {
    for (fsPak_t* pak : std::exchange(searchedPaks, {})) {
        FS_IdleRingRemove(*pak);
        pak->gameName = {};
        --pak->searchEntries;
        FS_FreePakIfAbandoned(*pak);
    }
    for (const fsSearchNode_t* node : std::exchange(fsSearchPaths, {})) {
        if (node->dir) Z_Free(node->dir);
        Z_Free(node);
    }
}

void FS_ReorderForPure() {
    auto next = fsSearchPaths.begin();
    for (const int32_t sum : FS_PureSums()) {
        const auto match = std::find_if(next, fsSearchPaths.end(),
                                        [&](const fsSearchNode_t* node) { return node->pak && node->pak->sum == sum; });
        if (match != fsSearchPaths.end()) std::rotate(next++, match, match + 1);
    }
    fsPureReordered = next != fsSearchPaths.begin();
    CollectPaks();
}

void FS_HideUnpackedArchives(bool hidden) {
    for (fsSearchNode_t* node : fsSearchPaths) {
        if (node->dir && !node->isPlainDirectory()) node->dirKind = hidden ? FSDIR_PK3DIR_OFF : FSDIR_PK3DIR;
    }
}
