// Traces against brushes, boxes and capsules.
#include <numbers>

#include "base/checksum.h"
#include "collision/collision_test.h"
#include "collision/map/records.h"

namespace {

// Sweeps rays, boxes and capsules through brushes and compares where they stop with results worked
// out by hand, with a slow search over the brushes, and with a checksum. The constructor loads the
// map for the hand-worked cases; the random cases load another over it. RandomMove supplies the
// moves both to the slow search, where BruteForce asks TimeInside about one brush after another,
// and to DigestOfTraces. The digest depends on the exact sequence of dice rolls, so a change to
// RandomMove changes the expected number too.
class TraceTest : public CollisionTest {
protected:
    TraceTest() { LoadTestMap("shapes"); }
};

// The radius is 16, so the centres of the end spheres lie 32 - 16 = 16 above and below the middle.
// Many numbers below build on this.
constexpr Bounds CAPSULE{{-16, -16, -32}, {16, 16, 32}};
constexpr cmHandle_t SLAB = 1;  // 200 x 20 x 100 about its origin.

TEST_F(TraceTest, AWallStopsEveryShapeAnEighthShort) {
    for (const bool capsule : {false, true}) {
        const traceResult_t hit = TraceWorld({0, 0, 0}, {160, 32, 0}, PLAYER_BOX, capsule);
        // The wall's face is at x = 100 and the box reaches 15 ahead, so it stops at 100 - 15 -
        // 0.125 = 84.875. The move rises 32 in y over 160 in x, hence a fifth of that in y.
        // Against an upright face a capsule behaves the same.
        EXPECT_FLOAT_EQ(hit.moveFraction, 84.875f / 160);
        EXPECT_THAT(hit.endPos, IsAt(84.875f, 84.875f / 5, 0));
        EXPECT_EQ(hit.hitPlane.normal, (Vec3{-1, 0, 0}));
        // This is the brush's own plane, not moved out by the box: the normal points to -x, so the
        // distance of x = 100 is negative. The same sign sets the lowest of the sign bits.
        EXPECT_EQ(hit.hitPlane.distance, -100);
        EXPECT_EQ(hit.hitPlane.axisType, PLANE_NON_AXIAL);
        EXPECT_EQ(hit.hitPlane.signBits, 1);
        EXPECT_EQ(hit.hitSurfaceFlags, SFLAG_SLICK);
        EXPECT_EQ(hit.hitContents, CFLAG_SOLID);
    }
    // The box reaches 24 below its origin and 32 above it, so it rests at 100 + 24.125 on the top
    // and at -(100 + 32.125) beneath.
    EXPECT_THAT(TraceWorld({150, 0, 300}, {150, 0, 0}, PLAYER_BOX).endPos, IsAt(150, 0, 124.125f));
    EXPECT_THAT(TraceWorld({150, 0, -300}, {150, 0, 0}, PLAYER_BOX).endPos, IsAt(150, 0, -132.125f));
    // The side of the box is at 99.9, closer than an eighth but not inside. A move along the wall
    // must not catch on it.
    EXPECT_EQ(TraceWorld({84.9f, -50, 0}, {84.9f, 50, 0}, PLAYER_BOX).moveFraction, 1) << "sliding along it";
}

TEST_F(TraceTest, ARampMeetsARayABoxCornerAndACapsuleSphere) {
    // Its plane is -0.6 x + 0.8 z = -600, which at x = 1200 is 150 high.
    const auto restingHeight = [](const Bounds& box, bool capsule) {
        return TraceWorld({1200, 0, 500}, {1200, 0, 0}, box, capsule).endPos.z;
    };
    // The eighth is measured along the plane's normal, so straight up it is 0.125 / 0.8.
    EXPECT_NEAR(restingHeight(RAY, false), 150 + 0.125 / 0.8, 1e-3);
    // The box touches with a lower edge, 16 to the side, which lifts it by 16 * 0.6 / 0.8 = 12 on
    // top of its half height of 32.
    EXPECT_NEAR(restingHeight(CAPSULE, false), 150 + 16 * 0.75 + 32 + 0.125 / 0.8, 1e-3);
    // The lower sphere's centre is 16 below the origin and has to stay 16.125 from the plane,
    // which is 16.125 / 0.8 straight up. That puts the capsule lower than the box.
    EXPECT_NEAR(restingHeight(CAPSULE, true), 150 + 16 + 16.125 / 0.8, 1e-3);
    EXPECT_THAT(TraceWorld({1200, 0, 500}, {1200, 0, 0}).hitPlane.normal, IsAt(-0.6f, 0, 0.8f));
}

TEST_F(TraceTest, StartingInSolid) {
    const auto outcome = [](Vec3 start, Vec3 end) {
        const traceResult_t result = TraceWorld(start, end);
        return std::tuple(result.startSolid, result.allSolid, result.moveFraction, result.hitContents);
    };
    EXPECT_EQ(outcome({100, 0, 0}, {0, 0, 0}), std::tuple(1, 0, 1, 0)) << "from a face";
    // Beginning inside does not block the way out: the move runs its full length with only
    // startSolid set. If it also ends inside, as on the next line, allSolid is set and the
    // fraction is 0.
    EXPECT_EQ(outcome({150, 0, 0}, {300, 0, 0}), std::tuple(1, 0, 1, 0));
    EXPECT_EQ(outcome({150, 0, 0}, {160, 0, 0}), std::tuple(1, 1, 0, CFLAG_SOLID));
    EXPECT_EQ(outcome({150, 0, 0}, {150, 0, 0}), std::tuple(1, 1, 0, CFLAG_SOLID));
    EXPECT_EQ(outcome({250, 150, 50}, {250, 150, 50}), std::tuple(0, 0, 1, 0)) << "water is not in the mask";
}

TEST_F(TraceTest, PointContentsAddUpAndIncludeFaces) {
    // Points on a face count as inside, so 200 is solid and 200.1 is not.
    EXPECT_EQ(CM_ContentsAtPoint({200, 0, 0}, CMH_WORLD), CFLAG_SOLID);
    EXPECT_EQ(CM_ContentsAtPoint({200.1f, 0, 0}, CMH_WORLD), 0);
    // Where brushes overlap, their contents are joined by OR.
    EXPECT_EQ(CM_ContentsAtPoint({175, 75, 50}, CMH_WORLD), CFLAG_SOLID | CFLAG_WATER | CFLAG_TRANS);
    EXPECT_EQ(CM_ContentsAtPoint({1200, 0, 149}, CMH_WORLD), CFLAG_SOLID);
    EXPECT_EQ(CM_ContentsAtPoint({1200, 0, 151}, CMH_WORLD), 0);
}

TEST_F(TraceTest, AModelIsMovedAndTurned) {
    const Vec3 origin{500, 500, 0};
    const Vec3 angles{0, 30, 0};
    const float cos30 = std::numbers::sqrt3_v<float> / 2;
    const traceResult_t hit =
        CM_SweepBoxXform({500, 700, 5}, {500, 500, 5}, RAY, SLAB, CFLAG_SOLID, origin, angles, false);
    // The ray comes straight down y onto a face tilted by 30 degrees. Half the slab's thickness
    // and the eighth are 10.125 along the normal, so along y they are 10.125 / cos 30.
    EXPECT_THAT(hit.endPos, IsAt(500, 500 + 10.125f / cos30, 5));
    EXPECT_THAT(hit.hitPlane.normal, IsAt(-0.5f, cos30, 0));

    // The point is 90 units along the turned slab, as 90 * sin 30 = 45, and so inside its half
    // length of 100. Mirrored to -45 it is outside, which would not be so if the angle were
    // applied the wrong way round.
    EXPECT_EQ(CM_ContentsAtPointXform(origin + Vec3{90 * cos30, 45, 0}, SLAB, origin, angles), CFLAG_SOLID);
    EXPECT_EQ(CM_ContentsAtPointXform(origin + Vec3{90 * cos30, -45, 0}, SLAB, origin, angles), 0);

    // Pitched up on end, it meets an upright capsule's foot, but a box turns with it and lands on its side.
    const auto landing = [&](bool capsule) {
        return CM_SweepBoxXform({500, 500, 300}, origin, CAPSULE, SLAB, CFLAG_SOLID, origin, {90, 0, 0}, capsule)
            .endPos.z;
    };
    // The upended slab reaches 100 high. The capsule adds its half height, 100 + 32 + 0.125, and
    // the box lying on its side only its half width, 100 + 16 + 0.125.
    EXPECT_NEAR(landing(true), 132.125, 1e-3);
    EXPECT_NEAR(landing(false), 116.125, 1e-3);
}

TEST_F(TraceTest, TheTemporaryBoxNeverTurnsAndNamesEachSidesAxis) {
    const Vec3 origin{10, 20, 30};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            Vec3 out;
            out[axis] = sign;
            // The angles passed here must have no effect, so the expected stops and normals are
            // those of an unturned box.
            const traceResult_t hit =
                CM_SweepBoxXform(origin + 100 * out, origin, RAY, CM_BoxModelHandle(PLAYER_BOX, false), CFLAG_ENTITYBOX,
                                 origin, {10, 45, 0}, false);
            EXPECT_NEAR((hit.endPos - origin)[axis], (sign > 0 ? PLAYER_BOX.maxs : PLAYER_BOX.mins)[axis] + sign / 8,
                        1e-4);
            EXPECT_EQ(hit.hitPlane.normal, out);
            // Negative sides get an axis type of their own, 3 to 5, whereas the world brush's -x
            // face above reports PLANE_NON_AXIAL.
            EXPECT_EQ(hit.hitPlane.axisType, sign > 0 ? axis : 3 + axis);
        }
    }
    // Turned by 45 degrees, the point (14, 14) would be 14 * sqrt(2) = 19.8 along one axis,
    // outside the half width of 15. It is inside only because the box does not turn.
    EXPECT_EQ(CM_ContentsAtPointXform(origin + Splat(14), CMH_BOX, origin, {0, 45, 0}), CFLAG_ENTITYBOX);
}

