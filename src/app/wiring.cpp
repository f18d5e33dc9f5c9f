#include "app/wiring.h"

#include "app/command_line.h"
#include "app/configuration.h"
#include "app/lifecycle.h"
#include "app/stand_ins.h"
#include "botlib/connect.h"
#include "collision/patch/debug.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/events.h"
#include "core/file_services.h"
#include "core/hunk.h"
#include "filesystem/core_services.h"
#include "filesystem/lifecycle.h"
#include "network/dispatch.h"
#include "network/socket/sockets.h"
#include "platform/host.h"
#include "server/bots/debug_polygons.h"
#include "server/game/module.h"
#include "server/lifecycle.h"
#include "server/queries/packets.h"
#include "vm/module.h"

namespace {

void ConnectPlatform() {
    platformHooks = {
        .quit =
            [] {
                Cmd_ClearArgs();
                Com_Quit_f();
            },
        .shutDownClient = [](std::string_view reason) { CL_Shutdown(reason, true); },
        .waitForPackets = [](int microseconds) { return !NET_WaitForPackets(microseconds); },
    };
}

void ConnectCore() {
    FS_ConnectToCore();
    coreFiles.saveConfigIfChanged = Com_SaveConfigIfChanged;
    eventHooks.deliverLoopbackPackets = NET_DeliverLoopbackPackets;
    hunkHooks.afterClear = VM_FreeAll;
}

void ConnectFilesystem() {
    filesystemHooks = {
        .applyStartupVariable = Com_ApplyStartupSets,
        .isSafeMode = Com_CheckSafeMode,
        .restartForGameDir = Com_RestartForGameDir,
    };
}

void ConnectServer() {
    commandHooks.offerToGame = SV_GameModuleCommand;
    hunkHooks.beforeClear = SV_GameModuleShutdown;
    networkHooks.serverPacket = SV_PacketEvent;
    collisionHooks.drawBotPolygons = SV_RenderBotDebugPolys;
    serverHooks = {
        .prepareClientForMap =
            [] {
                CL_StartLocalMapLoad();
                CL_StopAllModules();
            },
        .disconnectClient = [] { CL_DisconnectIfRunning(false); },
        .connectBotLibrary = BotLibConnect,
    };
}

}  // namespace

void Com_ConnectSubsystems() {
    ConnectPlatform();
    ConnectCore();
    ConnectFilesystem();
    ConnectServer();
}
