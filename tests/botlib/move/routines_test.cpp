/*
 * Checks how the travel routines turn a bot's place, speed and view, relative to one reachability,
 * into a single step of input. Most tests put a bot with no past at an offset from `START`, call a
 * routine directly, and compare the input fetched back and the outcome's flags. Jumps and the
 * grapple remember things between steps, so their tests go on with `placeBot` alone, because
 * `begin` would wipe that memory. Platforms are entities that the tests move by hand. The last
 * tests cover the choice of routine by travel type, the time allowed for each type, and the plane
 * geometry of steering.
 */
#include "botlib/ai/move/routes/routines.h"

#include "botlib/ai/move/routes/movers.h"
#include "botlib/ai/move/steering.h"
#include "botlib/move/move_test.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::Ge;
using testing::Le;
using testing::Pair;

namespace {

constexpr Vec3 EAST{1, 0, 0};
constexpr Vec3 WEST{-1, 0, 0};
constexpr Vec3 NORTH{0, 1, 0};

// The first two are the bits that BotInputBit5 and BotInputBit9 set.
constexpr int32_t UP_KEY = 0x20;
constexpr int32_t FORWARD_KEY = 0x200;
constexpr int32_t WALK_KEY = 0x80000;

// Reachabilities carry the model in `face`, and the mover routines look for the entity that has
// this model. The entity's own number differs, so mixing up the two finds nothing.
constexpr int MODEL = 7;
constexpr int PLATFORM_ENTITY = 70;

/// Most reachabilities begin here, at the east side of the room's middle cell.
constexpr Vec3 START{299, 250, 1};

// Left at its defaults, it means that the routine must give no input at all.
struct Wanted {
    Vec3 direction{};
    float speed = 0;
    int32_t actions = 0;
    int32_t outcomeFlags = 0;
};

class RoutinesTest : public MoveTest {
protected:
    // `plan` is a member and so already built when this body runs.
    RoutinesTest() { load(plan); }

    aas_reachability_t reachTo(Vec3 offset, travelType_t type) const {
        return {.area = plan.areaAt(3, 2), .face = MODEL, .start = START, .end = START + offset, .travelType = type};
    }

    /// Puts a bot with no past at this offset from `START`.
    void begin(Vec3 offset, Vec3 velocity = {}, int32_t flags = 0, Vec3 view = {}) {
        api.BotClearMoveState(handle);
        // `placeBot` clears the input once more, and both clears are needed. The first turns a
        // jump of the previous case into the jumped-last-frame mark and the second removes that
        // mark; with only one, the next jump would be refused.
        api.BotInputClear(CLIENT);
        placeBot(START + offset, velocity, 0, view);
        // The flags go straight into the state after the setup, so the routine sees exactly these.
        bot().moveFlags = flags;
        bot().area = bot().reachabilityArea = plan.areaAt(2, 2);
        bot().lastReachability = 1;
        // An arbitrary value that is neither 0 nor likely to be set by a routine: tests read 99 as
        // "still following" and 0 as "given up".
        bot().reachabilityTime = 99;
    }

    bot_move_outcome_t expectStep(TravelRoutine routine, const aas_reachability_t& reach, const Wanted& wanted) {
        const bot_move_outcome_t outcome = routine(bot(), reach);
        EXPECT_THAT(input().direction, IsNear(wanted.direction));
        EXPECT_NEAR(input().speed, wanted.speed, 0.1f);
        // After a jump, a single `placeBot` leaves the jumped-last-frame mark in the input. It is
        // no action of the routine under test.
        EXPECT_EQ(input().actionFlags & ~BOTACTION_JUMPED_LAST_FRAME, wanted.actions);
        EXPECT_EQ(outcome.flags, wanted.outcomeFlags);
        return outcome;
    }

    struct Case {
        const char* name;
        TravelRoutine* routine;
        Vec3 end;  // From `START`, as is the next.
        Vec3 origin;
        Wanted wanted;
        Vec3 velocity{};
        int32_t moveFlags = 0;
    };

    void expectCases(std::initializer_list<Case> cases) {
        for (const Case& each : cases) {
            SCOPED_TRACE(each.name);
            begin(each.origin, each.velocity, each.moveFlags);
            // The type can stay TT_WALK throughout, because the routine is called directly and not
            // chosen by type.
            expectStep(each.routine, reachTo(each.end, TT_WALK), each.wanted);
        }
    }