/// Against a capsule like `CAPSULE` whose bounds lie about (100, 0, 0) and whose model stands at (0, 0, 50).
traceResult_t TraceCapsule(Vec3 start, Vec3 end, const Bounds& box, bool capsule) {
    const Vec3 offset{100, 0, 0};
    const Vec3 origin{0, 0, 50};
    const cmHandle_t handle = CM_BoxModelHandle({CAPSULE.mins + offset, CAPSULE.maxs + offset}, true);
    // Callers give places relative to the standing capsule's middle, which is at (100, 0, 50). The
    // end is moved back into those terms, but the distance of the hit plane stays in world terms.
    const Vec3 center = offset + origin;
    traceResult_t result =
        CM_SweepBoxXform(start + center, end + center, box, handle, ALL_CONTENTS, origin, {}, capsule);
    result.endPos -= center;
    return result;
}

TEST_F(TraceTest, TwoCapsulesStopOneUnitApart) {
    // The radii add up to 32 and the capsules stop one unit further out, at 33. With 20 of that
    // taken up sideways, this is what remains along the move, about 26.2.
    const float side = std::sqrt(33.0f * 33 - 20 * 20);
    const struct {
        Vec3 start, end, stop, normal;
    } cases[] = {
        {{-100, 20, 10}, {100, 20, 10}, {-side, 20, 10}, {-side / 33, 20.0f / 33, 0}},
        {{0, 0, 200}, {0, 0, 0}, {0, 0, 65}, {0, 0, 1}},
        {{20, 0, -200}, {20, 0, 0}, {20, 0, -32 - side}, {20.0f / 33, 0, -side / 33}},
        {{100, 0, 52}, {0, 0, 52}, {side, 0, 52}, {side / 33, 0, 20.0f / 33}},
        {{-100, 32.5f, 0}, {100, 32.5f, 0}, {100, 32.5f, 0}, {}},
        {{-30, -100, 0}, {-30, -20, 0}, {-30, -20, 0}, {}},
    };
    // Straight down, the stop is 16 + 33 + 16 = 65. The level move at 52 passes the spheres at a
    // height difference of 52 - 32 = 20, so it meets the same triangle on its side. Passing at
    // 32.5 is closer than 33 but clear of the radii, and it is let through. The last move ends 36
    // away, before contact.
    for (const auto& move : cases) {
        const traceResult_t hit = TraceCapsule(move.start, move.end, CAPSULE, true);
        EXPECT_THAT(hit.endPos, IsWithin(0.01f, move.stop));
        EXPECT_THAT(hit.hitPlane.normal, IsWithin(0.001f, move.normal));
        EXPECT_EQ(hit.hitContents, move.stop == move.end ? 0 : CFLAG_ENTITYBOX);
    }
    // The plane goes through the centre of the moving capsule's lower sphere: the model's height
    // of 50, 16 to the standing sphere's centre, and the gap of 33.
    EXPECT_NEAR(TraceCapsule({0, 0, 200}, {}, CAPSULE, true).hitPlane.distance, 50 + 16 + 33, 0.01);

    const traceResult_t leaving = TraceCapsule({31, 0, 0}, {100, 0, 0}, CAPSULE, true);
    // At 31 the capsules overlap, as 31 is less than 32. Moving out clears allSolid, yet the
    // fraction is 0, unlike a start inside a brush, where leaving gives 1.
    EXPECT_TRUE(leaving.startSolid && !leaving.allSolid && leaving.moveFraction == 0);
    EXPECT_TRUE(TraceCapsule({31, 0, 0}, {0, 31, 0}, CAPSULE, true).allSolid);
    EXPECT_TRUE(TraceCapsule({0, 0, 60}, {0, 0, 50}, CAPSULE, true).allSolid);
}

