// Loading maps, good and bad, and the questions that need no trace.
#include <numeric>
#include <set>
#include <sstream>

#include "api/map_reader.h"
#include "base/checksum.h"
#include "collision/areas.h"
#include "collision/collision_test.h"
#include "collision/leafs.h"
#include "collision/map/records.h"
#include "core/cvar.h"
#include "filesystem/fixtures/game_files.h"
#include "filesystem/whole_file.h"

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// A good map's file, to damage.
struct MapEditor {
    // The initializer is only a default; a test can pass the bytes of another map in braces.
    std::vector<uint8_t> bytes = ReadTestMap("shapes");

    template <typename T>
    T& at(std::size_t offset) {
        // Throws when the offset lies past the end. The reference is good only until the bytes
        // grow, as they do in replace().
        return *reinterpret_cast<T*>(&bytes.at(offset));
    }
    mapLump_t& lump(MapLumpId id) { return at<mapHeader_t>(0).lumps[id]; }

    template <typename T>
    T& record(MapLumpId id, int index = 0) {
        // The type must be the one that the lump holds, since the index is scaled by its size. The
        // offset is read from the header each time, so this also follows a replaced lump.
        return at<T>(lump(id).offset + index * sizeof(T));
    }
    mapNode_t& root() { return record<mapNode_t>(LUMP_NODES); }
    mapLeaf_t& leaf(int index = 0) { return record<mapLeaf_t>(LUMP_LEAFS, index); }
    mapBrush_t& brush() { return record<mapBrush_t>(LUMP_BRUSHES); }
    mapBrushSide_t& side() { return record<mapBrushSide_t>(LUMP_BRUSHSIDES); }
    mapModel_t& model(int index) { return record<mapModel_t>(LUMP_MODELS, index); }
    mapVisibilityHeader_t& visibility() { return record<mapVisibilityHeader_t>(LUMP_VISIBILITY); }

    mapSurface_t& patch() {
        // Finds the first patch, so the map must contain one.
        int index = 0;
        while (record<mapSurface_t>(LUMP_SURFACES, index).surfaceKind != MST_PATCH) ++index;
        return record<mapSurface_t>(LUMP_SURFACES, index);
    }

    template <typename T>
    void replace(MapLumpId id, const std::vector<T>& records) {
        const Bytes data = BytesOfArray(std::span(records));
        // The records go to the end of the file and the lump is pointed at them, while the old
        // ones stay where they were, unused. The offset must be taken before the bytes grow.
        lump(id) = {static_cast<int32_t>(bytes.size()), static_cast<int32_t>(data.size())};
        ByteWriter(bytes).bytes(data);
    }

    /// A tree in which each node has the next one in front, and leaf 0 behind.
    void makeChain(int depth) {
        std::vector<mapNode_t> nodes(depth);
        // A negative child is a leaf, with -1 for leaf 0. A depth of 3 gives {1, -1}, {2, -1},
        // {-1, -1}. Many nodes may share a leaf; only nodes must not be reached twice.
        for (int i = 0; i < depth; ++i) nodes[i].children = {i + 1 < depth ? i + 1 : -1, -1};
        replace(LUMP_NODES, nodes);
    }

    void load() const { CM_LoadMapFromBytes("m", bytes); }
};

using MapTest = CollisionTest;

int32_t AreaAt(Vec3 point) { return CM_LeafArea(CM_LeafAtPoint(point)); }
// -1 stands for a leaf without a cluster, such as one inside a wall.
int32_t ClusterAt(Vec3 point) { return CM_LeafCluster(CM_LeafAtPoint(point)); }

