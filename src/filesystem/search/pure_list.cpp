#include "filesystem/search/pure_list.h"

#include <algorithm>

#include "core/command_args.h"
#include "filesystem/lifecycle.h"
#include "filesystem/pure.h"
#include "filesystem/references.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"

namespace {

std::vector<int32_t> fsPureSums;
std::vector<std::string> fsPureNames;  // Only the checksums decide anything.
int suspensions = 0;

/// Tokenizes the list and returns how many of its words count.
int TokenizeList(std::string_view list) {
    Cmd_Tokenize(list);
    return std::min(Cmd_ArgCount(), MAX_SERVER_PAKS);
}

}  // namespace

std::span<const int32_t> FS_PureSums() { return suspensions > 0 ? std::span<const int32_t>() : fsPureSums; }

bool FS_PakIsAllowed(const fsPak_t& pak) {
    return !FS_IsPure() || std::ranges::find(fsPureSums, pak.sum) != fsPureSums.end();
}

std::vector<int32_t> FS_ParseChecksums(std::string_view list) {
    std::vector<int32_t> sums(TokenizeList(list));
    for (int i = 0; i < std::ssize(sums); ++i) sums[i] = ParseInt(Cmd_Arg(i));
    return sums;
}

void FS_StorePurePaks(std::string_view sums, std::string_view names) {
    fsPureSums = FS_ParseChecksums(sums);
    fsPureNames.resize(TokenizeList(names));
    for (int i = 0; i < std::ssize(fsPureNames); ++i) fsPureNames[i] = Cmd_Arg(i);
    suspensions = 0;

    FS_HideUnpackedArchives(FS_IsPure());
    if (FS_IsPure()) {
        Com_DevPrint("Connected to a pure server.\n");
    } else if (fsPureReordered) {
        Com_DevPrint("FS search reorder is required\n");
        FS_Startup(fsChecksumFeed);
    }
}

void FS_ForgetServerArchives() {
    FS_StorePurePaks("", "");
    FS_StoreReferencedPaks("", "");
    FS_ClearPakRefFlags(0);
}

void FS_PureSuspend() { ++suspensions; }

void FS_PureResume() { suspensions = std::max(suspensions - 1, 0); }