TEST_F(TraceTest, TwoCapsulesOverlapWithinTheirRadii) {
    const std::pair<Vec3, bool> cases[] = {{{31, 0, 0}, true},  {{33, 0, 0}, false}, {{31, 0, 16}, true},
                                           {{0, 0, -63}, true}, {{0, 0, 65}, false}, {{24, 0, 56}, false}};
    // The last place tells a capsule from its bounds: the boxes overlap there, but the sphere
    // centres are 24 apart both sideways and in height, which is 33.9 and more than 32.
    for (const auto& [place, overlaps] : cases) EXPECT_EQ(TraceCapsule(place, place, CAPSULE, true).allSolid, overlaps);
}

TEST_F(TraceTest, ARayOrBoxMeetsACapsuleOffItsAxis) {
    // A shape that is not a capsule meets the bounds, not the curve. At y = 10 a round side would
    // be at x = -12.5, but the ray stops at the flat -16.125.
    EXPECT_THAT(TraceCapsule({-100, 10, 0}, {100, 10, 0}, RAY, false).endPos, IsAt(-16.125f, 10, 0));
    EXPECT_THAT(TraceCapsule({0, 25, 200}, {0, 25, 0}, PLAYER_BOX, false).endPos, IsAt(0, 25, 56.125f));
    EXPECT_TRUE(TraceCapsule({10, 0, 0}, {10, 0, 0}, RAY, false).allSolid);
    EXPECT_FALSE(TraceCapsule({17, 0, 0}, {17, 0, 0}, RAY, false).allSolid);
    EXPECT_EQ(CM_GetModelBounds(CMH_CAPSULE).maxs, (Vec3{116, 16, 32})) << "the capsule keeps its shape";
}

