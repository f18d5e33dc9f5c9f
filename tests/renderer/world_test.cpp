/*
 * Builds small maps in memory, runs them through the world loader and checks the resulting
 * surfaces, fogs, lightmaps, light grid and marks. Most tests fill a TestMap, alter a few records,
 * load it, and then read R_World() or the captured loadOutput. Variables persist between loads
 * within a test, so a test sets them before the load they should affect. The patch and atlas tests
 * skip the map and call their functions directly, with expected values worked out from the control
 * points.
 */
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "api/trace.h"
#include "renderer/front_end_test.h"
#include "renderer/image/gamma.h"
#include "renderer/model/model.h"
#include "renderer/scene/lighting.h"
#include "renderer/state.h"
#include "renderer/world/lightmaps.h"
#include "renderer/world/marks.h"
#include "renderer/world/patch/stitch.h"
#include "renderer/world/patch/subdivide.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using WorldTest = FrontEndTest;

// Columns run fastest, then rows, the order in which a patch stores its control points.
std::vector<Vec3> Lattice(int columns, int rows, const std::function<Vec3(float column, float row)>& place) {
    std::vector<Vec3> points;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            points.push_back(place(static_cast<float>(column), static_cast<float>(row)));
        }
    }
    return points;
}

std::vector<Vec3> FlatPatch() {
    // Spans x from 100 to 228 and y from 0 to 128, so its centre is (164, 64, 0); other tests rely
    // on these numbers.
    return Lattice(3, 3, [](float column, float row) { return Vec3{100 + 64 * column, 64 * row, 0}; });
}

/// Bent in every span, both ways.
std::vector<Vec3> Ripples(int columns, int rows, float height) {
    // Odd columns and odd rows are raised by height, so the middle control point of each span of
    // three is lifted; a point odd both ways gets twice the height.
    return Lattice(columns, rows, [height](float column, float row) {
        return Vec3{64 * column, 64 * row, height * (std::fmod(column, 2.0f) + std::fmod(row, 2.0f))};
    });
}

// Later tests address these records by number: surface 0 is a face, 1 a triangle soup, 2 a patch,
// 3 a flare, and 4 the floor that belongs to submodel 1. Keep the order when adding something.
TestMap OneOfEach() {
    TestMap map;
    map.addQuad(WallAt({100, 0, 0}), "plain");
    map.addQuad(WallAt({200, 0, 0}), "other", MST_TRIANGLE_SOUP);
    map.addPatch(3, FlatPatch(), "plain");
    mapSurface_t& flare = map.addSurface(MST_FLARE, "glass", {});
    flare.origin = {1, 2, 3};
    // For a flare this vector carries the colour, which the loading test reads back as (4, 5, 6).
    flare.vectorA = {4, 5, 6};
    flare.vectorC = {0, 0, 1};
    map.addFog({{-10, -20, -30}, {40, 50, 60}}, "mist");
    map.addQuad(FloorAt({0, 0, 0}), "plain");
    map.makeSubmodelOfLast();
    // Two clusters with rows of 4 bytes, then one row for each: 8 bytes of rows in all.
    map.visibility = {2, 4, 0b01, 0b11};
    return map;
}

TEST_F(WorldTest, LoadsEveryKindOfRecord) {
    TestMap map = OneOfEach();
    // Fog numbers in the file start at 0, while in the loaded world index 0 means no fog, so this
    // surface ends with index 1.
    map.surfaces[0].fogNum = 0;
    load(map);
    EXPECT_THAT(loadOutput, HasSubstr("stitched 0 LoD cracks\n...loaded 2 faces, 1 meshes, 1 trisurfs, 1 flares\n"));

    const bspWorld_t& world = *R_World();
    EXPECT_EQ(world.baseName, "test");
    EXPECT_GT(world.dataSize, 0);
    EXPECT_EQ(world.leaves()[1].parent, &world.nodes[0]);
    EXPECT_EQ(world.surfaces[0].fogIndex, 1);
    EXPECT_EQ(world.surfaces[1].shader->lightmapRequest, LIGHTMAPNUM_BY_VERTEX);

    const auto& face = surfaceAs<faceSurface_t>(0);
    // The wall stands at x = 100 and faces -x, so its distance along the normal is -100, and the
    // first sign bit is set for the negative x.
    EXPECT_EQ(face.plane.distance, -100);
    EXPECT_EQ(face.plane.signBits, 1);
    EXPECT_EQ(face.verts[3].color, (Rgba{64, 128, 192, 200}));
    EXPECT_EQ(surfaceAs<triSurface_t>(1).bounds, (Bounds{{200, -16, -16}, {200, 16, 16}}));
    EXPECT_EQ(surfaceAs<gridSurface_t>(2).gridCentre, (Vec3{164, 64, 0}));
    EXPECT_EQ(surfaceAs<flareSurface_t>(3).color, (Vec3{4, 5, 6}));

    const worldFog_t& fog = world.fogs[1];
    EXPECT_EQ(fog.bounds, (Bounds{{-10, -20, -30}, {40, 50, 60}}));
    EXPECT_EQ(fog.colorBytes, (Rgba{255, 127, 0, 255}));
    EXPECT_FLOAT_EQ(fog.fogTexScale, 0.125f / 500);
    // The visible side is the top of the fog at z = 60, whose plane (0, 0, 1, 60) is stored with
    // all four numbers negated.
    EXPECT_THAT(fog.plane, ElementsAre(0, 0, -1, -60));

    // Submodel 1 holds just the floor added last, so its bounds are that quad's.
    EXPECT_EQ(RE_GetModelBounds(RE_RegisterModel("*1")), (Bounds{{-16, -16, 0}, {16, 16, 0}}));
    // Loading again is refused while a world is present, even for the same map.
    EXPECT_EQ(ErrorFrom([] { RE_LoadWorldMap("maps/test.bsp"); }),
              DropError("ERROR: attempted to redundantly load world map"));
}