TEST_F(MapTest, ABadMapIsADropErrorThatLeavesNoMap) {
    using M = MapEditor;
    // Each case names a part of the expected error and one change that causes it. Many changes sit
    // right at a limit: 143 bytes are one short of the header, area 256 is one past the last, and
    // 8 * clusterRowBytes is the first cluster for which a row has no bit. The lambdas capture
    // nothing, so they convert to plain function pointers.
    const std::pair<const char*, void (*)(M&)> cases[] = {
        {"CM_LoadMap: m has truncated header", [](M& m) { m.bytes.resize(143); }},
        {"CM_LoadMap: m has wrong version number (46 should be 48)", [](M& m) { m.at<int32_t>(4) = 46; }},
        {"CM_LoadMap: m has wrong lump[16] size/offset", [](M& m) { m.bytes.pop_back(); }},
        {"wrong lump[4] size/offset",
         [](M& m) {
             // The sum of offset and length does not fit 32 bits. Wrapped around it would be
             // negative and seem to lie inside the file.
             m.lump(LUMP_LIGHTGRID) = {INT32_MAX, INT32_MAX};
         }},
        {"wrong lump[1] size/offset", [](M& m) { m.lump(LUMP_ENTITIES).length = -1; }},

        {"CMod_LoadShaders: map with no shaders", [](M& m) { m.lump(LUMP_SHADERS).length = 0; }},
        {"CMod_LoadLeafs: map with no leafs", [](M& m) { m.lump(LUMP_LEAFS).length = 0; }},
        {"CMod_LoadPlanes: map with no planes", [](M& m) { m.lump(LUMP_PLANES).length = 0; }},
        {"CMod_LoadSubmodels: map with no models", [](M& m) { m.lump(LUMP_MODELS).length = 0; }},
        {"CMod_LoadNodes: map has no nodes", [](M& m) { m.lump(LUMP_NODES).length = 0; }},
        {"CMod_LoadLeafBrushes: funny lump size", [](M& m) { --m.lump(LUMP_LEAFBRUSHES).length; }},
        {"CMod_LoadPatches: funny lump size", [](M& m) { --m.lump(LUMP_DRAWVERTS).length; }},

        {"CMod_LoadLeafs: MAX_MAP_AREAS exceeded", [](M& m) { m.leaf().area = 256; }},
        {"CMod_LoadLeafs: bad cluster", [](M& m) { m.leaf().cluster = INT32_MAX; }},
        {"CMod_LoadLeafs: bad brush range", [](M& m) { m.leaf().numLeafBrushes = -1; }},
        {"CMod_LoadLeafs: bad surface range",
         [](M& m) { m.leaf().firstMarkIndex = m.leaf().numMarkIndexes = INT32_MAX; }},
        {"CMod_LoadLeafSurfaces: bad surface: -1", [](M& m) { m.record<int32_t>(LUMP_LEAFSURFACES) = -1; }},
        {"CMod_LoadBrushSides: bad planeNum: 999", [](M& m) { m.side().planeNum = 999; }},
        {"CMod_LoadBrushSides: bad shaderNum: -1", [](M& m) { m.side().shaderNum = -1; }},
        {"CMod_LoadBrushes: bad shaderNum: 3", [](M& m) { m.brush().shaderNum = 3; }},
        {"CMod_LoadBrushes: brush with 5 sides", [](M& m) { m.brush().numSides = 5; }},
        {"CMod_LoadBrushes: bad side range",
         [](M& m) { m.brush().firstSide = m.lump(LUMP_BRUSHSIDES).length / 8 - 5; }},
        {"CMod_LoadSubmodels: MAX_SUBMODELS exceeded",
         [](M& m) { m.replace(LUMP_MODELS, std::vector<mapModel_t>(257)); }},
        {"CMod_LoadSubmodels: bad brush range", [](M& m) { ++m.model(1).numBrushes; }},
        {"CMod_LoadSubmodels: bad surface range", [](M& m) { ++m.model(2).numSurfaces; }},

        {"CMod_LoadNodes: bad planeNum: -1", [](M& m) { m.root().planeNum = -1; }},
        {"CMod_LoadNodes: bad child node: 999", [](M& m) { m.root().children[1] = 999; }},
        {"CMod_LoadNodes: bad child leaf: 2147483647", [](M& m) { m.root().children[1] = INT32_MIN; }},
        {"CMod_LoadNodes: node 0 is reached twice", [](M& m) { m.root().children[1] = 0; }},
        {"CMod_LoadNodes: node 1 is reached twice",
         [](M& m) {
             // Node 1 hangs below the root twice. This is no cycle, unlike the case before, but it
             // is refused all the same.
             m.root().children = {1, 1};
         }},
        {"CMod_LoadNodes: tree is too deep", [](M& m) { m.makeChain(MAX_MAP_TREE_DEPTH + 1); }},

        {"bad visibility lump", [](M& m) { m.lump(LUMP_VISIBILITY).length = 7; }},
        {"bad visibility lump", [](M& m) { --m.lump(LUMP_VISIBILITY).length; }},
        {"bad visibility lump", [](M& m) { m.visibility().numClusters = -1; }},
        {"bad visibility lump", [](M& m) { m.visibility().clusterRowBytes = -1; }},
        {"bad visibility lump",
         [](M& m) {
             // The product is 2^32, which becomes 0 in 32 bits, so a narrow check would find the
             // lump long enough.
             m.visibility() = {0x10000, 0x10000};
         }},
        {"bad visibility lump",
         [](M& m) {
             // No clusters need no bytes, whatever the size of a row. Yet a query without a valid
             // cluster reads row 0, so the row must exist.
             m.visibility() = {0, 0x10000};
         }},
        {"bad visibility lump", [](M& m) { m.leaf().cluster = 8 * m.visibility().clusterRowBytes; }},

        {"CMod_LoadPatches: MAX_PATCH_VERTS", [](M& m) { m.patch().patchColumns = m.patch().patchRows = 0x10000; }},
        {"CMod_LoadPatches: bad vertex range", [](M& m) { m.patch().firstVert = -1; }},
        {"CMod_LoadPatches: bad shaderNum: 3", [](M& m) { m.patch().shaderNum = 3; }},
        {"bad parameters: (-3, -3, ", [](M& m) { m.patch().patchColumns = m.patch().patchRows = -3; }},
    };
    for (const auto& [message, damage] : cases) {
        MapEditor map;
        // The good map is loaded first. Only then does a model count of 0 show that the failed
        // load removed what was there.
        map.load();
        damage(map);
        const auto error = ErrorFrom([&] { map.load(); });
        // Must stop the test here, because the lines below look into the error.
        ASSERT_TRUE(error) << message;
        EXPECT_EQ(error->kind, ERR_DROP);
        EXPECT_THAT(error->text, HasSubstr(message));
        EXPECT_EQ(CM_InlineModelCount(), 0) << message;
    }
}

