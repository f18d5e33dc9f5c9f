// The sample game's user interface: its menus, and what is shown while a connection is made.

#include "api/client_records.h"
#include "canvas/canvas.h"
#include "shared/engine.h"
#include "shared/player_slots.h"
#include "ui/menu.h"

constinit const CommonCalls COMMON_CALLS = CommonCallsOf<uiTrap_t>();
constinit const CanvasCalls CANVAS_CALLS = CanvasCallsOf<uiTrap_t>();

namespace {

constinit uiClientState_t client{};
constinit Variable downloadName;
constinit Variable downloadedBytes;

// The two state tests leave the download texts to the states from CONNSTATE_CONNECTED up to, but
// not including, CONNSTATE_LOADING.
Text Progress() {
    if (client.connState >= CONNSTATE_LOADING) return Join("Loading");
    if (client.connState < CONNSTATE_CONNECTED)
        return Join("Connecting to ", client.servername, " (", client.connectPacketCount, ")");
    if (downloadName.read().string.empty()) return Join("Waiting for the server");
    // Whole kilobytes, rounded down: 2047 bytes show as 1 KB.
    return Join("Downloading ", downloadName.read().string, ": ", downloadedBytes.read().integer / 1024, " KB");
}

void DrawConnectScreen() {
    // Refreshed on each draw, before Progress and the server message read it.
    Syscall(uiTrap_t::GetClientState, &client);
    DrawBackdrop();
    DrawCentered(250, 18, Progress(), GREY);
    if (client.connState < CONNSTATE_CONNECTED) DrawCentered(290, 14, client.serverMessage, ACCENT);
}

void Init() {
    downloadName.attach("cl_downloadName", "");
    downloadedBytes.attach("cl_downloadCount", "");
    // Before a map that the command line starts. Once one runs, the game takes care of its next.
    Variable serverRuns;
    serverRuns.attach("sv_running", "0");
    if (!serverRuns.read().integer) RaiseMaxClients();
    // The canvas comes first, because InitMenus places the pointer by the canvas width.
    InitCanvas();
    InitMenus();
}

}  // namespace

// Takes the engine's calls. The two queries return their answer at once; the rest, and calls it
// does not know, return 0.
intptr_t ModuleMain(int32_t call, int32_t first, int32_t second, int32_t) {
    switch (call) {
        case UIVM_API_VERSION: return UI_API_VERSION;
        case UIVM_IS_FULLSCREEN: return MenuIsFullscreen();
        case UIVM_INIT: Init(); break;
        case UIVM_SET_MENU: OpenMenu(static_cast<uiMenu_t>(first)); break;
        case UIVM_MOUSE_EVENT: MenuMouse(first, second); break;
        case UIVM_REFRESH: DrawMenu(); break;
        case UIVM_DRAW_CONNECT_SCREEN: DrawConnectScreen(); break;
        case UIVM_KEY_EVENT:
            // A zero second argument marks a released key, so one stroke acts once.
            if (second != 0) MenuKey(first);
            break;
        default: break;
    }
    return 0;
}
