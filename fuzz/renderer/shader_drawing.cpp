// Draws the shaders of a script on a wall in fog, a model, a sprite, a polygon and a flat picture.
#include "base/script_tokenizer.h"
#include "level_session.h"
#include "renderer/fixtures/test_map.h"
#include "renderer/fixtures/test_model.h"

namespace {

// Each shader is drawn at two times, so one input costs at most 16 frames.
constexpr int MOST_SHADERS = 8;

std::string FoggyRoom() {
    TestMap map;
    map.addFog({Splat(-200), {200, 200, 0}}, "mist");
    // The wall carries the name "plain" because DrawWith remaps that shader to the one under test.
    // Its fog number 0 is the fog added above.
    map.addQuad(WallAt({100, 0, 0}, 80), "plain").fogNum = 0;
    return map.bytes();
}

void DrawWith(const refFunctions_t& functions, std::string_view name, int32_t time) {
    const shaderHandle_t shader = functions.RegisterShader(name);
    // The map's wall was loaded with its own shader, so only a remap can put the tested one on it.
    // The other shapes take the handle directly.
    functions.RemapShader("plain", name, {});
    functions.BeginFrame(STEREO_CENTER);
    for (const refEntityType_t type : {RET_MODEL, RET_SPRITE}) {
        refEntity_t entity = EntityAt(type, {60, 0, -10});
        entity.model = functions.RegisterModel("a.md3");
        entity.customShader = shader;
        entity.renderfx = RFX_FIRST_PERSON;
        entity.radius = 8;
        functions.AddRefEntityToScene(entity, false);
    }
    // All seven vertices are zero, so the polygon has no area and gives no usable direction to
    // whatever a shader derives from its shape.
    functions.AddPolyToScene(shader, 7, std::array<polyVertex_t, 7>{});
    functions.AddDlightToScene({80, 0, 0}, 100, {1, 1, 1});

    sceneDef_t camera = CameraAt({0, 0, 10});
    camera.time = time;
    camera.text.fill(FixedString<SCENE_TEXT_LINE_SIZE>("some \xFF text"));
    functions.RenderScene(camera);
    functions.DrawStretchPic(0, 0, 8, 8, 0, 0, 1, 1, shader);
    functions.EndFrame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WithLevelFile("scripts/fuzzed.shader", {data, size}, [&](const refFunctions_t& functions) {
        // These must be in place before the map is loaded and DrawWith registers the model.
        // Inserting leaves the script, already stored under its own path, as it is.
        fakeEngine.files.insert({{"a.tga", PlainTga()}, {"a.md3", TestModel().bytes()}, {"room.bsp", FoggyRoom()}});
        functions.LoadWorldMap("room.bsp");
        // Registration has already read the script. This second walk only collects the names to
        // draw: it takes a token as a name, then skips the block after it.
        comParseState cursor = Com_ParseBegin("fuzzed", AsText({data, size}));
        for (int i = 0; i < MOST_SHADERS; ++i) {
            const std::string name(Com_ScanToken(cursor));
            if (cursor.ended) break;
            // The lowest integer is there to strain arithmetic on the time, such as a subtraction
            // that would overflow.
            for (const int32_t time : {1500, INT32_MIN}) DrawWith(functions, name, time);
            Com_SkipBlock(cursor, 0);
        }
    });
    return 0;
}
