// The console's variables, apart from its filters.
#pragma once

#include "api/cvar.h"

/// Each is null until `Con_Init`, while text already arrives.
struct ConsoleVariables {
    cvar_t* timestamp;
    cvar_t* notifyTime;
    cvar_t* notifyLines;
    cvar_t* notifyX;
    cvar_t* notifyY;
    cvar_t* notifyKeep;
    cvar_t* toggleSpeed;
    cvar_t* height;
    cvar_t* heightShift;
    cvar_t* heightCtrl;
    cvar_t* heightAlt;
    cvar_t* timeDisplay;
    cvar_t* filter;
};
inline ConsoleVariables conVars{};

/// The bits of `con_timedisplay`.
constexpr int TIME_BEFORE_PROMPT = 1;
constexpr int TIME_AND_DATE_IN_CORNER = 2;

void Con_RegisterVariables();
