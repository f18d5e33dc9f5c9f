// A frame of 50,000 visible triangles, half of them on 32 animated models, against an OpenGL that does nothing.
// The aim is 2 ms, however much of the map lies out of sight.

#include <benchmark/benchmark.h>

#include "allocations.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "renderer/backend/state.h"
#include "renderer/fixtures/scene_host.h"
#include "renderer/fixtures/test_map.h"
#include "renderer/fixtures/test_model.h"
#include "renderer/interface.h"
#include "renderer/world/lightmaps.h"
#include "support/core_fixture.h"

namespace {

// These numbers add up to the 50,000 triangles. A room holds 50 walls of two triangles and 144 in
// its soup, which is 244, or 24,400 for the visible rooms. The 32 models have two surfaces of 400
// triangles each, another 25,600. Changing one number shifts the balance between map and models.
constexpr int VISIBLE_ROOMS = 100;
constexpr int ROOM_LENGTH = 32;
constexpr int FACES_IN_A_ROOM = 50;
constexpr int SOUP_TRIANGLES = 144;
constexpr int TEXTURES = 16;
constexpr int MODELS = 32;

std::string TextureName(int number) { return "wall" + std::to_string(number % TEXTURES); }

/// A balanced tree over a row of rooms along x. Returns the child number of its root.
int32_t AddTree(TestMap& map, int first, int end) {
    const MapCorner mins{first * ROOM_LENGTH, -128, -128};
    const MapCorner maxs{end * ROOM_LENGTH, 128, 128};
    if (end - first == 1) {
        map.leafs[first] = {first, 0, mins, maxs};
        // Leafs are told from nodes by their sign: leaf 0 becomes -1 and leaf 5 becomes -6, while
        // node numbers start at 0.
        return -1 - first;
    }
    const int middle = (first + end) / 2;
    // The node takes its number before its children are built, so the root of the whole tree is
    // node 0. Its plane is added in the same step and shares that number, which holds only if both
    // lists have the same length at the start; Corridor empties them for this.
    const auto number = static_cast<int32_t>(map.nodes.size());
    map.nodes.push_back({number, {}, mins, maxs});
    map.planes.push_back({{1, 0, 0}, static_cast<float>(middle * ROOM_LENGTH)});
    // The plane faces along +x, so the rooms beyond it come first. For four rooms the root splits
    // at x = 64, node 1 splits rooms 2 and 3 at 96, and node 2 splits rooms 0 and 1 at 32.
    const std::array children{AddTree(map, middle, end), AddTree(map, first, middle)};
    // Goes through the index, because the recursion appends to the same vector and may have moved
    // its elements; a reference taken earlier could dangle.
    map.nodes[number].children = children;
    return number;
}

void Furnish(TestMap& map, int room) {
    const auto x = static_cast<float>(room * ROOM_LENGTH + ROOM_LENGTH / 2);
    for (int face = 0; face < FACES_IN_A_ROOM; ++face) {
        map.addQuad(WallAt({x, static_cast<float>(face % 8), 0}, 4), TextureName(face)).lightmapNumber = 0;
    }
    // 96 points, all in one place. The triangles have no area, but their vertexes and indexes
    // still have to be processed.
    const std::vector<Vec3> points(SOUP_TRIANGLES * 2 / 3, Vec3{x, 0, 0});
    std::vector<int32_t> indexes(SOUP_TRIANGLES * 3);
    // Triangle t uses points t, t + 1 and t + 2, wrapping at 96: triangle 95 takes 95, 0 and 1.
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int32_t>((i / 3 + i % 3) % points.size());
    map.addSurface(MST_TRIANGLE_SOUP, TextureName(room), points, indexes);
}

/// Every room sees just the first `VISIBLE_ROOMS`.
std::string Corridor(int rooms) {
    TestMap map;
    map.nodes.clear();
    map.planes.clear();
    // Sized ahead of AddTree, which writes leafs by room number and does not append them.
    map.leafs.resize(rooms);
    map.lightmaps.resize(LIGHTMAP_BYTES);
    AddTree(map, 0, rooms);
    for (int room = 0; room < rooms; ++room) Furnish(map, room);

    // One bit for each room, in whole words: 100 rooms take 4 words and 1000 take 32. There must
    // be at least `VISIBLE_ROOMS` rooms, or the loop below would write past the row.
    std::vector<int32_t> row(RoundUp(rooms, 32) / 32);
    // Room 37 is bit 5 of word 1.
    for (int room = 0; room < VISIBLE_ROOMS; ++room) row[room / 32] |= 1 << room % 32;
    // The data opens with the number of rows and the bytes in each, {100, 16} for 100 rooms; the
    // rows follow.
    map.visibility = {rooms, static_cast<int32_t>(row.size() * sizeof(int32_t))};
    for (int room = 0; room < rooms; ++room) map.visibility.insert(map.visibility.end(), row.begin(), row.end());
    return map.bytes();
}

void DrawFrame(const refFunctions_t& functions, modelHandle_t model, int frame) {
    functions.BeginFrame(STEREO_CENTER);
    for (int i = 0; i < MODELS; ++i) {
        refEntity_t entity = EntityAt(RET_MODEL, {static_cast<float>(100 + 20 * i), 0, 0});
        entity.model = model;
        // The caller counts frames up without limit, so the frame numbers below soon pass the end
        // of the animation and depend on this flag.
        entity.renderfx = RFX_WRAP_FRAMES;
        // Adding the model's number puts the models in different poses, and the half-way blend
        // makes each one mix two frames.
        entity.oldFrame = frame + i;
        entity.frame = entity.oldFrame + 1;
        entity.backLerp = 0.5f;
        functions.AddRefEntityToScene(entity, false);
    }
    functions.RenderScene(CameraAt({1, 0, 0}));
    functions.EndFrame();
}

void Frames(benchmark::State& state, bool withBackEnd) {
    StartCore(128);
    const SceneHost host;
    fakeGL.recording = false;
    for (int i = 0; i < TEXTURES; ++i) fakeEngine.files[TextureName(i) + ".tga"] = PlainTga();
    fakeEngine.files["corridor.bsp"] = Corridor(VISIBLE_ROOMS * static_cast<int>(state.range(0)));
    fakeEngine.files["figure.md3"] =
        TestModel{16, {{"upper", {"wall0"}, 250, 400}, {"lower", {"wall1"}, 250, 400}}, {}}.bytes();

    const refFunctions_t& functions = *R_GetInterface(REF_API_VERSION, FakeServices());
    glDriverConfig_t config;
    functions.StartRegistration(config);
    functions.LoadWorldMap("corridor.bsp");
    const modelHandle_t model = functions.RegisterModel("figure.md3");
    Cvar_ForceSetInt("r_skipBackEnd", withBackEnd ? 0 : 1);

    int frame = 0;
    // Read after the map and model are loaded, since loading may allocate but drawing may not.
    const int64_t allocationsBefore = heapAllocations;
    for ([[maybe_unused]] auto iteration : state) DrawFrame(functions, model, frame++);
    if (heapAllocations != allocationsBefore) state.SkipWithError("a frame allocated");
    state.counters["triangles"] = backEnd.counters.ordinary.indexes / 3.0;
    functions.Shutdown(RSHUT_DRIVER);
}

/// The static corridor alone, its walls drawn surface by surface or from the world's vertex buffer. The aim is for
/// the buffer to take at most half the time.
void StaticFrames(benchmark::State& state, const char* worldBuffer) {
    StartCore(128);
    const SceneHost host;
    fakeGL.recording = false;
    // The renderer is started only after this, so it finds the extensions in the string. The
    // leading space separates them from the names already there.
    fakeGL.strings[GL_EXTENSIONS] += " GL_ARB_vertex_program GL_ARB_fragment_program GL_ARB_vertex_buffer_object";
    for (int i = 0; i < TEXTURES; ++i) fakeEngine.files[TextureName(i) + ".tga"] = PlainTga();
    fakeEngine.files["corridor.bsp"] = Corridor(VISIBLE_ROOMS);
    // Has to precede LoadWorldMap, as the world's buffer is built while the map loads.
    Cvar_ForceSet("r_vbo", worldBuffer);

    const refFunctions_t& functions = *R_GetInterface(REF_API_VERSION, FakeServices());
    glDriverConfig_t config;
    functions.StartRegistration(config);
    functions.LoadWorldMap("corridor.bsp");
    for ([[maybe_unused]] auto iteration : state) {
        functions.BeginFrame(STEREO_CENTER);
        functions.RenderScene(CameraAt({1, 0, 0}));
        functions.EndFrame();
    }
    functions.Shutdown(RSHUT_DRIVER);
}

BENCHMARK_CAPTURE(StaticFrames, surface_by_surface, "0")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StaticFrames, world_buffer, "1")->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(Frames, front_end, false)
    ->ArgName("map_times_visible")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond);
// Compared with each other, so each is the median of several runs, which a busy moment cannot move.
BENCHMARK_CAPTURE(Frames, whole, true)
    ->ArgName("map_times_visible")
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
