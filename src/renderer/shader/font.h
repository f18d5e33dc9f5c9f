// Pre-rendered fonts, for modules that draw their own text.
#pragma once

#include "api/renderer.h"

/// Each empties the cache, whose shader handles last only as long as the registration.
void R_StartFonts();
void R_StopFonts();

/// The point size alone picks the font. On failure `font` is left alone.
void RE_RegisterFont(OptionalName name, int pointSize, fontRecord_t& font);
