// The navigation file, the world's life, and the map's entity text.
#include "botlib/aas/world.h"

#include <gmock/gmock.h>

#include "botlib/aas/file/nav_file.h"
#include "botlib/aas/map_entities.h"
#include "botlib/fixtures/navigation_test.h"
#include "botlib/variables.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Copies the header out of the file's first bytes, so a test can edit it and put it back with
// WithHeader.
aas_file_header_t HeaderOf(std::string_view file) { return ByteReader(AsBytes(file)).read<aas_file_header_t>(); }

// Overwrites the header in place. The size of the file and the offsets of the lumps stay as they
// were, so a test changes just the fields it means to.
std::string WithHeader(std::string file, const aas_file_header_t& header) {
    return file.replace(0, sizeof(header), AsText(BytesOf(header)));
}

class NavFile : public NavigationTest {
protected:
    // A good map is loaded first, because a refused file must also drop the world that was there
    // before. The frame afterwards gives a half-loaded world its chance to become ready, which
    // must not happen.
    void expectRefused(const std::string& file, botlibError_t code, const std::string& message) {
        load(plan);
        EXPECT_EQ(loadFile(file), code) << message;
        EXPECT_THAT(host.takeOutput(), HasSubstr(message));
        runFrame();
        EXPECT_FALSE(AAS_WorldLoaded() || api.AAS_IsInitialized());
        EXPECT_EQ(api.AAS_AreaTravelTime(1, std::nullopt, 2, TRAVELFLAGS_DEFAULT), 0);
    }

    // Five areas in a row, with area 3 as the portal between two clusters. The damaged numbers
    // below are chosen just outside these counts.
    FloorPlan plan{{"..D.."}};
};

TEST_F(NavFile, LoadsAtOnceAndIsReadyAFrameLater) {
    ASSERT_EQ(loadFile(plan.file()), BOTERR_NONE);
    EXPECT_THAT(host.takeOutput(), HasSubstr("trying to load maps/plan.aas\nloaded maps/plan.aas\n"));
    // Points can be looked up as soon as the file is read, while routes have to wait for the first
    // frame.
    EXPECT_EQ(api.AAS_PointAreaNum(FloorPlan::Center(3, 0)), 4);
    EXPECT_FALSE(api.AAS_IsInitialized());
    EXPECT_EQ(api.AAS_AreaTravelTime(1, std::nullopt, 1, TRAVELFLAGS_DEFAULT), 0);

    api.BotStartFrame(2.5f);
    EXPECT_EQ(host.takeOutput(), "AAS initialized.\n");
    EXPECT_EQ(api.AAS_WorldTime(), 2.5f);
    // Loading without a map name leaves the current world in place and ready.
    EXPECT_EQ(api.BotLoadMap(std::nullopt), BOTERR_NONE);
    EXPECT_TRUE(api.AAS_IsInitialized());

    api.BotLibTeardown();
    EXPECT_THAT(host.takeOutput(), HasSubstr("AAS shutdown.\n"));
    EXPECT_FALSE(api.AAS_IsInitialized());
    EXPECT_EQ(api.AAS_WorldTime(), 0);
}

TEST_F(NavFile, IsWrittenWithAScrambledHeaderAndTheSameLumps) {
    plan.checksum = -2023406815;  // Neither its sign nor its digits survive in a variable's number.
    api.BotLibSetVar("sv_mapChecksum", "-2023406815");
    api.BotLibSetVar("forcewrite", "1");
    EXPECT_THAT(load(plan), HasSubstr("writing maps/plan.aas\nmaps/plan.aas written successfully\n"));

    std::string expected = plan.file();
    // The version is stored at offset 4, and version 5 marks a header that is scrambled.
    expected[4] = 5;
    // The bytes after the version, up to the end of the 124-byte header, are XORed with their
    // distance from offset 7: byte 8 with 1, byte 123 with 116. Doing it twice restores them, so
    // one rule serves reading and writing.
    for (int offset = 8; offset < 124; ++offset) expected[offset] = static_cast<char>(expected[offset] ^ (offset - 7));
    EXPECT_EQ(host.files[NAV_FILE], expected);
    EXPECT_EQ(loadFile(expected), BOTERR_NONE);
}