TEST_F(MapTest, AMapAtEveryLimitLoadsAndItsModelsTakeTheTemporaryHandles) {
    MapEditor map;
    // 255 is the highest area allowed, which makes 256 areas and a mask of 32 bytes. Area 255 is
    // the top bit of the last byte, hence 0x80.
    map.leaf().area = 255;
    // Any negative area or cluster is read as -1, whatever its value in the file.
    map.leaf(1).area = map.leaf(1).cluster = -7;
    // 256 models are accepted and 257 are not. The record is copied into the vector before
    // replace() moves the file's bytes.
    map.replace(LUMP_MODELS, std::vector(256, map.model(1)));
    map.makeChain(MAX_MAP_TREE_DEPTH);
    map.load();

    std::array<uint8_t, 32> mask{};
    EXPECT_EQ(CM_FillAreaMask(mask, 255), 32);
    EXPECT_EQ(mask[31], 0x80);
    EXPECT_EQ(CM_LeafArea(1), -1);
    EXPECT_EQ(CM_LeafCluster(1), -1);
    // The box covers the whole tree, but the list has no room, so the first leaf found already
    // overflows it.
    EXPECT_EQ(CM_LeafsInBox({Splat(-9999), Splat(9999)}, {}).overflowed, true);
    for (const bool capsule : {false, true}) {
        const cmHandle_t handle = CM_BoxModelHandle(PLAYER_BOX, capsule);
        // The ray stops an eighth of a unit before x = 100, the face of the copied model. The
        // handle thus leads to the map's own model and not to the player box that was asked for.
        EXPECT_THAT(CM_SweepBox({200, 0, 0}, {}, RAY, handle, ALL_CONTENTS, false).endPos, IsAt(100.125f, 0, 0));
    }
}

TEST_F(MapTest, BadLeafBrushesAreRepairedEvenInAMapWithoutBrushes) {
    Cvar_ForceSet("developer", "1");
    MapEditor map;
    // Dividing by 4 gives the number of entries, so that the ranges of the leafs stay valid and
    // only the brush numbers are bad.
    map.replace(LUMP_LEAFBRUSHES, std::vector(map.lump(LUMP_LEAFBRUSHES).length / 4, -1));
    map.load();
    EXPECT_THAT(TakeOutput(), HasSubstr("^3[1] invalid leaf brush ffffffff\n"));
    // A bad entry is replaced rather than followed, so both queries give an answer.
    EXPECT_EQ(CM_ContentsAtPoint({110, 0, 0}, CMH_WORLD), CFLAG_SOLID);
    EXPECT_EQ(CM_ContentsAtPoint({10, 1010, -10}, CMH_WORLD), 0);

    // The count of model 1 must be cleared too, or the load would stop at its brush range.
    map.lump(LUMP_BRUSHES).length = map.model(1).numBrushes = 0;
    map.load();
    // This box contains the point asked for next. If the repaired entries led to the brush of the
    // temporary box, the world would seem solid there.
    CM_BoxModelHandle({Splat(-500), Splat(500)}, false);
    EXPECT_EQ(CM_ContentsAtPoint({110, 0, 0}, CMH_WORLD), 0);
}

