// Gamma, intensity and overbright: the tables that brighten textures or the whole display.
#pragma once

#include "api/renderer_config.h"
#include "base/bytes.h"

struct LightScale {
    /// The display doubles everything this many times, so that light can be brighter than white.
    int overbrightBits = 0;
    /// What to draw so that the display shows 1.
    float identityLight = 1;
    int identityLightByte = 255;

    GammaRamp gammaTable{};
    GammaRamp intensityTable{};
};
inline LightScale lightScale;

/// As many as `r_overBrightBits` asks for and the display can give.
int R_ChooseOverbrightBits();

/// Rebuilds `lightScale` from the variables and loads the display's ramp. Uploaded images keep their brightness.
void RE_ApplyGamma();

/// Does to pixels that were read back what the display's ramp does to them.
void R_ApplyGammaTable(MutableBytes pixels);
