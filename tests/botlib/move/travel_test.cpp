/*
 * Drives bot movement on small grid maps and checks the outcome, the input and the remembered
 * state that each call leaves behind. A test shapes the shared plan, loads it, and loads it again
 * after a change. aimFor takes the goal from the plan, and step places the bot and asks for one
 * move towards that goal, so a series of steps plays the frames of a journey, with runFrame
 * letting time pass in between. State kept under the handle carries over from step to step. The
 * geometry tests call the helper functions directly with points and spots.
 */
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/settings.h"
#include "botlib/ai/move/standing.h"
#include "botlib/move/move_test.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr Vec3 EAST{1, 0, 0};
constexpr Vec3 NORTH{0, 1, 0};

class TravelTest : public MoveTest {
protected:
    // The area is looked up in the plan as it is now, so the plan needs its final shape before
    // this is called.
    void aimFor(int x, int y) { goal = {.origin = Standing(x, y), .area = plan.areaAt(x, y)}; }

    bot_move_outcome_t step(Vec3 origin, Vec3 velocity = {}) {
        placeBot(origin, velocity);
        // The outcome starts out filled with 77, so a test that finds zeros in it knows that the
        // call cleared it, even when the move failed.
        bot_move_outcome_t outcome{.weapon = 77, .moveDirection = Splat(77)};
        api.BotTravelToGoal(outcome, handle, &goal, travelFlags);
        return outcome;
    }

    int link(int x, int y, int toX, int toY) const { return plan.reach(plan.areaAt(x, y), plan.areaAt(toX, toY)); }

    /// Makes the cell solid up to this height.
    void raiseFloor(int x, int y, float height) {
        const int leaf = -plan.areaAt(x, y);
        const int node = static_cast<int>(plan.nodes.size());
        // The parents are rewired before the new node is appended. Were it already in the list,
        // its own front child, which is this same leaf, would be turned into a link to itself.
        for (aas_node_t& parent : plan.nodes) {
            if (parent.front == leaf) parent.front = node;
            if (parent.back == leaf) parent.back = node;
        }
        // The plane's index is the size of the list before the insertion below, so the order of
        // these two lines matters. In front of the plane, above the height, the old leaf stays;
        // behind it the child is 0, which is solid.
        plan.nodes.push_back({static_cast<int>(plan.planes.size()), leaf, 0});
        plan.planes.insert(plan.planes.end(), {{UP, height, 2}, {-UP, -height, 2}});
    }

    /// From (0, 0) to (2, 0) there is a short way, and a long one round the pillar.
    FloorPlan plan{{"...", ".#.", "..."}};
    bot_goal_info_t goal{};
    int travelFlags = TRAVELFLAGS_DEFAULT;
};

TEST_F(TravelTest, HandlesAreCheckedAndReused) {
    // Handle 1 is already in use, so 2 to 64 are the ones left. The next request gets 0, which
    // stands for no state.
    for (int next = 2; next <= 64; ++next) ASSERT_EQ(api.BotNewMoveState(), next);
    EXPECT_EQ(api.BotNewMoveState(), 0);
    api.BotDeleteMoveState(9);

    // Handle 9 is within the range but was deleted; 0 and 65 lie just outside 1 to 64.
    for (const auto& [bad, message] : {std::pair{9, "Fatal: invalid move state 9\n"},
                                       {0, "Fatal: move state handle 0 out of range\n"},
                                       {65, "Fatal: move state handle 65 out of range\n"}}) {
        Vec3 target;
        bot_move_outcome_t outcome{.failure = 1};
        api.BotTravelToGoal(outcome, bad, &goal, travelFlags);
        EXPECT_EQ(host.takeOutput(), message);
        EXPECT_FALSE(outcome.failure);
        EXPECT_FALSE(api.BotTravelInDirection(bad, EAST, 400, 0));
        EXPECT_FALSE(api.BotMoveViewTarget(bad, &goal, travelFlags, 100, target));
        api.BotSetupMoveState(bad, {});
        api.BotMarkAvoidSpot(bad, {}, 1, 1);
        api.BotClearAvoidReach(bad);
        api.BotClearLastAvoidReach(bad);
        api.BotClearMoveState(bad);
        api.BotDeleteMoveState(bad);
        // Eight calls were made since the output was last taken, and each has to complain in one
        // line.
        EXPECT_EQ(std::ranges::count(host.takeOutput(), '\n'), 8);
    }
    EXPECT_EQ(api.BotNewMoveState(), 9);

    // A new placement keeps the grapple flag, takes WALK from the caller, drops ONGROUND because
    // the caller no longer gives it, and ignores SWIMMING.
    bot().moveFlags = MOVEFLAG_ACTIVEGRAPPLE | MOVEFLAG_ONGROUND;
    placeBot({}, {}, MOVEFLAG_WALK | MOVEFLAG_SWIMMING);
    EXPECT_EQ(bot().moveFlags, MOVEFLAG_ACTIVEGRAPPLE | MOVEFLAG_WALK);
}

