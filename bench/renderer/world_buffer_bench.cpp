// A large static scene against an OpenGL that does nothing: the world from client arrays, and from the buffer that
// `r_vbo` 1 builds as the map loads. The second should take at most half the time of the first.

#include <benchmark/benchmark.h>

#include "core/cvar.h"
#include "renderer/fixtures/test_map.h"
#include "renderer/fixtures/whole_renderer.h"
#include "support/core_fixture.h"

namespace {

constexpr int ROWS = 100;
constexpr int COLUMNS = 100;
constexpr int LAYERS = 4;
constexpr int SHADERS = 8;
constexpr float SPACING = 8;

/// Walls of two triangles in layers across the view, under a few plain shaders that a buffer can hold.
std::string StaticWorld() {
    std::string& script = fakeEngine.files["scripts/static.shader"];
    for (int shader = 0; shader < SHADERS; ++shader) {
        script += "static" + std::to_string(shader) + "\n{\n{\nmap $whiteimage\nrgbGen vertex\n}\n}\n";
    }
    TestMap map;
    for (int layer = 0; layer < LAYERS; ++layer) {
        for (int row = 0; row < ROWS; ++row) {
            for (int column = 0; column < COLUMNS; ++column) {
                const Vec3 centre{static_cast<float>(600 + 50 * layer),
                                  SPACING * static_cast<float>(column - COLUMNS / 2),
                                  SPACING * static_cast<float>(row - ROWS / 2)};
                map.addQuad(WallAt(centre, SPACING / 4), "static" + std::to_string((row + column) % SHADERS));
            }
        }
    }
    return map.bytes();
}

void StaticScene(benchmark::State& state, bool buffered) {
    StartCore(128);
    WholeRenderer host(Driver::Fake, {640, 480});
    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program GL_ARB_vertex_buffer_object";
    fakeGL.recording = false;
    fakeEngine.files["maps/static.bsp"] = StaticWorld();
    Cvar_ForceSet("r_vbo", buffered ? "1" : "0");
    host.start();
    TakeOutput();
    host.functions->LoadWorldMap("maps/static.bsp");
    const bool inBuffer = TakeOutput().find("VBO surfaces") != std::string::npos;
    if (inBuffer != buffered) return state.SkipWithError("the world is not where it should be");

    const sceneDef_t camera = host.cameraAt({});
    for ([[maybe_unused]] auto iteration : state) host.frame([&] { host.functions->RenderScene(camera); });
    state.counters["surfaces"] = ROWS * COLUMNS * LAYERS;
    host.functions->Shutdown(RSHUT_DRIVER);
}
BENCHMARK_CAPTURE(StaticScene, client_arrays, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StaticScene, buffer, true)->Unit(benchmark::kMicrosecond);

}  // namespace
