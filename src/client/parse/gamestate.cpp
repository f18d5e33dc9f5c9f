/*
 * Takes in the state a server sends when a level begins, and later changes to single
 * configstrings. The texts lie end to end in one pool, with an offset for each index, and an
 * offset of 0 means the empty text at its start. A gamestate fills the pool and the entity
 * baselines first. Its server and system information then decide the download settings and the
 * game directory, after which the file system follows and downloads begin.
 */
#include "client/parse/gamestate.h"

#include "base/info_string.h"
#include "base/number.h"
#include "base/scope_guard.h"
#include "base/text.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/console/console.h"
#include "client/demo/automatic.h"
#include "client/download/sequence.h"
#include "client/level.h"
#include "client/parse/message.h"
#include "client/parse/system_info.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "filesystem/lifecycle.h"
#include "filesystem/variables.h"
#include "network/message/delta.h"

namespace {

/// The pool begins with the empty text that unset configstrings share.
constexpr gamestatePool_t EMPTY_POOL{.offsets = {}, .chars = {}, .used = 1};

// The 1 is for the terminating zero. Callers compare this with MAX_GAMESTATE_CHARS before they
// append.
int32_t PoolSizeWith(std::string_view text) { return cl.gameState.used + static_cast<int32_t>(text.size()) + 1; }

void AppendConfigstring(int32_t index, std::string_view text) {
    gamestatePool_t& pool = cl.gameState;
    const std::span<char> room = std::span(pool.chars).subspan(pool.used);
    const auto length = static_cast<std::size_t>(Zx_strncpyz(room, text));
    CL_BlankServerControls(room.first(length));  // The modules print and show these.
    // The text starts at the old end of the pool, and the new end is worked out before the
    // exchange stores it. With 1 byte used, "abc" gets offset 1 and the pool grows to 5.
    pool.offsets[index] = std::exchange(pool.used, PoolSizeWith(text));
}

void SkipConfigstringCommands() {
    for (int32_t slot = 0; slot < MAX_RELIABLE_COMMANDS; ++slot) {
        for (const std::string_view word : {"cs ", "bcs0 ", "bcs1 ", "bcs2 "}) {
            // Commands still held from before the gamestate would put older texts over the ones it
            // brings. The space in each word keeps longer command names from matching.
            if (clConn.serverCommands[slot].view().starts_with(word)) clConn.serverCommandSkip[slot] = true;
        }
    }
}

void ReadConfigstring(msg_t& msg) {
    const int32_t index = MSG_ReadS16(msg);
    // The number is read as signed, so it can be negative as well as too large.
    if (!IsIndex(index, MAX_CONFIGSTRINGS)) Com_RaiseError(ERR_DROP, "configstring > MAX_CONFIGSTRINGS");
    const std::string_view text = MSG_ReadBigString(msg);
    if (PoolSizeWith(text) > MAX_GAMESTATE_CHARS) {
        Com_RaiseError(ERR_DROP, "MAX_GAMESTATE_CHARS exceeded: %i", PoolSizeWith(text));
    }
    AppendConfigstring(index, text);
}

void ReadBaseline(msg_t& msg) {
    const int32_t number = MSG_ReadBits(msg, ENTITY_NUMBER_BITS);
    if (!IsIndex(number, MAX_ENTITIES)) Com_RaiseError(ERR_DROP, "Baseline number out of range: %i", number);
    // The delta is taken from an empty state, so a baseline depends on no earlier entity.
    MSG_ReadDeltaEntity(msg, {}, cl.entityBaselines[number], number);
    cl.baselineValid[number] = true;
}

void ReadGamestate(msg_t& msg) {
    clConn.serverCommandSequence = MSG_Read32(msg);
    cl.gameState = EMPTY_POOL;
    // Configstrings and baselines may come in any order until the end marker. The client number
    // and checksum feed follow it, so an unknown entry has to stop the parse: its length is not
    // known.
    for (int32_t entry; (entry = MSG_ReadU8(msg)) != svc_EOF;) {
        switch (entry) {
            case svc_configstring: ReadConfigstring(msg); break;
            case svc_baseline: ReadBaseline(msg); break;
            default: Com_RaiseError(ERR_DROP, "CL_ParseGamestate: bad command byte");
        }
    }
    clConn.parseFlags |= PARSED_GAMESTATE;
    clConn.clientNum = MSG_Read32(msg);
    clConn.checksumFeed = MSG_Read32(msg);
    CL_RequireWithinMessage(msg);
}

void NoteDownloadOffer() {
    const std::string_view serverInfo = cl.gameState[CONFIGSTRING_SERVERINFO];
    clConn.serverAllowDownload = ParseInt(Info_ValueForKey(serverInfo, "sv_allowDownload"));
    auto& url = clConn.serverDownloadURL;
    url = Info_ValueForKey(serverInfo, "sv_dlURL");
    // One trailing slash is removed, so "files/" becomes "files".
    if (url.view().ends_with('/')) url.truncate(url.length() - 1);
}

void FollowServersFilesystem(std::string_view formerGameDir) {
    // The game directory variable counts as modified if the server's system information has
    // changed it, so that must have been applied before this.
    const ScopedValue restarting(cls.gameRestartActive, fsVars.game->modified);
    if (cls.gameRestartActive) CL_SaveGameDir(formerGameDir);
    FS_RestartOnChange(clConn.checksumFeed, cls.gameRestartActive);
}

}  // namespace

void CL_ParseGamestate(msg_t& msg) {
    Con_Close();
    clConn.connectPacketCount = 0;
    Cvar_ForceSet("com_errorMessage", "");
    CL_ClearLevelState();
    SkipConfigstringCommands();
    ReadGamestate(msg);

    // A copy, taken before the system information is applied, because that can replace the
    // variable's string.
    const FixedString<MAX_OSPATH> formerGameDir(fsVars.game->string);
    NoteDownloadOffer();
    CL_ApplyServerSystemInfo(true);
    CL_EndAutoRecording();
    FollowServersFilesystem(formerGameDir);
    CL_InitDownloads();
    Cvar_ForceSet("cl_paused", "0");
}

void CL_ConfigstringModified() {
    const int32_t changed = ParseInt(Cmd_Arg(1));
    if (!IsIndex(changed, MAX_CONFIGSTRINGS))
        Com_RaiseError(ERR_DROP, "CL_ConfigstringModified: bad index %i", changed);
    const std::string_view newText = Cmd_JoinArgs(2);
    // An unchanged text ends here, which spares the rebuild and a second application of the system
    // information.
    if (newText == cl.gameState[changed]) return;

    // Texts are packed without gaps, so one of another length cannot be replaced in place. The
    // pool is rebuilt from this copy, which must outlive the loop because the views below point
    // into it.
    const gamestatePool_t former = std::exchange(cl.gameState, EMPTY_POOL);
    for (int32_t index = 0; index < MAX_CONFIGSTRINGS; ++index) {
        const std::string_view text = index == changed ? newText : former[index];
        // An empty text takes no room and keeps offset 0 from the fresh pool.
        if (text.empty()) continue;
        if (PoolSizeWith(text) > MAX_GAMESTATE_CHARS) Com_RaiseError(ERR_DROP, "MAX_GAMESTATE_CHARS exceeded");
        AppendConfigstring(index, text);
    }
    if (changed == CONFIGSTRING_SYSTEMINFO) CL_ApplyServerSystemInfo(false);
}
