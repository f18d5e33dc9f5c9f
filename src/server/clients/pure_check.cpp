// The command is "cp <level> <client-game archive> <user-interface archive> @ <archives>... <proof>". All but the level
// are checksums keyed with the level's feed, so that an answer cannot be recorded and used again.
#include "server/clients/pure_check.h"

#include <algorithm>

#include "base/fixed_vector.h"
#include "core/command_args.h"
#include "core/print.h"
#include "filesystem/references.h"
#include "server/clients/drop.h"
#include "server/clients/slots.h"
#include "server/variables.h"
#include "server/world/snapshot.h"

namespace {

// Positions in the command line, where word 0 is the command's name.
enum Word { LEVEL = 1, CLIENT_GAME, USER_INTERFACE, SEPARATOR, FIRST_ARCHIVE };
constexpr int MAX_WORDS = 512;

bool NamesArchiveOf(std::string_view word, std::string_view moduleImage) {
    const std::optional<ContainingPak> archive = FS_PakContainingFile(moduleImage);
    // A word that begins with the separator's sign means that a checksum was left out. A module
    // found in no archive fails as well.
    return archive && !word.empty() && !word.starts_with('@') && ParseInt(word) == archive->pureSum;
}

bool ListsOwnArchives(int proofWord) {
    FixedVector<int32_t, MAX_WORDS> listed;
    // The proof combines the feed, the number of archives and every checksum by exclusive or. With
    // feed 1000 and checksums 5 and 9 it is 1000 ^ 2 ^ 5 ^ 9 = 998.
    int32_t proof = svLevel.pakFeed ^ (proofWord - FIRST_ARCHIVE);
    for (int word = FIRST_ARCHIVE; word < proofWord; ++word) {
        const int32_t checksum = ParseInt(Cmd_Arg(word));
        // A repeated checksum would cancel itself out of the proof, so duplicates are refused.
        if (!FS_KnownPureChecksum(checksum) || std::ranges::find(listed, checksum) != listed.end()) return false;
        listed.push_back(checksum);
        proof ^= checksum;
    }
    return proof == ParseInt(Cmd_Arg(proofWord));
}

bool IsAuthentic() {
    const int words = std::min(Cmd_ArgCount(), MAX_WORDS);
    // Six words are the least, and then the last is the proof of an empty list.
    return words > FIRST_ARCHIVE && !Cmd_Arg(LEVEL).empty() && NamesArchiveOf(Cmd_Arg(CLIENT_GAME), "vm/cgame.zvm") &&
           NamesArchiveOf(Cmd_Arg(USER_INTERFACE), "vm/ui.zvm") && Cmd_Arg(SEPARATOR).starts_with('@') &&
           ListsOwnArchives(words - 1);
}

void DropAsUnpure(svClient_t& client) {
    // A zombie's snapshot brings the pending commands and shows nothing of the game.
    client.state = CS_ZOMBIE;
    SV_SnapshotSoon(client);
    SV_SendSnapshotNow(client);
    // Restored because a zombie does not count as connected, and the drop would return without
    // doing anything.
    client.state = CS_ACTIVE;
    SV_DisconnectSlot(client, "Unpure client detected. Invalid .PK3 files referenced!");
}

}  // namespace

void SV_PureCheckCommand(svClient_t& client) {
    if (!svVars.pure->enabled()) return;
    // With the feed set at serial 50, an answer for 49 gives -1 and is ignored. A missing level
    // goes on and fails the check.
    if (!Cmd_Arg(LEVEL).empty() && WrappingSub(ParseInt(Cmd_Arg(LEVEL)), svLevel.pakFeedSerial) < 0) {
        return Com_DevPrint("ignoring outdated cp command from client %s\n", client.name);
    }
    client.gotPureCheck = true;
    client.pureAuthentic = IsAuthentic();
    if (!client.pureAuthentic) DropAsUnpure(client);
}

void SV_ForgetPureCheck(svClient_t& client) { client.pureAuthentic = client.gotPureCheck = false; }
