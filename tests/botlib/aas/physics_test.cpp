/*
 * Runs the movement prediction, the probes for ground, ladders and water, and the jump formulas on
 * test maps, and compares them with sums worked out by hand. A query holds a start, a command and
 * the events that may stop the run; the fixture's helpers build it and pass it to the library, and
 * the test reads back where, when and why the run ended. The course is loaded before each test,
 * and a test that needs another map or new settings loads again.
 */
#include <gmock/gmock.h>

#include "base/upright.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/debug/draw.h"
#include "botlib/aas/physics/footing.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/probes.h"
#include "botlib/fixtures/map_test.h"

namespace {

/// The height of an origin on the lanes' floor, and where a prediction holds it.
constexpr float FLOOR = 24;
constexpr float RESTING = FLOOR + 0.25f;

/// In the hall, which is level for thousands of units along +y.
constexpr Vec3 HALL{-192, 0, FLOOR};

class PhysicsTest : public BotMapTest {
protected:
    PhysicsTest() { load("course"); }

    static Vec3 InLane(std::string_view lane, float x, float z = FLOOR) {
        return {x, BotMap::Place(std::string(lane) + "_start").y, z};
    }

    // Starts from a flight without speed and turns it into a walk by marking it as on the ground.
    // The command lasts as long as the run, so no frame coasts.
    static MovementQuery Walk(Vec3 origin, Vec3 command, int frames, int32_t stopEvents = 0) {
        MovementQuery query = AAS_Flight(origin, {}, stopEvents);
        query.onGround = true;
        query.commandMove = command;
        query.commandFrames = query.maxFrames = frames;
        return query;
    }