TEST_F(TravelTest, NothingGoesWrongWithoutAMapOrASetup) {
    // The first round has the library set up but no map. It ends with a teardown, so the second
    // makes the same calls without a setup.
    for (int round = 0; round < 2; ++round) {
        Vec3 target;
        goal.area = 1000;
        placeBot({}, {}, MOVEFLAG_ONGROUND);
        bot_move_outcome_t outcome;
        api.BotTravelToGoal(outcome, handle, &goal, travelFlags);
        EXPECT_EQ(outcome.type, OUTCOME_TYPE_IN_SOLID);
        api.BotTravelInDirection(handle, EAST, 400, 0);
        EXPECT_FALSE(api.BotVisiblePositionAhead({}, 5, &goal, travelFlags, target));
        EXPECT_EQ(api.BotCurrentReachArea({}, CLIENT), 0);
        api.BotLibTeardown();
        handle = api.BotNewMoveState();
    }
}

TEST_F(TravelTest, ABotFollowsTheShortestRouteAndBrakesAtTheGoal) {
    load(plan);
    aimFor(2, 1);
    std::vector<int> areas;
    Vec3 origin = Standing(0, 0);
    for (int steps = 0; steps < 100; ++steps) {
        ASSERT_FALSE(step(origin).failure);
        if (areas.empty() || areas.back() != bot().area) areas.push_back(bot().area);
        // The test plays the game's part and moves the bot by hand: at speed 120 one frame covers
        // 0.0325 * 120 = 3.9 units.
        origin += 0.0325f * input().speed * input().direction;
    }
    EXPECT_THAT(areas, ElementsAre(plan.areaAt(0, 0), plan.areaAt(1, 0), plan.areaAt(2, 0), plan.areaAt(2, 1)));
    EXPECT_LT(Distance(origin, goal.origin), 2.5f);
    EXPECT_EQ(input().speed, 0);
    EXPECT_EQ(bot().lastReachability, 0);

    EXPECT_EQ(step(goal.origin - 30 * EAST).travelType, TT_WALK);
    EXPECT_EQ(input().speed, 120);
    host.pointContents = [](Vec3) { return CFLAG_WATER; };
    // The bot is 30 units short of the goal and 40 above it, so 50 away, and the direction is (30,
    // 0, -40) / 50.
    const bot_move_outcome_t dive = step(goal.origin + Vec3{-30, 0, 40});
    EXPECT_EQ(dive.travelType, TT_SWIM);
    EXPECT_EQ(dive.flags, OUTCOME_SWIM_VIEW);
    EXPECT_THAT(dive.moveDirection, IsNear(Vec3{0.6f, 0, -0.8f}));
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(TravelTest, EachFailureIsReportedInAClearedOutcome) {
    load(plan);
    bot_move_outcome_t outcome{};
    api.BotTravelToGoal(outcome, handle, nullptr, travelFlags);
    EXPECT_TRUE(outcome.failure);

    for (const int area : {0, -5, 1 << 30}) {
        goal.area = area;
        outcome = step(Standing(0, 0));
        EXPECT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.moveDirection, Vec3{});
        EXPECT_EQ(outcome.weapon, 0);
    }

    // The goal still holds the last bad area, 1 << 30, yet the outcome speaks of solid: the bot's
    // own place is judged first.
    placeBot(Standing(1, 1), {}, MOVEFLAG_ONGROUND);
    api.BotTravelToGoal(outcome, handle, &goal, travelFlags);
    EXPECT_TRUE(outcome.failure && outcome.blocked);
    EXPECT_EQ(outcome.type, OUTCOME_TYPE_IN_SOLID);
}