// One sweep to try. A ray leaves box and capsule at their defaults.
struct Move {
    Vec3 start;
    Vec3 end;
    Bounds box;
    bool capsule;
};

/// Short, long, along an axis or on the spot; of a ray, a box or a capsule that need not be centred.
Move RandomMove(Dice& dice) {
    Move move{.start = dice.pointWithin(500)};
    // A quarter of the moves have length 0 and so test overlap alone. Zeroing up to two components
    // makes moves along an axis or in a plane, and the same axis may be drawn twice.
    Vec3 delta = dice.pointWithin(std::array{0.0f, 30.0f, 300.0f, 1200.0f}[dice.below(4)]);
    for (int zeros = dice.below(3); zeros > 0; --zeros) delta[dice.below(3)] = 0;
    move.end = move.start + delta;
    if (const int kind = dice.below(3); kind > 0) {
        const float width = dice.between(1, 24);
        // The height is never less than the width, so the capsule is upright and its radius is
        // half.x.
        const Vec3 half{width, width, width + dice.between(0, 24)};
        const Vec3 center = dice.pointWithin(8);
        move.box = {center - half, center + half};
        move.capsule = kind == 2;
    }
    return move;
}

/// The fractions between which the shape is inside the brush grown by `margin`, in double precision.
std::pair<double, double> TimeInside(const Move& move, const cmBrush_t& brush, double margin) {
    double enter = -1e9;
    double leave = 1e9;
    for (const cmBrushSide_t& side : brush.sides) {
        const Vec3 normal = side.plane->normal;
        const Vec3 half = (move.box.maxs - move.box.mins) / 2;
        double height = -side.plane->distance - margin;
        double speed = 0;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            height += normal[axis] * (double{move.start[axis]} + move.box.mins[axis] + half[axis]);
            speed += normal[axis] * (double{move.end[axis]} - move.start[axis]);
        }
        // How far the shape reaches towards the plane: a capsule by its radius plus the part of
        // its straight section along the normal, a box by its corner.
        height -= move.capsule ? half.x + std::abs(normal.z) * (half.z - half.x) : Dot(Abs(normal), half);
        if (speed < 0) enter = std::max(enter, -height / speed);
        if (speed > 0) leave = std::min(leave, -height / speed);
        // A move parallel to a side and outside it can never enter, so the returned span is empty.
        // Inside it, the side sets no limit.
        if (speed == 0 && height > 0) return {1e9, -1e9};
    }
    return {enter, leave};
}

