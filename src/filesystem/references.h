// Which archives are loaded and which of them the game has used: what a server publishes and checks clients against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What has been opened from an archive.
constexpr uint32_t PAKREF_GENERAL = 1;  // A file that every client needs too.
constexpr uint32_t PAKREF_UI = 2;       // The user-interface module.
constexpr uint32_t PAKREF_CGAME = 4;    // The client-game module.

/// Clears these bits of every archive; 0 clears all.
void FS_ClearPakRefFlags(uint32_t bits);

/// Marks the first archive that holds the file and is not excluded, as if the file had been opened.
void FS_MarkPakReference(std::string_view name);

/// Excludes the referenced archives that `fs_excludeReference` names; true when there were any.
bool FS_ApplyReferenceExclusions();

/// The checksums and names of the loaded archives, as far as they fit a big info string.
std::string FS_PakChecksumList(bool* overflowed = nullptr);
std::string FS_PakNameList();

/// The same for the archives that were used or belong to a modification, with names as "directory/name".
std::string FS_ReferencedChecksumList();
std::string FS_ReferencedNameList();

/// Whether a loaded archive has this pure checksum.
bool FS_KnownPureChecksum(int32_t pureSum);

struct ContainingPak {
    int32_t pureSum;
    std::string name;  // "directory/name".
};

/// The first archive that holds the file and is not excluded, whatever a pure server allows.
std::optional<ContainingPak> FS_PakContainingFile(std::string_view name);
