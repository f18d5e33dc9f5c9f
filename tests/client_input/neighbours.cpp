/*
 * Replaces the modules, screen, film, download and clipboard functions that the tested client code
 * calls. Most fakes append a short text to one shared log, which a test empties with TakeCalls to
 * compare the calls and their order. Answers come from fields of neighbours that the test sets
 * beforehand.
 */
#include "neighbours.h"

#include <utility>

#include "base/format.h"
#include "client/cgame/module.h"
#include "client/connection/disconnect.h"
#include "client/download/map.h"
#include "client/film/cinematic.h"
#include "client/modules/lifecycle.h"
#include "client/screen/screen.h"
#include "client/ui/module.h"
#include "platform/clipboard.h"

namespace {

void Note(std::string_view call) { (neighbours.calls += ' ') += call; }

}  // namespace

// Empties the log as it returns it. The erase drops the space that Note puts before each entry,
// and does nothing to an empty log.
std::string TakeCalls() { return std::exchange(neighbours.calls, {}).erase(0, 1); }

int32_t CL_CallUI(uiVmCall_t call, int32_t first, int32_t second) {
    const char* name = call == UIVM_KEY_EVENT     ? "key"
                       : call == UIVM_MOUSE_EVENT ? "mouse"
                       : call == UIVM_SET_MENU    ? "menu"
                                                  : "?";
    if (uiVM) Note(Com_FormatTemp("ui.%s(%d,%d)", name, first, second));
    return 0;
}

int32_t CL_CallCGame(cgameVmCall_t call, int32_t first, int32_t second, int32_t) {
    // Indexed by the call's number, so calls beyond the ninth name need a longer table.
    constexpr const char* NAMES[]{"?", "?", "?", "?", "crosshair", "attacker", "key", "mouse", "mode"};
    if (!cgameVM) return 0;
    Note(Com_FormatTemp("cgame.%s(%d,%d)", NAMES[call], first, second));
    return neighbours.clientGameAnswer;
}

bool CL_DisconnectIfRunning(bool) {
    Note("disconnect");
    return neighbours.disconnectRestartsModules;
}

void CL_ResetModulesAndMemory() { Note("reset"); }
void SCR_StopCinematic() { Note("stopFilm"); }
void SCR_UpdateScreen() { Note("redraw"); }
void CL_CancelInteractiveMapDownload() { neighbours.downloadCancelled = true; }
std::string_view CL_MapDownloadStatus() { return neighbours.downloadStatus; }

std::string Sys_GetClipboardText() { return neighbours.clipboard.value_or(""); }
