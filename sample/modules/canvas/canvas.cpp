/*
 * Draws pictures, filled boxes and text through the engine calls that the module lists in
 * CANVAS_CALLS. InitCanvas() has to run first, as it sets the canvas size and registers the font
 * and the blank picture. Places are given in canvas units and become pixels in DrawPart(), where
 * every shape and glyph ends up. The draw colour stays set between calls, so the public functions
 * put white back when they finish.
 */
#include "canvas/canvas.h"

#include "api/renderer_config.h"
#include "base/color_code.h"
#include "runtime/module.h"
#include "shared/text.h"

namespace {

constexpr int GLYPHS_PER_ROW = 16;
constexpr float GLYPH_ASPECT = 0.6f;
constexpr Rect WHOLE_PICTURE{0, 0, 1, 1};

constinit glDriverConfig_t driver;
shaderHandle_t font = 0;
shaderHandle_t blank = 0;

void SetColor(const FloatRgba& color) { Syscall(CANVAS_CALLS.setColor, &color); }

void DrawPart(const Rect& place, const Rect& part, shaderHandle_t picture) {
    // One scale serves both axes because the canvas has the window's shape. At 1080 pixels high it
    // is 2.25, so x = 100 lands on pixel 225.
    const float scale = static_cast<float>(canvas.pixelHeight) / Canvas::HEIGHT;
    Syscall(CANVAS_CALLS.drawPicture, place.x * scale, place.y * scale, place.width * scale, place.height * scale,
            part.x, part.y, part.x + part.width, part.y + part.height, picture);
}

void DrawGlyphs(Rect place, std::string_view text, const FloatRgba& color) {
    constexpr float CELL = 1.0f / GLYPHS_PER_ROW;
    SetColor(color);
    for (const uint8_t code : text) {
        // The font is a grid of 16 by 16 cells in code order: code 65 is column 1 of row 4.
        const Rect glyph{CELL * (code % GLYPHS_PER_ROW), CELL * (code / GLYPHS_PER_ROW), CELL, CELL};
        // Spaces and control codes draw nothing but still take up their width.
        if (code > ' ') DrawPart(place, glyph, font);
        place.x += place.width;
    }
}

Text WithoutEscapes(std::string_view text) {
    Text plain;
    for (; !text.empty(); text.remove_prefix(IsColorEscape(text) ? 2 : 1)) {
        if (!IsColorEscape(text) && text[0] != '\n') plain += text[0];
    }
    return plain;
}

}  // namespace

void InitCanvas() {
    Syscall(CANVAS_CALLS.getDriverConfig, &driver);
    const float aspect = static_cast<float>(driver.vidWidth) / static_cast<float>(driver.vidHeight);
    // A window of 1920 by 1080 gives a canvas about 853 units wide.
    canvas = {Canvas::HEIGHT * aspect, driver.vidWidth, driver.vidHeight};
    font = RegisterPicture("gfx/2d/bigchars");
    blank = RegisterPicture("white");
}

shaderHandle_t RegisterPicture(const char* name) { return Syscall(CANVAS_CALLS.registerShader, name); }

void DrawPicture(const Rect& place, shaderHandle_t picture, const FloatRgba& color) {
    SetColor(color);
    DrawPart(place, WHOLE_PICTURE, picture);
    SetColor(WHITE);
}

void Fill(const Rect& place, const FloatRgba& color) { DrawPicture(place, blank, color); }

void FillCanvas(const FloatRgba& color) { Fill({0, 0, canvas.width, Canvas::HEIGHT}, color); }

void DrawText(float x, float y, float height, std::string_view text, const FloatRgba& color, float align) {
    // Stripped before measuring, so that escapes do not shift aligned text.
    const Text plain = WithoutEscapes(text);
    const float width = GLYPH_ASPECT * height;
    const float shadow = 0.6f + height / 32;
    // Five glyphs of height 20 are 60 wide, so centring moves the start 30 to the left.
    x -= align * width * static_cast<float>(plain.length());
    // The shadow goes first, to lie under the text, and fades with it.
    DrawGlyphs({x + shadow, y + shadow, width, height}, plain, Faded(SHADE, color[3]));
    DrawGlyphs({x, y, width, height}, plain, color);
    SetColor(WHITE);
}

void DrawCentered(float y, float height, std::string_view text, const FloatRgba& color) {
    DrawText(canvas.width / 2, y, height, text, color, ALIGN_CENTER);
}