    aas_move_prediction_t predict(const MovementQuery& query) {
        aas_move_prediction_t prediction;
        EXPECT_TRUE(api.AAS_ForecastMovement(prediction, query));
        return prediction;
    }
};

TEST_F(PhysicsTest, AFallFollowsTheSumOfItsFrames) {
    const Vec3 start = InLane("step", 64, 340);
    // The last two times cannot be used as they are, and the prediction falls back to 0.1 s for
    // them.
    for (const float frameTime : {0.1f, 0.05f, 0.0f, -1.0f}) {
        for (const int frames : {0, 1, 7}) {
            MovementQuery query = AAS_Flight(start, {100, 0, 0}, 0);
            query.frameTime = frameTime;
            query.maxFrames = frames;
            const aas_move_prediction_t fall = predict(query);

            // Each frame adds 80 units a second, however long it is.
            const float step = frameTime > 0 ? frameTime : 0.1f;
            const auto n = static_cast<float>(frames);
            // The speed after frame k is -80k, so n frames drop 80 * step * n * (n + 1) / 2. Seven
            // frames of 0.1 s make 224 units, which from 340 still ends above the floor. The start
            // is lifted by 0.25 even when no frame is run.
            EXPECT_TRUE(IsNear(fall.endPoint, start + Vec3{100 * step * n, 0, 0.25f - 80 * step * n * (n + 1) / 2}));
            EXPECT_TRUE(IsNear(fall.velocity, {100, 0, -80 * n}));
            EXPECT_EQ(fall.endArea, AAS_PointAreaNum(fall.endPoint));
            EXPECT_EQ(fall.stopEvent, 0);
            EXPECT_EQ(fall.frames, frames);
            EXPECT_FLOAT_EQ(fall.time, step * n);
        }
    }
}

TEST_F(PhysicsTest, FrictionAndCommandsSetTheSpeed) {
    const Vec3 water = InLane("pool", 300, -40);
    // On the ground a frame leaves 40 % of the speed, so 1000 becomes 400 and then 160. The loss
    // is at least 60, which takes 90 to 30 and stops 50 at 0. A command of 400 is held to 320 on
    // foot and to 100 crouched; in the air it adds 32 a frame, so one frame gives 32 and three
    // give 96.
    const struct {
        const char* name;
        Vec3 origin;
        bool onGround;
        float speed;
        Vec3 command;
        int frames;
        float expected;
    } cases[] = {
        {"friction takes 60 %", HALL, true, 1000, {}, 2, 160},
        {"and at least 60 units", HALL, true, 90, {}, 1, 30},
        {"but never turns round", HALL, true, 50, {}, 1, 0},
        {"running", HALL, true, 0, {0, 400, 0}, 3, 320},
        {"strolling", HALL, true, 0, {0, 150, 0}, 3, 150},
        {"crouching", HALL, true, 0, {0, 400, -400}, 3, 100},
        {"taking off", HALL, true, 0, {0, 400, 400}, 1, 32},
        {"in the air", Raised(HALL, 120), false, 0, {0, 400, -400}, 3, 96},
        {"swimming", water, false, 0, {0, 400, 0}, 1, 60},
        {"gliding in water", water, false, 200, {}, 1, 180},
    };
    for (const auto& each : cases) {
        MovementQuery query = Walk(each.origin, each.command, each.frames);
        query.onGround = each.onGround;
        query.velocity.y = each.speed;
        EXPECT_NEAR(predict(query).velocity.y, each.expected, 0.01f) << each.name;
    }
}

TEST_F(PhysicsTest, OnlyATakeOffIsSparedTheFirstFriction) {
    MovementQuery query = Walk(HALL, {0, 0, 270}, 1);
    query.velocity.y = 300;
    // Friction acts before the jump leaves the ground, and 300 * 0.4 = 120. With takingOff the run
    // keeps its 300, while the upward speed is the same.
    EXPECT_TRUE(IsNear(predict(query).velocity, {0, 120, 240}));
    EXPECT_TRUE(IsNear(PredictMovement(query, {.takingOff = true})->velocity, {0, 300, 240}));

    // The rises are 24, 16, 8, 0 and so on down, and the ground is felt from 10 units up.
    query.maxFrames = 3;
    EXPECT_NEAR(predict(query).endPoint.z, RESTING + 48, 0.01f);
    query.maxFrames = 30;
    query.stopEvents = MOVESTOP_HIT_GROUND;
    // After six frames the player is 24 up, as 24 + 16 + 8 + 0 - 8 - 16 = 24, and the seventh
    // meets the floor. The count holds the frames completed before the event.
    EXPECT_EQ(predict(query).frames, 6);
}

TEST_F(PhysicsTest, ARunnerClimbsAStepButNoBarrierAndDucksOnlyWhenTold) {
    const auto run = [&](std::string_view lane, float up) { return predict(Walk(InLane(lane, 260), {400, 0, up}, 8)); };
    EXPECT_NEAR(run("step", 0).endPoint.z, RESTING + 16, 0.2f);
    EXPECT_GT(run("step", 0).endPoint.x, 450);
    for (const char* lane : {"barrier", "crawlway"}) {
        EXPECT_TRUE(IsNear(run(lane, 0).endPoint, InLane(lane, 304.75f, RESTING), 0.2f)) << lane;
    }

    const aas_move_prediction_t crawl = run("crawlway", -400);
    EXPECT_GT(crawl.endPoint.x, 330);
    EXPECT_EQ(crawl.presenceType, PRESENCETYPE_CROUCH);

    // Asks a player under the low ceiling to stand up. After two frames he still has to crouch;
    // after eight he has left the crawlway and is upright again.
    MovementQuery released = Walk(crawl.endPoint, {400, 0, 0}, 2);
    released.presenceType = PRESENCETYPE_CROUCH;
    EXPECT_EQ(predict(released).presenceType, PRESENCETYPE_CROUCH);
    released.commandFrames = released.maxFrames = 8;
    EXPECT_EQ(predict(released).presenceType, PRESENCETYPE_NORMAL);
}

TEST_F(PhysicsTest, AStepTraceThatHitsNothingIsNoFloorWhateverPlaneZeroIs) {
    const MovementQuery run = Walk(InLane("step", 260), {400, 0, 0}, 8);
    const Vec3 expected = predict(run).endPoint;
    // A trace without a hit leaves plane number 0 behind. With an upward normal there, code that
    // reads the plane without asking for a hit would take thin air for a floor.
    aasworld.planes[0].normal = UP;  // No node of the course uses it.
    EXPECT_EQ(predict(run).endPoint, expected);
}

TEST_F(PhysicsTest, EachEventStopsTheRunWhereItHappens) {
    // The x ranges allow for the frame in which an event is noticed. At 320 units a second a frame
    // covers 32, so the first row goes from 64 to 96. A gap is seen before the edge is left, hence
    // a range that starts 32 earlier. Pads, teleporters and portals stop the run at the contact
    // itself, so their ranges are only 0.2 wide.
    const struct {
        const char* lane;
        float from;
        int32_t event;
        float minX;
        float maxX;
    } cases[] = {
        {"step", 64, MOVESTOP_HIT_GROUND, 96, 100},
        {"ledge", 200, MOVESTOP_LEAVE_GROUND, 335, 400},
        {"ledge", 200, MOVESTOP_GAP, 303, 368},
        {"pool", 200, MOVESTOP_ENTER_WATER, 328, 368},
        {"pad", 64, MOVESTOP_TOUCH_JUMPPAD, 208.9f, 209.1f},
        {"teleporter", 64, MOVESTOP_TOUCH_TELEPORTER, 240.9f, 241.1f},
        {"step", -192, MOVESTOP_TOUCH_CLUSTER_PORTAL, -79.1f, -78.9f},
        {"step", 64, MOVESTOP_ENTER_AREA, 304, 306},
        {"ledge", 200, MOVESTOP_LAND_IN_AREA, 400, 600},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.event);
        MovementQuery query = Walk(InLane(each.lane, each.from), {400, 0, 0}, 30, each.event);
        // The height picks the area at x = 480: 50 lies above the raised floor behind the step,
        // and -60 in the drop beyond the ledge.
        query.stopArea = AAS_PointAreaNum(InLane(each.lane, 480, each.event == MOVESTOP_ENTER_AREA ? 50 : -60));
        const aas_move_prediction_t stop = predict(query);
        EXPECT_EQ(stop.stopEvent, each.event);
        EXPECT_THAT(stop.endPoint.x, testing::AllOf(testing::Ge(each.minX), testing::Le(each.maxX)));
        EXPECT_EQ(stop.endContents & CFLAG_WATER, each.event == MOVESTOP_ENTER_WATER ? CFLAG_WATER : 0);
    }

