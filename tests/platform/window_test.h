// A core that can open a small window without a client.
#pragma once

#include "core/cvar.h"
#include "platform/window.h"
#include "support/core_test.h"

class WindowTest : public CoreTest {
protected:
    WindowTest() {
        // Any mode but `UNKNOWN_MODE` gets the same small size, so the fallback to mode 3 succeeds
        // too.
        windowHooks = {.lookUpVideoMode = [](int mode, std::string_view, int, int, bool) {
            return mode != UNKNOWN_MODE ? std::optional(VideoMode{320, 200, 1.6f}) : std::nullopt;
        }};
        Cvar_ForceSet("r_fullscreen", "0");
        GLW_RegisterVariables();
    }
    ~WindowTest() override {
        // A test may have stopped OpenGL itself, so this can be the second stop in a row.
        GLW_StopOpenGL(true);
        windowHooks = {};
    }

    static constexpr int UNKNOWN_MODE = 24;

    glDriverConfig_t config;
};
