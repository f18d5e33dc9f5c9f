// The sound system's console variables.
#pragma once

#include <cstdint>

#include "api/cvar.h"

struct SoundVariables {
    cvar_t* volume;
    cvar_t* musicVolume;
    cvar_t* doppler;
    cvar_t* muteWhenUnfocused;
    cvar_t* muteWhenMinimized;
    cvar_t* initSound;
    cvar_t* khz;
    cvar_t* mixAhead;
    cvar_t* mixOffset;
    cvar_t* show;
    cvar_t* testSound;
    cvar_t* soundMegs;
};
inline SoundVariables sndVars{};

/// Those that exist even while sound is disabled.
void SND_RegisterVariables();
void S_RegisterVariables();

/// The rate in Hz that `s_khz` asks for.
int32_t S_RequestedRate();