TEST_F(WorldTest, RefusesBadReferencesAndLeavesNoWorld) {
    // Several cases sit right at a limit. INT32_MAX as first vertex would overflow once a count is
    // added. Sides of 33 are allowed, but 33 x 33 = 1089 points are too many, while 31 x 33
    // passes. A patch of 3 x 9 needs 27 vertexes where too few remain. Index 6 is the first after
    // the face's own six. Child 0 leads the root back to itself, and child -3 means leaf 2 of a
    // map that has leaves 0 and 1.
    const std::pair<std::function<void(TestMap&)>, std::string_view> cases[] = {
        {[](TestMap& m) { m.version = 47; },
         "RE_LoadWorldMap: maps/test.bsp has wrong version number (47 should be 48)"},
        {[](TestMap& m) { m.surfaces[0].shaderNum = 3; }, "ShaderForShaderNum: bad num 3"},
        {[](TestMap& m) { m.surfaces[0].surfaceKind = MapSurfaceKind{9}; }, "Bad surfaceType 9"},
        {[](TestMap& m) { m.surfaces[0].firstVert = INT32_MAX; }, "R_LoadSurfaces: bad vertex range"},
        {[](TestMap& m) { m.surfaces[1].numIndexes = -3; }, "R_LoadSurfaces: bad index range"},
        {[](TestMap& m) { m.indexes[0] = 4; }, "R_LoadSurfaces: bad face index: 4"},
        {[](TestMap& m) { m.indexes[6] = 4; }, "Bad index in triangle surface"},
        {[](TestMap& m) { m.surfaces[2].patchColumns = 2; }, "R_LoadPatchSurface: bad size 2 x 3"},
        {[](TestMap& m) { m.surfaces[2].patchRows = 67; }, "R_LoadPatchSurface: bad size 3 x 67"},
        {[](TestMap& m) { m.surfaces[2].patchRows = m.surfaces[2].patchColumns = 33; }, "R_LoadPatchSurface: bad size"},
        {[](TestMap& m) { m.surfaces[2].patchRows = 9; }, "R_LoadSurfaces: bad vertex range"},
        {[](TestMap& m) { m.fogs[0].brushNum = 1; }, "fog brushNumber out of range"},
        {[](TestMap& m) { m.brushes[0].firstSide = 1; }, "fog brush sideNumber out of range"},
        {[](TestMap& m) { m.brushSides[5].planeNum = 7; }, "R_LoadFogs: bad planeNum: 7"},
        {[](TestMap& m) { m.leafSurfaces[0] = 5; }, "R_LoadMarksurfaces: bad surface: 5"},
        {[](TestMap& m) { m.nodes.clear(); }, "R_LoadNodesAndLeafs: maps/test.bsp has no nodes"},
        {[](TestMap& m) { m.nodes[0].children[1] = 0; }, "R_LoadNodesAndLeafs: node 0 is reached twice"},
        {[](TestMap& m) { m.nodes[0].children[1] = -3; }, "R_LoadNodesAndLeafs: bad child leaf: 2"},
        {[](TestMap& m) { m.leafs[0].numMarkIndexes = 99; }, "R_LoadNodesAndLeafs: bad mark surface range"},
        {[](TestMap& m) { m.leafs[0].cluster = INT32_MAX; }, "R_LoadNodesAndLeafs: bad cluster"},
        {[](TestMap& m) { m.leafs[0].area = -2; }, "R_LoadNodesAndLeafs: bad area: -2"},
        {[](TestMap& m) { m.models.clear(); }, "R_LoadSubmodels: maps/test.bsp has no models"},
        {[](TestMap& m) { m.models[1].numSurfaces = 2; }, "R_LoadSubmodels: bad surface range"},
        {[](TestMap& m) { m.models.resize(1024); }, "R_LoadSubmodels: R_AllocModel() failed"},
        {[](TestMap& m) { m.visibility.pop_back(); }, "R_LoadVisibility: bad visibility lump"},
    };
    for (const auto& [spoil, message] : cases) {
        TestMap map = OneOfEach();
        spoil(map);
        // A load that raises nothing becomes a fatal error here, so a case that is wrongly
        // accepted fails the check of the kind.
        const RaisedError error = ErrorFrom([&] { load(map); }).value_or(FatalError("none"));
        EXPECT_EQ(error.kind, ERR_DROP) << message;
        // Some of the messages listed are just the beginning of the real text.
        EXPECT_THAT(error.text, testing::StartsWith(std::string(message)));
        // A refused map must leave neither half a world nor the loading flag behind, or the next
        // load would be turned away for the wrong reason.
        EXPECT_EQ(R_World(), nullptr);
        EXPECT_FALSE(renderer.worldMapLoading);
    }
}

