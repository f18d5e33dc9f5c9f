// The search path: the ordered archives and directories that together make the tree of game files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "api/files.h"
#include "filesystem/archive/pak.h"

struct fsDir_t {
    OSPath root;
    FixedString<MAX_OSPATH> name;
};

enum DirectoryKind {
    FSDIR_PLAIN,
    FSDIR_PK3DIR,      // An unpacked archive, which ranks as one.
    FSDIR_PK3DIR_OFF,  // The same, hidden by a pure server.
};

/// Has either an archive or a directory.
struct fsSearchNode_t {
    fsPak_t* pak;
    const fsDir_t* dir;
    DirectoryKind dirKind;

    bool isPlainDirectory() const { return dir && dirKind == FSDIR_PLAIN; }
    bool isSearchedDirectory() const { return dir && dirKind != FSDIR_PK3DIR_OFF; }
};

/// In search order. Each span lasts until the next restart.
std::span<fsSearchNode_t* const> FS_SearchPath();
std::span<fsPak_t* const> FS_SearchedPaks();

/// The fatal error of a call made while there is no search path.
void FS_RequireReady();

/// Fills the empty search path: all archives ahead of all plain directories, and among each the modification ahead of
/// the base game, the home path ahead of the other roots, and later names ahead of earlier ones.
void FS_BuildSearchPath();

void FS_ClearSearchPath();

/// Brings the archives of the pure list to the front, in its order.
void FS_ReorderForPure();

/// Hides or shows the ".pk3dir" folders, whose contents a server cannot check.
void FS_HideUnpackedArchives(bool hidden);