    EXPECT_EQ(predict(Walk(InLane("pool", 200), {400, 0, 0}, 5, MOVESTOP_GAP)).stopEvent, 0) << "water is no gap";
    const MovementQuery launch = AAS_Flight(InLane("pad", 256), {0, 0, 400}, MOVESTOP_TOUCH_JUMPPAD);
    EXPECT_GT(predict(launch).frames, 5) << "a flight leaves the pad that it starts on";
}

TEST_F(PhysicsTest, ALandingHurtsBeyondASpeedOf632) {
    const auto land = [&](float speed) {
        // Gravity adds 80 in the first frame, so the flight starts that much slower and meets the
        // floor, 20 below, at the speed given: 635 starts at -555.
        return predict(AAS_Flight(Raised(HALL, 20), {0, 0, 80 - speed}, MOVESTOP_HARD_LANDING)).stopEvent;
    };
    EXPECT_EQ(land(630), 0);
    EXPECT_EQ(land(635), MOVESTOP_HARD_LANDING);

    load("annex");
    const aas_move_prediction_t burnt = predict(Walk(InLane("lava", 200), {400, 0, 0}, 30, MOVESTOPS_SPLASH_OR_HARM));
    EXPECT_EQ(burnt.stopEvent, MOVESTOP_ENTER_LAVA);
}

