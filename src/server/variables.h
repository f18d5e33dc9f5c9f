// The server's console variables.
#pragma once

#include <array>

#include "api/cvar.h"
#include "server/state.h"

/// Those that the server reads.
struct ServerVariables {
    cvar_t* gametype;
    cvar_t* mapname;
    cvar_t* privateClients;
    cvar_t* hostname;
    cvar_t* maxClients;  // A wish, until the next map makes `svs.slots` follow it.
    cvar_t* maxClientsPerIP;
    cvar_t* clientTLD;
    cvar_t* minRate;
    cvar_t* maxRate;
    cvar_t* dlRate;
    cvar_t* floodProtect;
    cvar_t* pure;
    cvar_t* referencedPakNames;
    cvar_t* noReferencedPaks;
    cvar_t* rconPassword;
    cvar_t* privatePassword;
    cvar_t* fps;
    cvar_t* timeout;
    cvar_t* zombieTime;
    cvar_t* allowDownload;
    std::array<cvar_t*, MAX_MASTER_SERVERS> masters;
    cvar_t* reconnectLimit;
    cvar_t* padPackets;
    cvar_t* killServer;
    cvar_t* lanForceRate;
    cvar_t* levelTimeReset;
    cvar_t* filter;
};
inline ServerVariables svVars{};

constexpr int32_t GAMETYPE_SINGLE_PLAYER = 2;

/// The value of `dedicated` for a server that announces itself to the master servers.
constexpr int32_t DEDICATED_INTERNET = 2;

void SV_RegisterCvars();

/// A single player's server answers no stranger.
bool SV_IsSinglePlayer();

/// The length of a game frame at the normal speed of time.
int32_t SV_FrameMsec();
