// The client's side of a pure server: the archives that it may read, and those that it must download first.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// Set while the search path is in a server's order, so that clearing the pure list must restart the filesystem.
inline bool fsPureReordered = false;

/// Restricts reading to the archives with these checksums; an empty list lifts the restriction.
/// Like the next, it replaces the words of the command being run.
void FS_StorePurePaks(std::string_view sums, std::string_view names);

/// The archives that the server's game uses, named "directory/name".
void FS_StoreReferencedPaks(std::string_view sums, std::string_view names);

/// Forgets the server's lists and which archives the game has used, as at a new level and at a disconnection.
void FS_ForgetServerArchives();

/// Lifts the restriction for a moment, for files that are the user's own choice. Pairs of calls may nest.
void FS_PureSuspend();
void FS_PureResume();

/// Suspends until the end of the scope.
struct [[nodiscard]] PureSuspension {
    PureSuspension() { FS_PureSuspend(); }
    PureSuspension(const PureSuspension&) = delete;
    PureSuspension& operator=(const PureSuspension&) = delete;
    ~PureSuspension() { FS_PureResume(); }
};

/// The proof of which archives were used, for the "cp" command; cut with a warning at `maxLength` characters.
std::string FS_PureValidationList(std::size_t maxLength);

/// Comes before each name of the download form below.
constexpr char DOWNLOAD_LIST_SEPARATOR = '@';

/// The archive, as "directory/name.pk3", that holds the file but is not on the server's list, when no archive on the
/// list holds it. None when the file is readable or in no archive.
std::optional<std::string> FS_PakHiddenByPureList(std::string_view name);

/// Lists the referenced archives that are not here: as "@remote@local" pairs, or as lines for the user.
/// False when there are none.
bool FS_MissingReferencedPaks(std::span<char> list, bool downloadForm);

/// Whether the archive is one of those that the server references.
bool FS_PakMatchesReferenced(std::string_view osPath);

/// The archive's checksum, or -1 when it cannot be loaded.
int32_t FS_PakFileChecksum(std::string_view osPath);
