/*
 * Draws characters, strings and filled rectangles by handing textured rectangles to the renderer.
 * Virtual-screen text is scaled through SCR_AdjustFrom640, while small text uses the console
 * font's pixel size directly; both end in DrawGlyph, which picks a cell of the character sheet.
 * The colour is state kept by the renderer, so the string functions that set one reset it with a
 * null pointer when done.
 */
#include "client/screen/draw.h"

#include "base/color_code.h"
#include "client/console/console.h"
#include "client/screen/renderer.h"
#include "client/state.h"

namespace {

/// With 0, 0.5 and 1 these divide the colour circle into steps of 15 degrees.
constexpr float LOW = 0.26795f;
// This is 1 - LOW, so the steps on either side of 0.5 mirror each other.
constexpr float HIGH = 0.73205f;

/// The character sheet has 16 rows of 16.
constexpr float GLYPH_SPAN = 1.0f / 16;

// In virtual units: 2 become 4 pixels across a window 1280 wide.
constexpr int SHADOW_OFFSET = 2;

void DrawGlyph(const ScreenRect& pixels, char character) {
    // Unsigned, since a plain char above 127 may be negative. 'A' is 65, or 41 in hex: column 1
    // and row 4, so s is 0.0625 and t is 0.25.
    const auto code = static_cast<uint8_t>(character);
    const float s = static_cast<float>(code & 15) * GLYPH_SPAN;
    const float t = static_cast<float>(code >> 4) * GLYPH_SPAN;
    re.DrawStretchPic(pixels.x, pixels.y, pixels.width, pixels.height, s, t, s + GLYPH_SPAN, t + GLYPH_SPAN,
                      cls.charSetShader);
}

void DrawVirtualGlyph(const ScreenRect& place, char character) {
    // Skips blanks, and glyphs more than their own height above the top edge. The test is in
    // virtual units, before scaling.
    if (character != ' ' && place.y >= -place.height) DrawGlyph(SCR_AdjustFrom640(place), character);
}

ScreenRect SmallGlyphAt(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(consoleFont.charWidth),
            static_cast<float>(consoleFont.charHeight)};
}

ScreenRect SquareAt(int x, int y, float size) { return {static_cast<float>(x), static_cast<float>(y), size, size}; }

void DrawSmallGlyph(const ScreenRect& pixels, char character) {
    if (character != ' ' && pixels.y >= -pixels.height) DrawGlyph(pixels, character);
}

using GlyphDrawer = void (*)(const ScreenRect& place, char character);

/// Leaves the last colour set.
void DrawColoredText(GlyphDrawer draw, ScreenRect place, std::string_view text, const FloatRgba& color, bool forceColor,
                     bool noColorEscape) {
    re.SetDrawColor(&color);
    while (!text.empty()) {
        // The flags act separately. `^1Hi` normally changes colour and draws two glyphs; with
        // forceColor the escape is dropped and the colour stays; with noColorEscape its two
        // characters are drawn as well and take up places.
        if (IsColorEscape(text) && !forceColor) {
            FloatRgba chosen = colorTable[Zx_ColorCodeIndex(text[1])];
            // Every alpha in the table is 1, so the caller's replaces it and a faded text stays
            // faded after an escape.
            chosen[3] = color[3];
            re.SetDrawColor(&chosen);
        }
        if (IsColorEscape(text) && !noColorEscape) {
            text.remove_prefix(2);
            continue;
        }
        draw(place, text.front());
        place.x += place.width;
        text.remove_prefix(1);
    }
}

}  // namespace

// clang-format off
const std::array<FloatRgba, 64> colorTable{{
    // The digits.
    {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1},    {0, 0, 1, 1},
    {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f, 1},
    // The letters go round the colour circle, and end with white and grey.
    {1, 0, 0, 1}, {1, LOW, 0, 1},  {1, 0.5f, 0, 1}, {1, HIGH, 0, 1},
    {1, 1, 0, 1}, {HIGH, 1, 0, 1}, {0.5f, 1, 0, 1}, {LOW, 1, 0, 1},
    {0, 1, 0, 1}, {0, 1, LOW, 1},  {0, 1, 0.5f, 1}, {0, 1, HIGH, 1},
    {0, 1, 1, 1}, {0, HIGH, 1, 1}, {0, 0.5f, 1, 1}, {0, LOW, 1, 1},
    {0, 0, 1, 1}, {LOW, 0, 1, 1},  {0.5f, 0, 1, 1}, {HIGH, 0, 1, 1},
    {1, 0, 1, 1}, {1, 0, HIGH, 1}, {1, 0, 0.5f, 1}, {1, 0, LOW, 1},
    {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1},
}};
// clang-format on

ScreenRect SCR_AdjustFrom640(const ScreenRect& rect) {
    // The axes scale separately: at 1280 by 720 the factors are 2 and 1.5, and a square of 16
    // units becomes 32 by 24 pixels.
    const float xScale = static_cast<float>(cls.glConfig.vidWidth) * (1.0f / VIRTUAL_SCREEN_WIDTH);
    const float yScale = static_cast<float>(cls.glConfig.vidHeight) * (1.0f / VIRTUAL_SCREEN_HEIGHT);
    return {rect.x * xScale, rect.y * yScale, rect.width * xScale, rect.height * yScale};
}

void SCR_FillPixels(const ScreenRect& rect) {
    re.DrawStretchPic(rect.x, rect.y, rect.width, rect.height, 0, 0, 0, 0, cls.whiteShader);
}

void SCR_DrawChar(int x, int y, float size, char character) { DrawVirtualGlyph(SquareAt(x, y, size), character); }

void SCR_DrawSmallChar(int x, int y, char character) { DrawSmallGlyph(SmallGlyphAt(x, y), character); }

void SCR_DrawSmallString(int x, int y, std::string_view text) {
    // One test serves the whole string, since its characters share y and height.
    if (y < -consoleFont.charHeight) return;
    for (ScreenRect place = SmallGlyphAt(x, y); const char character : text) {
        DrawGlyph(place, character);
        place.x += place.width;
    }
}

void SCR_DrawSmallStringExt(int x, int y, std::string_view text, const FloatRgba& color, bool forceColor,
                            bool noColorEscape) {
    DrawColoredText(DrawSmallGlyph, SmallGlyphAt(x, y), text, color, forceColor, noColorEscape);
    re.SetDrawColor(nullptr);
}

void SCR_DrawShadowedString(int x, int y, float size, std::string_view text, const FloatRgba& color, bool forceColor,
                            bool noColorEscape) {
    const FloatRgba shadow{0, 0, 0, color[3]};
    // Escapes must not tint the shadow, so forceColor is true here. noColorEscape is passed on
    // unchanged, or the two copies would differ in glyphs and drift apart.
    DrawColoredText(DrawVirtualGlyph, SquareAt(x + SHADOW_OFFSET, y + SHADOW_OFFSET, size), text, shadow, true,
                    noColorEscape);
    DrawColoredText(DrawVirtualGlyph, SquareAt(x, y, size), text, color, forceColor, noColorEscape);
    re.SetDrawColor(nullptr);
}

void SCR_DrawBigString(int x, int y, std::string_view text, float alpha, bool noColorEscape) {
    SCR_DrawShadowedString(x, y, BIG_CHAR_SIZE, text, {1, 1, 1, alpha}, false, noColorEscape);
}