TEST_F(WorldTest, NamesTheLoaderOfALumpThatHoldsNoWholeRecords) {
    const std::pair<MapLumpId, std::string> cases[] = {
        {LUMP_SHADERS, "R_LoadShaders"},    {LUMP_PLANES, "R_LoadPlanes"},    {LUMP_BRUSHSIDES, "R_LoadFogs"},
        {LUMP_DRAWVERTS, "R_LoadSurfaces"}, {LUMP_MODELS, "R_LoadSubmodels"}, {LUMP_LEAFSURFACES, "R_LoadMarksurfaces"},
        {LUMP_LEAFS, "R_LoadNodesAndLeafs"}};
    for (const auto& [lump, loader] : cases) {
        std::string file = OneOfEach().bytes();
        // Raises the first byte of the lump's length field, so the length is no longer a multiple
        // of the record size. The offset goes to the lump table, then to this lump's entry, then
        // to its length.
        ++file[offsetof(mapHeader_t, lumps) + lump * sizeof(mapLump_t) + offsetof(mapLump_t, length)];
        EXPECT_EQ(ErrorFrom([&] { host.startWithMap(file); }),
                  DropError(loader + "(): funny lump size in maps/test.bsp"));
    }
    start();
    EXPECT_EQ(ErrorFrom([] { RE_LoadWorldMap("maps/none.bsp"); }),
              DropError("RE_LoadWorldMap: couldn't load maps/none.bsp"));
}

TEST_F(WorldTest, MakesDoWithOddSurfacesAndFogs) {
    TestMap map;
    const std::vector<Vec3> many(65, Vec3{1, 1, 1});
    // A face keeps 64 points, so the triangle 0, 1, 64 is dropped and 61, 62, 63 survives. The
    // lone index 5 makes no triangle and goes too.
    map.addSurface(MST_PLANAR, "plain", many, std::array{0, 1, 64, 61, 62, 63, 5}).fogNum = INT32_MAX;
    // This surface has indexes but no vertexes, so its triangle refers to nothing and is dropped.
    map.addSurface(MST_PLANAR, "missing", {}, std::array{0, 1, 2}).fogNum = 31;
    // Two columns would be refused for a patch, but the shader isn't drawn, so the surface is
    // skipped before its size matters.
    map.addPatch(2, FlatPatch(), "other").fogNum = 30;
    map.shaders.back().surfaceFlags = SFLAG_NODRAW;
    // More fogs than a surface can refer to: fog number 30 becomes index 31 and is kept, while
    // number 31 falls back to no fog.
    for (int i = 0; i < 33; ++i) map.addFog({}, "mist");
    map.fogs[0].visibleSide = -1;
    // The last fog's brush starts at side 32 x 6 = 192, and 2147483647 + 192 = 2147483839. The
    // warning shows that the sum is formed without overflowing 32 bits.
    map.fogs[32].visibleSide = INT32_MAX;
    // Fills the name to its last byte, so no terminator ends it and the loader has to stop at the
    // field's size.
    std::ranges::fill(map.fogs[1].shader.buffer(), 'x');
    load(map);

    EXPECT_THAT(loadOutput, HasSubstr("^3WARNING: MAX_FACE_POINTS exceeded: 65\n"));
    EXPECT_THAT(loadOutput, HasSubstr("^3bad fog side offset 2147483839\n"));
    const bspWorld_t& world = *R_World();
    EXPECT_EQ(surfaceAs<faceSurface_t>(0).verts.size(), 64u);
    EXPECT_THAT(std::vector(surfaceAs<faceSurface_t>(0).indexes.begin(), surfaceAs<faceSurface_t>(0).indexes.end()),
                ElementsAre(61, 62, 63));
    EXPECT_TRUE(surfaceAs<faceSurface_t>(1).indexes.empty());
    EXPECT_EQ(world.surfaces[2].data->type, SURFTYPE_SKIP);
    for (const int i : {0, 1}) {
        EXPECT_EQ(world.surfaces[i].shader, standardShaders.defaultShader);
        EXPECT_EQ(world.surfaces[i].fogIndex, 0);
    }
    EXPECT_EQ(world.surfaces[2].fogIndex, 31);
    // A side of -1 and a side out of range both leave the fog without a plane; the positions are
    // one higher than in the map.
    EXPECT_FALSE(world.fogs[1].hasPlane || world.fogs[33].hasPlane);
}

