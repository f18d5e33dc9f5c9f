/*
 * Keeps recent values in a ring and draws them as columns one pixel wide, the newest at the right
 * edge. Values are stored unscaled; scale and shift are applied on drawing, so changing them
 * alters the bars already there. SCR_InitDebugGraph must run first, as it registers the variables
 * that the others read.
 */
#include "client/screen/debug_graph.h"

#include "base/number.h"
#include "base/ring.h"
#include "client/input/variables.h"
#include "client/screen/draw.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "core/cvar.h"

namespace {

constexpr float PIXELS_PER_MSEC = 0.25f;

SequenceRing<float, 1024> graphValues;
int64_t graphIndex = 0;

cvar_t* timeGraph;
cvar_t* debugGraph;
cvar_t* graphHeight;
cvar_t* graphScale;
cvar_t* graphShift;

constexpr CvarDefinition VARIABLES[] = {
    {&timeGraph, "timegraph", "0", CVAR_CHEAT_PROTECT},      {&debugGraph, "debuggraph", "0", CVAR_CHEAT_PROTECT},
    {&graphHeight, "graphheight", "32", CVAR_CHEAT_PROTECT}, {&graphScale, "graphscale", "1", CVAR_CHEAT_PROTECT},
    {&graphShift, "graphshift", "0", CVAR_CHEAT_PROTECT},
};

/// A value beyond the graph, on either side, wraps round.
float BarHeight(float value) {
    const double height = graphHeight->integer;
    // With the defaults of height 32, scale 1 and shift 0, a value of 40 gives 8, while -5 is
    // still -5 after fmod and becomes 27.
    double pixels = std::fmod(double{value} * graphScale->integer + graphShift->integer, height);
    if (pixels < 0) pixels += height;
    return static_cast<float>(SaturatingCast(pixels));
}

}  // namespace

void SCR_InitDebugGraph() { Cvar_Register(VARIABLES); }

void SCR_DebugGraph(float value) { graphValues[graphIndex++] = value; }

void SCR_GraphFrameTime(int msec) {
    if (timeGraph->enabled()) SCR_DebugGraph(static_cast<float>(msec) * PIXELS_PER_MSEC);
}

void SCR_DrawDebugGraph() {
    const bool wanted = debugGraph->enabled() || timeGraph->enabled() || inputVars.debugMove->enabled();
    // BarHeight takes a remainder by the height, so that must be at least 1.
    if (!wanted || graphHeight->integer < 1) return;
    const int width = cls.glConfig.vidWidth;
    const auto bottom = static_cast<float>(cls.glConfig.vidHeight);
    const auto height = static_cast<float>(graphHeight->integer);

    re.SetDrawColor(&COLOR_BLACK);
    SCR_FillPixels({0, bottom - height, static_cast<float>(width), height});
    re.SetDrawColor(nullptr);
    for (int age = 0; age < width; ++age) {
        // Age 0 is the value stored last: in a window 640 wide it lands at x 639, and age 639 at x
        // 0.
        const float bar = BarHeight(graphValues[graphIndex - 1 - age]);
        SCR_FillPixels({static_cast<float>(width - 1 - age), bottom - bar, 1, bar});
    }
}