TEST_F(MapTest, EntityTextIsTerminatedEvenWhenItFillsItsBlock) {
    MapEditor map;
    map.replace(LUMP_ENTITIES, std::vector(64, 'x'));
    map.load();
    // Comparing a char pointer with a string reads up to the terminating zero. The 64 characters
    // contain none, so the loader has to add it.
    EXPECT_EQ(CM_EntityText().data(), std::string(64, 'x'));
}

TEST_F(MapTest, AClientSharesOnlyTheMapThatTheServerLoaded) {
    const GameFiles files;
    const std::vector<uint8_t> shapes = ReadTestMap("shapes");
    const auto checksum = static_cast<int32_t>(Com_MD4Checksum32(shapes));
    files.write("a.bsp", AsText(shapes));
    // The second argument tells whether a client loads. This is a server's load, which leaves a
    // map that a client may share.
    EXPECT_EQ(CM_LoadMap("a.bsp", false), checksum);

    files.write("a.bsp", "short");
    // The file is now too short to load, so getting the same checksum shows that the client did
    // not read it again.
    EXPECT_EQ(CM_LoadMap("a.bsp", true), checksum);
    // A server reads the file even when a map of that name is loaded. The error leaves the loader
    // early, and the count below checks that the file's buffer was still released.
    EXPECT_EQ(ErrorFrom([] { CM_LoadMap("a.bsp", false); }), DropError("CM_LoadMap: a.bsp has truncated header"));
    EXPECT_EQ(FS_OutstandingLoads(), 0);

    files.write("a.bsp", AsText(shapes));
    // The failed load left nothing to share, so the client reads the file itself. A map loaded
    // that way is not shared either: the next call notices that the file has changed.
    EXPECT_EQ(CM_LoadMap("a.bsp", true), checksum);
    files.write("a.bsp", AsText(ReadTestMap("corridor")));
    EXPECT_NE(CM_LoadMap("a.bsp", true), checksum);

    EXPECT_EQ(ErrorFrom([] { CM_LoadMap("b.bsp", true); }), DropError("CM_LoadMap: couldn't load b.bsp"));
    EXPECT_EQ(ErrorFrom([] { CM_LoadMap("", true); }), DropError("CM_LoadMap: NULL name"));
}

TEST_F(MapTest, HandlesNameModelsOrAreRefused) {
    LoadTestMap("shapes");
    // The sides lie one unit outside the brush, whose face in x is at 100.
    EXPECT_EQ(CM_GetModelBounds(CM_InlineModel(1)), (Bounds{{-101, -11, -51}, {101, 11, 51}}));
    EXPECT_EQ(CM_GetModelBounds(CM_BoxModelHandle(PLAYER_BOX, true)), PLAYER_BOX);
    // The map has the models 0 to 2, so 3 is the first bad number.
    EXPECT_EQ(ErrorFrom([] { CM_InlineModel(3); }), DropError("CM_InlineModel: bad number"));
    EXPECT_EQ(ErrorFrom([] { CM_LeafArea(-1); }), DropError("CM_LeafArea: bad number"));
    EXPECT_EQ(ErrorFrom([] { CM_LeafCluster(999); }), DropError("CM_LeafCluster: bad number"));

    // The text depends on the range. 200 lies between the 3 models and the limit of 256, and
    // larger handles are printed with 256 added: 300 becomes 556. For INT32_MAX that sum needs
    // more than a signed 32-bit number.
    const std::pair<cmHandle_t, std::string> cases[] = {
        {-1, "-1"}, {200, "3 < 200 < 256"}, {300, "556"}, {INT32_MAX, "2147483903"}};
    for (const auto& bad : cases) {
        EXPECT_EQ(ErrorFrom([&] { CM_GetModelBounds(bad.first); }),
                  DropError("CM_ClipHandleToModel: bad handle " + bad.second));
    }
}

