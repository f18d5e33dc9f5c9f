/*
 * Fills the global hook tables through which lower subsystems call higher ones without including
 * their headers. `Com_ConnectSubsystems` runs one helper for each area, and the helpers store
 * plain functions or small lambdas that adapt a signature. Some tables, such as `eventHooks`,
 * `commandHooks` and `networkHooks`, are filled by two helpers and therefore member by member:
 * assigning one of them whole would wipe what the earlier helper stored. Nothing is started here.
 */
#include "app/wiring.h"

#include "app/command_line.h"
#include "app/configuration.h"
#include "app/lifecycle.h"
#include "botlib/connect.h"
#include "client/capture/capture.h"
#include "client/capture/pacing.h"
#include "client/cgame/module.h"
#include "client/connection/connect.h"
#include "client/connection/disconnect.h"
#include "client/connection/packets.h"
#include "client/connection/reliable.h"
#include "client/console/console.h"
#include "client/film/cinematic.h"
#include "client/hooks.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/input/key_names.h"
#include "client/lifecycle.h"
#include "client/modules/lifecycle.h"
#include "client/screen/renderer.h"
#include "client/screen/video_modes.h"
#include "client/ui/module.h"
#include "collision/patch/debug.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/completion.h"
#include "core/events.h"
#include "core/file_services.h"
#include "core/hunk.h"
#include "core/print.h"
#include "filesystem/core_services.h"
#include "filesystem/lifecycle.h"
#include "network/dispatch.h"
#include "network/socket/sockets.h"
#include "platform/host.h"
#include "platform/window.h"
#include "renderer/interface.h"
#include "server/bots/debug_polygons.h"
#include "server/bots/library.h"
#include "server/frame.h"
#include "server/game/module.h"
#include "server/lifecycle.h"
#include "server/queries/packets.h"
#include "sound/sound.h"
#include "vm/module.h"

namespace {

void ConnectPlatform() {
    // `waitForPackets` returns the opposite of what `NET_WaitForPackets` returns, so keep the
    // negation if either side changes.
    platformHooks = {
        .quit =
            [] {
                // `Com_Quit_f` is also a console command. Clearing the arguments keeps it from
                // taking those of the last command for its own.
                Cmd_ClearArgs();
                Com_Quit_f();
            },
        .shutDownClient = [](std::string_view reason) { CL_Shutdown(reason, true); },
        .waitForPackets = [](int microseconds) { return !NET_WaitForPackets(microseconds); },
    };
}

// Runs just before the hunk is cleared, while the memory that the modules and films use is still
// there for them to shut down with.
void StopUsersOfHunk() {
    CL_StopCGame();
    CL_StopUI();
    SV_GameModuleShutdown();
    CIN_StopAll();
}

void ConnectCore() {
    FS_ConnectToCore();
    coreFiles.saveConfigIfChanged = Com_SaveConfigIfChanged;
    eventHooks.deliverLoopbackPackets = NET_DeliverLoopbackPackets;
    // The two halves belong together: the modules are shut down before the clear, and the virtual
    // machines are freed only after it.
    hunkHooks = {.beforeClear = StopUsersOfHunk, .afterClear = VM_FreeAll};
}

void ConnectFilesystem() {
    filesystemHooks = {
        .applyStartupVariable = Com_ApplyStartupSets,
        .isSafeMode = Com_CheckSafeMode,
        .queueStartupSets = Com_QueueCommandLineAfterFallback,
        .restartForGameDir = Com_RestartForGameDir,
    };
}

void ConnectServer() {
    commandHooks.offerToGame = SV_GameModuleCommand;
    networkHooks.serverPacket = SV_PacketEvent;
    collisionHooks.drawBotPolygons = SV_RenderBotDebugPolys;
    serverHooks = {
        .prepareClientForMap =
            [] {
                // The map load is announced to the client first, and only then are its modules
                // stopped.
                CL_StartLocalMapLoad();
                CL_StopAllModules();
            },
        .disconnectClient = [] { CL_DisconnectIfRunning(false); },
        .connectBotLibrary = BotLibConnect,
    };
}

void ConnectClient() {
    commandHooks.offerToClientGame = CL_RelayCommandToCGame;
    commandHooks.offerToUserInterface = CL_RelayCommandToUI;
    commandHooks.forwardToServer = CL_RelayCommandToServer;
    networkHooks.clientPacket = CL_ReceivePacket;
    soundHooks = {.captureClock = CL_CaptureClock, .captureAudio = CL_AviQueueAudio};
    // The counterpart of `serverHooks`: through this table the client reaches the local server,
    // and through that one the server reaches the client, so neither has to call the other
    // directly.
    clientHooks = {
        .connectRenderer = R_GetInterface,
        .botLibrary = SV_BotLibrary,
        .stopLocalServer = SV_Teardown,
        .runLocalServerFrame = SV_RunFrame,
    };
}

void ConnectConsoleAndInput() {
    printHooks.toGameConsole = Con_AppendText;
    completionHooks.forEachKeyName = Key_ForEachKeyName;
    eventHooks.key = CL_ProcessKeyEvent;
    eventHooks.character = CL_ProcessCharEvent;
    // The hooks for mouse and joystick carry a third argument that the client's handlers do not
    // take, so these lambdas drop it.
    eventHooks.mouse = [](int dx, int dy, int32_t) { CL_MouseMotionEvent(dx, dy); };
    eventHooks.joystick = [](int axis, int position, int32_t) { CL_JoystickEvent(axis, position); };
}

void ConnectWindow() {
    windowHooks = {
        .lookUpVideoMode = CL_LookupVideoMode,
        .keyCaptureMask = Key_GetCaptureMask,
        .releaseAllKeys = Key_ReleaseAll,
        .applyGamma =
            [] {
                // `re` is looked up at each call, not copied now, so the hook follows whatever
                // renderer is loaded at the time. With no function there, gamma is left alone, and
                // the framebuffer question below is answered with false.
                if (re.ApplyGamma) re.ApplyGamma();
            },
        .isRendererUsingFramebuffer = [] { return re.FramebufferInUse && re.FramebufferInUse(); },
        .isCapturingVideo = CL_AviIsRecording,
        .activationChanged = SNDDMA_OnActivate,
    };
}

}  // namespace

void Com_ConnectSubsystems() {
    ConnectPlatform();
    ConnectCore();
    ConnectFilesystem();
    ConnectServer();
    ConnectClient();
    ConnectConsoleAndInput();
    ConnectWindow();
}