/// What every brush says to a move, without the tree.
struct BruteForce {
    // Slack for the float arithmetic of the traces under test, which this double arithmetic does
    // not share.
    static constexpr double ROUNDING = 0.002;

    // Asks each brush twice, once grown by the eighth and once barely shrunk, which gives an
    // earliest and a latest fraction instead of one value. A start between the two is left
    // undecided.
    BruteForce(const Move& move, std::span<const cmBrush_t> brushes, int32_t mask) {
        for (const cmBrush_t& brush : brushes) {
            if ((brush.contents & mask) == 0) continue;
            const auto outer = TimeInside(move, brush, 0.125 + ROUNDING);
            const auto inner = TimeInside(move, brush, -ROUNDING);
            const auto holds = [](std::pair<double, double> time, double t) {
                return time.first <= t && t <= time.second;
            };
            const auto entry = [](std::pair<double, double> time) {
                // A shape that begins inside has a negative entry time and counts as not entering,
                // just as the traces let it leave.
                return time.first >= 0 && time.first <= time.second ? time.first : 1;
            };
            isBorderline |=
                holds(outer, 0) != holds(inner, 0) || (holds(inner, 0) && holds(outer, 1) != holds(inner, 1));
            startSolid |= holds(inner, 0);
            // A brush is convex, so being inside it at both ends means being inside all the way.
            allSolid |= holds(inner, 0) && holds(inner, 1);
            earliest = std::min(earliest, entry(outer));
            // A move that only nicks a corner, by less than the margin, may pass.
            if (entry(TimeInside(move, brush, -0.125 - ROUNDING)) < 1) latest = std::min(latest, entry(inner));
        }
        if (allSolid) earliest = latest = 0;
    }

    bool isBorderline = false;  // It begins within the margin of a surface.
    bool startSolid = false;
    bool allSolid = false;
    double earliest = 1;  // When the shape comes within the margin of a brush.
    double latest = 1;    // When it would enter one.
};

