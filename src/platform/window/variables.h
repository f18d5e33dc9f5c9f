// The variables that choose the driver, the mode and the window's place.
#pragma once

#include "api/cvar.h"

struct WindowVariables {
    cvar_t* allowSoftwareGL;
    cvar_t* swapInterval;
    cvar_t* glDriver;
    cvar_t* displayRefresh;
    cvar_t* xPos;
    cvar_t* yPos;
    cvar_t* noBorder;
    cvar_t* mode;
    cvar_t* modeFullscreen;
    cvar_t* fullscreen;
    cvar_t* customPixelAspect;
    cvar_t* customWidth;
    cvar_t* customHeight;
    cvar_t* colorBits;
    cvar_t* stencilBits;
    cvar_t* depthBits;
    cvar_t* drawBuffer;

    // Registered as the window opens.
    cvar_t* maskMinidriver;
    cvar_t* stereoEnabled;
    cvar_t* verbose;
};
inline WindowVariables windowVars{};

/// Registers the last three; `GLW_RegisterVariables` registers the rest.
void GLW_RegisterDriverVariables();