TEST_F(PhysicsTest, ABoxIsHitByThePlayersOwnBox) {
    const Vec3 start = InLane("step", 64, 300);
    const MovementQuery flight = AAS_Flight(start, {300, 0, 160}, 0);
    const Bounds item = Bounds_Shifted({Splat(-10), Splat(10)}, start + Vec3{100, 0, 0});

    const auto hit = AAS_PredictBoxHit(flight, item);
    EXPECT_EQ(hit->stopEvent, MOVESTOP_HIT_BOX);
    // The player's half width of 15 and the item's 10 make them touch 25 before the item's centre,
    // at 75. At 30 units a frame that is two whole frames and half of the third.
    EXPECT_EQ(hit->frames, 2);
    EXPECT_NEAR(hit->trace.fraction, 0.5f, 0.001f);
    // The height is 0.25 from the start, 8 from the first frame, 0 from the second and half of -8
    // from the third.
    EXPECT_TRUE(IsNear(hit->endPoint, start + Vec3{75, 0, 4.25f}));
    // A shift of 26 is just more than the two half widths together.
    EXPECT_EQ(AAS_PredictBoxHit(flight, Bounds_Shifted(item, {0, 26, 0}))->stopEvent, 0);
}

TEST_F(PhysicsTest, AWedgedPlayerGetsNoPredictionAndNoRunUp) {
    const Vec3 inWall = InLane("ladder", 500, 100);
    aas_move_prediction_t prediction{.frames = 7};
    EXPECT_FALSE(api.AAS_ForecastMovement(prediction, Walk(inWall, {400, 0, 0}, 3)));
    // A refused query clears the record, so the 7 put there must be gone.
    EXPECT_EQ(prediction.frames, 0);
    EXPECT_EQ(AAS_JumpRunUpStart({.start = inWall, .end = inWall + Vec3{100, 0, 0}}), Raised(inWall, 1));

    // One frame at 320 units a second, and one at 40 % of it.
    const Vec3 runUp = AAS_JumpRunUpStart({.start = InLane("pit", 335), .end = InLane("pit", 433)});
    EXPECT_NEAR(runUp.x, 335 - 44.8f, 6);

    api.BotLibTeardown();
    EXPECT_FALSE(api.AAS_ForecastMovement(prediction, Walk(HALL, {400, 0, 0}, 3))) << "without a map";
}

TEST_F(PhysicsTest, TellsWhatHoldsThePlayerUp) {
    // The probe finds a floor up to about 10 units down, so 9 is near enough and 11 is not. In the
    // crawlway only the crouching box fits, and a box that is stuck does not count as standing.
    EXPECT_TRUE(AAS_StandsOnGround(Raised(HALL, 9), PRESENCETYPE_NORMAL, -1));
    EXPECT_FALSE(AAS_StandsOnGround(Raised(HALL, 11), PRESENCETYPE_NORMAL, -1));
    EXPECT_TRUE(AAS_StandsOnGround(InLane("crawlway", 380, 25), PRESENCETYPE_CROUCH, -1));
    EXPECT_FALSE(AAS_StandsOnGround(InLane("crawlway", 380, 25), PRESENCETYPE_NORMAL, -1));

    EXPECT_TRUE(AAS_TouchingLadderFace(InLane("ladder", 303, 100)));
    EXPECT_TRUE(AAS_TouchingLadderFace(InLane("ladder", 305.5f, 100))) << "just inside the wall";
    EXPECT_FALSE(AAS_TouchingLadderFace(InLane("ladder", 301, 100)));
    EXPECT_FALSE(AAS_TouchingLadderFace(InLane("ladder", 303, 250)));
    EXPECT_FALSE(AAS_TouchingLadderFace(InLane("lift", 303, 100)));

    EXPECT_TRUE(api.AAS_IsSwimming(InLane("pool", 300, -7)));
    EXPECT_FALSE(api.AAS_IsSwimming(InLane("pool", 300, -5)));

    const Bounds item{Splat(-15), Splat(15)};
    Vec3 origin = Raised(HALL, 50);
    EXPECT_TRUE(AAS_LowerToGround(origin, item));
    // An item of half size 15 rests with its origin 15 above the floor. If it starts in solid, as
    // in the next case, its origin is left alone.
    EXPECT_NEAR(origin.z, 15, 0.2f);
    origin = InLane("ladder", 500, 100);
    EXPECT_FALSE(AAS_LowerToGround(origin, item));
    EXPECT_EQ(origin.z, 100);
}

