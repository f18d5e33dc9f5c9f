// A map's navigation file: a header, then the world's lumps as they lie in memory.
#pragma once

#include <array>
#include <string_view>

#include "api/botlib.h"
#include "base/bytes.h"

constexpr uint32_t AAS_FILE_IDENT = 0x53414145;  // "EAAS"
constexpr int32_t AAS_FILE_VERSION = 5;
constexpr int32_t AAS_FILE_VERSION_PLAIN = 4;  // Its header is not scrambled.
constexpr int AAS_LUMP_COUNT = 14;

struct aas_lump_entry_t {
    int32_t offset;
    int32_t length;  // Bytes.
};

struct aas_file_header_t {
    uint32_t ident;
    int32_t version;
    int32_t mapChecksum;  // Scrambling begins here.
    std::array<aas_lump_entry_t, AAS_LUMP_COUNT> lumps;
};
static_assert(sizeof(aas_file_header_t) == 124);

/// Replaces the world's lumps by the file's. After a failure, which is reported, the world has none.
botlibError_t AAS_ReadNavFile(std::string_view path);

/// False when the file could not be opened or not all of it was written.
bool AAS_WriteNavFile(std::string_view path);

/// Frees the lumps; the world is no longer loaded.
void AAS_FreeAASData();

/// Applying it twice restores the bytes.
void AAS_ScrambleHeader(MutableBytes bytes);
