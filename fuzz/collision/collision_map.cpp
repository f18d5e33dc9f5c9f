// Loads a map and, when it is accepted, asks it everything that a server or a module would.
#include <cstdlib>

#include "api/map_reader.h"
#include "collision/areas.h"
#include "collision/leafs.h"
#include "collision/map.h"
#include "collision/patch/debug.h"
#include "collision/trace.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "support/core_fixture.h"

namespace {

constexpr Bounds PLAYER_BOX{{-15, -15, -24}, {15, 15, 32}};
constexpr Vec3 PLACES[] = {{0, 0, 0}, {60, 50, 200}, {70, 40, -30}, {-200, 10, 30}, {200, 30, 20}};
// Bounds the work for one input: 5 starts, 5 ends, up to 3 models and 3 shapes make at most 225
// sweeps.
constexpr int32_t MODELS_TO_TRACE = 3;

void Require(bool condition) {
    if (!condition) std::abort();
}

void TraceEveryShape(Vec3 start, Vec3 end, cmHandle_t model) {
    // A model other than the world is turned by 30 degrees, so its point tests and sweeps must go
    // through a rotation.
    const Vec3 angles{0, model == CMH_WORLD ? 0.0f : 30.0f, 0};
    CM_ContentsAtPointXform(start, model, {}, angles);
    for (const auto& [box, capsule] : {std::pair{Bounds{}, false}, {PLAYER_BOX, false}, {PLAYER_BOX, true}}) {
        const traceResult_t result = CM_SweepBoxXform(start, end, box, model, -1, {}, angles, capsule);
        // A NaN fraction fails here too, since both of its comparisons are false.
        Require(result.moveFraction >= 0 && result.moveFraction <= 1 && IsFinite(result.endPos));
    }
}

void LookAround(Vec3 eye) {
    const int32_t here = CM_LeafAtPoint(eye);
    const Bytes row = CM_ClusterVisRow(CM_LeafCluster(here));
    std::array<int32_t, 16> leafs;
    const int32_t count = CM_LeafsInBox(Bounds_Widened({eye, eye}, 100), leafs).count;
    for (const int32_t leaf : std::span(leafs).first(count)) {
        // The row has one bit for each cluster, so 4 bytes allow clusters up to 31. A leaf may
        // also have cluster -1, which is in no row.
        Require(CM_LeafCluster(leaf) >= -1 && CM_LeafCluster(leaf) < std::ssize(row) * 8);
        // Neighbouring leafs may share an area, so one pair can come several times, and an area
        // can be joined to itself.
        CM_AdjustAreaPortalState(CM_LeafArea(here), CM_LeafArea(leaf), true);
    }
    std::array<uint8_t, MAX_MAP_AREAS / 8> mask{};
    CM_FillAreaMask(mask, CM_LeafArea(here));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    [[maybe_unused]] static const bool started = (StartCore(), Cvar_Get("r_debugSurface", "1", 0), true);
    // Clears the last input's map from the hunk, so that maps do not pile up from one input to the
    // next.
    Hunk_Clear();
    if (const auto error = ErrorFrom([&] { CM_LoadMapFromBytes("fuzzed", {data, size}); })) {
        // A refused map must fail with a drop and leave no inline models behind from a load that
        // stopped half way.
        Require(error->kind == ERR_DROP && CM_InlineModelCount() == 0);
        return 0;
    }
    for (const Vec3 start : PLACES) {
        LookAround(start);
        // Each place is also paired with itself, which gives sweeps of no length.
        for (const Vec3 end : PLACES) {
            for (int32_t model = 0; model < std::min(CM_InlineModelCount(), MODELS_TO_TRACE); ++model) {
                TraceEveryShape(start, end, model);
            }
        }
    }
    // An error from the drawing is ignored, but an empty polygon still ends the run, because
    // Require aborts instead of raising an error that ErrorFrom would catch.
    ErrorFrom([] { CM_DrawDebugSurface([](int, std::span<const Vec3> points) { Require(!points.empty()); }); });
    return 0;
}