TEST_F(NavFile, AFailedWriteIsReportedAndTheMapStillStarts) {
    api.BotLibSetVar("forcewrite", "1");
    // One byte less than the file needs, so the file opens but cannot be completed.
    host.diskSpace = std::ssize(plan.file()) - 1;
    EXPECT_THAT(load(plan), HasSubstr("Error: couldn't write maps/plan.aas\n"));
    host.filesAreWritable = false;
    EXPECT_THAT(load(plan), HasSubstr("Error: error opening maps/plan.aas\nError: couldn't write maps/plan.aas\n"));
}

TEST_F(NavFile, LumpsMayLieAnywhereAndEndInAPartOfARecord) {
    std::string file = plan.file();
    aas_file_header_t header = HeaderOf(file);
    // The offset of an empty lump does not matter, not even a negative one.
    header.lumps[0] = {-77, 0};
    const aas_lump_entry_t planes = header.lumps[2];
    // The planes now lie behind all other data, with three bytes more than their records fill.
    // Those bytes must be dropped instead of counting as another plane.
    header.lumps[2] = {static_cast<int32_t>(file.size()), planes.length + 3};
    file += file.substr(planes.offset, planes.length + 3);

    ASSERT_EQ(loadFile(WithHeader(file, header)), BOTERR_NONE);
    const std::string warning = "Warning: AAS file not sequentially read\n";
    EXPECT_THAT(host.takeOutput(), HasSubstr(".aas\n" + warning + warning + warning + "loaded"));
    EXPECT_EQ(aasworld.boxes.size(), 0);
    EXPECT_EQ(aasworld.planes.size(), std::ssize(plan.planes));
    // Finding the last area walks the tree with the planes read from their new place.
    EXPECT_EQ(api.AAS_PointAreaNum(FloorPlan::Center(4, 0)), 5);
}

TEST_F(NavFile, ABadHeaderIsRefused) {
    const std::string file = plan.file();
    // Edits a fresh copy of the header each time, so the cases do not build on one another.
    const auto changed = [&](void (*change)(aas_file_header_t&)) {
        aas_file_header_t header = HeaderOf(file);
        change(header);
        return WithHeader(file, header);
    };
    expectRefused("", BOTERR_AAS_IDENT, "Fatal: maps/plan.aas is not an AAS file\n");
    expectRefused(changed([](auto& h) { h.version = 6; }), BOTERR_AAS_VERSION,
                  "Fatal: aas file maps/plan.aas is version 6, not 5\n");
    // The header claims to be scrambled but is plain, so unscrambling it spoils the checksum and
    // the file is taken for one of another map.
    expectRefused(changed([](auto& h) { h.version = 5; }), BOTERR_AAS_VERSION, "is out of date\n");
    expectRefused(changed([](auto& h) { h.mapChecksum = 1; }), BOTERR_AAS_VERSION, "is out of date\n");
    // 100 bytes are fewer than the 124 of the header.
    expectRefused(file.substr(0, 100), BOTERR_AAS_LUMP, "the header is cut short");
    expectRefused(file.substr(0, file.size() - 1), BOTERR_AAS_LUMP, "lump 13 cannot be read");
    expectRefused(changed([](auto& h) { h.lumps[1].length = -12; }), BOTERR_AAS_LUMP, "lump 1 cannot");
    // A length this large must not overflow when it is added to the lump's offset.
    expectRefused(changed([](auto& h) { h.lumps[3].length = INT32_MAX; }), BOTERR_AAS_LUMP, "lump 3 cannot");
    expectRefused(changed([](auto& h) { h.lumps[5].offset = -1; }), BOTERR_AAS_LUMP, "can't seek to aas lump\n");

    EXPECT_EQ(api.BotLoadMap("nowhere"), BOTERR_AAS_OPEN);
    EXPECT_THAT(host.takeOutput(), EndsWith("Fatal: can't open maps/nowhere.aas\n"));
    // Even a sound file is refused when the host has no memory left for its lumps.
    host.zoneIsFull = true;
    EXPECT_EQ(loadFile(file), BOTERR_AAS_LUMP);
}