TEST_F(TraceTest, RandomTracesThroughTheTreeAgreeWithBruteForce) {
    LoadTestMap("clutter");
    // Without a slanted node plane in the tree, the random moves would never test how a trace
    // crosses one.
    ASSERT_TRUE(
        std::ranges::any_of(cm.nodes, [](const cmNode_t& node) { return node.plane->axisType == PLANE_NON_AXIAL; }));
    int hits = 0;
    int stuck = 0;
    for (int round = 0; round < 6000; ++round) {
        const Move move = RandomMove(dice);
        const int32_t mask = round % 2 == 0 ? CFLAG_SOLID : CFLAG_SOLID | CFLAG_PLAYERCLIP;
        const BruteForce expected(move, cm.brushes.first(cm.brushes.size() - 1), mask);
        if (expected.isBorderline) continue;

        const traceResult_t result = CM_SweepBox(move.start, move.end, move.box, CMH_WORLD, mask, move.capsule);
        ASSERT_EQ(result.startSolid, expected.startSolid) << round;
        ASSERT_EQ(result.allSolid, expected.allSolid) << round;
        ASSERT_GE(result.moveFraction, expected.earliest) << round;
        ASSERT_LE(result.moveFraction, expected.latest) << round;
        hits += result.moveFraction > 0 && result.moveFraction < 1;
        stuck += result.allSolid;
    }
    // These floors make sure that the random moves did strike and did get stuck often enough to
    // mean something.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(stuck, 200);
}

/// The digest of the results of a fixed series of traces against every kind of model.
uint32_t DigestOfTraces() {
    Dice dice;
    std::vector<uint8_t> results;
    ByteWriter out(results);
    for (int round = 0; round < 4000; ++round) {
        const Move move = RandomMove(dice);
        // Each draw has a statement of its own, so the rolls come in a fixed order, which the
        // arguments of one call would not promise.
        const Vec3 origin = move.start + dice.pointWithin(200);
        const Vec3 angles = dice.pointWithin(180);
        out.write(CM_SweepBox(move.start, move.end, move.box, CMH_WORLD, ALL_CONTENTS, move.capsule));
        out.write(CM_SweepBoxXform(move.start, move.end, move.box, 1, ALL_CONTENTS, origin, angles, move.capsule));
        // The entity is a capsule in three rounds of four. The box model is set up again before
        // each sweep that uses its handle.
        const cmHandle_t entity = CM_BoxModelHandle({{-80, -80, -100}, {80, 80, 150}}, round % 4 != 0);
        out.write(CM_SweepBoxXform(move.start, move.end, move.box, entity, ALL_CONTENTS, origin, {}, move.capsule));
    }
    return Com_Crc32(results);
}

// Every build must give this number, or a client would mispredict on a server built by another compiler. It changes
// with the map's tree and with any float operation of a trace, and the latter breaks play with existing peers.
TEST_F(TraceTest, EveryBuildGivesTheSameBits) {
    LoadTestMap("clutter");
    EXPECT_EQ(DigestOfTraces(), 1346562729u);
}

TEST_F(TraceTest, ABrushInManyLeafsIsSweptOnce) {
    // The counters are shared, so they start from zero here; the loading of the map and earlier
    // traces may have raised them.
    cmCounters = {};
    // The ray passes 0.2 above the wall's top, more than an eighth, so nothing cuts it short and
    // it visits the leafs along its whole way.
    TraceWorld({90, -150, 100.2f}, {210, 150, 100.2f});
    CM_ContentsAtPoint({}, CMH_WORLD);
    TraceWorld({128, 2128, 10}, {128, 2128, -10});
    // Two sweeps count as traces; the point query between them has its own counter.
    EXPECT_EQ(cmCounters.traces, 2);
    EXPECT_EQ(cmCounters.brushTraces, 1);
    EXPECT_GE(cmCounters.patchTraces, 1);
    EXPECT_EQ(cmCounters.pointContents, 1);
}

}  // namespace
