/*
 * Routes key events and typed characters by the capture mask and the connection state. A press
 * first updates `keyTable`, then may toggle the console, take a screenshot or skip a film before
 * it is delivered to one receiver. A release can go both to the key's binding and to the capturing
 * module. Changing the capture mask or toggling the console also lets all held keys go, so that a
 * button doesn't stay pressed when its key's release would go elsewhere.
 */
#include "client/input/key_events.h"

#include <algorithm>

#include "base/number.h"
#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/console/chat.h"
#include "client/console/console.h"
#include "client/console/prompt.h"
#include "client/download/map.h"
#include "client/film/cinematic.h"
#include "client/input/bindings.h"
#include "client/input/edit_field.h"
#include "client/modules/lifecycle.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"

namespace {

/// What Ctrl with Backspace types.
constexpr int DELETE_CHARACTER = 127;

int keyCaptureMask = 0;
int anyKeyDown = 0;

bool IsConsoleKey(int key) { return key == K_CONSOLE || (key == K_ESCAPE && Key_IsDown(K_SHIFT)); }

void ToggleConsole() {
    Con_ToggleConsole_f();
    Key_ReleaseAll();
}

bool SkipsFilm(int key) {
    return cls.state == CONNSTATE_CINEMATIC && (key <= K_BACKSPACE || key == K_MOUSE1) && keyCaptureMask == 0 &&
           Cvar_IntByName("com_cameraMode") == 0;
}

void LeaveForMainMenu() {
    Cmd_ClearArgs();
    Cvar_ForceSet("com_errorMessage", "");
    if (cls.state == CONNSTATE_CINEMATIC) {
        SCR_StopCinematic();
    } else if (!CL_DisconnectIfRunning(false)) {
        CL_ResetModulesAndMemory();
    }
    CL_CallUI(UIVM_SET_MENU, UIMENU_MAIN);
}

/// Backs out of whatever is innermost. Closing the console alone does not use the key up.
void PressEscape() {
    CL_CancelInteractiveMapDownload();
    if (Key_IsCaptured(KEYCAPTURE_CONSOLE)) ToggleConsole();

    if (Key_IsCaptured(KEYCAPTURE_CHAT)) {
        Message_Key(K_ESCAPE);
    } else if (Key_IsCaptured(KEYCAPTURE_CGAME)) {
        Key_SetCaptureMask(keyCaptureMask & ~KEYCAPTURE_CGAME);
        CL_CallCGame(CGAMEVM_EVENT_MODE, 0);
    } else if (Key_IsCaptured(KEYCAPTURE_UI)) {
        CL_CallUI(UIVM_KEY_EVENT, K_ESCAPE, true);
    } else if (cls.state == CONNSTATE_IN_GAME && !clConn.demoplaying) {
        CL_CallUI(UIVM_SET_MENU, UIMENU_IN_GAME);
    } else if (cls.state != CONNSTATE_DISCONNECTED) {
        LeaveForMainMenu();
    }
}

void SendToModule(int key, bool down) {
    // A release reaches the UI only while its module is loaded; otherwise the game module gets it,
    // if it has captured the keys as well.
    if (Key_IsCaptured(KEYCAPTURE_UI) && (down || uiVM)) {
        CL_CallUI(UIVM_KEY_EVENT, key, down);
    } else if (Key_IsCaptured(KEYCAPTURE_CGAME)) {
        CL_CallCGame(CGAMEVM_KEY_EVENT, key, down);
    }
}

void DeliverPress(int key, int32_t time) {
    // The first match wins, so an open console hides the modules, the chat line and the bindings.
    if (Key_IsCaptured(KEYCAPTURE_CONSOLE)) return Console_Key(key);
    if (Key_IsCaptured(KEYCAPTURE_UI | KEYCAPTURE_CGAME)) return SendToModule(key, true);
    if (Key_IsCaptured(KEYCAPTURE_CHAT)) return Message_Key(key);
    if (cls.state == CONNSTATE_DISCONNECTED) return Console_Key(key);
    Key_ExecuteBinding(key, true, time);
}

void CL_KeyDownEvent(int key, int32_t time) {
    keyTable[key].down = true;
    // Further press events raise only `repeats`, so `anyKeyDown` counts keys: one key held through
    // three press events still counts 1.
    if (++keyTable[key].repeats == 1) ++anyKeyDown;

    if (IsConsoleKey(key)) return ToggleConsole();
    if (key == K_PRINT) return Cbuf_AddText(Key_IsDown(K_SHIFT) ? "screenshotBMP\n" : "screenshotBMP clipboard\n");
    if (SkipsFilm(key)) {
        Cvar_ForceSet("nextdemo", "");
        // As an escape the press ends in LeaveForMainMenu, which stops the film. The table keeps
        // the real key, whose release is yet to come.
        key = K_ESCAPE;
    }
    key == K_ESCAPE ? PressEscape() : DeliverPress(key, time);
}

void CL_KeyUpEvent(int key, int32_t time) {
    // Cleared before anything is called, so a release that leads back to Key_ReleaseAll doesn't
    // handle this key again.
    keyTable[key].down = false;
    keyTable[key].repeats = 0;
    // Key_ReleaseAll has already set the count to 0 when it calls this, and the count must not go
    // below.
    anyKeyDown = std::max(anyKeyDown - 1, 0);
    if (IsConsoleKey(key) || key == K_PRINT) return;

    // Whoever has the keys now, the press may have gone to the binding, whose buttons must not stick.
    if (cls.state != CONNSTATE_DISCONNECTED) Key_ExecuteBinding(key, false, time);
    SendToModule(key, false);
}

}  // namespace

void CL_ProcessKeyEvent(int key, bool down, int32_t time) {
    if (!IsIndex(key, MAX_KEYS)) return;
    down ? CL_KeyDownEvent(key, time) : CL_KeyUpEvent(key, time);
}

void CL_ProcessCharEvent(int character) {
    // EditLine_CharEvent would insert it as text, since it lies between the space and 255.
    if (character == DELETE_CHARACTER) return;
    if (Key_IsCaptured(KEYCAPTURE_CONSOLE)) {
        EditLine_CharEvent(consoleField, character);
    } else if (Key_IsCaptured(KEYCAPTURE_UI)) {
        CL_CallUI(UIVM_KEY_EVENT, character | KEY_CHARACTER_FLAG, true);
    } else if (Key_IsCaptured(KEYCAPTURE_CHAT)) {
        EditLine_CharEvent(chatField, character);
    } else if (cls.state == CONNSTATE_DISCONNECTED) {
        EditLine_CharEvent(consoleField, character);
    }
}

int Key_GetCaptureMask() { return keyCaptureMask; }

void Key_SetCaptureMask(int mask) {
    // The keys are released under the old mask, so the module that saw their presses also sees the
    // releases.
    if (mask != keyCaptureMask) Key_ReleaseAll();
    keyCaptureMask = mask;
}

void Key_ReleaseAll() {
    anyKeyDown = 0;
    for (int key = 0; key < MAX_KEYS; ++key) {
        if (keyTable[key].down) CL_KeyUpEvent(key, 0);
    }
}

bool Key_IsAnyDown() { return anyKeyDown > 0; }
