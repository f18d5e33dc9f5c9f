/*
 * Defines the sound variables in two groups and turns `s_khz` into a rate in Hz. Registration
 * stores each variable's pointer in `sndVars`, so a field may be read only after its group is
 * registered.
 */
#include "sound/variables.h"

#include <optional>

#include "core/cvar.h"
#include "core/print.h"

namespace {

constexpr CvarDefinition FRONT_END_VARIABLES[]{
    {&sndVars.volume, "s_volume", "0.8", CVAR_ARCHIVE, FloatRange("0", "1")},
    {&sndVars.musicVolume, "s_musicvolume", "0.25", CVAR_ARCHIVE, FloatRange("0", "1")},
    {&sndVars.doppler, "s_doppler", "1", CVAR_SETTING, IntRange("0", "1")},
    {&sndVars.muteWhenUnfocused, "s_muteWhenUnfocused", "1", CVAR_ARCHIVE, IntRange("0", "1")},
    {&sndVars.muteWhenMinimized, "s_muteWhenMinimized", "1", CVAR_ARCHIVE, IntRange("0", "1")},
    {&sndVars.initSound, "s_initsound", "1"},
};

// The range of `s_khz` admits values such as 30 that match no rate; S_RegisterVariables catches
// those.
constexpr CvarDefinition CORE_VARIABLES[]{
    {&sndVars.khz, "s_khz", "22", CVAR_SETTING | CVAR_LATCHED, IntRange("0", "48")},
    {&sndVars.mixAhead, "s_mixAhead", "0.2", CVAR_SETTING, FloatRange("0.001", "0.5")},
    {&sndVars.mixOffset, "s_mixOffset", "0", CVAR_SETTING | CVAR_DEVELOPER_ONLY, FloatRange("0", "0.5")},
    {&sndVars.show, "s_show", "0", CVAR_CHEAT_PROTECT},
    {&sndVars.testSound, "s_testsound", "0", CVAR_CHEAT_PROTECT},
    {&sndVars.soundMegs, "com_soundMegs", "8", CVAR_ARCHIVE | CVAR_LATCHED, IntRange("1", "512")},
};

// Matches on whole kilohertz, rounded down: 11025 / 1000 is 11 and 22050 / 1000 is 22, while 30
// matches nothing.
std::optional<int32_t> RateOf(int32_t kilohertz) {
    for (const int32_t rate : {11025, 22050, 44100, 48000}) {
        if (rate / 1000 == kilohertz) return rate;
    }
    return std::nullopt;
}

}  // namespace

void SND_RegisterVariables() { Cvar_Register(FRONT_END_VARIABLES); }

void S_RegisterVariables() {
    Cvar_Register(CORE_VARIABLES);
    if (RateOf(sndVars.khz->integer)) return;
    Com_Print("WARNING: cvar 's_khz' must be one of (11, 22, 44, 48), setting to '%s'\n", sndVars.khz->resetString);
    Cvar_ForceReset("s_khz");
}

// The fallback keeps the result a usable rate even when `s_khz` holds an unsupported number.
int32_t S_RequestedRate() { return RateOf(sndVars.khz->integer).value_or(22050); }
