// A client in a game at 640 by 480, reduced to its keys, its input and its console.
#pragma once

#include "client/cgame/module.h"
#include "client/connection/connection.h"
#include "client/console/console.h"
#include "client/console/scrollback.h"
#include "client/input/bindings.h"
#include "client/input/edit_field.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/state.h"
#include "client/ui/module.h"
#include "client/variables.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/history.h"
#include "filesystem/fixtures/game_files.h"
#include "neighbours.h"
#include "support/core_test.h"
#include "vm/module.h"

class InputTest : public CoreTest {
protected:
    InputTest() {
        neighbours = {};
        cls = {.state = CONNSTATE_IN_GAME, .realtime = 10'000};
        cls.glConfig.vidWidth = 640;
        cls.glConfig.vidHeight = 480;
        CL_ClearLevelState();
        std::construct_at(&clConn);
        clConn.serverAddress.type = ADR_LOOPBACK;
        uiVM = cgameVM = &anyModule_;

        Key_RegisterCommands();
        CL_RegisterVariables();
        CL_InitInput();
        Con_Init();
        Cvar_ForceSet("cl_running", "1");
        Con_Close();
        Key_SetCaptureMask(0);
        Key_ReleaseAll();
        Key_SetOverstrikeMode(false);
        CmdHistory_Reset();
        consoleFont = {};
        std::construct_at(&console);
        Con_SetInputColumns(78);
        // Shows every line that is no command in brackets.
        commandHooks.forwardToServer = [](std::string_view line) { Com_Print("[%s]", line); };
        TakeOutput();
    }

    static void Press(int key, int32_t time = 0) { CL_ProcessKeyEvent(key, true, time); }
    static void Release(int key, int32_t time = 0) { CL_ProcessKeyEvent(key, false, time); }

    /// Presses the keys in order, and releases them in reverse.
    static void Tap(std::initializer_list<int> keys) {
        for (const int key : keys) Press(key);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) Release(*key);
    }

    static void Type(std::string_view text) {
        for (const char character : text) CL_ProcessCharEvent(static_cast<uint8_t>(character));
    }

    /// Runs what is queued, and returns that and all earlier output.
    static std::string RunQueued() {
        const std::string earlier = TakeOutput();
        return earlier + RunConsole("");
    }

    GameFiles files;

private:
    vmInstance_t anyModule_{};
};