TEST_F(PhysicsTest, JumpsFollowTheirFormulasWithTheSettingsOfTheLastLoad) {
    // A jump of 270 against a gravity of 800 is back at its height after 2 * 270 / 800 = 0.675 s,
    // so 135 units need a speed of 200. In the same time 217 units would need 321, over the limit
    // of 320. The top is at 270 * 270 / 1600 = 45.56, just short of the 46 tried below.
    EXPECT_NEAR(AAS_SpeedForJumpArc(270, {}, {0, 135, 0}).value_or(0), 200, 0.01f);
    EXPECT_NEAR(AAS_SpeedForJumpArc(0, {0, 0, 100}, {60, 80, 0}).value_or(0), 200, 0.01f);
    EXPECT_FALSE(AAS_SpeedForJumpArc(270, {}, {10, 0, 46})) << "too high";
    EXPECT_FALSE(AAS_SpeedForJumpArc(270, {}, {217, 0, 0})) << "too far";
    EXPECT_FALSE(AAS_SpeedForJumpArc(0, {}, {})) << "no time";
    EXPECT_NEAR(AAS_MaxJumpDistance(), 894.8f, 0.1f);
    EXPECT_NEAR(AAS_FallImpact(-250), 40, 0.001f);

    // The blast is 8 to the side of the player and 24 below.
    EXPECT_NEAR(AAS_RocketJumpUpSpeed(HALL), 270 + 8 * 24 / std::hypot(8, 24) * (120 - std::hypot(8, 28) / 2) / 2, 0.5);
    EXPECT_EQ(AAS_BfgJumpUpSpeed(InLane("step", 64, 340)), 270) << "too far from the floor to feel it";
    EXPECT_EQ(AAS_AnglesToMoveDir({0, -2, 0}), -UP);
    EXPECT_TRUE(IsNear(AAS_AnglesToMoveDir({0, 90, 0}), {0, 1, 0}));

    api.BotLibSetVar("phys_gravity", "400");
    // A setting changed after the load does nothing until the next one. Then half the gravity
    // gives twice the height.
    EXPECT_FLOAT_EQ(AAS_MaxJumpHeight(), 45.5625f);
    reload();
    EXPECT_FLOAT_EQ(AAS_MaxJumpHeight(), 91.125f);
}

TEST_F(PhysicsTest, DrawsAJumpAsAChainOfLines) {
    AAS_DebugMovePrediction(-1, HALL, {0, 1, 5});
    ASSERT_GE(host.drawings.size(), 7u);
    Vec3 pen = Raised(HALL, 0.25f);
    for (const auto& [number, line] : host.drawings) {
        EXPECT_EQ(line.points.front(), pen);
        pen = line.points.back();
    }
    EXPECT_NEAR(pen.y, 3.2f * 28, 4);
}

TEST_F(PhysicsTest, EachVisualisedPredictionDrawsInPlaceOfTheLinesBefore) {
    // Draws 1024 lines of colour 2 first. The loop below accepts nothing but colour 1 and an
    // unbroken chain, so a line left over from here or from the pass before would fail it.
    for (int i = 0; i < 1024; ++i) AAS_DrawDebugLine({}, Splat(1), 2);
    MovementQuery run = Walk(HALL, {0, 400, 0}, 13);
    run.visualize = true;
    for (int i = 0; i < 3; ++i) {
        const aas_move_prediction_t prediction = predict(run);
        ASSERT_GE(host.drawings.size(), 13u);
        Vec3 pen = Raised(HALL, 0.25f);
        for (const auto& [number, line] : host.drawings) {
            EXPECT_EQ(line.color, 1);
            EXPECT_EQ(line.points.front(), pen);
            pen = line.points.back();
        }
        EXPECT_EQ(pen, prediction.endPoint);
    }
}

}  // namespace
