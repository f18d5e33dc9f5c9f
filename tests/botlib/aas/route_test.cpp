// Travel times, forecasts, the caches and their file, and goals other than the quickest.
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "botlib/aas/route/cache.h"
#include "botlib/aas/route/destinations.h"
#include "botlib/aas/route/reachabilities.h"
#include "botlib/fixtures/navigation_test.h"
#include "botlib/fixtures/route_checks.h"
#include "botlib/variables.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// The flags leave rocket jumps and forbidden areas out, and tests below count on both to close a
// way.
constexpr int FLAGS = TRAVELFLAGS_DEFAULT;

/// The goal's own time, a walk, and the crossing of a cell at a run.
constexpr int GOAL = 1;
// With these, one step into a neighbouring area costs 1 + 10 = 11 from an unknown start, and each
// area crossed on the way adds 33 for its 100 units.
constexpr int WALK = 10;
constexpr int CELL = 33;

// The tests load a small drawn map, in which areas are numbered from 1 along the row and a '#'
// takes no number, and then compare answers with times worked out by hand. A time of 0 stands for
// no route.
class Routing : public NavigationTest {
protected:
    // No origin is given, so the way through the starting area itself is not counted.
    int time(int area, int goal, int flags = FLAGS) { return api.AAS_AreaTravelTime(area, std::nullopt, goal, flags); }

    // The sum covers both kinds of cache, so an unchanged value means that a query was answered
    // without filling either.
    static int updates() { return AAS_CacheStats().areaUpdates + AAS_CacheStats().portalUpdates; }
};

TEST_F(Routing, TimesAddUpAlongTheWay) {
    const FloorPlan plan({"..cw.D..D.#."});
    load(plan);
    EXPECT_EQ(time(1, 1), 1);
    // Two walks and the crossing of area 2 give 1 + 20 + 33 = 54. The next line starts at the far
    // edge of area 1 and so adds another 33.
    EXPECT_EQ(time(1, 3), GOAL + 2 * WALK + CELL);
    EXPECT_EQ(api.AAS_AreaTravelTime(1, Vec3{0, 50, 50}, 3, FLAGS), GOAL + 2 * WALK + 2 * CELL);
    EXPECT_EQ(time(2, 5), GOAL + 3 * WALK + 130 + 100) << "crouching, then swimming";
    // Areas 6 to 9 are crossed, two of them portals, so 5 walks and 4 crossings with 4 goals make
    // 4 + 50 + 132 = 186.
    EXPECT_EQ(time(5, 10), 4 * GOAL + 5 * WALK + 4 * CELL) << "the portals and each cluster count a goal";
    EXPECT_EQ(AAS_FirstReachToGoal(6, std::nullopt, 10, FLAGS), plan.reach(6, 7));
    EXPECT_EQ(AAS_FirstReachToGoal(9, std::nullopt, 1, FLAGS), plan.reach(9, 8));
    // Area 11 lies behind the wall, and areas 0, 12 and INT32_MIN do not exist. All of them give
    // 0, and the check after this shows that none prints a message.
    EXPECT_EQ(time(1, 11) + time(11, 1) + time(0, 1) + time(1, 12) + time(INT32_MIN, 1), 0);
    EXPECT_EQ(host.takeOutput(), "");
}

// The needed mask combines what the travel type, the contents of the entered area and its flags
// ask for. Only one liquid counts: water goes before slime, and slime before lava. Type 25 needs
// bit 0 and still its team bit, while a type of 32 or more needs bit 0 and loses the team bit.
TEST_F(Routing, AWayIsTakenOnlyWhenAllItsFlagsAreAllowed) {
    struct Case {
        int32_t travelType, contents, areaFlags, needed;
    };
    for (const Case& each : {
             Case{TT_WALKOFFLEDGE, 0, 0, 0x80080},
             {TT_ROCKETJUMP | TT_NOTTEAM1, AREACONT_WATER | AREACONT_SLIME, 0, 0x8101000},
             {TT_JUMPPAD | TT_NOTTEAM2, AREACONT_SLIME | AREACONT_LAVA, 0, 0x10240000},
             {TT_FUNCBOB, AREACONT_LAVA | AREACONT_NOTTEAM1, AREAFLAG_BRIDGE, 0xD400000},
             {25 | TT_NOTTEAM1, AREACONT_NOTTEAM2, 0, 0x18080001},
             {(32 + TT_WALK) | TT_NOTTEAM1, 0, 0, 0x80001},
         }) {
        FloorPlan plan({".."});
        plan.reachabilities[plan.reach(1, 2)].travelType = each.travelType;
        plan.settings[2].contents = each.contents;
        plan.settings[2].flags = each.areaFlags;
        load(plan);
        // One flag at a time is taken away, and the route must vanish exactly when that bit is in
        // the needed mask. The loop ends at bit 30, which keeps the shift within a signed int.
        for (int bit = 0; bit < 31; ++bit) {
            EXPECT_EQ(time(1, 2, ~(1 << bit)) == 0, (each.needed >> bit & 1) != 0) << each.travelType << ", " << bit;
        }
    }
}

