#include "filesystem/lifecycle.h"

#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/file_services.h"
#include "filesystem/archive/cache.h"
#include "filesystem/archive/cache_file.h"
#include "filesystem/commands.h"
#include "filesystem/handles/handle_table.h"
#include "filesystem/listing.h"
#include "filesystem/pure.h"
#include "filesystem/search/base_game.h"
#include "filesystem/search/marking.h"
#include "filesystem/search/pure_list.h"
#include "filesystem/search/search_path.h"
#include "filesystem/variables.h"
#include "filesystem/whole_file.h"
#include "platform/file_operations.h"
#include "platform/system.h"

namespace {

/// Ample for the idle archives, the handles and their readers together.
constexpr int OPEN_STREAM_LIMIT = 2048;

/// The settings of the latest start that found a "default.cfg".
std::string fsLastValidBase;
std::string fsLastValidGame;

void LoadSearchPath() {
    const int32_t startTime = Sys_ElapsedMsec();
    fsCacheCounters.readed = fsCacheCounters.released = 0;
    FS_LoadCacheFile();
    FS_BuildSearchPath();
    FS_CollectOwnPureSums();
    Com_Print("...loaded in %i milliseconds\n", WrappingSub(Sys_ElapsedMsec(), startTime));

    int64_t fileCount = 0;
    for (const fsPak_t* pak : FS_SearchedPaks()) fileCount += pak->fileCount();
    Com_Print("----------------------\n");
    Com_Print("%d files in %d pk3 files\n", fileCount, FS_SearchedPaks().size());
}

/// Lifts a server's restriction without the restart that would restore the usual order.
void DropPureList() {
    fsPureReordered = false;
    FS_StorePurePaks("", "");
}

[[noreturn]] void FallBackToLastGame() {
    if (fsLastValidBase.empty()) Com_RaiseError(ERR_FATAL, "Couldn't load default.cfg");
    FS_ClearSearchPath();  // Or the restart would save a configuration into the game that failed.
    DropPureList();
    Cvar_ForceSet("fs_basepath", std::exchange(fsLastValidBase, {}));
    Cvar_ForceSet("fs_game", std::exchange(fsLastValidGame, {}));
    Cvar_ForceSet("fs_restrict", "0");
    FS_Startup(fsChecksumFeed);

    // A change of game has reset the variables, and their defaults would be saved over the user's settings.
    // Recording the error empties the command buffer, so that comes first. As at start-up, the command line holds
    // over the configuration.
    const EngineError error = Com_RecordError(ERR_DROP, "Invalid game folder");
    if (!filesystemHooks.isSafeMode()) {
        Cbuf_AddText("exec vxconfig.cfg\n");
        filesystemHooks.queueStartupSets();
    }
    throw error;
}

}  // namespace

void FS_Bootstrap() {
    for (const char* name : {"fs_basepath", "fs_homepath", "fs_game", "fs_basegame", "fs_copyfiles", "fs_restrict"}) {
        filesystemHooks.applyStartupVariable(name);
    }
    Sys_RaiseStreamLimit(OPEN_STREAM_LIMIT);
    FS_Startup(0);
}

void FS_Startup(int32_t feed) {
    FS_Teardown(false);
    fsChecksumFeed = feed;
    fsPureReordered = false;
    Com_Print("----- FS_Startup -----\n");

    FS_RegisterVariables();
    LoadSearchPath();
    FS_AddCommands();
    fsVars.game->modified = false;
    FS_CheckBaseGame();

    FS_ReleaseUnusedPaks();
    if (FS_IsReady()) FS_SyncCacheFile(FS_SearchedPaks());

    if (FS_ReadFileLength("default.cfg") <= 0) FallBackToLastGame();
    fsLastValidBase = fsVars.basePath->string;
    fsLastValidGame = fsVars.game->string;
}

void FS_RestartCmd_f() { FS_Startup(fsChecksumFeed); }

bool FS_RestartOnChange(int32_t feed, bool disconnect) {
    if (fsVars.game->modified) {
        filesystemHooks.restartForGameDir(feed, disconnect);
        return true;
    }
    if (feed != fsChecksumFeed) {
        FS_Startup(feed);
        return true;
    }
    if (FS_IsPure() && !fsPureReordered) FS_ReorderForPure();
    return false;
}

void FS_Teardown(bool closeHandles) {
    if (closeHandles) FS_CloseAllHandles();
    if (FS_IsReady()) coreFiles.saveConfigIfChanged();
    FS_UnmarkCachedPaks();
    FS_ClearSearchPath();
    FS_RemoveCommands();
}

void FS_Reset() {
    FS_Teardown(true);
    FS_ReleaseUnusedPaks();
    FS_ForgetCacheFile();
    DropPureList();
    FS_StoreReferencedPaks("", "");
    FS_SetListFilter(nullptr);
    fsLastValidBase.clear();
    fsLastValidGame.clear();
    fsVars = {};
}