    // The "c" in column 5 of row 4 is the low cell that needs crouching.
    FloorPlan plan{{"......", "......", "......", "......", ".....c"}};
};

TEST_F(RoutinesTest, EachWayOnFootGivesItsInput) {
    // The end lies due north of `START` while the bots mostly stand west of it, so the direction
    // tells which of the two a routine is heading for.
    constexpr Vec3 ASIDE{0, 30, 0};
    // Swimming from 40 west and 30 above covers 50 units, hence {0.8, 0, -0.6}. A drop of 100
    // takes half a second at a gravity of 800, so 80 units need a speed of 160, and 900 would need
    // 1800, which is limited to 400. In the air, speed is 13 per unit of miss: the fall lands 30
    // east, 20 past an end at 10. An end at 20 is aimed at with a margin of 16, which leaves 6 to
    // go.
    expectCases({
        {"walk to the start", BotRouteWalk, ASIDE, {-50, 0, 0}, {EAST, 400}},
        {"walk on to the end", BotRouteWalk, {-5, 30, 0}, {-5, 0, 0}, {NORTH, 400}},
        {"walk slowly", BotRouteWalk, ASIDE, {-50, 0, 0}, {EAST, 200, WALK_KEY}, {}, MOVEFLAG_WALK},
        {"walk with no floor below", BotRouteWalk, ASIDE, {-50, 0, 70}, {EAST, 42}},
        {"walk in the air", BotRouteWalkAir, ASIDE, {0, 0, 50}, {NORTH, 90}},
        {"crouch", BotRouteCrouch, ASIDE, {}, {NORTH, 400, BOTACTION_CROUCH}},
        {"climb", BotRouteLadder, {0, 0, 50}, {}, {{}, 0, FORWARD_KEY, OUTCOME_MOVEMENT_VIEW}},
        {"teleporter ahead", BotRouteTeleport, {}, {-50, 0, 20}, {EAST, 400}},
        {"teleporter close", BotRouteTeleport, {}, {-20, 0, 0}, {EAST, 200}},
        {"teleported", BotRouteTeleport, {}, {-20, 0, 0}, {}, {}, MOVEFLAG_TELEPORTED},
        {"teleporter under water",
         BotRouteTeleport,
         {},
         {-40, 0, 30},
         {{0.8f, 0, -0.6f}, 400, 0, OUTCOME_SWIM_VIEW},
         {},
         MOVEFLAG_SWIMMING},
        {"swim", BotRouteSwim, ASIDE, {-40, 0, 30}, {{0.8f, 0, -0.6f}, 400, 0, OUTCOME_SWIM_VIEW}},

        {"far from a ledge", BotRouteWalkOffLedge, {80, 0, -100}, {-50, 0, 0}, {EAST, 400}},
        {"far from a sheer ledge", BotRouteWalkOffLedge, {5, 0, -100}, {-50, 0, 0}, {EAST, 344}},
        {"at a sheer ledge", BotRouteWalkOffLedge, {5, 0, -100}, {-40, 0, 0}, {EAST, 100}},
        {"at a ledge, to fall for half a second", BotRouteWalkOffLedge, {80, 0, -100}, {-40, 0, 0}, {EAST, 160}},
        {"at a ledge that is too low", BotRouteWalkOffLedge, {900, 0, -100}, {-40, 0, 0}, {EAST, 400}},
        {"falling, with a margin", BotRouteWalkOffLedgeAir, {20, 0, -100}, {}, {EAST, 13 * 6}, {75, 0, -50}},
        {"falling onto the end", BotRouteWalkOffLedgeAir, {10, 0, -100}, {}, {WEST, 13 * 20}, {75, 0, -50}},
        {"falling out of sight", BotRouteWalkOffLedgeAir, {20, 0, -50000}, {}, {20 * EAST, 400}},
    });

    // Only the area that the reachability leads to is low, so the bot walks upright at 25 units
    // from the start and crouches at 15.
    aas_reachability_t crawlway = reachTo(EAST, TT_WALK);
    crawlway.area = plan.areaAt(5, 4);
    begin({-25, 0, 0});
    expectStep(BotRouteWalk, crawlway, {EAST, 400});
    begin({-15, 0, 0});
    expectStep(BotRouteWalk, crawlway, {EAST, 400, BOTACTION_CROUCH});

    begin({});
    // The end is 30 north and 10 up, yet the view rises by 45 degrees, as if the height counted
    // three times. Negative pitch looks up.
    EXPECT_THAT(BotRouteLadder(bot(), reachTo({0, 30, 10}, TT_LADDER)).idealViewAngles, IsNear(Vec3{-45, 90, 0}));
}

TEST_F(RoutinesTest, EachJumpGivesItsInput) {
    constexpr Vec3 ACROSS{100, 0, 0};
    // The approach to a barrier slows by 6 per unit, from 360 at most: 10 units away gives 60, and
    // at 8 the bot jumps. A run-up begins 80 units behind the start and is approached at 5 per
    // unit, so 40 behind it gives 200 and 30 beside it 150. For the jump to the west that point
    // would lie outside the area, so the start itself is used, 20 away at 100. Airborne bots that
    // never jumped on purpose get no input.
    expectCases({
        {"far from a barrier", BotRouteBarrierJump, {5, 0, 30}, {-80, 0, 0}, {EAST, 360}},
        {"near a barrier", BotRouteBarrierJump, {5, 0, 30}, {-10, 0, 0}, {EAST, 60}},
        {"at a barrier", BotRouteBarrierJump, {5, 0, 30}, {-8, 0, 0}, {{}, 0, BOTACTION_JUMP}},
        {"rising at a barrier", BotRouteBarrierJumpAir, {5, 0, 30}, {-8, 0, 5}, {}, {0, 0, 260}},
        {"above a barrier", BotRouteBarrierJumpAir, {5, 0, 30}, {-8, 0, 35}, {13 * EAST, 400}, {0, 0, 100}},

        {"behind the run-up", BotRouteJump, ACROSS, {-120, 0, 0}, {EAST, 200}},
        {"beside the run-up", BotRouteJump, ACROSS, {-80, -30, 0}, {NORTH, 150}},
        {"running up", BotRouteJump, ACROSS, {-40, 0, 0}, {EAST, 400}},
        {"almost at the edge", BotRouteJump, ACROSS, {-28, 0, 0}, {EAST, 400, BOTACTION_DELAYED_JUMP}},
        {"at the edge", BotRouteJump, ACROSS, {-20, 0, 0}, {EAST, 400, BOTACTION_JUMP}},
        {"where the area allows no run-up", BotRouteJump, -ACROSS, {0, -20, 0}, {NORTH, 100}},
        {"in the air by accident", BotRouteJumpAir, ACROSS, {0, 0, 30}, {}},
        {"blown up by accident", BotRouteWeaponJumpAir, ACROSS, {0, 0, 30}, {}},

        {"to a pad", BotRouteJumpPad, ACROSS, {-20, 0, 10}, {20 * EAST, 400}},
        {"thrown too far", BotRouteJumpPadAir, {10, 0, -100}, {}, {WEST, 13 * 20}, {75, 0, -50}},
        {"thrown far too short", BotRouteJumpPadAir, {900, 0, -100}, {}, {EAST, 400}, {75, 0, -50}},
        {"thrown for ever", BotRouteJumpPadAir, ACROSS, {}, {EAST, 400}, {0, 0, 5000}},
    });

    const aas_reachability_t jump = reachTo(ACROSS, TT_JUMP);
    begin({-20, 0, 0});
    BotRouteJump(bot(), jump);
    // The jump above was recorded in the state, so the airborne routine now steers. The end is at
    // 100: the bot pushes on at 50, lets go at 110 and turns back at 130.
    for (const auto& [x, wanted] : {std::pair{50.0f, Wanted{EAST, 400}}, {110, {}}, {130, {WEST, 400}}}) {
        placeBot(START + Vec3{x, 0, 30});
        expectStep(BotRouteJumpAir, jump, wanted);
    }
}

TEST_F(RoutinesTest, AWeaponJumpWaitsUntilTheBotStandsAtTheStartAndLooksDown) {
    constexpr int32_t FLAGS = OUTCOME_VIEW_SET | OUTCOME_MOVEMENT_WEAPON;
    const aas_reachability_t jump = reachTo({-2, 60, 80}, TT_ROCKETJUMP);

    begin({-10, 0, 0}, {}, 0, {90, 0, 0});
    EXPECT_EQ(expectStep(BotRouteRocketJump, jump, {EAST, 50, 0, FLAGS}).weapon, 5);
    // Each view has one angle 6 degrees off, which is too much, while 4 degrees off in both passes
    // below, where a yaw of 356 counts as 4 below 0.
    for (const Vec3 view : {Vec3{84, 0, 0}, Vec3{90, 6, 0}}) {
        begin({-2, 0, 0}, {}, 0, view);
        expectStep(BotRouteRocketJump, jump, {EAST, 10, 0, FLAGS});
        // No jump may be recorded before the shot, or the airborne routine would start steering.
        EXPECT_EQ(bot().jumpReachability, 0);
    }

    // The weapon number is cut to a whole one, 12.
    api.BotLibSetVar("weapindex_bfg10k", "12.7");
    begin({-2, 0, 0}, {}, 0, {86, 356, 0});
    // The bot and the end share the same offset of -2 in x, so the way is due north. Jump and shot
    // have to fall in the same step.
    const auto outcome = expectStep(BotRouteBfgJump, jump, {NORTH, 400, BOTACTION_JUMP | BOTACTION_ATTACK, FLAGS});
    EXPECT_EQ(outcome.weapon, 12);
    EXPECT_EQ(input().weapon, 12);
    EXPECT_THAT(input().viewAngles, IsNear(Vec3{90, 90, 0}));

    placeBot(START + Vec3{-2, 50, 90});
    // The bot is 10 units short of the end, at 13 per unit.
    expectStep(BotRouteWeaponJumpAir, jump, {NORTH, 130});
}

TEST_F(RoutinesTest, AWaterJumpAimsAboveTheBankWithSomeVariety) {
    const aas_reachability_t bank = reachTo({30, 0, 20}, TT_WATERJUMP);
    begin({-30, 0, 0});
    expectStep(BotRouteWaterJump, bank, {{}, 0, FORWARD_KEY, OUTCOME_MOVEMENT_VIEW});

    std::vector<float> rises;
    for (int round = 0; round < 200; ++round) {
        begin({});
        const Vec3 aim =
            expectStep(BotRouteWaterJump, bank, {{}, 0, FORWARD_KEY | UP_KEY, OUTCOME_MOVEMENT_VIEW}).moveDirection;
        // The bank is 30 units ahead, so scaling x back to 30 gives the height aimed at. It is 15
        // above the bank's 20, give or take 40: from -5 to 75.
        rises.push_back(30 * aim.z / aim.x);
    }
    // Both ends of the range have to be nearly reached. With an even spread, one round misses the
    // lowest 10 of 80 units with a chance of 7 in 8, so 200 misses in a row practically do not
    // happen.
    EXPECT_THAT(std::ranges::min(rises), AllOf(Ge(-5.01f), Le(5)));
    EXPECT_THAT(std::ranges::max(rises), AllOf(Ge(65), Le(75.01f)));

    begin({});
    expectStep(BotRouteWaterJumpAir, bank, {});
    // The routine steers only above liquid, and not while the MOVEFLAG_WATERJUMP flag is set. The
    // bot's origin is at z = 1, so this slime is found only by looking more than 31 units down.
    host.pointContents = [](Vec3 point) { return point.z < -30 ? CFLAG_SLIME : 0; };
    begin({}, {}, MOVEFLAG_WATERJUMP);
    expectStep(BotRouteWaterJumpAir, bank, {});
    begin({});
    EXPECT_EQ(BotRouteWaterJumpAir(bot(), bank).flags, OUTCOME_MOVEMENT_VIEW);
    // The end is 30 ahead and 20 up, with 70 added to the height. A stray of 10 on each axis makes
    // a distance of at most 17.32.
    EXPECT_LT(Distance(input().direction, {30, 0, 90}), 17.4f);
}

TEST_F(RoutinesTest, AnElevatorIsAwaitedBoardedRiddenAndLeft) {
    const aas_reachability_t ride = reachTo({100, 0, 80}, TT_ELEVATOR);
    // The platform's middle is 50 east of `START`, so it reaches from 20 to 80.
    const auto raise = [&](float height) { placeMover(PLATFORM_ENTITY, MODEL, {START.x + 50, START.y, height}); };

    raise(80);
    begin({-20, 0, 0});
    EXPECT_EQ(expectStep(BotRouteElevator, ride, {EAST, 120, 0, OUTCOME_WAITING}).type, OUTCOME_TYPE_ELEVATOR_UP);
    // Half a unit from the start is close enough to stand still, but the bot still reports that it
    // waits.
    begin({-0.5f, 0, 0});
    expectStep(BotRouteElevator, ride, {{}, 0, 0, OUTCOME_WAITING});

    // With the platform down, a bot off to the side first goes to the start, 30 units at 6 each.
    // From 5 behind the start it makes for the platform's middle, 55 units away, hence 330. Once
    // aboard it takes 4 per unit, and within 5 units it rests.
    raise(0);
    begin({0, -30, 0});
    expectStep(BotRouteElevator, ride, {NORTH, 180});
    begin({-5, 0, 0});
    expectStep(BotRouteElevator, ride, {EAST, 330});
    begin({30, 0, 0});
    expectStep(BotRouteElevator, ride, {EAST, 80});
    begin({45, 0, 0});
    expectStep(BotRouteElevator, ride, {});

    raise(60);
    begin({50, 0, 60});
    expectStep(BotRouteElevator, ride, {EAST, 400});
    EXPECT_EQ(bot().reachabilityTime, 99);
    // The bot is 50 past the end. It is sent back, and the zero time gives the reachability up.
    begin({150, 0, 80});
    expectStep(BotRouteElevator, ride, {50 * WEST, 300});
    EXPECT_EQ(bot().reachabilityTime, 0);

    // In the air the bot heads for the nearer of two points, the platform's middle at the bottom
    // or the reachability's end at the top.
    begin({20, 0, 30});
    expectStep(BotRouteElevatorAir, ride, {Normalized({1, 0, -1}), 300});
    begin({70, 0, 50});
    expectStep(BotRouteElevatorAir, ride, {Normalized({1, 0, 1}), 300});
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(RoutinesTest, ABobbingPlatformIsTakenFromOneEndToTheOther) {
    const auto bobbing = [&](int32_t spawnFlags, int from, int to) {
        aas_reachability_t ride = reachTo({250, 0, 0}, TT_FUNCBOB);
        // The spawn flags sit above the model number and choose the axis: 1 is x, 2 is y and 0 is
        // z.
        ride.face |= spawnFlags << 16;
        // The two positions share one integer, 16 bits each. Without the mask, the sign bits of a
        // negative `to` such as -300 would overwrite `from`.
        ride.edge = from * 0x10000 | (to & 0xFFFF);
        return ride;
    };
    const aas_reachability_t ride = bobbing(1, 350, 500);
    const auto slide = [&](float x) { placeMover(PLATFORM_ENTITY, MODEL, {x, START.y, 0}); };

    begin({-20, 0, 0});
    EXPECT_EQ(BotFuncBobStartEnd(ride).current, Vec3{});
    EXPECT_EQ(host.takeOutput(), "BotFuncBobStartEnd: no entity with model 7\n");
    EXPECT_FALSE(BotMoverIsDown(ride));
    EXPECT_EQ(host.takeOutput(), "no entity with model 7\n");

    // The platform runs from x = 350 to 500. At 370 it is too far from its beginning to board, at
    // 360 it is near enough.
    slide(370);
    EXPECT_EQ(expectStep(BotRouteFuncBob, ride, {EAST, 120, 0, OUTCOME_WAITING}).type, OUTCOME_TYPE_FUNCBOB_WAIT);
    slide(360);
    begin({-10, 0, 0});
    expectStep(BotRouteFuncBob, ride, {EAST, 360});
    slide(470);
    // The bot stands at x = 490, which is 20 past the platform's middle. With the platform at 470
    // it goes back to the middle; at 480 it gets off.
    begin({191, 0, 0});
    expectStep(BotRouteFuncBob, ride, {WEST, 80});
    expectStep(BotRouteFuncBobAir, ride, {WEST, 80});
    slide(480);
    expectStep(BotRouteFuncBob, ride, {EAST, 400});
    slide(490);
    // The end is at x = 549, so 59 units remain at 6 each.
    expectStep(BotRouteFuncBobAir, ride, {EAST, 354});

    // Only the axis of travel is filled in. The others keep the middle of the model's box, {0, 0,
    // -32}, although the platform itself is at x = 490.
    const BobbingPositions alongY = BotFuncBobStartEnd(bobbing(2, -20, -300));
    EXPECT_THAT((std::array{alongY.start, alongY.end, alongY.current}),
                ElementsAre(Vec3{0, -20, -32}, Vec3{0, -300, -32}, Vec3{0, 250, -32}));
    EXPECT_EQ(BotFuncBobStartEnd(bobbing(0, 5, -9)).end, (Vec3{0, 0, -9}));
}

class GrappleTest : public RoutinesTest {
protected:
    static constexpr int32_t AIMING = OUTCOME_MOVEMENT_VIEW | OUTCOME_MOVEMENT_WEAPON;
    static constexpr Vec3 AIM{-45, 0, 0};

    /// One step on the rope, with the target this far away.
    void hang(float distance, int32_t flags = MOVEFLAG_GRAPPLEPULL) {
        // The bot hangs 176 units below the target, so the distance given is only the level one,
        // and that is what the routine goes by.
        placeBot(START + Vec3{200 - distance, 0, 50}, {}, flags);
        BotRouteGrapple(bot(), reach);
    }

    bool holdsOn() const { return bot().has(MOVEFLAG_ACTIVEGRAPPLE); }

    void fire() {
        begin({}, {}, 0, AIM);
        BotRouteGrapple(bot(), reach);
        ASSERT_TRUE(holdsOn());
    }

    // The eyes are 26 above the origin, which leaves 200 up and 200 ahead: the 45 degrees of
    // `AIM`.
    const aas_reachability_t reach = reachTo({200, 0, 226}, TT_GRAPPLEHOOK);
};

TEST_F(GrappleTest, ItIsFiredFromTheStartWithAClearAim) {
    begin({-30, 0, 0}, {}, 0, AIM);
    EXPECT_EQ(expectStep(BotRouteGrapple, reach, {EAST, 120, 0, AIMING}).weapon, 10);
    // Three degrees off is not good enough: the bot only turns and does not fire.
    begin({}, {}, 0, {-42, 0, 0});
    EXPECT_THAT(expectStep(BotRouteGrapple, reach, {{}, 0, 0, AIMING}).idealViewAngles, IsNear(AIM));
    EXPECT_EQ(bot().reachabilityTime, 99);
    begin({-150, 0, 0});
    expectStep(BotRouteGrapple, reach, {EAST, 400, 0, AIMING});
    EXPECT_EQ(bot().reachabilityTime, 0) << "it has left the area";

    begin({}, {}, 0, AIM);
    expectStep(BotRouteGrapple, reach, {{}, 0, BOTACTION_ATTACK, AIMING});

    // A wall now stands between the bot and the target, so the hook would not get there. The bot
    // must report a failure and not fire.
    solids[ENTITY_WORLD] = {START + Vec3{100, -50, 0}, START + Vec3{110, 50, 500}};
    begin({}, {}, 0, AIM);
    EXPECT_TRUE(expectStep(BotRouteGrapple, reach, {{}, 0, 0, AIMING}).failure);
    EXPECT_FALSE(holdsOn());
}

TEST_F(GrappleTest, ItIsHeldWhileItFliesOrPullsAndNoLonger) {
    fire();
    const bot_entity_update_t hook{.type = 3, .traits = {.weapon = 10}};
    // No distance is gained here, but a hook in flight, seen as an entity with the grapple's
    // weapon number, keeps the grapple held.
    for (int step = 0; step < 10; ++step) {
        runFrame();
        api.BotUpdateEntity(80, &hook);
        hang(200, 0);
    }
    for (const float distance : {150, 100, 47, 40}) {
        runFrame(1);
        hang(distance);
        EXPECT_EQ(input().actionFlags, BOTACTION_ATTACK);
    }
    // Below 40 units the bot has arrived: it lets go and gives the reachability up.
    hang(39.5f);
    EXPECT_EQ(input().actionFlags, 0);
    EXPECT_FALSE(holdsOn());
    EXPECT_TRUE(bot().has(MOVEFLAG_GRAPPLERESET));
    EXPECT_EQ(bot().reachabilityTime, 0);

    // With no flag and no new sight of the hook, the hook is lost. With the pull flag, one unit
    // per step is too little progress. Both are endured for 0.375 seconds but not for one more
    // frame.
    for (const int32_t flags : {0, MOVEFLAG_GRAPPLEPULL}) {
        fire();
        hang(150, flags);
        runFrame(0.375f);
        hang(149, flags);
        EXPECT_TRUE(holdsOn());
        runFrame();
        hang(148, flags);
        EXPECT_FALSE(holdsOn()) << "lost, or stuck";
    }
    EXPECT_THAT(host.commands, ElementsAre());
}

TEST_F(GrappleTest, AnOffhandOneIsWorkedByCommands) {
    api.BotLibSetVar("offhandgrapple", "1");
    api.BotLibSetVar("cmd_grappleoff", "unhook");
    begin({}, {}, 0, AIM);
    EXPECT_EQ(expectStep(BotRouteGrapple, reach, {{}, 0, 0, OUTCOME_MOVEMENT_VIEW}).weapon, 0);
    hang(100);
    EXPECT_EQ(input().actionFlags, 0);

    // The reachability that the state names is a walk.
    BotGrappleRelease(bot());
    // A second release sends nothing, so there is a single "unhook" below.
    BotGrappleRelease(bot());
    EXPECT_FALSE(holdsOn());
    EXPECT_THAT(host.commands, ElementsAre(Pair(CLIENT, "grappleon"), Pair(CLIENT, "unhook")));
}

TEST_F(RoutinesTest, TheTypeChoosesTheRoutineWhateverItsTeam) {
    aas_reachability_t reach = reachTo(NORTH, TT_CROUCH);
    reach.travelType |= TT_NOTTEAM1;
    bot_move_outcome_t outcome{};
    begin({});
    BotRunAirborneRoutine(bot(), reach, outcome);
    EXPECT_EQ(input().speed, 0);
    BotRunTravelRoutine(bot(), reach, outcome);
    EXPECT_EQ(input().actionFlags, BOTACTION_CROUCH);
    EXPECT_EQ(outcome.travelType, TT_CROUCH | TT_NOTTEAM1);
    EXPECT_EQ(BotReachTimeout(reach), 5);

    reach.travelType = TT_15 | TT_NOTTEAM1;
    BotRunTravelRoutine(bot(), reach, outcome);
    BotRunAirborneRoutine(bot(), reach, outcome);
    EXPECT_EQ(BotReachTimeout(reach), 8);
    // The unknown type left the direction of the crouch before it untouched.
    EXPECT_EQ(outcome.moveDirection, NORTH);
    // 16777231 is 15 plus the team flag 0x1000000: the timeout reports the type as stored, the
    // routines without the flag.
    EXPECT_THAT(host.takeOutput(), testing::ContainsRegex("^Fatal: travel type 15 .*\nFatal: .last. travel type 15 .*\n"
                                                          "Error: travel type 16777231 "));
}

TEST_F(RoutinesTest, EachTypeIsFollowedForItsOwnTime) {
    const std::pair<travelType_t, float> timeouts[] = {
        {TT_WALK, 5},    {TT_CROUCH, 5},      {TT_BARRIERJUMP, 5}, {TT_JUMP, 5},     {TT_WALKOFFLEDGE, 5},
        {TT_SWIM, 5},    {TT_WATERJUMP, 5},   {TT_TELEPORT, 5},    {TT_LADDER, 6},   {TT_ROCKETJUMP, 6},
        {TT_BFGJUMP, 6}, {TT_GRAPPLEHOOK, 8}, {TT_ELEVATOR, 10},   {TT_JUMPPAD, 10}, {TT_FUNCBOB, 10},
    };
    for (const auto& [type, seconds] : timeouts) EXPECT_EQ(BotReachTimeout(reachTo({}, type)), seconds) << type;
    // An unknown type would have printed an error, so silence shows that the listed ones are
    // known.
    EXPECT_EQ(host.takeOutput(), "");
}

TEST(Steering, AnglesAndCrossings) {
    EXPECT_EQ(BotAngleDiff(10, 350), 20);
    // The difference is -370, and one full turn brings it back to -10.
    EXPECT_EQ(BotAngleDiff(-270, 100), -10);
    // Height is ignored, and the lines extend past their points: the first one reaches y = 3.5 at
    // x = 7, which is returned as 3. Parallel lines give no point.
    EXPECT_EQ(BotLineIntersection2D({0, 0, 9}, {2, 1, 9}, {7, -5, 0}, {7, 20, 0}), (Vec3{7, 3, 0}));
    EXPECT_EQ(BotLineIntersection2D({0, 0, 0}, {2, 1, 0}, {0, 5, 0}, {4, 7, 0}), std::nullopt);
}

}  // namespace
