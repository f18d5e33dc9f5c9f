// What the client keeps from its start to its shutdown, across connections and levels.
#pragma once

#include <array>
#include <cstdint>

#include "api/client_records.h"
#include "api/files.h"
#include "api/renderer_config.h"
#include "api/renderer_records.h"
#include "client/browser/server_entry.h"
#include "core/error.h"

struct ClientStatic {
    clConnState_t state = CONNSTATE_UNINITIALIZED;
    bool gameRestartActive = false;      // The engine is restarting in the game directory that the server named.
    FixedString<MAX_OSPATH> servername;  // As the user gave it, or the name of the demo.

    bool rendererStarted = false;
    bool soundStarted = false;
    bool soundRegistered = false;
    bool uiStarted = false;
    bool cgameStarted = false;

    int32_t framecount = 0;
    int32_t frametime = 0;      // Milliseconds, scaled as the game's are.
    int32_t realtime = 0;       // The sum of all frame times: the clock of time-outs, resends and pings.
    int32_t realFrametime = 0;  // Unscaled.

    std::array<ServerEntry, MAX_OTHER_SERVERS> localServers;
    int32_t numlocalservers = 0;
    std::array<ServerEntry, MAX_GLOBAL_SERVERS> globalServers;
    int32_t numglobalservers = 0;                                     // Or `AWAITING_MASTER`.
    std::array<netAddr_t, MAX_GLOBAL_SERVERS> globalServerAddresses;  // They wait to replace silent servers.
    int32_t numGlobalServerAddresses = 0;
    std::array<ServerEntry, MAX_OTHER_SERVERS> favoriteServers;
    int32_t numfavoriteservers = 0;
    ServerSource pingUpdateSource = SOURCE_LOCAL;  // The list that the user is looking at.

    glDriverConfig_t glConfig;
    shaderHandle_t charSetShader = 0;
    shaderHandle_t whiteShader = 0;
    shaderHandle_t consoleShader = 0;

    int32_t lastRestartTime = 0;       // By `Sys_ElapsedMsec`, of the last level start or "map_restart".
    bool cgameRestartPending = false;  // The next video restart starts the client-game module in any state.

    int32_t renderWidth = 0;
    int32_t renderHeight = 0;

    /// Where a 4:3 picture of 640 by 480 units would lie in the window.
    float screenScale = 0;
    float screenBiasX = 0;
    float screenBiasY = 0;
};
inline ClientStatic cls;

/// Whether a channel to a server is open, or a demo stands in for one.
inline bool CL_IsConnected() { return cls.state >= CONNSTATE_CONNECTED && cls.state != CONNSTATE_CINEMATIC; }

inline bool CL_GameRestartInProgress() { return cls.gameRestartActive && !com_inErrorHandler; }