// The ban is lifted for the whole way, not just for the end: going from 1 to 3 passes area 2,
// which is forbidden too, because the goal is forbidden. From 1 to 4 neither end is, so the way is
// closed.
TEST_F(Routing, ForbiddenAreasAreEnteredOnlyToStartOrEndThere) {
    load(FloorPlan({".xx."}));
    EXPECT_EQ(time(1, 4), 0);
    EXPECT_TRUE(time(1, 3) && time(2, 4) && time(1, 4, FLAGS | TRAVELFLAG_DONOTENTER));
}

TEST_F(Routing, AgreesWithAPlainSearchAmongOneWayLinksAndClosedDoors) {
    // The fixed seed makes each run draw the same maps.
    std::minstd_rand random(11);
    for (const unsigned brokenPercent : {0, 10, 25, 40}) {
        FloorPlan plan = FloorPlan::Rooms(3, 3);
        // The two directions between neighbours are separate records, so breaking one at random
        // leaves a link that works one way.
        for (aas_reachability_t& reach : plan.reachabilities) {
            reach.travelTime = 1 + random() % 200;
            if (random() % 100 < brokenPercent) reach.travelType = TT_ROCKETJUMP;
        }
        load(plan);
        const int routes = CheckAllRoutes();
        // There are 93 areas, and the count includes the route from an area to itself. It is
        // complete only if no link was broken.
        EXPECT_EQ(routes == 93 * 93, brokenPercent == 0);

        for (const int door : {plan.areaAt(3, 1), plan.areaAt(1, 3)}) api.AAS_EnableRoutingArea(door, 0);
        api.AAS_EnableRoutingArea(plan.areaAt(5, 5), 0);
        EXPECT_LT(CheckAllRoutes(), routes);
    }
}

TEST_F(Routing, SwitchingAnAreaFlushesOnlyWhenItChanges) {
    ASSERT_EQ(loadFile(FloorPlan({"..D..D.."}).file()), BOTERR_NONE);
    // The call returns the former state. Switching off before the first frame must also last
    // through the setup, which is why the query after the frame finds no way through door 3.
    EXPECT_TRUE(api.AAS_EnableRoutingArea(3, 0)) << "before routing is set up";
    runFrame();
    EXPECT_EQ(time(1, 8), 0);

    const int64_t bytes = AAS_CacheStats().bytes;
    // Zero repeats the present state and a negative value only asks for it. Neither may flush, so
    // the byte count stays as it was. The same holds for areas that don't exist.
    EXPECT_FALSE(api.AAS_EnableRoutingArea(3, 0) || api.AAS_EnableRoutingArea(3, -1));
    EXPECT_FALSE(api.AAS_EnableRoutingArea(9, 1) || api.AAS_EnableRoutingArea(0, 1));
    EXPECT_EQ(AAS_CacheStats().bytes, bytes);
    EXPECT_FALSE(api.AAS_EnableRoutingArea(3, 7));
    // A cache takes 88 bytes and 3 for each area of its cluster, 2 for the time and 1 for the
    // reachability. What remains covers areas 6, 7 and 8, which do not touch door 3.
    EXPECT_EQ(AAS_CacheStats().bytes, 88 + 3 * 3) << "the far cluster's cache stays";
    EXPECT_NE(time(1, 8), 0);
}