TEST_F(MapTest, WithoutAMapQueriesAreHarmless) {
    LoadTestMap("shapes");
    // Loading a map first means that anything the reset leaves behind would show up in these
    // answers.
    CM_ResetMap();
    std::array<int32_t, 4> leafs;
    EXPECT_EQ(CM_LeafsInBox(PLAYER_BOX, leafs).count, 0);
    EXPECT_EQ(CM_LeafAtPoint({}), 0);
    EXPECT_EQ(CM_ContentsAtPoint({}, CMH_WORLD), 0);
    EXPECT_TRUE(CM_ClusterVisRow(0).empty());
    // The text must point at a terminated empty string, since EXPECT_STREQ tells a null pointer
    // from "".
    EXPECT_STREQ(CM_EntityText().data(), "");
    EXPECT_FALSE(CM_AreasLinked(-1, 0));
    const cmHandle_t box = CM_BoxModelHandle(PLAYER_BOX, false);
    // The ray ends at the origin, where the box would stand. A fraction of 1 means that without a
    // map even the temporary box stops nothing.
    EXPECT_EQ(CM_SweepBox({100, 0, 0}, {}, RAY, box, ALL_CONTENTS, false).moveFraction, 1);
}

TEST_F(MapTest, PointsAndBoxesFindTheirLeafs) {
    LoadTestMap("corridor");
    EXPECT_NE(ClusterAt({0, 32, 32}), -1) << "a point on a plane lies in front of it";
    EXPECT_EQ(ClusterAt({32, 64, 32}), -1);

    const Bounds acrossWall{{-8, 30, 30}, {8, 34, 34}};
    const int32_t inside = CM_LeafAtPoint({4, 32, 32});
    std::array<int32_t, 2> leafs;
    const LeafsInBox all = CM_LeafsInBox(acrossWall, leafs);
    // The front side of a plane is visited first, so the leaf at x = 4 comes before the one at -4.
    EXPECT_THAT(leafs, ElementsAre(inside, CM_LeafAtPoint({-4, 32, 32})));
    // lastLeaf is the first of the two here, so it is not simply the last entry of the list.
    EXPECT_EQ(all.lastLeaf, inside);
    EXPECT_FALSE(all.overflowed);

    const LeafsInBox cut = CM_LeafsInBox({{1140, 30, 30}, {1160, 34, 34}}, std::span(leafs).first(1));
    EXPECT_EQ(cut.count, 1);
    EXPECT_TRUE(cut.overflowed);
    // The higher side took the only place. lastLeaf is the leaf at 1140, so it is still updated
    // after the list is full.
    EXPECT_EQ(cut.lastLeaf, CM_LeafAtPoint({1140, 32, 32}));
}

TEST_F(MapTest, BrushesInABoxAreListedOnceEach) {
    LoadTestMap("clutter");
    // The last brush belongs to the temporary box and is not part of the world.
    const auto world = cm.brushes.first(cm.brushes.size() - 1);
    for (int round = 0; round < 200; ++round) {
        const Vec3 corner = dice.pointWithin(400);
        const Bounds box{corner, corner + Splat(dice.between(1, 200))};
        // A multiset keeps duplicates apart: a brush that reaches into several leafs and was
        // listed for each of them would make the comparison fail.
        std::multiset<const cmBrush_t*> expected;
        for (const cmBrush_t& brush : world) {
            if (Bounds_Touch(brush.bounds, box)) expected.insert(&brush);
        }
        std::vector<const cmBrush_t*> list(world.size());
        list.resize(CM_BrushesInBox(box, list));
        ASSERT_EQ(std::multiset(list.begin(), list.end()), expected);
        // With room for only half, the count returned is the number written, not the number found.
        ASSERT_EQ(CM_BrushesInBox(box, std::span(list).first(list.size() / 2)), list.size() / 2);
    }
}