TEST_F(WorldTest, GivesNormalsToAFaceWithoutOneIfLightsCanFallOnIt) {
    TestMap map;
    map.addQuad(FloorAt({}), "plain").vectorC = {};
    map.addQuad(FloorAt({}), "other").vectorC = {};
    start();
    // The shader has to be changed between the start and the load, which is why this test calls
    // RE_LoadWorldMap itself: another start would lose the change. The face with the other shader
    // keeps its empty normal.
    R_ShaderForName("plain", LIGHTMAPNUM_NONE, true)->dlightStage = 0;
    fakeEngine.files["map"] = map.bytes();
    RE_LoadWorldMap("map");
    EXPECT_EQ(surfaceAs<faceSurface_t>(0).verts[2].normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(surfaceAs<faceSurface_t>(1).verts[2].normal, Vec3{});
}

TEST_F(WorldTest, VariablesChooseTheSurfacesShaders) {
    TestMap map;
    map.lightmaps.resize(LIGHTMAP_BYTES);
    map.addQuad(FloorAt({}), "plain").lightmapNumber = 0;
    map.addQuad(FloorAt({}), "sky");
    // Nothing is switched back between calls, so each check runs with the earlier variables still
    // on: full brightness wins over vertex light, and the single shader wins over both.
    const auto loadWith = [&](const char* variable) {
        Cvar_ForceSet(variable, "1");
        host.start();
        renderer.gameLevelActive = true;
        fakeEngine.files["map"] = map.bytes();
        RE_LoadWorldMap("map");
        return R_World()->surfaces[0].shader;
    };
    EXPECT_EQ(loadWith("r_mergeLightmaps")->lightmapRequest, 0);
    EXPECT_EQ(loadWith("r_vertexLight")->lightmapRequest, LIGHTMAPNUM_BY_VERTEX);
    // With vertex light on, no lightmap images are made at all.
    EXPECT_TRUE(renderer.lightmaps.empty());
    EXPECT_EQ(loadWith("r_fullbright")->lightmapRequest, LIGHTMAPNUM_WHITE);
    const shader_t* single = loadWith("r_singleShader");
    EXPECT_EQ(single, standardShaders.defaultShader);
    // The sky keeps its own shader even when the other surfaces share one.
    EXPECT_EQ(R_World()->surfaces[1].shader->name, "sky");
}

TEST_F(WorldTest, LeavesOtherShaderTablesOfTheCorrectedMapsNameAlone) {
    TestMap map;
    // The map's name alone must not set off the correction: entry 72 holds a different name here
    // and has to come out unchanged.
    map.shaders.resize(86, {GamePath("textures/mapel4/crate1_top3")});
    start();
    fakeEngine.files["maps/MapEl4b.bsp"] = map.bytes();
    RE_LoadWorldMap("maps/MapEl4b.bsp");
    EXPECT_EQ(R_World()->shaders[72].name, "textures/mapel4/crate1_top3");
}

TEST_F(WorldTest, ObeysTheFirstEntitysKeysUntilOneIsMalformed) {
    TestMap map = OneOfEach();
    // Tries several rules at once: a key may have something after remapshader, letter case doesn't
    // matter, and the entry without a semicolon ends the reading. The later gridsize of 1 1 1 and
    // the second entity therefore have no effect, and the grid stays at 32 16 8. The
    // vertexremapshader pair isn't applied in this load either.
    map.entities = R"({ "remapshader7" "plain;glass" "vertexremapshader" "other;glass" "GridSize" "32 16 8"
                        "remapshader" "other" "gridsize" "1 1 1" } { "remapshader" "other;glass" })";
    load(map);
    EXPECT_THAT(loadOutput, HasSubstr("^3WARNING: no semi colon in shaderremap 'other'\n"));
    EXPECT_EQ(R_World()->surfaces[0].shader->remappedShader->name, "glass");
    EXPECT_EQ(R_World()->surfaces[1].shader->remappedShader, nullptr);
    EXPECT_EQ(R_World()->lightGridSize, (Vec3{32, 16, 8}));
}

TEST_F(WorldTest, HandsOutTheEntityTextOverAndOver) {
    // Room for three characters and a terminator, so "message" comes back as "mes" instead of
    // overrunning.
    FixedString<4> token;
    start();
    // Without a world there is no text, so the first call already reports the end.
    EXPECT_FALSE(RE_NextEntityToken(token));

    TestMap map;
    map.entities = R"({ "message" "" })";
    load(map);
    EXPECT_FALSE(RE_NextEntityToken({}));
    // Reaching the end rewinds the text, so the second round gets the same tokens. The empty
    // string is a token too and must not be taken for the end.
    for (int round = 0; round < 2; ++round) {
        Names tokens;
        while (RE_NextEntityToken(token)) tokens.emplace_back(token);
        EXPECT_THAT(tokens, ElementsAre("{", "mes", "", "}"));
    }
}

TEST_F(WorldTest, UsesOutsideVisibilityRowsOnlyIfThereAreEnough) {
    // Declared outside the loop because the world points straight at these bytes instead of
    // copying them, so they must outlive it.
    const std::array<uint8_t, 8> rows{};
    // The map has 2 clusters with rows of 4 bytes, so 8 bytes suffice; with 7 the map's own rows
    // are used.
    for (const std::size_t size : {8, 7}) {
        start();
        fakeEngine.files["map"] = OneOfEach().bytes();
        RE_SetExternalVisData(std::span(rows).first(size));
        RE_LoadWorldMap("map");
        EXPECT_EQ(R_World()->vis.data() == rows.data(), size == 8);
    }
}

TEST_F(WorldTest, ShiftsLightKeepingItsHue) {
    struct Case {
        const char* bits;
        const char* grey;
        Rgba expected;
    };
    start();
    // The shift is the map's bits minus this one. With 2 the colour doubles to (400, 200, 100) and
    // is scaled back by 255 / 400 to (255, 127, 63), which keeps the proportions. With 0 it is
    // halved. The extreme settings must neither overflow nor shift too far.
    lightScale.overbrightBits = 1;
    for (const Case& row :
         {Case{"1", "0", {200, 100, 50, 7}}, Case{"2", "0", {255, 127, 63, 7}}, Case{"0", "0", {100, 50, 25, 7}},
          Case{"2000000000", "0", {255, 127, 63, 7}}, Case{"-2147483648", "0", {0, 0, 0, 7}},
          Case{"1", "-1", {117, 117, 117, 7}}, Case{"1", "0.5", {158, 108, 83, 7}}}) {
        Cvar_ForceSet("r_mapOverBrightBits", row.bits);
        // Grey is a weighted brightness: 0.2126 x 200 + 0.7152 x 100 + 0.0722 x 50 is about 117. A
        // scale of 0.5 goes halfway there, so 200 becomes 158. The fourth byte stays 7 throughout.
        Cvar_ForceSet("r_mapGreyScale", row.grey);
        EXPECT_EQ(R_ShiftLightColor({200, 100, 50, 7}), row.expected) << row.bits << ' ' << row.grey;
    }
}