TEST_F(Routing, VeryLongRoutesStopAtTheLargestTime) {
    FloorPlan plan({"....D.D..."});
    // Each link with one crossing costs 0x8000, so two come to 0x10000 and would wrap to 0 in 16
    // bits. Area 3 still fits, at 1 + 2 * 32735 + 33 = 65504, so the goals begin at 4.
    for (aas_reachability_t& reach : plan.reachabilities) reach.travelTime = 0x8000 - CELL;
    load(plan);
    for (int goal = 4; goal <= 10; ++goal) EXPECT_EQ(api.AAS_AreaTravelTime(1, Splat(1e30f), goal, FLAGS), 0xFFFF);
    for (int goal = 4; goal <= 10; ++goal) EXPECT_EQ(time(1, goal), 0xFFFF);
}

TEST_F(Routing, UsesOnlyTheFirst128ReachabilitiesOfAnArea) {
    for (const int wrongWays : {127, 128}) {
        FloorPlan plan({"..."});
        // These are copies, because the vector grows below and references into it would dangle.
        const aas_reachability_t back = plan.reachabilities[plan.reach(2, 1)];
        const aas_reachability_t onwards = plan.reachabilities[plan.reach(2, 3)];
        // Area 2 gets a new block at the end of the list. With 127 wrong ways the first onward
        // link is the 128th and still counts; with 128 it is the 129th and is ignored, so area 3
        // can't be reached.
        plan.settings[2].firstReach = std::ssize(plan.reachabilities);
        plan.settings[2].reachCount = 130;
        for (int i = 0; i < 130; ++i) plan.reachabilities.push_back(i < wrongWays ? back : onwards);
        EXPECT_THAT(load(plan), HasSubstr("Warning: area 2 has more than 128 reachabilities\n"));
        EXPECT_EQ(time(1, 3) != 0, wrongWays == 127);
    }
}

TEST_F(Routing, CachesAreReusedAndTheLongestUnusedGoFirst) {
    // The second cluster holds the portal and 1000 areas, so each of its caches takes 88 + 3 *
    // 1001 = 3091 bytes.
    load(FloorPlan({"..D" + std::string(1000, '.')}));
    // A query is warm if it leaves the update count alone. Asking also fills the cache and marks
    // it as used, so a second call for the same goal differs from the first.
    const auto isWarm = [&](int area, int goal, int flags) {
        const int before = updates();
        time(area, goal, flags);
        return updates() == before;
    };
    // Flags that allow nothing make a cache quick to fill, and each number a cache of its own.
    const auto useless = [](int number) { return number << 6 & ~TRAVELFLAG_AIR; };
    // All three must be cold for the whole expression to be evaluated, and this leaves a cache for
    // each goal.
    EXPECT_FALSE(isWarm(4, 3, FLAGS) || isWarm(4, 5, FLAGS) || isWarm(4, 6, FLAGS));
    for (int i = 0; i < 4500; ++i) {
        AAS_AreaCacheFor(2, 7, useless(i));
        // Using goal 5 in every round keeps it from becoming the oldest. Goal 6 is never asked for
        // again and has gone by the end, while goal 3 stays although it was not used either.
        ASSERT_TRUE(isWarm(4, 5, FLAGS));
        ASSERT_LE(AAS_CacheStats().bytes, MAX_ROUTING_CACHE_BYTES);
    }
    // Less than one cache of room is left, so no more is thrown out than the new one needs.
    EXPECT_GT(AAS_CacheStats().bytes, MAX_ROUTING_CACHE_BYTES - 3091);
    EXPECT_TRUE(isWarm(4, 3, FLAGS)) << "towards a portal";
    EXPECT_FALSE(isWarm(4, 6, FLAGS));

    host.zoneIsFull = true;
    EXPECT_EQ(time(4, 9), 0);
    EXPECT_EQ(time(4, 5), GOAL + WALK) << "a warm query needs no memory";
}