TEST_F(TravelTest, TheChoiceRespectsFlagsAndNeverTurnsBack) {
    plan = FloorPlan({".x.", ".#.", "..."});
    plan.reachabilities[link(0, 1, 0, 2)].travelType = TT_CROUCH;
    load(plan);

    aimFor(2, 0);
    EXPECT_EQ(step(Standing(0, 0)).moveDirection, NORTH);
    aimFor(1, 0);
    EXPECT_EQ(step(Standing(0, 0)).moveDirection, EAST) << "the goal itself may be a place to avoid";

    aimFor(0, 2);
    EXPECT_EQ(step(Standing(0, 1)).travelType, TT_CROUCH);
    // With crouching ruled out, what is left from (0, 1) to (0, 2) is the way round through the x
    // cell, and no route is found.
    travelFlags &= ~TRAVELFLAG_CROUCH;
    EXPECT_TRUE(step(Standing(0, 1)).failure);

    travelFlags = TRAVELFLAGS_DEFAULT;
    aimFor(2, 2);
    // This step makes (1, 2) the area that the bot remembers. Found in (0, 2) next, its shortest
    // way to the goal would lead straight back there, so that way is passed over.
    step(Standing(1, 2));
    EXPECT_EQ(step(Standing(0, 2)).moveDirection, -NORTH) << "pushed back, it tries another way";
}

TEST_F(TravelTest, AReachabilityThatKeepsFailingIsAvoided) {
    load(plan);
    aimFor(2, 0);
    // Each round lasts 4.5 + 1 = 5.5 seconds, just over the five that a walk is kept. The step at
    // 4.5 must not count as a new try, while the first step of the next round must. After five
    // tries the sixth choice goes the other way.
    for (int tries = 1; tries <= 5; ++tries) {
        EXPECT_EQ(step(Standing(0, 0)).moveDirection, EAST);
        runFrame(4.5f);
        step(Standing(0, 0));
        ASSERT_EQ(bot().avoidReach.tries, tries) << "it is kept for five seconds";
        runFrame(1);
    }
    EXPECT_EQ(step(Standing(0, 0)).moveDirection, NORTH);
    EXPECT_EQ(bot().avoidReach.reachability, link(0, 0, 1, 0));

    api.BotClearLastAvoidReach(handle);
    // The count was 5 in the last round and is 4 after both calls, so repeating the call does not
    // take off a second try.
    api.BotClearLastAvoidReach(handle);
    EXPECT_EQ(bot().avoidReach.tries, 4);
    bot().giveUpReachability();
    // Chosen again after the clearing, the reachability starts over at 1 instead of going on from
    // 4.
    EXPECT_EQ(step(Standing(0, 0)).moveDirection, EAST);
    EXPECT_EQ(bot().avoidReach.tries, 1);
    api.BotClearAvoidReach(handle);
    EXPECT_EQ(bot().avoidReach.reachability, 0);
}

TEST_F(TravelTest, ABlockedBotLosesPatienceTenTimesAsFast) {
    load(plan);
    aimFor(2, 0);
    solids[40] = {{67, 0, -30}, {90, 100, -6}};
    EXPECT_FALSE(step(Standing(0, 0)).blocked) << "it can step onto that";
    solids[ENTITY_WORLD] = {{67, 0, -30}, {90, 100, 50}};
    EXPECT_FALSE(step(Standing(0, 0)).blocked);

    const float deadline = bot().reachabilityTime;
    // The box that did not count as a blocker while it belonged to the world does so under entity
    // number 41, and a single blocked step brings the deadline nearer by 1.
    solids = {{41, solids[ENTITY_WORLD]}};
    const bot_move_outcome_t outcome = step(Standing(0, 0));
    EXPECT_TRUE(outcome.blocked);
    EXPECT_EQ(outcome.blockingEntity, 41);
    EXPECT_FLOAT_EQ(bot().reachabilityTime, deadline - 1);
}