// A tile takes 132 texels, 128 of lightmap with a border of 2 on each side, so 256 holds one
// across, 512 three, 1024 seven and 2048 fifteen. Width doubles before height: 10 maps need 7 x 3
// = 21 tiles at 1024 x 512. When the limit is reached, as with 50 maps at 1024, the rest must go
// into another atlas.
TEST(LightmapAtlas, GrowsWithTheCountUpToTheDriversLimit) {
    // Count, limit, width, height, tiles.
    const std::array<int, 5> cases[] = {{1, 2048, 256, 256, 1},       {3, 2048, 512, 256, 3},
                                        {4, 2048, 512, 512, 9},       {10, 2048, 1024, 512, 21},
                                        {49, 2048, 1024, 1024, 49},   {105, 2048, 2048, 1024, 105},
                                        {50, 1024, 1024, 1024, 49},   {999, 2048, 2048, 2048, 225},
                                        {226, 4096, 4096, 2048, 465}, {9, 256, 256, 256, 1}};
    for (const auto& [count, limit, width, height, tiles] : cases) {
        const LightmapAtlas atlas = R_ChooseLightmapAtlas(count, limit);
        EXPECT_EQ(std::tuple(atlas.width, atlas.height, atlas.perAtlas()), std::tuple(width, height, tiles)) << count;
    }
}

TEST_F(WorldTest, AVertexFindsTheSameTexelsWhetherLightmapsAreMergedOrNot) {
    TestMap map;
    // Ten lightmaps in which each texel spells out its own column, row and map number, so a texel
    // read back shows where it came from.
    for (int i = 0; i < 10 * 128 * 128; ++i) {
        for (const int byte : {i % 128, i / 128 % 128, i / (128 * 128)})
            map.lightmaps.push_back(static_cast<uint8_t>(byte));
    }
    map.addQuad(FloorAt({}), "plain").lightmapNumber = 8;
    // Half texels aim at texel centres: column 5, row 9 for the first vertex, and the top right
    // corner of the lightmap for the second.
    map.verts[0].lightmap = {5.5f / 128, 9.5f / 128};
    map.verts[1].lightmap = {127.5f / 128, 0.5f / 128};
    Cvar_ForceSet("r_mapOverBrightBits", "0");

    // Follows the path drawing takes: the surface's shader selects the image, the vertex's
    // coordinates the texel. The last two arguments step aside from it, to look at the border.
    const auto texelNear = [](int vertex, int right, int down) {
        const image_t* image = renderer.lightmaps[R_World()->surfaces[0].shader->lightmapRequest];
        const FakeTexture::Level& level = fakeGL.textures.at(image->glName).levels[0];
        const auto [s, t] = surfaceAs<faceSurface_t>(0).verts[vertex].lightmap;
        const int x = static_cast<int>(s * static_cast<float>(level.width)) + right;
        const int y = static_cast<int>(t * static_cast<float>(level.height)) + down;
        return level.pixels.at(y * level.width + x);
    };
    for (const char* merge : {"0", "1"}) {
        Cvar_ForceSet("r_mergeLightmaps", merge);
        load(map);
        EXPECT_EQ(texelNear(0, 0, 0), (Rgba{5, 9, 8, 255}));
        EXPECT_EQ(texelNear(1, 0, 0), (Rgba{127, 0, 8, 255}));
    }
    EXPECT_EQ(renderer.lightmaps.size(), 1u);
    // Map 8 is the second tile of the second row with seven to a row, so it starts at 132 + 2 =
    // 134 texels both across and down.
    EXPECT_EQ(R_World()->surfaces[0].shader->lightmapOffset, (TexCoord{134.0f / 1024, 134.0f / 512}));
    // Two texels right of and above the corner still show the corner's value: the border repeats
    // the edge, so filtering doesn't pick up a neighbouring lightmap.
    EXPECT_EQ(texelNear(1, 2, -2), (Rgba{127, 0, 8, 255}));

    Cvar_ForceSet("r_mergeLightmaps", "0");
    // One whole lightmap and 100 stray bytes give two images. The surface still asks for lightmap
    // 8, and the load has to get through regardless.
    map.lightmaps.resize(LIGHTMAP_BYTES + 100);
    load(map);
    ASSERT_EQ(renderer.lightmaps.size(), 2u);
    EXPECT_EQ(renderer.lightmaps[1]->name, "*lightmap1");
}

/// Three points each way, from -64 to 64, whose light rises evenly along each axis and comes from +y.
TestMap WithLightGrid() {
    TestMap map;
    map.entities = R"({ "gridsize" "64 64 64" })";
    // Bounds of 100 with a spacing of 64 are drawn in to the nearest grid points, -64 and 64,
    // which gives 3 points along each axis and 27 in all.
    map.models[0].mins = Splat(-100);
    map.models[0].maxs = Splat(100);
    for (int i = 0; i < 27; ++i) {
        // Levels are 10, 30 and 50 along an axis. x runs fastest, then y, then z, hence the
        // divisions by 3 and 9. The two direction bytes of 64 are quarter turns, which together
        // point to +y.
        const auto level = [](int step) { return static_cast<uint8_t>(10 + 20 * (step % 3)); };
        map.lightGrid.push_back({{level(i), level(i / 3), level(i / 9)}, {level(i / 9), 0, 60}, {64, 64}});
    }
    return map;
}

