// The archives that a server references, and which of them must be downloaded under what name.
#include <algorithm>

#include "base/text.h"
#include "core/command_args.h"
#include "core/error.h"
#include "filesystem/archive/cache.h"
#include "filesystem/file.h"
#include "filesystem/locations.h"
#include "filesystem/names.h"
#include "filesystem/pure.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/search/search_path.h"

namespace {

/// Leaves room for the checksum and the extension of a local name.
constexpr std::size_t MAX_REFERENCED_NAME = MAX_OSPATH - sizeof(".00000000.pk3");

/// Always of one length.
std::vector<int32_t> fsRefSums;
// The name at an index belongs to the checksum at the same index, so the two lists may only be
// changed together.
std::vector<std::string> fsRefNames;

// Goes by checksum and not by name: an archive that is already searched under another name is not
// fetched again. The numbered archives of the base game and the expansion are never asked for.
bool NeedsDownload(std::string_view name, int32_t sum) {
    if (FS_IsNumberedPak(name, BASE_GAME, BASE_GAME_PAKS)) return false;
    if (FS_IsNumberedPak(name, EXPANSION_GAME, EXPANSION_GAME_PAKS)) return false;
    // A separator within a name would split its entry and shift the fields of those that follow.
    if (FS_HasTraversal(name) || Contains(name, DOWNLOAD_LIST_SEPARATOR)) {
        Com_Print("WARNING: Invalid download name %s\n", name);
        return false;
    }
    return !name.empty() &&
           std::ranges::none_of(FS_SearchedPaks(), [&](const fsPak_t* pak) { return pak->sum == sum; });
}

std::string ListEntry(const std::string& name, int32_t sum, bool downloadForm) {
    const std::string remote = name + ".pk3";
    const bool isNameTaken = FS_SV_HasFile(remote);
    if (!downloadForm) return remote + (isNameTaken ? " (local file exists with wrong checksum)\n" : "\n");

    // The checksum keeps the download from colliding with the file that has the name already. For
    // "main/x" with checksum 255, the remote name is "main/x.pk3" and the local one
    // "main/x.000000ff.pk3".
    const std::string local = isNameTaken ? std::string(Formatted<MAX_OSPATH>("%s.%08x.pk3", name, sum)) : remote;
    return DOWNLOAD_LIST_SEPARATOR + remote + DOWNLOAD_LIST_SEPARATOR + local;
}

}  // namespace

// Pairs checksums and names by position and drops what is left over on either side: three
// checksums with two names store two pairs.
void FS_StoreReferencedPaks(std::string_view sums, std::string_view names) {
    fsRefSums.clear();
    fsRefNames.clear();
    const std::vector<int32_t> parsedSums = FS_ParseChecksums(sums);
    Cmd_Tokenize(names);
    for (int i = 0; i < std::ssize(parsedSums) && i < Cmd_ArgCount(); ++i) {
        const std::string_view name = Cmd_Arg(i);
        // The suffix takes 13 characters and the terminator one, so a name at the limit still fits
        // `MAX_OSPATH` as a local name. Checking before both insertions keeps the lists equally
        // long when the error is raised.
        if (name.size() > MAX_REFERENCED_NAME) Com_RaiseError(ERR_DROP, "Referenced pak name is too long: %s", name);
        fsRefSums.push_back(parsedSums[i]);
        fsRefNames.emplace_back(name);
    }
}

bool FS_MissingReferencedPaks(std::span<char> list, bool downloadForm) {
    // `list` is left untouched here, so callers must go by the result and not by its contents.
    if (fsRefNames.empty()) return false;
    std::string missing;
    for (std::size_t i = 0; i < fsRefNames.size(); ++i) {
        if (!NeedsDownload(fsRefNames[i], fsRefSums[i])) continue;
        const std::string entry = ListEntry(fsRefNames[i], fsRefSums[i], downloadForm);
        // A local name that was cut would have an extension of the server's choosing.
        if (downloadForm && missing.size() + entry.size() + 1 >= list.size()) break;
        missing += entry;
    }
    return Zx_strncpyz(list, missing) > 0;
}

// The name of the file plays no part, and an archive that cannot be loaded matches nothing.
bool FS_PakMatchesReferenced(std::string_view osPath) {
    const fsPak_t* pak = FS_LoadPak(osPath);
    return pak && std::ranges::find(fsRefSums, pak->sum) != fsRefSums.end();
}

int32_t FS_PakFileChecksum(std::string_view osPath) {
    const fsPak_t* pak = FS_LoadPak(osPath);
    return pak ? pak->sum : -1;
}