TEST_F(TravelTest, AvoidSpotsTurnTheRouteUntilTheyAreCleared) {
    load(plan);
    aimFor(2, 0);
    const auto choose = [&] {
        // Without giving up, the bot would keep to the reachability of its last step and the
        // changed spots would not show.
        bot().giveUpReachability();
        return step(Standing(0, 0));
    };
    const Vec3 doorway{100, 50, 50};
    api.BotMarkAvoidSpot(handle, doorway, 20, 2);
    const bot_move_outcome_t detour = choose();
    EXPECT_EQ(detour.moveDirection, NORTH);
    EXPECT_EQ(detour.flags, OUTCOME_AVOID_SPOT);

    api.BotMarkAvoidSpot(handle, {}, 0, AVOIDSPOT_CLEAR);
    // These 32 distant spots fill the list, so the doorway marked after them is dropped and the
    // short way is open again.
    for (int spot = 0; spot < 32; ++spot) api.BotMarkAvoidSpot(handle, Splat(900), 20, AVOIDSPOT_ALWAYS);
    api.BotMarkAvoidSpot(handle, doorway, 20, AVOIDSPOT_ALWAYS);
    EXPECT_EQ(choose().moveDirection, EAST);
}

TEST(AvoidSpots, OnlyAWayThatGetsNearerToASpotHitsIt) {
    const auto hit = [](travelType_t type, std::vector<bot_avoid_spot_t> spots) {
        // The way has two legs, from the origin to (100, 0, 0) and on to (100, 100, 0). A spot is
        // hit when a leg passes nearer than its radius: 9 is within 10, but exactly 10 is not.
        return BotAvoidSpotsHit({}, {.start = {100, 0, 0}, .end = {100, 100, 0}, .travelType = type}, spots);
    };
    EXPECT_EQ(hit(TT_WALK, {{{50, 9, 0}, 10, 2}}), 2);
    EXPECT_EQ(hit(TT_WALK, {{{50, 10, 0}, 10, 2}}), 0);
    EXPECT_EQ(hit(TT_WALK, {{{-5, 0, 0}, 10, 2}}), 0) << "it leads out of the spot";
    EXPECT_EQ(hit(TT_WALK, {{{100, 109, 0}, 10, 2}}), 2);
    EXPECT_EQ(hit(TT_WALK, {{{100, 111, 0}, 10, 2}}), 0);
    EXPECT_EQ(hit(TT_JUMP, {{{100, 50, 0}, 10, 2}}), 0) << "it flies over the spot";
    // A walk may leave a spot that it starts in, as above, but a jump from the same place still
    // counts as a hit.
    EXPECT_EQ(hit(TT_JUMP, {{{-5, 0, 0}, 10, 2}}), 2);
    // Of the two spots hit, the later one's 3 is returned, and the distant 4 plays no part. In the
    // next line AVOIDSPOT_ALWAYS holds although a 3 follows it.
    EXPECT_EQ(hit(TT_WALK, {{{50, 0, 0}, 10, 2}, {{50, 0, 0}, 10, 3}, {Splat(900), 10, 4}}), 3);
    EXPECT_EQ(hit(TT_WALK, {{{50, 0, 0}, 10, AVOIDSPOT_ALWAYS}, {{50, 0, 0}, 10, 3}}), AVOIDSPOT_ALWAYS);

    // Beyond an end the distance is taken to that end: (-4, 3) is 16 + 9 = 25 from the start. The
    // last segment has no length, so it counts as the point (3, 3, 3), with 9 + 9 + 16 = 34.
    const struct {
        Vec3 point, start, end;
        float squared;
    } distances[] = {
        {{5, 3, 0}, {}, {10, 0, 0}, 9},   {{-4, 3, 0}, {}, {10, 0, 0}, 25},   {{14, 3, 0}, {}, {10, 0, 0}, 25},
        {{14, 3, 0}, {10, 0, 0}, {}, 25}, {{20, 0, 0}, {}, {10, 10, 0}, 200}, {{0, 0, -1}, Splat(3), Splat(3), 34},
    };
    for (const auto& [point, start, end, squared] : distances) {
        EXPECT_FLOAT_EQ(BotSegmentDistanceSquared(point, start, end), squared);
    }
}

