// Where the game's files lie: the roots, the game directories below them, and the system paths that they make.
#pragma once

#include <string_view>

#include "api/files.h"

/// The directories of the games whose numbered archives ("pak0" and on) are never downloaded, and their counts.
constexpr std::string_view BASE_GAME = "basevx";
constexpr int BASE_GAME_PAKS = 9;
constexpr std::string_view EXPANSION_GAME = "tolvardin";
constexpr int EXPANSION_GAME_PAKS = 4;

/// `fs_game`, or `fs_basegame` while that is empty.
std::string_view FS_ActiveGameDir();

/// `fs_basegame`.
std::string_view FS_BaseGameName();

/// `fs_homepath`, or `fs_basepath` while that is empty.
std::string_view FS_HomeOrBasePath();

/// "root\gameDir\gamePath", or "root\gameDir" without a game path. An empty `gameDir` means the current one.
/// Every '/' after the root becomes '\'.
OSPath FS_MakeOSPath(std::string_view root, std::string_view gameDir, std::string_view gamePath = {});

/// Makes the directories that lead to a file.
void FS_CreatePathDirs(std::string_view osPath);
