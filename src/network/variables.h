// The variables that several files of the network layer read. Each is null until it is registered.
#pragma once

#include "api/cvar.h"

struct NetworkVariables {
    cvar_t* showPackets;
    cvar_t* showDrop;
    cvar_t* zxport;

    cvar_t* enabled;
    cvar_t* ip;
    cvar_t* port;
    cvar_t* ip6;
    cvar_t* port6;
    cvar_t* multicastAddress;
    cvar_t* multicastInterface;
    cvar_t* socksEnabled;
    cvar_t* socksServer;
    cvar_t* socksPort;
    cvar_t* socksUsername;
    cvar_t* socksPassword;
    cvar_t* dropSim;
};
inline NetworkVariables netVars{};