TEST_F(MapTest, VisibilityRowsComeFromTheFileOrSeeEverything) {
    MapEditor map;
    // Two clusters with rows of 4 bytes. The words are stored with the low byte first, so row 0
    // reads 1, 2, 3, 4.
    map.replace(LUMP_VISIBILITY, std::vector<uint32_t>{2, 4, 0x04030201, 0x08070605});
    map.load();
    EXPECT_EQ(CM_ClusterCount(), 2);
    EXPECT_THAT(CM_ClusterVisRow(1), ElementsAre(5, 6, 7, 8));
    // Numbers outside the two clusters, -1 and 2, get row 0.
    for (const int32_t cluster : {-1, 0, 2}) EXPECT_THAT(CM_ClusterVisRow(cluster), ElementsAre(1, 2, 3, 4));

    map.lump(LUMP_VISIBILITY).length = 0;
    // Without the lump no row limits the cluster, and the count comes from the highest one in the
    // leafs: 40 + 1. The row then has 64 bytes of set bits, so each cluster is seen.
    map.leaf().cluster = 40;
    map.load();
    EXPECT_EQ(CM_ClusterCount(), 41);
    for (const int32_t cluster : {-1, 40})
        EXPECT_THAT(CM_ClusterVisRow(cluster), AllOf(testing::SizeIs(64), Each(0xFF)));
}

TEST_F(MapTest, AreasAgreeWithUnionFind) {
    LoadTestMap("corridor");
    constexpr int AREAS = 9;
    std::vector<std::pair<int, int>> open;
    for (int round = 0; round < 300; ++round) {
        // An empty list makes this true, so below(0) is not called, and at 12 open portals it is
        // false. In between, the longer the list, the likelier a portal closes.
        if (dice.below(12) >= std::ssize(open)) {
            // The two areas may be equal, and a pair may come up again. A pair opened twice stays
            // linked until it has been closed twice.
            open.push_back({dice.below(AREAS), dice.below(AREAS)});
            CM_AdjustAreaPortalState(open.back().first, open.back().second, true);
        } else {
            std::swap(open[dice.below(std::ssize(open))], open.back());
            // Closes with the areas in the other order, since a portal has no direction.
            CM_AdjustAreaPortalState(open.back().second, open.back().first, false);
            open.pop_back();
        }
        std::array<int, AREAS> parent;
        // Union-find cannot take a link back, so the sets are built anew in each round from the
        // portals still open.
        std::iota(parent.begin(), parent.end(), 0);
        const auto find = [&](int area) {
            while (parent[area] != area) area = parent[area];
            return area;
        };
        for (const auto& [a, b] : open) parent[find(a)] = find(b);

        for (int a = 0; a < AREAS; ++a) {
            // Bit 15 belongs to none of the 9 areas. It must survive, because filling adds bits to
            // the mask and clears none.
            uint16_t mask = 0x8000;
            uint16_t expected = mask;
            for (int b = 0; b < AREAS; ++b) {
                ASSERT_EQ(CM_AreasLinked(a, b), find(a) == find(b));
                expected |= (find(a) == find(b)) << b;
            }
            // 9 areas need 2 bytes.
            ASSERT_EQ(CM_FillAreaMask(MutableBytesOf(mask), a), 2);
            ASSERT_EQ(mask, expected);
        }
    }
}

TEST_F(MapTest, AreasOutsideTheMapAndClosedPortals) {
    LoadTestMap("corridor");
    // A negative area is ignored without an error, even though the other one, 99, does not exist.
    CM_AdjustAreaPortalState(-1, 99, false);
    EXPECT_FALSE(CM_AreasLinked(0, -1));
    std::array<uint8_t, 3> mask{};
    // From outside the map all areas count as seen: 9 areas fill 2 whole bytes, and the third is
    // left alone.
    CM_FillAreaMask(mask, -1);
    EXPECT_THAT(mask, ElementsAre(0xFF, 0xFF, 0));

    EXPECT_EQ(ErrorFrom([] { CM_AreasLinked(9, 0); }), DropError("area >= cm.numAreas"));
    EXPECT_EQ(ErrorFrom([&] { CM_FillAreaMask(mask, 9); }), DropError("area >= cm.numAreas"));
    EXPECT_EQ(ErrorFrom([] { CM_AdjustAreaPortalState(0, 9, true); }),
              DropError("CM_ChangeAreaPortalState: bad area number"));
    // No portal between these two was open, so closing one would bring the count below zero.
    EXPECT_EQ(ErrorFrom([] { CM_AdjustAreaPortalState(0, 1, false); }),
              DropError("CM_AdjustAreaPortalState: negative reference count"));

    // The cvar links the areas although the portal between them is closed.
    Cvar_ForceSet("cm_noAreas", "1");
    EXPECT_TRUE(CM_AreasLinked(0, 1));
}