TEST_F(WorldTest, ALinearLightGridSamplesLinearly) {
    load(WithLightGrid());
    EXPECT_THAT(loadOutput, Not(HasSubstr("mismatch")));
    for (const Vec3 point : {Vec3{0, 0, 0}, Vec3{-64, 64, -64}, Vec3{13, -50, 41.5f}, Vec3{63, 63, -1}}) {
        const LightSample sample = RE_SampleLightGrid(point).value();
        // The map's light is brightened fourfold on loading, so at the origin a level of 30
        // becomes 120 and the constant 60 becomes 240. Ambient light is further scaled by 0.6.
        const Vec3 level = 4 * (Splat(30) + 20 * point / 64);
        EXPECT_THAT(sample.ambient, IsNear(0.6f * level));
        EXPECT_THAT(sample.directed, IsNear({level.z, 0, 240}));
        EXPECT_THAT(sample.direction, IsNear({0, 1, 0}));
    }
    // Points outside take the value at the grid's edge, where the level is 4 x 50 = 200. A point
    // that isn't a number must yield darkness, not a wild index.
    EXPECT_THAT(RE_SampleLightGrid({1e30f, 500, 70})->ambient, IsNear(Splat(0.6f * 200)));
    EXPECT_EQ(RE_SampleLightGrid(Splat(NAN))->ambient, Vec3{});
}

TEST_F(WorldTest, GridPointsInSolidGiveWayToTheirNeighbours) {
    TestMap map = WithLightGrid();
    // Number 13 is 1 + 3 + 9, the middle point. No ambient light marks a point as lying in solid.
    map.lightGrid[13].ambient = {};
    load(map);
    // A quarter of the way to the next point, the solid middle would carry weight 0.75. It is left
    // out and the remaining 0.25 is scaled up to a whole, so the result is the neighbour's full
    // (200, 120, 120).
    EXPECT_THAT(RE_SampleLightGrid({16, 0, 0})->ambient, IsNear(0.6f * Vec3{200, 120, 120}));
    // Exactly on the solid point no neighbour has any weight, so the sample is dark instead of a
    // division by zero.
    EXPECT_EQ(RE_SampleLightGrid({})->directed, Vec3{});
}

