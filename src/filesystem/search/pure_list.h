// The archives that a pure server allows, as searches and listings ask about them.
#pragma once

#include <cstdint>
#include <span>

#include "filesystem/archive/pak.h"

/// The most checksums that are kept of each list that a server sends.
constexpr int MAX_SERVER_PAKS = 1024;

/// In the server's order; empty when no list is in force.
std::span<const int32_t> FS_PureSums();

inline bool FS_IsPure() { return !FS_PureSums().empty(); }

/// True for every archive when no list is in force.
bool FS_PakIsAllowed(const fsPak_t& pak);

/// The numbers of a list that a server sent. It replaces the words of the command being run.
std::vector<int32_t> FS_ParseChecksums(std::string_view list);