TEST_F(MapTest, AFogRecordNamesItsBrushAndItsTop) {
    MapEditor map{ReadTestMap("corridor")};
    map.load();
    const mapFog_t fog = map.record<mapFog_t>(LUMP_FOGS);
    EXPECT_EQ(fog.shader.view(), "mist");
    EXPECT_EQ(cm.brushes[fog.brushNum].contents, CFLAG_FOG | CFLAG_TRANS);
    // The point at z = 20 is 4 above the plane, which puts the top of the fog at 16.
    EXPECT_EQ(cm.brushes[fog.brushNum].sides[fog.visibleSide].plane->distanceTo({0, 0, 20}), 4);
}

// Loads the yard for each test and picks random points in its open space.
class YardTest : public CollisionTest {
protected:
    YardTest() { LoadTestMap("yard"); }

    Vec3 openPoint() {
        for (;;) {
            const Vec3 point = dice.pointIn(CM_GetModelBounds(CMH_WORLD));
            // Both tests are needed: a leaf with a cluster may still contain solid brushes. The
            // loop tries again until a point passes, so the map must have open space.
            if (ClusterAt(point) != -1 && (CM_ContentsAtPoint(point, CMH_WORLD) & CFLAG_SOLID) == 0) return point;
        }
    }
};

TEST_F(YardTest, PlayersAndItemsStandFreeOnAFloor) {
    const std::string text(CM_EntityText());
    // The leading quote ties the match to the start of a value, and "item_ stands for all classes
    // that begin that way.
    const std::pair<std::string, Bounds> kinds[] = {{"\"info_player_deathmatch", PLAYER_BOX},
                                                    {"\"item_", {Splat(-15), Splat(15)}}};
    for (const auto& [classname, box] : kinds) {
        int count = 0;
        for (auto at = text.find(classname); at != std::string::npos; at = text.find(classname, at + 1), ++count) {
            Vec3 origin;
            // Reads the first origin after the class name, so an entity must have its keys in that
            // order. The 10 characters skipped are the key, a space and the opening quote.
            std::istringstream(text.substr(text.find("\"origin\" \"", at) + 10)) >> origin.x >> origin.y >> origin.z;
            // A box that starts free but is stopped within 2 units stands just above a floor,
            // neither stuck in it nor floating.
            const traceResult_t fall = TraceWorld(origin, origin - Vec3{0, 0, 2}, box);
            EXPECT_TRUE(!fall.startSolid && fall.moveFraction < 1) << text.substr(at, 60);
        }
        // Without a minimum the test would pass when the search finds nothing.
        EXPECT_GE(count, 8);
    }
}

TEST_F(YardTest, TheDoorTouchesBothAreas) {
    std::array<int32_t, 64> leafs;
    std::set<int32_t> areas;
    const int32_t count = CM_LeafsInBox(CM_GetModelBounds(1), leafs).count;
    for (const int32_t leaf : std::span(leafs).first(count)) areas.insert(CM_LeafArea(leaf));
    // Area -1 comes from leafs in solid space that the door's bounds also touch.
    EXPECT_THAT(areas, ElementsAre(-1, 0, 1));
    EXPECT_EQ(AreaAt({0, 0, 100}), AreaAt({-900, 0, 100}));
    // The middle and the left share an area, while x = 900 lies beyond the door.
    EXPECT_NE(AreaAt({0, 0, 100}), AreaAt({900, 0, 100}));
}