// The five areas have six reachabilities, and area 3 owns numbers 2 and 3. Asking past the last
// one ends the list quietly, but number 1 comes before the area's first and is reported.
TEST_F(Routing, ListsReachabilitiesByAreaAndByMover) {
    FloorPlan plan({".#...."});
    plan.reachabilities[2] = {.area = 2, .face = 7, .travelType = TT_ELEVATOR | TT_NOTTEAM2};
    plan.reachabilities[3] = {.area = 2, .face = 0x20007, .travelType = TT_ELEVATOR};
    plan.reachabilities[6] = {.area = 2, .face = 0x20007, .travelType = TT_FUNCBOB};
    load(plan);
    const auto next = AAS_NextAreaReachability;
    EXPECT_THAT(
        (std::array{next(1, 0), next(3, 0), next(3, 2), next(3, 3), next(3, INT32_MAX), next(3, 1), next(6, 0)}),
        ElementsAre(0, 2, 3, 0, 0, 0, 0));
    EXPECT_EQ(host.takeOutput(),
              "Fatal: AAS_NextAreaReachability: reachnum < settings->firstreachableara"
              "Error: AAS_NextAreaReachability: areanum 6 out of range\n");
    // An elevator is matched by its whole face value, so number 3 with 0x20007 is passed over. For
    // a bobbing mover only the low 16 bits count, so number 6 belongs to mover 7. Team bits in the
    // type don't matter.
    const auto ride = [](int after) { return AAS_NextMoverReach(after, 7); };
    EXPECT_THAT((std::array{ride(-4), ride(2), ride(6), ride(INT32_MAX)}), ElementsAre(2, 6, 0, 0));
    EXPECT_THAT((std::array{AAS_ReachRecord(6).area, AAS_ReachRecord(7).area}), ElementsAre(2, 0));
}

TEST_F(Routing, AForecastEndsAtItsGoalAStopOrALimit) {
    // The grapple from area 2 flies over area 3 into the water.
    FloorPlan plan({"...w.."});
    plan.settings[3].contents = AREACONT_JUMPPAD;
    plan.reachabilities[plan.reach(2, 3)] = {4, 0, 0, {190, 50, 50}, {350, 50, 50}, TT_GRAPPLEHOOK, 500};
    load(plan);
    // The start is at x = 50, so 50 units take 16 and the walk 10, which makes 26. Another 90
    // units to the hook at x = 190 take 29 and the flight 500, giving 555. Swimming 50 units,
    // crossing area 5 and two walks end at 658.
    constexpr int TO_2 = 16 + WALK;
    constexpr int TO_4 = TO_2 + 29 + 500;
    constexpr int TO_6 = TO_4 + 50 + WALK + CELL + WALK;
    struct Case {
        RouteForecastLimits limits;
        bool result;
        int stopEvent, endArea;
        float endX;
        int time, endTravelFlags;
    };
    // Limits are looked at between steps: a time equal to the limit goes on, and a last step that
    // passes it still counts if it reaches the goal. With a negative area limit no step is made,
    // yet the end area names the goal. A stop area under the flight ends the forecast at the hook,
    // but stop contents there end it where the flight lands. Stop values without their event bit
    // are ignored.
    const Case cases[] = {
        {{}, true, 0, 6, 500, TO_6, TRAVELFLAG_WALK},
        {{.maxAreas = 2}, false, 0, 4, 350, TO_4, TRAVELFLAG_GRAPPLEHOOK},
        {{.maxAreas = 4}, true, 0, 6, 500, TO_6, TRAVELFLAG_WALK},
        {{.maxAreas = -1}, false, 0, 6, 50, 0, 0},
        {{.maxTime = TO_2}, false, 0, 4, 350, TO_4, TRAVELFLAG_GRAPPLEHOOK},
        {{.maxTime = TO_6 - 1}, true, 0, 6, 500, TO_6, TRAVELFLAG_WALK},
        {{.stopEvents = 2, .stopTravelFlags = TRAVELFLAG_GRAPPLEHOOK}, true, 2, 2, 190, TO_2, TRAVELFLAG_GRAPPLEHOOK},
        {{.stopEvents = 2, .stopTravelFlags = TRAVELFLAG_WATER}, true, 2, 4, 350, TO_4, TRAVELFLAG_WATER},
        {{.stopEvents = 4, .stopContents = AREACONT_JUMPPAD}, true, 4, 3, 350, TO_4, TRAVELFLAG_WALK},
        {{.stopEvents = 8, .stopArea = 3}, true, 8, 3, 190, TO_2, TRAVELFLAG_WALK},
        {{.stopContents = -1, .stopTravelFlags = -1, .stopArea = 3}, true, 0, 6, 500, TO_6, TRAVELFLAG_WALK},
    };
    // One result is used for all cases, so a field that a forecast fails to set would show up as a
    // leftover from the case before.
    aas_route_forecast_t end{};
    for (const Case& each : cases) {
        const bool result = api.AAS_ForecastRoute(end, 1, Splat(50), 6, FLAGS | TRAVELFLAG_GRAPPLEHOOK, each.limits);
        EXPECT_EQ(std::tie(result, end.stopEvent, end.endArea, end.endPoint.x, end.time, end.endTravelFlags),
                  std::tie(each.result, each.stopEvent, each.endArea, each.endX, each.time, each.endTravelFlags))
            << &each - cases;
        EXPECT_EQ(end.endContents, plan.settings[end.endArea].contents);
    }
    // Without the grapple flag area 2 has no way on. Starting in the goal area succeeds even with
    // no flags at all, and the end point is then the start.
    EXPECT_FALSE(api.AAS_ForecastRoute(end, 1, Splat(50), 6, FLAGS, {}));
    EXPECT_EQ(end.stopEvent, ROUTESTOP_NOROUTE);
    EXPECT_TRUE(api.AAS_ForecastRoute(end, 6, Splat(5), 6, 0, {}) && end.endPoint == Splat(5) && end.stopEvent == 0);
}