TEST_F(TravelTest, WhatABotStandsOnDecidesWhetherItRidesWalksOrIsStuck) {
    api.BotLibTeardown();
    api.BotLibSetVar("bot_developer", "1");
    initialize();
    handle = api.BotNewMoveState();
    host.entityText = R"({ "classname" "worldspawn" }
        { "classname" "FUNC_PLAT" "model" "*1" } { "classname" "func_bobbing" "model" "*2" }
        { "classname" "func_plat" "model" "*3" } { "classname" "func_bobbing" "model" "*4" }
        { "classname" "func_door" "model" "*5" } { "classname" "func_train" "model" "*6" }
        { "classname" "func_static" "model" "*256" } { "classname" "func_door" "model" "*-5" })"
                      R"({ "classname" "func_door" "model" "*)" +
                      std::string(126, '0') + R"(7" })";
    const int lift = link(0, 2, 1, 2);
    const int ferry = link(2, 2, 2, 1);
    plan.reachabilities[lift].travelType = TT_ELEVATOR;
    // The face holds the number of the model that carries the bot: 1 here, and 2 in the low bits
    // of the ferry's 0x10002.
    plan.reachabilities[lift].face = 1;
    plan.reachabilities[ferry].travelType = TT_FUNCBOB;
    plan.reachabilities[ferry].face = 0x10002;
    plan.reachabilities[lift].travelTime = plan.reachabilities[ferry].travelTime = 1;
    EXPECT_THAT(load(plan), HasSubstr("entity func_static model number out of range\n"
                                      "entity func_door model number out of range\n"));
    // The star, 126 zeros and the 7 make 128 characters. The cut removes the 7, so the door is
    // recorded as model 0.
    EXPECT_EQ(BotModelKind(0), MODELKIND_DOOR) << "a value is cut to 127 characters";
    EXPECT_EQ(BotModelKind(7), MODELKIND_OTHER);
    // The ferry leads on towards the goal, and the lift away from it.
    aimFor(2, 0);

    const int walk = link(0, 0, 1, 0);
    const int here = plan.areaAt(0, 0);
    // A plat or bobbing mover with a reachability counts as the area it leads to, even when the
    // route ignores it. One without leaves the bot stuck, as does the train, while a door or a
    // number out of range lets it walk on.
    const struct {
        int model;
        int follows;  // 0 when it is stuck.
        int countsAsIn;
        const char* message = "";
    } cases[] = {
        {1, walk, plan.areaAt(1, 2)},
        {2, ferry, plan.areaAt(2, 1)},
        {3, 0, here, "client 3: on func_plat without reachability\n"},
        {4, 0, here, "client 3: on func_bobbing without reachability\n"},
        {5, walk, here},
        {6, 0, here},
        {256, walk, here},
        {-5, walk, here},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.model);
        // Otherwise the reachability chosen in the last case would still be followed in this one.
        api.BotClearMoveState(handle);
        placeMover(70, each.model, Flattened(Standing(0, 0)));
        const bot_move_outcome_t outcome = step(Standing(0, 0));
        EXPECT_EQ(bot().lastReachability, each.follows);
        EXPECT_EQ(outcome.blockingEntity, each.follows ? 0 : 70);
        EXPECT_EQ(outcome.flags, each.follows ? 0 : OUTCOME_ON_OBSTACLE);
        EXPECT_EQ(api.BotCurrentReachArea(Standing(0, 0), CLIENT), each.countsAsIn);
        EXPECT_EQ(host.takeOutput(), each.message);
    }

    aimFor(2, 2);
    placeMover(70, 1, Flattened(Standing(0, 0)));
    step(Standing(0, 0));
    EXPECT_EQ(bot().lastReachability, lift) << "the lift leads on now";
    runFrame(60);
    step(Standing(0, 0));
    EXPECT_EQ(bot().lastReachability, lift) << "a ride takes as long as it takes";
    solids.clear();
    runFrame(4);
    // Off the lift, the bot still holds on to the ride; arriving in the lift's end area (1, 2) is
    // what makes it choose anew.
    step(Standing(0, 1));
    EXPECT_EQ(bot().lastReachability, lift);
    step(Standing(1, 2));
    EXPECT_EQ(bot().lastReachability, link(1, 2, 2, 2));

    plan.settings[here].reachCount = 0;
    load(plan);
    api.BotClearMoveState(handle);
    placeMover(70, 5, Flattened(Standing(0, 0)));
    const bot_move_outcome_t onDoor = step(Standing(0, 0));
    EXPECT_TRUE(onDoor.blocked && !onDoor.failure);
    EXPECT_EQ(onDoor.blockingEntity, 70);
    EXPECT_EQ(onDoor.flags, OUTCOME_ON_OBSTACLE) << "a door that holds the bot away from every route";
    // The state was cleared before this step, so a zero origin shows that nothing was stored after
    // the door was found.
    EXPECT_EQ(bot().lastOrigin, Vec3{}) << "the frame ends there";

    host.entityText.clear();
    load(plan);
    EXPECT_EQ(BotModelKind(1), MODELKIND_OTHER);
}