TEST_F(WorldTest, ASpacingThatDoesNotFitLeavesNoGrid) {
    // The sizes cover a different number of points, a missing number, negative spacing, one so
    // small that the counts overflow, and one so large that an axis has a single point. Each has
    // to be noticed by comparing with the 27 points stored.
    for (const char* size : {"64 64 32", "64 64", "-64 -64 64", "1e-38 1e-38 1e-38", "1e30 64 64"}) {
        TestMap map = WithLightGrid();
        map.entities = std::string(R"({ "gridsize" ")") + size + R"(" })";
        load(map);
        EXPECT_THAT(loadOutput, HasSubstr("^3WARNING: light grid mismatch\n")) << size;
        EXPECT_FALSE(RE_SampleLightGrid({}));
    }
}

/// The texture coordinates of its control points are the surface's own parameters.
PatchGrid Subdivided(int columns, const std::vector<Vec3>& points, float tolerance) {
    const int rows = static_cast<int>(points.size()) / columns;
    std::vector<mapDrawVert_t> verts;
    for (int i = 0; i < columns * rows; ++i) {
        const int row = i / columns;
        // For three columns these are 0, 0.5 and 1. Splitting the curve halves them evenly, so a
        // finished vertex still tells at which parameters to evaluate the surface.
        verts.push_back({points[i], {static_cast<float>(i % columns) / 2, static_cast<float>(row) / 2}, {}, {}, {}});
    }
    return R_SubdividePatch(columns, rows, verts, tolerance);
}

/// Its middle rises half as high as its control point.
std::vector<Vec3> Arch(float y, float lift, float farLift) {
    // Just the middle column is lifted, from lift in the first row to farLift in the last; y
    // covers 64 units from the given start.
    return Lattice(3, 3, [=](float column, float row) {
        return Vec3{128 * column, y + 32 * row, column == 1 ? lift + (farLift - lift) * row / 2 : 0};
    });
}

TEST(Patch, VertexesLieOnTheBezierSurfaceAndFaceItsFront) {
    for (const bool tall : {false, true}) {
        const auto points = Lattice(3, 3, [tall](float column, float row) {
            // The tall case bends far more along its rows, so the grid comes out higher than wide
            // and has to be turned to satisfy the width check below.
            return Vec3{100 * column, 100 * row, (column == 1 ? 40.0f : 0) + (row == 1 ? tall ? 300.0f : 10 : 0)};
        });
        PatchGrid grid = Subdivided(3, points, 1);
        R_ComputeGridNormals(grid);
        EXPECT_GT(grid.width, grid.height);
        EXPECT_EQ(grid.columnLodError.size(), std::size_t(grid.width));
        for (const mapDrawVert_t& vert : grid.verts) {
            // The weights of a quadratic Bezier curve: at t = 0.5 they are 0.25, 0.5 and 0.25.
            // Multiplying those of both directions gives each control point's share in the vertex.
            const auto weights = [](float t) { return Vec3{(1 - t) * (1 - t), 2 * t * (1 - t), t * t}; };
            Vec3 expected;
            for (int i = 0; i < 9; ++i) expected += weights(vert.st[0])[i % 3] * weights(vert.st[1])[i / 3] * points[i];
            EXPECT_THAT(vert.xyz, IsNear(expected));
            // Turning a grid on its side would flip its front unless the order is reversed too, so
            // this holds for both cases.
            EXPECT_GT(vert.normal.z, 0.2f);
        }
    }
}

TEST(Patch, IsAsDenseAsTheToleranceAndTheLimitAllow) {
    // A flat patch keeps its four corners; columns and rows that lie on a straight line are
    // removed.
    const PatchGrid flat = Subdivided(3, FlatPatch(), 4);
    EXPECT_EQ(std::pair(flat.width, flat.height), std::pair(2, 2));
    // Errors are stored as reciprocals. The control point at 10 lifts the middle by 5, giving 1 /
    // 5 = 0.2. Tolerance 4 is exceeded by that 5, so the halves are split as well; they deviate by
    // a quarter as much, and 1 / 1.25 = 0.8.
    EXPECT_THAT(Subdivided(3, Arch(0, 10, 10), 16).columnLodError, ElementsAre(0, 0.2f, 0));
    EXPECT_THAT(Subdivided(3, Arch(0, 10, 10), 4).columnLodError,
                ElementsAre(0, testing::FloatNear(0.8f, 0.01f), 0.2f, testing::FloatNear(0.8f, 0.01f), 0));
    EXPECT_EQ(Subdivided(63, Ripples(63, 3, 500), 4).width, GRID_SIZE_LIMIT);
}

TEST(Patch, ATallGridTurnsOnItsSideWithItsErrorsInTheNewOrder) {
    // Straight across, so its middle column goes; bent 20 units in the first span of rows and 5 in the second.
    const PatchGrid grid =
        Subdivided(3,
                   Lattice(3, 5,
                           [](float column, float row) {
                               return Vec3{100 * column, 100 * row, row == 1 ? 40.0f : row == 3 ? 10.0f : 0};
                           }),
                   100);
    ASSERT_EQ(std::pair(grid.width, grid.height), std::pair(5, 2));
    // The order is the reverse of the rows': the bend of 5 units, error 0.2, comes first and the
    // bend of 20, error 0.05, last.
    EXPECT_THAT(grid.columnLodError, ElementsAre(0, 0.2f, 0, 0.05f, 0));
    EXPECT_THAT(grid.rowLodError, ElementsAre(0, 0));
    // The first argument is the row and the second the column. The old last row is now the first
    // column, which keeps the front facing the same way after the turn.
    EXPECT_THAT(grid.at(0, 0).xyz, IsNear({0, 400, 0}));
    EXPECT_THAT(grid.at(0, 4).xyz, IsNear({0, 0, 0}));
    EXPECT_THAT(grid.at(1, 0).xyz, IsNear({200, 400, 0}));
}

TEST(Patch, ACylinderHasNoSeamInItsNormals) {
    // The first and last points coincide, which closes the ring; the entries off the axes are the
    // control points that pull the curve round.
    constexpr Vec3 RING[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    const auto points = Lattice(9, 3, [&](float column, float row) {
        return 64 * RING[static_cast<int>(column)] + Vec3{0, 0, 32 * row};
    });
    PatchGrid grid = Subdivided(9, points, 4);
    R_ComputeGridNormals(grid);
    // Both ends of the row lie at one place, so each normal has to take in the neighbours across
    // the join. Without that they would lean apart and show a crease.
    EXPECT_THAT(grid.at(0, 0).normal, IsNear({1, 0, 0}));
    EXPECT_THAT(grid.at(0, grid.width - 1).normal, IsNear({1, 0, 0}));
}

TEST(Patch, StitchedEdgesMatchInVertexesAndErrors) {
    // Collects the vertexes at y = 64 by their x, so two grids can be compared whatever their
    // direction or the order of their points.
    const auto alongSeam = [](const PatchGrid& grid) {
        std::map<float, std::pair<float, float>> found;  // By x: the height, and the error of the line that ends there.
        for (int i = 0; i < std::ssize(grid.verts); ++i) {
            const Vec3 point = grid.verts[i].xyz;
            // If the first two vertexes share y, the seam is a row and its errors belong to
            // columns; in a grid turned on its side it is the other way round.
            const bool seamIsRow = grid.verts[0].xyz.y == grid.verts[1].xyz.y;
            const float error = seamIsRow ? grid.columnLodError[i % grid.width] : grid.rowLodError[i / grid.width];
            if (point.y == 64) found[point.x] = {point.z, error};
        }
        return found;
    };
    for (int turn = 0; turn < 4; ++turn) {
        // The patches meet at y = 64, where both have a lift of 20 and so the same curve. The
        // finer tolerance and the far lift of 60 give the second more columns.
        std::vector<Vec3> coarse = Arch(64, 20, 20);
        // The two bits of turn combine reversed points with a transposed grid, so the seam lies on
        // different edges and runs in both directions.
        if (turn & 1) std::ranges::reverse(coarse);
        std::array grids{Subdivided(3, coarse, 16), Subdivided(3, Arch(0, 60, 20), 8), Subdivided(3, coarse, 16)};
        if (turn & 2) R_TransposeGrid(grids[0]);
        // This copy lies exactly where the first one does; just the different group keeps it from
        // being stitched, which the width check at the end confirms.
        grids[2].groupRadius = 1;
        const int missing = grids[1].width - 3;
        ASSERT_GT(missing, 0);

        EXPECT_EQ(R_StitchGrids(grids), missing) << turn;
        // Errors are shared after stitching, as they can match along the seam only once both sides
        // have the same vertexes there.
        R_ShareGridLodErrors(grids);
        EXPECT_EQ(alongSeam(grids[0]), alongSeam(grids[1])) << turn;
        EXPECT_EQ(grids[2].width, 3);
    }
}

TEST_F(WorldTest, RefusesPatchesThatMultiplyASmallFileBeyondReason) {
    TestMap map;
    map.addPatch(31, Ripples(31, 33, 1), "plain");
    // All the copies refer to the same 31 x 33 = 1023 points, so the file stays small while each
    // copy would get a grid of its own.
    map.surfaces.resize(2100, map.surfaces[0]);
    EXPECT_EQ(ErrorFrom([&] { load(map); }), DropError("R_LoadPatchSurface: too many patch vertexes"));
}

// Projects a square of side 20 onto the loaded world and measures what comes back. Comparing areas
// instead of points keeps the tests free of the order in which fragments and their corners are
// produced.
class MarkTest : public FrontEndTest {
protected:
    /// The area of each fragment of a square that is projected downwards.
    static std::vector<float> areasUnder(Vec3 centre, bool reversed = false, int maxPoints = 64,
                                         int maxFragments = 16) {
        std::array outline = FloorAt(centre, 10).corners();
        // Callers may wind the outline either way, so the result has to be the same for both.
        if (reversed) std::ranges::reverse(outline);
        std::vector<Vec3> points(maxPoints);
        std::vector<markFragment_t> fragments(maxFragments);
        // The returned count cuts the list down to the fragments that were really written.
        fragments.resize(RE_ClipMarkFragments(outline, {0, 0, -20}, points, fragments));

        std::vector<float> areas;
        for (const auto [first, count] : fragments) {
            Vec3 sum;
            // Adds up the fan of triangles from the fragment's first point; half the length of the
            // summed cross products is the area. The checked access fails the test if a fragment
            // points beyond the buffer.
            for (int i = first + 2; i < first + count; ++i)
                sum += Cross(points.at(i) - points[first], points[i - 1] - points[first]);
            areas.push_back(Length(sum) / 2);
        }
        return areas;
    }

    static float areaUnder(Vec3 centre, bool reversed = false) {
        const std::vector<float> areas = areasUnder(centre, reversed);
        return std::accumulate(areas.begin(), areas.end(), 0.0f);
    }
};

TEST_F(MarkTest, FragmentsCoverWhatLiesUnderTheOutline) {
    TestMap map;
    map.addQuad(FloorAt({0, 0, 0}, 50), "plain");
    // This layer, the one above it and the downward-facing quad after them lie over the floor but
    // take no marks; if one did, the area at the origin would exceed 400.
    map.addQuad(FloorAt({0, 0, 2}, 50), "nomarks");
    map.addQuad(FloorAt({0, 0, 3}, 50), "mist");
    map.addQuad({{0, 0, 4}, {50, 0, 0}, {0, -50, 0}}, "plain");
    map.addPatch(3, FlatPatch(), "plain");
    map.addQuad({{0, 200, 0}, {40, 0, 30}, {0, 50, 0}}, "plain");
    map.addQuad({{0, 400, 0}, {20, 0, 46}, {0, 50, 0}}, "plain");
    map.addQuad(FloorAt({0, 600, 0}, 50), "plain", MST_TRIANGLE_SOUP);
    load(map);

    // At (45, 45) the square reaches 5 past the floor's edge on two sides, leaving 15 x 15 = 225.
    // From a height of 25 the projection of 20 ends above the floor. The first slope climbs 30
    // over 40, so its area grows by 50 / 40 to 500; the second is too steep and gets nothing.
    const std::pair<Vec3, float> cases[] = {{{0, 0, 5}, 400},    {{45, 45, 5}, 225}, {{0, 0, 25}, 0},
                                            {{150, 50, 5}, 400}, {{0, 200, 5}, 500}, {{0, 400, 5}, 0},
                                            {{0, 600, 5}, 0}};
    for (const auto& [centre, area] : cases) {
        EXPECT_NEAR(areaUnder(centre), area, 0.1) << testing::PrintToString(centre);
        EXPECT_NEAR(areaUnder(centre, true), area, 0.1) << testing::PrintToString(centre);
    }
    // Triangle soups take marks only when this is on, and it works without reloading the map.
    Cvar_ForceSet("r_marksOnTriangleMeshes", "1");
    EXPECT_NEAR(areaUnder({0, 600, 5}), 400, 0.1);
}

TEST_F(MarkTest, StaysWithinTheCallersBuffers) {
    start();
    // No map has been loaded yet, and the call has to return no fragments instead of failing.
    EXPECT_EQ(areaUnder({}), 0);

    TestMap map;
    map.addQuad(FloorAt({}, 50), "plain");
    load(map);
    // The diagonal cuts the square into a pentagon and then a triangle.
    const Vec3 centre{5, 5, 5};
    EXPECT_THAT(areasUnder(centre), ElementsAre(350, 50));
    // When the fragment list is full, clipping stops with what it has.
    EXPECT_THAT(areasUnder(centre, false, 64, 1), ElementsAre(350));
    // The pentagon needs five points and doesn't fit into four, so it is left out whole, while the
    // triangle after it still fits.
    EXPECT_THAT(areasUnder(centre, false, 4), ElementsAre(50));
    EXPECT_THAT(areasUnder(centre, false, 64, 0), ElementsAre());

    // Outline points past the 64th must be ignored; as they aren't numbers, using one would spoil
    // the result. The circle lies on one side of the floor's diagonal, hence a single fragment.
    std::vector<Vec3> circle(80, Splat(NAN));
    for (int i = 0; i < 64; ++i) circle[i] = {20 + 9 * std::cos(i * PI / 32), 20 + 9 * std::sin(i * PI / 32), 1};
    std::array<Vec3, 128> points;
    std::array<markFragment_t, 4> fragments;
    EXPECT_EQ(RE_ClipMarkFragments(circle, {0, 0, -20}, points, fragments), 1);
}

}  // namespace