TEST_F(Routing, OffersOneAlternativeGoalForEachWayRound) {
    // Either way round takes twelve steps. The three touching portals above give one goal, at the
    // middle one. Below, the portal at (1, 2) is still ten steps from the goal and is not offered,
    // unlike the one at (7, 2).
    FloorPlan ring({"...........", ".#########.", "..........."});
    for (int x = 4; x <= 6; ++x) ring.settings[ring.areaAt(x, 0)].contents = AREACONT_VIEWPORTAL;
    for (int x : {1, 7}) ring.settings[ring.areaAt(x, 2)].contents = AREACONT_VIEWPORTAL;
    ring.settings[ring.areaAt(3, 2)].contents = AREACONT_CLUSTERPORTAL;
    load(ring);
    const int start = ring.areaAt(0, 1);
    const int goal = ring.areaAt(10, 1);
    std::vector<aas_altroute_goal_t> goals;
    const auto ask = [&](int kinds, std::size_t most = 8, int flags = FLAGS) {
        // The vector's size tells the call how many goals it may write, and the returned count
        // then cuts it to those found. The records stay until the next call, so checks on them
        // must come before it.
        goals.resize(most);
        goals.resize(api.AAS_AltRouteGoals(FloorPlan::Center(0, 1), start, {}, goal, flags, goals, kinds));
        std::vector<Vec3> origins;
        for (const aas_altroute_goal_t& each : goals) origins.push_back(each.origin);
        return origins;
    };
    EXPECT_THAT(ask(ALTROUTE_VIEW_PORTALS), ElementsAre(FloorPlan::Center(5, 0), FloorPlan::Center(7, 2)));
    EXPECT_EQ(goals.at(0).timeFromStart, api.AAS_AreaTravelTime(start, FloorPlan::Center(0, 1), goals[0].area, FLAGS));
    EXPECT_EQ(goals[0].timeToGoal, time(goals[0].area, goal));
    EXPECT_EQ(goals[0].extraTime, 0) << "on a direct route, whose parts leave the area's own crossing out";

    EXPECT_THAT(ask(ALTROUTE_CLUSTER_PORTALS), ElementsAre(FloorPlan::Center(3, 2)));
    EXPECT_EQ(ask(ALTROUTE_ANY_AREA).size(), 1u) << "the two ways meet at the goal";
    EXPECT_EQ(ask(ALTROUTE_VIEW_PORTALS, 1).size(), 1u);
    EXPECT_EQ(ask(ALTROUTE_VIEW_PORTALS, 0).size() + ask(0).size() + ask(ALTROUTE_ANY_AREA, 8, 0).size(), 0u);
}

