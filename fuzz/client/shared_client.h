// One client for many inputs, since starting afresh takes long.
#pragma once

#include <optional>

#include "client/fixtures/test_client.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "filesystem/lifecycle.h"
#include "filesystem/variables.h"

inline TestClient& SharedClient() {
    constexpr int INPUTS_PER_CLIENT = 512;
    static int inputs = 0;
    static std::optional<TestClient>& client = *new std::optional<TestClient>;  // The core is gone before statics are.
    if (inputs++ % INPUTS_PER_CLIENT == 0) {
        client.reset();
        StartCore(32);
        client.emplace();
        fakeRenderer.recording = client->cgame.recording = client->ui.recording = false;
        filesystemHooks.restartForGameDir = [](int32_t, bool) { fsVars.game->modified = false; };
        Cvar_ForceSet("cl_mapAutoDownload", "0");
    }
    Cbuf_Reset();
    TakeOutput();
    client->takeSent();
    return *client;
}