TEST_F(NavFile, EveryNumberThatIndexesIsChecked) {
    using Plan = FloorPlan&;
    // Each entry breaks one rule and names the lump that must be blamed. With five areas and two
    // clusters, area 6 and cluster 3 are the first numbers out of range. A negative cluster stands
    // for a portal, so -2 names one that does not exist. A node whose child is node 1 would send a
    // walk back to the root for ever.
    const std::pair<std::string, void (*)(Plan)> damages[] = {
        {"vertexes", [](Plan p) { p.vertexes[3].y = NAN; }},
        {"planes", [](Plan p) { p.planes.push_back({}); }},
        {"edges", [](Plan p) { p.edges[2].vertexes[1] = std::ssize(p.vertexes); }},
        {"edge index", [](Plan p) { p.edgeIndex[0] = INT32_MIN; }},
        {"faces", [](Plan p) { p.faces[1].plane = -1; }},
        {"faces", [](Plan p) { ++p.faces.back().edgeCount; }},
        {"faces", [](Plan p) { p.faces[1].backArea = 6; }},
        {"face index", [](Plan p) { p.faceIndex[1] = -std::ssize(p.faces); }},
        {"areas", [](Plan p) { p.areas[2].firstFace = INT32_MAX; }},
        {"areas", [](Plan p) { p.areas.clear(); }},
        {"area settings", [](Plan p) { p.settings.pop_back(); }},
        {"area settings", [](Plan p) { p.settings[1].reachCount = -1; }},
        {"area settings", [](Plan p) { p.settings[1].reachCount = 5; }},
        {"area settings", [](Plan p) { p.settings[1].cluster = 3; }},
        {"area settings", [](Plan p) { p.settings[1].cluster = -2; }},
        {"area settings", [](Plan p) { p.settings[1].numberInCluster = -1; }},
        {"reachabilities", [](Plan p) { p.reachabilities[1].area = 6; }},
        {"reachabilities", [](Plan p) { p.reachabilities[1].face = 9999; }},
        {"reachabilities", [](Plan p) { p.reachabilities[1].edge = -9999; }},
        {"nodes", [](Plan p) { p.nodes.resize(1); }},
        {"nodes", [](Plan p) { p.nodes.back().front = 1; }},
        {"nodes", [](Plan p) { p.nodes.back().back = 2; }},
        {"nodes", [](Plan p) { p.nodes.back().back = -6; }},
        {"nodes", [](Plan p) { p.nodes[1].plane = std::ssize(p.planes); }},
        {"portals", [](Plan p) { p.portals[1].area = 6; }},
        {"portals", [](Plan p) { p.portals[1].backCluster = 3; }},
        {"portal index", [](Plan p) { p.portalIndex[0] = 2; }},
        {"clusters", [](Plan p) { p.clusters[2].portalCount = 2; }},
        {"clusters", [](Plan p) { p.clusters[1].reachAreaCount = 4; }},
    };
    for (const auto& [lump, damage] : damages) {
        // The damage goes into a copy, so exactly one fault is present in each file.
        FloorPlan damaged = plan;
        damage(damaged);
        expectRefused(damaged.file(), BOTERR_AAS_LUMP, "is damaged: bad " + lump + "\n");
    }

    for (const travelType_t type : {TT_ELEVATOR, TT_JUMPPAD, TT_FUNCBOB}) {
        // These travel types use face and edge for other values, so numbers that index nothing
        // must pass. The team flag is added to show that the type is recognised with flags set.
        plan.reachabilities[1] = {.area = 2, .face = 9999, .edge = INT32_MIN, .travelType = type | TT_NOTTEAM1};
        load(plan);
    }
}

TEST_F(NavFile, WithoutClustersItsOldClusterNumbersDoNotCount) {
    plan.clusters.clear();
    // With a cluster lump this number would be refused, but without one the clusters are worked
    // out anew and the route from 1 to 5 exists.
    plan.settings[1].cluster = INT32_MIN;
    load(plan);
    EXPECT_NE(api.AAS_AreaTravelTime(1, std::nullopt, 5, TRAVELFLAGS_DEFAULT), 0);
}