TEST_F(Routing, PicksRandomGoalsThatCanBeReachedAndStoodIn) {
    FloorPlan plan({"..w.#.."});
    // Area 2 loses its faces and with them the floor to stand on. Areas 5 and 6 are behind the
    // wall, so only 1, 3 and 4 may be picked.
    plan.areas[2].faceCount = 0;
    load(plan);
    std::set<std::pair<int, float>> picks;
    for (int i = 0; i < 300; ++i) {
        const aas_destination_t pick = AAS_PickRandomGoalArea(1, FLAGS).value();
        // Heights are rounded so that small float differences don't make separate entries: 0 is
        // the floor, and 50 the middle of the water.
        picks.emplace(pick.area, std::round(pick.origin.z));
    }
    EXPECT_THAT(picks, ElementsAre(std::pair(1, 0.0f), std::pair(3, 50.0f), std::pair(4, 0.0f)));
    EXPECT_FALSE(AAS_PickRandomGoalArea(0, FLAGS));
}

TEST_F(Routing, HidesAwayFromTheEnemy) {
    load(FloorPlan({"....."}));
    // Area 2 is only 10 units away but lies towards the enemy, so area 4 is chosen at 90 units.
    // The next line mirrors this. In the last two the enemy blocks the only way out or shares the
    // area, and 0 means no hiding place.
    EXPECT_EQ(AAS_FindHideArea({210, 50, 50}, 3, FloorPlan::Center(0, 0), 1, FLAGS), 4);
    EXPECT_EQ(AAS_FindHideArea({290, 50, 50}, 3, FloorPlan::Center(4, 0), 5, FLAGS), 2);
    EXPECT_EQ(AAS_FindHideArea({10, 50, 50}, 1, FloorPlan::Center(1, 0), 2, FLAGS), 0);
    EXPECT_EQ(AAS_FindHideArea({10, 50, 50}, 1, {60, 89, 50}, 1, FLAGS), 0);
}

class RouteCacheFile : public Routing {
protected:
    static constexpr const char* CACHE_FILE = "maps/plan.rcd";

    // The variable is acted on in the next frame and then set back to 0, so each call writes the
    // file once.
    std::string save() {
        api.BotLibSetVar("saveroutingcache", "1");
        runFrame();
        EXPECT_EQ(BotVar_GetText("saveroutingcache"), "0");
        return host.takeOutput();
    }

    std::vector<int> allTimes() {
        std::vector<int> times;
        for (int area = 1; area < aasworld.areas.size(); ++area) {
            for (int goal = 1; goal < aasworld.areas.size(); ++goal) times.push_back(time(area, goal));
        }
        return times;
    }

    const FloorPlan line{{"..D.."}};
};

TEST_F(RouteCacheFile, GivesALaterLoadTheSameAnswersWithoutUpdates) {
    const FloorPlan rooms = FloorPlan::Rooms(2, 3);
    load(rooms);
    AAS_CreateAllRoutingCache();
    save();
    // The times are taken before the second load, which replaces the world they come from.
    const std::vector<int> times = allTimes();

    load(rooms);
    EXPECT_EQ(allTimes(), times);
    EXPECT_EQ(CheckAllRoutes(), 40 * 40);
    EXPECT_EQ(updates(), 0);
    // The file is a header of 32 bytes followed by the caches as they are in memory. Equal sizes
    // show that all were taken over and the queries added none.
    EXPECT_EQ(AAS_CacheStats().bytes, std::ssize(host.files[CACHE_FILE]) - 32);
}

