/*
 * Ties the pointers in `windowVars` to console variables through two tables, which hold each
 * variable's name, default and flags, and for some a range and a help text.
 * `GLW_RegisterVariables` handles the first table and `GLW_RegisterDriverVariables` the second,
 * when OpenGL starts. Until its table is registered a pointer is null, so registration must
 * precede any code that reads it.
 */
#include "platform/window/variables.h"

#include "core/cvar.h"
#include "platform/window.h"

namespace {

constexpr cvarFlags LATCHED_CHOICE = CVAR_ARCHIVE | CVAR_LATCHED;
constexpr cvarFlags LATCHED_SETTING = CVAR_SETTING | CVAR_LATCHED;

// `r_swapInterval` is not latched, because `GLimp_EndFrame` takes up a change between frames.
// `r_modeFullscreen` has no range since it is read as text, and an empty value leaves the choice
// to `r_mode`. A 0 in `r_colorbits` stands for the desktop's depth, and a 0 in `r_depthbits` lets
// `GLW_WantedPixelFormat` derive one from the colour bits.
constexpr CvarDefinition VIDEO_VARIABLES[]{
    {&windowVars.allowSoftwareGL, "r_allowSoftwareGL", "0", CVAR_LATCHED},
    {&windowVars.swapInterval, "r_swapInterval", "0", CVAR_SETTING},
    {&windowVars.glDriver, "r_glDriver", "opengl32", LATCHED_SETTING},
    {&windowVars.displayRefresh, "r_displayRefresh", "0", CVAR_LATCHED, IntRange("0", "360"),
     "Override monitor refresh rate in fullscreen mode:\n  0 - use current monitor refresh rate\n"
     " >0 - use custom refresh rate"},
    {&windowVars.xPos, "vid_xpos", "3", CVAR_ARCHIVE, IntRange()},
    {&windowVars.yPos, "vid_ypos", "22", CVAR_ARCHIVE, IntRange()},
    {&windowVars.noBorder, "r_noborder", "0", LATCHED_SETTING, IntRange("0", "1")},
    {&windowVars.mode, "r_mode", "-2", LATCHED_CHOICE, IntRange("-2", "24"),
     "Set video mode:\n -2 - use current desktop resolution\n -1 - use \\r_customWidth and \\r_customHeight\n"
     "  0..N - enter \\modelist for details"},
    {&windowVars.modeFullscreen,
     "r_modeFullscreen",
     "-2",
     LATCHED_CHOICE,
     {},
     "Dedicated fullscreen mode, set to \"\" to use \\r_mode in all cases"},
    {&windowVars.fullscreen, "r_fullscreen", "1", LATCHED_CHOICE},
    {&windowVars.customPixelAspect, "r_customPixelAspect", "1", LATCHED_SETTING},
    {&windowVars.customWidth, "r_customWidth", "1600", LATCHED_CHOICE, IntRange("4"),
     "Custom width to use with \\r_mode -1"},
    {&windowVars.customHeight, "r_customHeight", "1024", LATCHED_CHOICE, IntRange("4"),
     "Custom height to use with \\r_mode -1"},
    {&windowVars.colorBits, "r_colorbits", "0", LATCHED_SETTING, IntRange("0", "32")},
    {&windowVars.stencilBits, "r_stencilbits", "8", LATCHED_SETTING, IntRange("0", "8")},
    {&windowVars.depthBits, "r_depthbits", "0", LATCHED_SETTING, IntRange("0", "32")},
    {&windowVars.drawBuffer, "r_drawBuffer", "GL_BACK", CVAR_CHEAT_PROTECT},
};

constexpr CvarDefinition DRIVER_VARIABLES[]{
    {&windowVars.maskMinidriver, "r_maskMinidriver", "0", CVAR_LATCHED},
    {&windowVars.stereoEnabled, "r_stereoEnabled", "0", LATCHED_SETTING},
    {&windowVars.verbose, "r_verbose", "0"},
};

}  // namespace

// Has to run before `GLW_StartOpenGL`, which goes through `windowVars.glDriver` without
// registering it.
void GLW_RegisterVariables() { Cvar_Register(VIDEO_VARIABLES); }

// Runs at every start of OpenGL, so the same table may be registered repeatedly.
void GLW_RegisterDriverVariables() { Cvar_Register(DRIVER_VARIABLES); }
