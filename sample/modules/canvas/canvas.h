// Flat drawing for the two client modules, on a canvas 480 units high and as wide as the window's shape makes it.
#pragma once

#include <string_view>

#include "api/renderer_records.h"
#include "runtime/module.h"

struct CanvasCalls {
    int32_t getDriverConfig;
    int32_t registerShader;
    int32_t setColor;
    int32_t drawPicture;
};

template <typename Trap>
constexpr CanvasCalls CanvasCallsOf() {
    return {CallNumber(Trap::GetDriverConfig), CallNumber(Trap::RegisterShaderNoMipmaps),
            CallNumber(Trap::SetDrawColor), CallNumber(Trap::DrawStretchPic)};
}

/// Each module defines its own.
extern const CanvasCalls CANVAS_CALLS;

struct Canvas {
    static constexpr float HEIGHT = 480;
    float width;
    int32_t pixelWidth;
    int32_t pixelHeight;
};
inline constinit Canvas canvas{};

struct Rect {
    float x;
    float y;
    float width;
    float height;

    constexpr bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

/// How much of a text lies left of the place given for it.
constexpr float ALIGN_LEFT = 0;
constexpr float ALIGN_CENTER = 0.5f;
constexpr float ALIGN_RIGHT = 1;

constexpr FloatRgba WHITE{1, 1, 1, 1};
constexpr FloatRgba GREY{0.65f, 0.68f, 0.72f, 1};
constexpr FloatRgba ACCENT{1, 0.62f, 0.2f, 1};
constexpr FloatRgba SHADE{0.03f, 0.04f, 0.06f, 0.6f};

constexpr FloatRgba Faded(FloatRgba color, float alpha) { return {color[0], color[1], color[2], color[3] * alpha}; }

void InitCanvas();
shaderHandle_t RegisterPicture(const char* name);

void DrawPicture(const Rect& place, shaderHandle_t picture, const FloatRgba& color);
void Fill(const Rect& place, const FloatRgba& color);
void FillCanvas(const FloatRgba& color);

/// One line of `height` with its top at `y`. Colour escapes are left out.
void DrawText(float x, float y, float height, std::string_view text, const FloatRgba& color, float align = ALIGN_LEFT);
void DrawCentered(float y, float height, std::string_view text, const FloatRgba& color);