TEST_F(RouteCacheFile, HasItsLayoutAndNoAddresses) {
    load(line);
    // This needs a single cache, for goal 1 in the first cluster, so the file is 32 + 97 bytes
    // long.
    time(2, 1);
    EXPECT_EQ(save(), "\nroute cache written to maps/plan.rcd\nwritten 97 bytes of routing cache\n");

    std::vector<uint8_t> expected;
    ByteWriter out(expected);
    out.text("MERC");
    for (const int32_t field : {2, 6, 3}) out.i32(field);
    // These eight bytes are copied from the file itself, so this test says nothing about them.
    out.text(host.files[CACHE_FILE].substr(16, 8));
    // No portal caches and one area cache end the header. The last 1 already belongs to the record
    // and gives its kind.
    for (const int32_t field : {0, 1, 1}) out.i32(field);
    out.f32(0.125f);
    for (const int32_t field : {97, 1, 1}) out.i32(field);
    out.vec3(Splat(50));
    out.f32(1);
    out.i32(FLAGS);
    out.zeros(40);
    // Times for areas 1, 2 and 3 are 1, 11 and 54. The reachability bytes are the last three of
    // the record, and all are 0 because each area leaves by its first link.
    for (const uint16_t field : {GOAL, GOAL + WALK, GOAL + 2 * WALK + CELL}) out.u16(field);
    out.zeros(8 + 3);
    EXPECT_EQ(host.files[CACHE_FILE], AsText(expected));
}

TEST_F(RouteCacheFile, IsDroppedWholeWhenStaleOrDamaged) {
    load(line);
    time(1, 5);
    save();
    const std::string good = host.files[CACHE_FILE];
    // Nothing is asked between loading and counting, so the bytes can only come from the file. The
    // ending of the output also proves that no message other than the given one was printed.
    const auto keptBytes = [&](const std::string& file, const FloorPlan& plan, const std::string& message = "") {
        host.files[CACHE_FILE] = file;
        EXPECT_THAT(load(plan), EndsWith("-\n" + message + "AAS initialized.\n"));
        return AAS_CacheStats().bytes;
    };
    const auto changed = [&](int offset, char value) { return std::string(good).replace(offset, 1, 1, value); };
    // The route from 1 to 5 left a portal cache of 88 + 2 * 3 = 94 bytes and an area cache in each
    // cluster, 88 + 3 * 3 = 97 bytes apiece.
    EXPECT_EQ(keptBytes(good, line), 94 + 2 * 97);
    EXPECT_EQ(keptBytes(changed(0, 'X'), line, "Fatal: maps/plan.rcd is not a route cache dump\n"), 0);
    EXPECT_EQ(keptBytes(changed(4, 3), line, "Fatal: route cache dump has wrong version 3, should be 2\n"), 0);
    // Both maps have five areas like the saved one, and the file is still refused, without a
    // message.
    EXPECT_EQ(keptBytes(good, FloorPlan({"#..D.."})), 0);
    EXPECT_EQ(keptBytes(good, FloorPlan({".D..."})), 0);
    EXPECT_EQ(keptBytes(good.substr(0, good.size() - 1), line), 0);

    constexpr int PORTAL_RECORD = 32;
    constexpr int LAST_RECORD = PORTAL_RECORD + 94 + 97;
    // One byte is changed each time, and a single bad record must empty everything, including the
    // good records read before it.
    for (const auto& [offset, value] : {std::pair<int, char>{28, 3},  // One record more than there are.
                                        {PORTAL_RECORD + 16, 6},      // No such goal.
                                        {PORTAL_RECORD + 93, 2},      // The portal has two reachabilities.
                                        {LAST_RECORD, 0},             // Of the other kind.
                                        {LAST_RECORD + 8, 94},        // Too small.
                                        {LAST_RECORD + 12, 3},        // No such cluster.
                                        {LAST_RECORD + 16, 1},        // A goal in the other cluster.
                                        {LAST_RECORD + 94, 2}}) {
        EXPECT_EQ(keptBytes(changed(offset, value), line), 0) << offset;
    }
}

TEST_F(RouteCacheFile, IsNotWrittenWithoutRoutingAndSaysWhenWritingFails) {
    initialize();
    EXPECT_EQ(save(), "");
    // No file name sorts at or after the folder's, so nothing was written there.
    EXPECT_TRUE(host.files.lower_bound("maps/") == host.files.end());

    load(line);
    time(1, 5);
    // The dump needs 32 + 94 + 2 * 97 = 320 bytes, so the file opens but writing runs out of room.
    // The second case fails earlier, on opening, and has its own message.
    host.diskSpace = 200;
    EXPECT_EQ(save(), "Fatal: couldn't write maps/plan.rcd\n");
    host.filesAreWritable = false;
    EXPECT_EQ(save(), "Fatal: Unable to open file: maps/plan.rcd\n");
}

}  // namespace
