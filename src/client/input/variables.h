// The variables of moving, looking and sending.
#pragma once

#include "api/cvar.h"

struct InputVariables {
    cvar_t* noDelta;
    cvar_t* debugMove;
    cvar_t* showSend;
    cvar_t* yawSpeed;
    cvar_t* pitchSpeed;
    cvar_t* angleSpeedKey;
    cvar_t* maxPackets;
    cvar_t* packetDup;
    cvar_t* run;
    cvar_t* sensitivity;
    cvar_t* menuSensitivity;
    cvar_t* mouseAccel;
    cvar_t* freeLook;
    cvar_t* mouseAccelStyle;
    // At this rate, in counts per millisecond, the power style adds exactly the offset, whatever
    // the exponent.
    cvar_t* mouseAccelOffset;
    cvar_t* showMouseRate;
    cvar_t* mousePitch;
    cvar_t* mouseYaw;
    cvar_t* mouseForward;
    cvar_t* mouseSide;
    cvar_t* mouseFilter;
};
// The pointers are null until CL_RegisterInputVariables has run, and the input code does not test
// them.
inline InputVariables inputVars{};

void CL_RegisterInputVariables();