TEST_F(NavFile, StatisticsAreShownOnceAndOnlyToDevelopers) {
    api.BotLibSetVar("showcacheupdates", "1");
    EXPECT_THAT(load(plan), Not(HasSubstr("cache updates")));
    EXPECT_EQ(BotVar_GetText("showcacheupdates"), "1");

    api.BotLibSetVar("bot_developer", "1");
    initialize();
    // The route crosses the portal, so it fills the area caches and the portal cache that are
    // counted below.
    api.AAS_AreaTravelTime(1, std::nullopt, 5, TRAVELFLAGS_DEFAULT);
    runFrame();
    // The second frame adds nothing to the output, so the statistics are not repeated.
    runFrame();
    EXPECT_EQ(host.takeOutput(), "2 area cache updates\n1 portal cache updates\n288 bytes routing cache\n");
}

using MapEntities = NavigationTest;

TEST_F(MapEntities, ValuesAreFoundByExactKeyAndTheLastOneCounts) {
    host.entityText = R"({ "origin" "1 2" "wait" "9" "wait" "-2.75s" "Path" "a\nb" } { } { "origin" "4  nan 6 7" })";
    load(FloorPlan({".."}));
    // Entities are numbered from 1. Passing 0 starts the walk and getting 0 ends it, so numbers
    // out of range end it too.
    for (const auto& [entity, next] : {std::pair{0, 1}, {2, 3}, {3, 0}, {-1, 0}, {INT32_MAX, 0}}) {
        EXPECT_EQ(api.AAS_BSPEntityNext(entity), next);
    }
    Vec3 vector;
    float number = 0;
    int32_t integer = 0;
    // A vector with too few numbers is filled up with zeros.
    EXPECT_TRUE(api.AAS_BSPEntityVector(1, "origin", vector) && vector == (Vec3{1, 2, 0}));
    // The nan is read as 0 and keeps its place, repeated spaces count as one, and the fourth
    // number is ignored.
    EXPECT_TRUE(api.AAS_BSPEntityVector(3, "origin", vector) && vector == (Vec3{4, 0, 6}));
    // The later of the two values counts, and the letter after the number is ignored. Read as an
    // integer, -2.75 is cut towards zero to -2.
    EXPECT_TRUE(api.AAS_BSPEntityFloat(1, "wait", number) && number == -2.75f);
    EXPECT_TRUE(api.AAS_BSPEntityInt(1, "wait", integer) && integer == -2);
    // A missing key clears the output as well, so an old value cannot be mistaken for an answer.
    EXPECT_TRUE(!api.AAS_BSPEntityVector(2, "origin", vector) && vector == Vec3{});
    EXPECT_TRUE(!api.AAS_BSPEntityInt(1, "Wait", integer) && integer == 0);

    // Room for three characters and the terminator. The backslash and the n are two characters,
    // since escapes in the text are not interpreted, and the b is cut off.
    FixedString<4> text;
    EXPECT_TRUE(api.AAS_BSPEntityValue(1, "Path", text) && text == "a\\n");
    EXPECT_FALSE(api.AAS_BSPEntityValue(1, "Path", {}));
    EXPECT_EQ(host.takeOutput(), "");
    EXPECT_TRUE(!api.AAS_BSPEntityValue(0, "Path", text) && text.empty());
    EXPECT_EQ(host.takeOutput(), "bsp entity out of range\n");
}

TEST_F(MapEntities, MalformedTextLeavesNoneAndTooMuchIsCut) {
    // In each text a good entity comes before the mistake. It has to go as well, so that no map
    // runs on part of its entities.
    for (const auto& [text, error] : {std::pair{"{ }\nword", "line 2: invalid word\n"},
                                      {"{ } { key }", "line 1: invalid key\n"},
                                      {R"({ } { "a" "b")", "line 1: missing }\n"},
                                      {R"({ } { "a" 5 })", "line 1: expected a string"}}) {
        host.entityText = text;
        EXPECT_THAT(load(FloorPlan({".."})), HasSubstr(std::string("Error: file entdata, ") + error));
        EXPECT_EQ(api.AAS_BSPEntityNext(0), 0) << text;
    }

    host.entityText.clear();
    for (int i = 0; i < BSP_MAX_ENTITIES; ++i) host.entityText += "{}";
    EXPECT_THAT(load(FloorPlan({".."})), HasSubstr("too many entities in BSP file\n"));
    // Unlike malformed text, too much of it keeps the entities that fit. Number 0 is not used for
    // any, and 2047 is the last.
    EXPECT_EQ(api.AAS_BSPEntityNext(2046), 2047);
    EXPECT_EQ(api.AAS_BSPEntityNext(2047), 0);
}

}  // namespace