TEST_F(TravelTest, ABotInTheAirNoticesThePadThatThrewIt) {
    plan.settings[plan.areaAt(0, 0)].contents = AREACONT_JUMPPAD;
    const int east = link(0, 0, 1, 0);
    const int north = link(0, 0, 0, 1);
    plan.reachabilities[east].travelType = plan.reachabilities[north].travelType = TT_JUMPPAD;
    load(plan);
    aimFor(1, 0);

    EXPECT_EQ(step({150, 50, 60}, {100, 0, 100}).travelType, 0);
    EXPECT_EQ(input().speed, 0);
    // At x 110 the bot is 10 units past the pad's cell, 0.1 seconds of flight at this speed; from
    // x 150, 50 units past it, no pad was found. Of the pad's two reachabilities the one with the
    // higher number is taken, whatever the goal.
    EXPECT_EQ(step({110, 50, 60}, {100, 0, 100}).travelType, TT_JUMPPAD);
    EXPECT_EQ(bot().lastReachability, std::max(east, north));
    EXPECT_EQ(bot().lastArea, plan.areaAt(0, 0));
    EXPECT_GT(input().speed, 0);
}

TEST_F(TravelTest, TheNearestAreaWithAWayOutIsFoundAroundAPoint) {
    plan = FloorPlan({"..#.", "#.##"});
    load(plan);
    EXPECT_EQ(BotNearestReachArea({50, 50, -3}), plan.areaAt(0, 0));
    EXPECT_EQ(BotNearestReachArea({50, 50, 110}), plan.areaAt(0, 0));
    // The point lies in the solid cell (0, 1), 2 units from (1, 1) and 5 from (0, 0). The next
    // point swaps the distances, and so the answer.
    EXPECT_EQ(BotNearestReachArea({98, 105, 50}), plan.areaAt(1, 1));
    EXPECT_EQ(BotNearestReachArea({95, 102, 50}), plan.areaAt(0, 0));
    EXPECT_EQ(BotNearestReachArea({295, 50, 50}), plan.areaAt(3, 0)) << "one without a way out is better than none";
    // Both neighbours of this solid cell are 50 units away, which is too far.
    EXPECT_EQ(BotNearestReachArea({250, 50, 50}), 0);
}

TEST_F(TravelTest, AWalkInADirectionJumpsWhatIsInTheWayAndRefusesWhatIsNot) {
    plan = FloorPlan({"...#", "....", "...."});
    raiseFloor(1, 0, 28);
    for (const int x : {0, 2}) raiseFloor(x, 1, 40);
    load(plan);
    const auto walk = [&](Vec3 origin, Vec3 direction, int kind = 0, Vec3 velocity = {}) {
        // Action flags from the last walk would otherwise mix with those of this one.
        api.BotInputClear(CLIENT);
        placeBot(origin, velocity);
        const bool moved = api.BotTravelInDirection(handle, direction, 400, kind);
        EXPECT_TRUE(moved || input().speed == 0);
        return moved ? input().actionFlags : -1;
    };

    EXPECT_EQ(walk(Standing(1, 2), {3, 0, 4}), 0);
    EXPECT_EQ(input().direction, EAST);
    EXPECT_EQ(walk(Standing(1, 2), EAST, MOVEKIND_CROUCH, 100 * EAST), BOTACTION_CROUCH);
    EXPECT_EQ(walk(Standing(0, 2), EAST, MOVEKIND_JUMP), BOTACTION_JUMP);
    EXPECT_EQ(walk({295, 50, 1}, EAST), -1) << "a wall";

    EXPECT_EQ(walk({90, 50, 1}, EAST), BOTACTION_JUMP) << "a barrier";
    // Still rising at 200 beside the barrier, the bot asks for no movement. Above its top of 28
    // and slowed to 40, it moves on.
    walk({90, 50, 20}, EAST, 0, 200 * UP);
    EXPECT_EQ(input().speed, 0);
    walk({90, 50, 40}, EAST, 0, 40 * UP);
    EXPECT_EQ(input().speed, 400);

    const Vec3 nearPit{70, 150, 41};
    // The raised floor ends at x 100, 30 units ahead, and the gap is reported at 32. Water at the
    // bottom, as set below, makes it no gap at all.
    EXPECT_EQ(BotGapAhead(nearPit, EAST, CLIENT), 32);
    EXPECT_EQ(BotGapAhead(Standing(0, 2), EAST, CLIENT), 0);
    EXPECT_EQ(walk(nearPit, EAST, 0, 320 * EAST), BOTACTION_JUMP);
    host.pointContents = [](Vec3 point) { return point.z < -10 ? CFLAG_WATER : 0; };
    EXPECT_EQ(BotGapAhead(nearPit, EAST, CLIENT), 0);

    host.pointContents = [](Vec3 point) { return point.x > 170 ? CFLAG_LAVA : 0; };
    EXPECT_EQ(walk(Standing(1, 2), EAST, MOVEKIND_JUMP), -1);
    // This bot is itself in the lava, so it swims, and the direction keeps its vertical part
    // instead of being flattened to EAST.
    EXPECT_EQ(walk(Standing(2, 2), {3, 0, 4}), 0) << "swimming";
    EXPECT_THAT(input().direction, IsNear(Vec3{0.6f, 0, 0.8f}));
}

