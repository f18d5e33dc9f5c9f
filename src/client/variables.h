// The client's variables, apart from those of the input, the console, the screen and the window.
#pragma once

#include "api/cvar.h"

/// Each is null until the client has started.
struct ClientVariables {
    cvar_t* noPrint;
    cvar_t* timeout;
    cvar_t* autoNudge;
    cvar_t* timeNudge;
    cvar_t* showNet;
    cvar_t* showTimeDelta;
    cvar_t* rconPassword;
    cvar_t* rconAddress;
    cvar_t* activeAction;
    cvar_t* autoRecordDemo;
    cvar_t* nextDemo;
    cvar_t* aviFrameRate;
    cvar_t* aviMotionJpeg;
    cvar_t* forceAviDemo;
    cvar_t* aviPipeFormat;
    cvar_t* allowDownload;
    cvar_t* mapAutoDownload;
    cvar_t* downloadSource;
    cvar_t* downloadToBaseGame;
    cvar_t* conColor;
    cvar_t* conScale;
    cvar_t* inGameVideo;
    cvar_t* serverStatusResendTime;
    cvar_t* maxPing;
    cvar_t* lanForcePackets;
    cvar_t* reconnectArgs;
};
inline ClientVariables clVars{};

void CL_RegisterVariables();