TEST_F(YardTest, ALeafListsOnlyBrushesThatReachIntoIt) {
    // A point on a splitting plane lies in its front, on the higher side, so the leaf below needs no brush that only
    // stands on it. Listing those would make every trace into the ground look at all that stands on it.
    const std::vector<uint8_t> bytes = ReadTestMap("yard");
    // The boxes of the leafs are taken from the file. Its order is the order of cm.leafs, so one
    // index serves both.
    const auto leafs = *MapFile("test", "yard", bytes).records<mapLeaf_t>(LUMP_LEAFS);
    int listed = 0;
    for (int32_t leaf = 0; leaf < leafs.size(); ++leaf) {
        const Bounds box = Map_BoundsOf(leafs[leaf]);
        for (const cmBrush_t* brush : cm.leafs[leaf].brushes) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // The two comparisons differ on purpose. For a leaf from z = 0 to 64, a brush that
                // starts at 64 must not be listed, but one that ends at 0 may be, as points at 0
                // belong to this leaf.
                ASSERT_LT(brush->bounds.mins[axis], box.maxs[axis]) << leaf << " " << axis;
                ASSERT_GE(brush->bounds.maxs[axis], box.mins[axis]) << leaf << " " << axis;
            }
            ++listed;
        }
    }
    // A brush is listed in each leaf it reaches into, so there are more entries than brushes.
    // Empty lists would have passed the checks above.
    EXPECT_GT(listed, std::ssize(cm.brushes));
}

TEST_F(YardTest, VisibilityHidesSomePlacesButNoneInPlainSight) {
    int hidden = 0;
    for (int round = 0; round < 20000; ++round) {
        const Vec3 eye = openPoint();
        const Vec3 target = openPoint();
        // Only one direction is tested: a cluster may count as visible though a wall is in the
        // way, but a hidden one must have something in between.
        if (Map_RowSeesCluster(CM_ClusterVisRow(ClusterAt(eye)), ClusterAt(target))) continue;
        ++hidden;
        ASSERT_LT(TraceWorld(eye, target).moveFraction, 1);
    }
    // If all clusters saw each other, the loop would check nothing.
    EXPECT_GT(hidden, 0);
}

TEST_F(YardTest, EveryRayEndsOnATriangleThatFacesItAndIsListedInItsLeaf) {
    // Curved patches are left out of the traces, so that a ray ends on a flat face that can be
    // compared with triangles.
    Cvar_ForceSet("cm_noCurves", "1");
    const std::vector<uint8_t> bytes = ReadTestMap("yard");
    const MapFile file("test", "yard", bytes);
    const auto surfaces = *file.records<mapSurface_t>(LUMP_SURFACES);
    const auto verts = *file.records<mapDrawVert_t>(LUMP_DRAWVERTS);
    const auto indexes = *file.records<int32_t>(LUMP_DRAWINDEXES);
    const auto marks = *file.records<int32_t>(LUMP_LEAFSURFACES);

    const auto covers = [&](const mapSurface_t& surface, Vec3 point, Vec3 normal) {
        for (int i = surface.firstIndex; i < surface.firstIndex + surface.numIndexes; i += 3) {
            // Indexes count from the surface's first vertex. The remainder makes corner 3 the same
            // as corner 0, which closes the last edge.
            const auto corner = [&](int k) { return verts[surface.firstVert + indexes[i + k % 3]].xyz; };
            const cmPlane_t plane = Plane_FromTriangle(corner(0), corner(1), corner(2)).value();
            // The ray stops an eighth of a unit before the face, so the distance allowed has to be
            // larger than 0.125.
            bool inside = Dot(plane.normal, normal) > 0.999f && std::abs(plane.distanceTo(point)) < 0.2f;
            for (int k = 0; k < 3; ++k) {
                // With corners clockwise as seen from the front, this cross product points out of
                // the triangle. The point may lie at most 0.2 beyond each edge, which forgives
                // rounding along seams.
                inside &= Dot(point - corner(k), Normalized(Cross(normal, corner(k + 1) - corner(k)))) < 0.2f;
            }
            if (inside) return true;
        }
        return false;
    };
    for (int round = 0; round < 1000; ++round) {
        const Vec3 eye = openPoint();
        const traceResult_t hit = TraceWorld(eye, eye + 5000 * Normalized(dice.pointWithin(1)));
        // Only the surfaces listed for the leaf at the end of the ray are searched. One that is
        // drawn elsewhere but missing from this leaf fails the test.
        const mapLeaf_t leaf = (*file.records<mapLeaf_t>(LUMP_LEAFS))[CM_LeafAtPoint(hit.endPos)];
        bool isDrawn = false;
        for (int i = 0; i < leaf.numMarkIndexes && !isDrawn; ++i) {
            isDrawn = covers(surfaces[marks[leaf.firstMarkIndex + i]], hit.endPos, hit.hitPlane.normal);
        }
        ASSERT_TRUE(isDrawn) << hit.endPos.x << " " << hit.endPos.y << " " << hit.endPos.z;
    }
}

}  // namespace
