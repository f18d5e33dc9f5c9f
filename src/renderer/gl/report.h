// What the console says about the driver and the picture.
#pragma once

void R_PrintGLInfo();
void R_PrintRenderSettings();

/// "gfxinfo": both of the above.
void R_GfxInfo_f();
