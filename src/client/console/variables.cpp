/*
 * Gives each console variable its default, its flags and in some cases a range, and registers them
 * all through the pointers in `conVars`.
 */
#include "client/console/variables.h"

#include "core/cvar.h"

namespace {

// One range for all four heights; it leaves out 0.
constexpr CvarRule PANEL_HEIGHT = FloatRange("0.1", "1.0");

// The 64 of `con_notifyLines` matches the 64 lines whose print times `console_t` keeps. The 3 of
// `con_timedisplay` sets both of its bits, 1 + 2.
constexpr CvarDefinition VARIABLES[]{
    {&conVars.timestamp, "con_timestamp", "1", CVAR_ARCHIVE},
    {&conVars.notifyTime, "con_notifyTime", "3", CVAR_ARCHIVE},
    {&conVars.notifyLines, "con_notifyLines", "3", CVAR_ARCHIVE, IntRange("0", "64")},
    {&conVars.notifyX, "con_notifyX", "0", CVAR_ARCHIVE},
    {&conVars.notifyY, "con_notifyY", "0", CVAR_ARCHIVE},
    {&conVars.notifyKeep, "con_notifyKeep", "0", CVAR_ARCHIVE},
    {&conVars.toggleSpeed, "con_togglespeed", "3"},
    {&conVars.height, "con_height", "0.5", CVAR_SETTING, PANEL_HEIGHT},
    {&conVars.heightShift, "con_heightShift", "0.5", CVAR_SETTING, PANEL_HEIGHT},
    {&conVars.heightCtrl, "con_heightCtrl", "0.25", CVAR_SETTING, PANEL_HEIGHT},
    {&conVars.heightAlt, "con_heightAlt", "1.0", CVAR_SETTING, PANEL_HEIGHT},
    {&conVars.timeDisplay, "con_timedisplay", "3", CVAR_SETTING},
    {&conVars.filter, "con_filter", "0", CVAR_SETTING},
};

}  // namespace

void Con_RegisterVariables() { Cvar_Register(VARIABLES); }