TEST_F(TravelTest, ACrouchingJumpIsForeseenStanding) {
    plan = FloorPlan({"ccc"});
    load(plan);
    const auto walk = [&](int kind) {
        placeBot({150, 50, 1});
        bot().presenceType = PRESENCETYPE_CROUCH;
        return api.BotTravelInDirection(handle, EAST, 400, kind) ? input().actionFlags : -1;
    };
    EXPECT_EQ(walk(MOVEKIND_CROUCH), BOTACTION_CROUCH);
    EXPECT_EQ(walk(MOVEKIND_CROUCH | MOVEKIND_JUMP), -1) << "there is no room to stand";
    EXPECT_EQ(walk(0), -1);
}

TEST_F(TravelTest, ABotLooksAlongItsRouteAsFarAsATeleporter) {
    plan = FloorPlan({"....."});
    // With each point of the route at the bot's own height, distances along it are plain
    // differences in x.
    for (aas_reachability_t& reach : plan.reachabilities) reach.start.z = reach.end.z = 1;
    const auto lookAhead = [&](float distance) {
        Vec3 target;
        return api.BotMoveViewTarget(handle, &goal, travelFlags, distance, target) ? target.x : -1;
    };
    load(plan);
    aimFor(4, 0);
    EXPECT_EQ(lookAhead(100), -1);
    step(Standing(0, 0));
    EXPECT_FLOAT_EQ(lookAhead(20), 70);
    EXPECT_FLOAT_EQ(lookAhead(270), 320);
    EXPECT_FLOAT_EQ(lookAhead(380), 430);
    EXPECT_FLOAT_EQ(lookAhead(1e30f), 450);

    aas_reachability_t& second = plan.reachabilities[link(1, 0, 2, 0)];
    // The second way now runs from x 200 to 260. A walk pays for those 60 units, so 270 from x 50
    // ends at 320. A jump pad carries the bot across for free and gives 260 + 120 = 380, and a
    // teleporter ends the look at its start, 200.
    second.end.x = 260;
    for (const auto& [type, x] : {std::pair{TT_WALK, 320.0f}, {TT_JUMPPAD, 380}, {TT_TELEPORT, 200}}) {
        second.travelType = type;
        load(plan);
        EXPECT_FLOAT_EQ(lookAhead(270), x);
    }
}

TEST_F(TravelTest, SomeoneComingIsExpectedWhereTheRouteComesIntoView) {
    plan = FloorPlan({"....."});
    load(plan);
    aimFor(4, 0);
    const auto expectedAt = [&](int x) {
        Vec3 target;
        return api.BotVisiblePositionAhead(Standing(x, 0), plan.areaAt(x, 0), &goal, travelFlags, target) ? target.x
                                                                                                          : -1;
    };
    EXPECT_EQ(expectedAt(0), 100);
    solids[ENTITY_WORLD] = {{250, 0, 0}, {260, 100, 100}};
    EXPECT_EQ(expectedAt(0), 300);
    // This wall hides the whole route from the goal, so the end of the last step, where the goal's
    // area begins, is given instead. A bot already in that area has no step to take and gets
    // nothing.
    solids[ENTITY_WORLD] = {{420, 0, 0}, {430, 100, 100}};
    EXPECT_EQ(expectedAt(0), 400);
    EXPECT_EQ(expectedAt(4), -1);
    travelFlags = TRAVELFLAG_SWIM;
    EXPECT_EQ(expectedAt(0), -1);
}

}  // namespace
