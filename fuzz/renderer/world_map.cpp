// Loads a map and, when it is accepted, draws it and asks it everything that a module would.
#include "level_session.h"
#include "renderer/fixtures/test_map.h"

namespace {

constexpr Vec3 PLACES[] = {{32, 32, 32}, {-100, 10, 80}, {200, 100, -20}};

void DrawFrom(const refFunctions_t& functions, Vec3 eye) {
    refEntity_t door = EntityAt(RET_MODEL, {64, 0, 0});
    // Names a model inside the map itself, so the map's own data is drawn a second time, as an
    // entity.
    door.model = functions.RegisterModel("*1");
    functions.BeginFrame(STEREO_CENTER);
    functions.AddRefEntityToScene(door, false);
    functions.AddRefEntityToScene(EntityAt(RET_PORTAL, {100, 32, 32}), false);
    functions.AddDlightToScene(eye, 200, {1, 1, 1});
    // Looks from the eye towards one fixed point. From {32, 32, 32} the direction is {96, 0, -32}.
    // A place added to PLACES should not equal that point, or the direction would be zero.
    functions.RenderScene(CameraAt(eye, Vec3_ToAngles(Vec3{128, 32, 0} - eye)));
    functions.EndFrame();
}

void AskAbout(const refFunctions_t& functions, Vec3 point) {
    // Small on purpose of the check: a map with many surfaces under the square can yield more than
    // 32 points or 8 fragments, and the clipping must stop at the room given.
    std::array<Vec3, 32> points;
    std::array<markFragment_t, 8> fragments;
    functions.ClipMarkFragments(FloorAt(point, 40).corners(), {0, 0, -60}, points, fragments);
    functions.SampleLightGrid(point);
    functions.PointInPVS(point, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WithLevelFile("maps/fuzzed.bsp", {data, size}, [](const refFunctions_t& functions) {
        // A refused map raises a drop error here, which leaves the lambda, so nothing below runs
        // without a world.
        functions.LoadWorldMap("maps/fuzzed.bsp");
        for (const Vec3 place : PLACES) {
            DrawFrom(functions, place);
            AskAbout(functions, place);
        }
        // The call in the condition does all the work, and the loop relies on it to return false
        // at the end of the entity text. Longer words must be fitted into the short token.
        for (FixedString<8> token; functions.NextEntityToken(token);) {
        }
    });
    return 0;
}
