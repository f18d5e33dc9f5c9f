// Flat drawing, in window pixels or on the virtual screen of 640 by 480 units that is stretched over the window.
#pragma once

#include <array>
#include <string_view>

#include "api/renderer_records.h"

constexpr int VIRTUAL_SCREEN_WIDTH = 640;
constexpr int VIRTUAL_SCREEN_HEIGHT = 480;

/// The width and height of a big character on the virtual screen.
constexpr int BIG_CHAR_SIZE = 16;

/// By `Zx_ColorCodeIndex`.
extern const std::array<FloatRgba, 64> colorTable;

constexpr FloatRgba COLOR_BLACK{0, 0, 0, 1};
constexpr FloatRgba COLOR_WHITE{1, 1, 1, 1};

struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

/// From virtual units to pixels.
ScreenRect SCR_AdjustFrom640(const ScreenRect& rect);

/// In pixels and in the current colour.
void SCR_FillPixels(const ScreenRect& rect);

/// One square character on the virtual screen, in the current colour.
void SCR_DrawChar(int x, int y, float size, char character);

/// The console's characters, at pixels and in the current colour. Colour escapes are drawn as any other text.
void SCR_DrawSmallChar(int x, int y, char character);
void SCR_DrawSmallString(int x, int y, std::string_view text);

/// The same, beginning in `color`. Escapes change it unless `forceColor`, and are shown only with `noColorEscape`.
void SCR_DrawSmallStringExt(int x, int y, std::string_view text, const FloatRgba& color, bool forceColor,
                            bool noColorEscape);

/// The same on the virtual screen, in square characters over a shadow.
void SCR_DrawShadowedString(int x, int y, float size, std::string_view text, const FloatRgba& color, bool forceColor,
                            bool noColorEscape);

/// In white and 16 units high.
void SCR_DrawBigString(int x, int y, std::string_view text, float alpha, bool noColorEscape);
