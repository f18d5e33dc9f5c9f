// Curved patches, and the windings that their facets are built with.
#include <numbers>

#include "base/scope_guard.h"
#include "collision/collision_test.h"
#include "collision/patch/debug.h"
#include "collision/patch/facets.h"
#include "collision/patch/winding.h"
#include "core/cvar.h"
#include "core/zone.h"

using testing::ElementsAre;
using testing::StartsWith;
using testing::UnorderedElementsAre;

namespace {

// Checks collision with curved patches in three ways: by tracing shapes through a loaded map, by
// building facets from small point grids, and by cutting the windings that facets are built with.
// The fixture loads the map that most traces run against; one case loads another map over it, and
// the cases built on Generate bring their own points. Raised errors are caught by ErrorFrom and
// compared by text or kind. The debug drawing case collects polygons in the global drawn, which
// Draw and the bot hook both fill, so it has to be cleared before each drawing.
class PatchTest : public CollisionTest {
protected:
    PatchTest() { LoadTestMap("shapes"); }
};

constexpr Vec3 ON_FLAT_PATCH{128, 2128, 0};
constexpr Vec3 CYLINDER_BASE{-1000, 0, 0};

// Lays the points out row by row with the column changing fastest, so index 4 of a 3 by 3 grid is
// point(1, 1). The reference from CM_GeneratePatchFacets is passed on without a copy, and the
// tests finish reading one result before they generate the next.
const patchFacets_t& Generate(int width, int height, FunctionRef<Vec3(float column, float row)> point) {
    std::vector<Vec3> points;
    for (int i = 0; i < width * height; ++i) points.push_back(point(i % width, i / width));
    return CM_GeneratePatchFacets(width, height, points);
}

Vec3 FlatPoint(float column, float row) { return {64 * column, 64 * row, 0}; }

TEST_F(PatchTest, AFlatPatchActsAsTheTopOfAnEqualBrush) {
    constexpr Vec3 BRUSH_TO_PATCH{0, 1000, 0};
    int hits = 0;
    for (int round = 0; round < 3000; ++round) {
        // Rounds go in threes: a ray, a box, and then the same box traced as a capsule.
        const Bounds box = round % 3 == 0 ? RAY : PLAYER_BOX;
        // A start at z 30 or more keeps the foot of the box, 24 below its origin, clear of the
        // surface at 0, and the ends lie 1 to 8 below that surface. The area reaches past the
        // surface's edges, so there are misses to compare as well as hits.
        const Vec3 start = dice.pointIn({{-100, 900, 30}, {350, 1350, 200}});
        const Vec3 end = dice.pointIn({{-100, 900, -8}, {350, 1350, -1}});
        const traceResult_t brush = TraceWorld(start, end, box, round % 3 == 2);
        const traceResult_t patch = TraceWorld(start + BRUSH_TO_PATCH, end + BRUSH_TO_PATCH, box, round % 3 == 2);
        // A ray may still meet the brush's flank, which the patch does not have.
        if (box == RAY && brush.hitPlane.normal.z == 0 && brush.moveFraction < 1) continue;

        ASSERT_NEAR(patch.moveFraction, brush.moveFraction, 1e-4) << round;
        ASSERT_EQ(patch.hitPlane.normal, brush.hitPlane.normal) << round;
        ASSERT_EQ(patch.hitSurfaceFlags, brush.moveFraction < 1 ? SFLAG_SLICK : 0);
        if (box != RAY) {
            // A move of no length tests overlap alone, here with a box that straddles the surface.
            ASSERT_EQ(TraceWorld(end + BRUSH_TO_PATCH, end + BRUSH_TO_PATCH, box).allSolid,
                      TraceWorld(end, end, box).allSolid);
        }
        hits += patch.moveFraction < 1;
    }
    // Without a floor on the hits, the comparisons could pass on moves that merely missed both
    // shapes.
    EXPECT_GT(hits, 800);
}

TEST_F(PatchTest, APatchIsOneSidedAndReportsItsPlaneAsTested) {
    const Vec3 above = ON_FLAT_PATCH + Vec3{0, 0, 100};
    const Vec3 below = ON_FLAT_PATCH - Vec3{0, 0, 100};
    EXPECT_EQ(TraceWorld(below, above).moveFraction, 1);
    EXPECT_EQ(TraceWorld(below, above, PLAYER_BOX).moveFraction, 1);
    // The plane comes back as it was tested, pushed out by half the height of the box, which
    // reaches from -24 to 32: (24 + 32) / 2 = 28. A brush reports its own plane instead, as the
    // wall in the trace tests does.
    EXPECT_EQ(TraceWorld(above, below, PLAYER_BOX).hitPlane.distance, 28);

    // The roll of -90 degrees stands the model's patch upright to face +y. The model is at y = 50,
    // so the ray from y = 200 stops an eighth before it, at 50.125.
    const traceResult_t onModel =
        CM_SweepBoxXform({0, 200, 0}, {}, RAY, 2, CFLAG_SOLID, {0, 50, 0}, {0, 0, -90}, false);
    EXPECT_THAT(onModel.endPos, IsAt(0, 50.125f, 0));

    // This variable affects rays alone: the box on the next lines still lands. With cm_noCurves
    // the box falls through too, and a box placed right on the patch is no longer stuck.
    Cvar_ForceSet("cm_playerCurveClip", "0");
    EXPECT_EQ(TraceWorld(above, below).moveFraction, 1);
    EXPECT_LT(TraceWorld(above, below, PLAYER_BOX).moveFraction, 1);
    Cvar_ForceSet("cm_noCurves", "1");
    EXPECT_EQ(TraceWorld(above, below, PLAYER_BOX).moveFraction, 1);
    EXPECT_FALSE(TraceWorld(ON_FLAT_PATCH, ON_FLAT_PATCH, PLAYER_BOX).allSolid);
}

TEST_F(PatchTest, ACylinderLeaksNowhereAndFollowsItsCurve) {
    // Its four parabolas lie between 200 and 212.2 from the axis, and chords may cut 16 inside them.
    std::vector<double> angles{0, 1e-6, -1e-6, 1e-5, -1e-5};
    // Half a degree per step makes a full circle. The tiny angles put in first aim a hair to
    // either side of zero, where a crack would be too thin for these steps to find.
    for (int step = 0; step < 720; ++step) angles.push_back(step * std::numbers::pi / 360);
    for (const double angle : angles) {
        const Vec3 center = CYLINDER_BASE + Vec3{0, 0, 200};
        const Vec3 outside =
            center + 400 * Vec3{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), 0};
        const float ray = Distance(TraceWorld(outside, center).endPos, center);
        // The lower bound is 200 - 16 = 184. The upper one leaves room for the eighth at which a
        // trace stops: 212.2 + 0.125 is just under 212.4.
        ASSERT_TRUE(ray > 184 && ray < 212.4f) << angle << ": " << ray;
        ASSERT_NEAR(Distance(TraceWorld(outside, center, PLAYER_BOX, true).endPos, center), ray + 15.6, 1.0) << angle;
        const traceResult_t box = TraceWorld(outside, center, PLAYER_BOX);
        // A box of half width 15 meets the curve with a flat side or with an edge, which is 15 *
        // sqrt(2) = 21.2 from its axis, so the distance varies more than for the capsule. 18.5
        // with a tolerance of 4 covers 14.5 to 22.5.
        ASSERT_NEAR(Distance(box.endPos, center), ray + 18.5, 4.0) << angle;
        // The place where a move ends must be a valid start for the next one, or a player would be
        // stuck on the curve.
        ASSERT_FALSE(TraceWorld(box.endPos, box.endPos, PLAYER_BOX).startSolid) << angle;
    }
}

TEST_F(PatchTest, RaysAndBoxesLandOnHills) {
    LoadTestMap("clutter");
    for (int round = 0; round < 5000; ++round) {
        const Vec3 top = dice.pointIn({{-380, -250, 300}, {0, 250, 300}});
        const auto landing = [&](const Bounds& box) {
            // The mask admits CFLAG_LAVA alone, so whatever lacks that content cannot stop the
            // fall from 300 to -300.
            return CM_SweepBox(top, top - Vec3{0, 0, 600}, box, CMH_WORLD, CFLAG_LAVA, false);
        };
        ASSERT_LT(landing(RAY).moveFraction, 1) << round;
        // Bevels keep a small box from resting on thin air.
        ASSERT_NEAR(landing({Splat(-1), Splat(1)}).endPos.z, landing(RAY).endPos.z + 3, 3.0) << round;
    }
}

TEST_F(PatchTest, GridsCollapseToTheFacetsTheyNeed) {
    // Nine coplanar points give one facet. Three points at 64 units span 0 to 128, and the bounds
    // are a unit larger on each side.
    const patchFacets_t& flat = Generate(3, 3, [](float i, float j) { return FlatPoint(i, j); });
    ASSERT_EQ(flat.facets.size(), 1);
    EXPECT_EQ(flat.facets[0].numBorders, 5) << "four edges, which are its axial bevels too, and the back";
    EXPECT_EQ(flat.bounds, (Bounds{{-1, -1, -1}, {129, 129, 1}}));

    // A parabola's middle lies half as high as its control point, and each halving quarters that.
    for (const auto& [height, facets] : {std::pair{31.0f, 1}, {32.0f, 2}, {127.0f, 2}, {128.0f, 4}}) {
        const float peak = height;
        const auto arch = [&](float i, float j) { return Vec3{256 * i, 64 * j, i == 1 ? peak : 0}; };
        // The middle strays from its chord by half the height, and a span is split once that
        // reaches 16. 31 gives 15.5 and stays whole, 32 gives 16 and is halved. After a halving,
        // 127 leaves 63.5 / 4 = 15.9, while 128 leaves exactly 16 and is split again into 4.
        EXPECT_EQ(Generate(3, 3, arch).facets.size(), facets) << height;
    }

    // Multiplying the column by the row puts the whole first row on one point, so one edge of the
    // grid has no length and the facet is a triangle.
    const patchFacets_t& triangle = Generate(3, 3, [](float i, float j) { return FlatPoint(i * j, j); });
    EXPECT_EQ(triangle.facets.size(), 1);
    // These points lie on one line, from which no plane can be made. The result is a warning and
    // no facets, not an error.
    EXPECT_TRUE(Generate(3, 3, [](float i, float j) { return FlatPoint(i + j, 0); }).facets.empty());
    EXPECT_THAT(TakeOutput(), StartsWith("WARNING: CM_GridPlane unresolvable\n"));
    EXPECT_EQ(Z_FreeTags(TAG_GENERAL), 0) << "no winding is left behind";
}

TEST_F(PatchTest, ImpossiblePatchesAreDropErrors) {
    // Raises odd columns and odd rows by bump, and a point that is odd in both by twice that. The
    // text is empty if nothing was raised, so a patch that was accepted fails the comparison.
    const auto refusal = [](int width, int height, float bump) {
        const auto bumpy = [&](float i, float j) {
            const auto odd = [](float n) { return std::fmod(n, 2.0f); };
            return FlatPoint(i, j) + Vec3{0, 0, bump * (odd(i) + odd(j))};
        };
        return ErrorFrom([&] { Generate(width, height, bumpy); }).value_or(RaisedError{}).text;
    };
    EXPECT_THAT(refusal(1, 3, 0), StartsWith("CM_GeneratePatchFacets: bad parameters: (1, 3, "));
    EXPECT_EQ(refusal(5, 4, 0), "CM_GeneratePatchFacets: even sizes are invalid for quadratic meshes");
    EXPECT_EQ(refusal(131, 3, 0), "CM_GeneratePatchFacets: source is > MAX_GRID_SIZE");
    // The source has only 3 by 3 points, so it is the splitting that outgrows the grid. A bump of
    // 1e7 strays by 5e6, and nine quarterings still leave 19, more than 16. NaN compares false
    // with everything, so this also pins that such a patch ends in the error and is not taken for
    // flat.
    for (const float bump : {1e7f, INFINITY, NAN}) {
        EXPECT_EQ(refusal(3, 3, bump), "CM_GeneratePatchFacets: grid is > MAX_GRID_SIZE");
    }
    EXPECT_EQ(refusal(67, 67, 0), "MAX_FACETS");
    EXPECT_EQ(refusal(31, 31, 600), "MAX_PATCH_PLANES");
}

// What one drawing produced. It is global because Draw and the bot hook capture nothing and have
// no other place to leave their findings.
struct DrawnPolygons {
    std::vector<int> colors;
    Bounds hitFacet = Bounds_Reset();
    int botCalls = 0;
} drawn;

// Records the color of each polygon and gathers the points of color 4 into hitFacet, which starts
// out reset so that the first point sets both its corners.
void Draw(int color, std::span<const Vec3> points) {
    drawn.colors.push_back(color);
    if (color != 4) return;
    for (const Vec3 point : points) Bounds_Include(drawn.hitFacet, point);
}

TEST_F(PatchTest, DebugDrawingShowsThePatchLastHit) {
    const auto draw = [] {
        drawn = {};
        CM_DrawDebugSurface(Draw);
        return drawn.colors;
    };
    const auto hitCylinder = [] { TraceWorld({-500, 50, 200}, {-1000, 50, 200}); };
    // The bot polygons are drawn whether or not r_debugSurface is set: the first drawing shows no
    // surface, yet the hook has run once.
    const ScopedValue hooks(collisionHooks, {.drawBotPolygons = [](DebugPolygonDrawer) { ++drawn.botCalls; }});

    TraceWorld(ON_FLAT_PATCH + Vec3{0, 0, 9}, ON_FLAT_PATCH - Vec3{0, 0, 9});
    EXPECT_THAT(draw(), ElementsAre());
    EXPECT_EQ(drawn.botCalls, 1);

    Cvar_ForceSet("r_debugSurface", "1");
    Cvar_ForceSet("r_debugSurfaceUpdate", "0");
    hitCylinder();
    // The cylinder was hit after the flat patch, but with updating off the earlier hit is kept.
    // The bounds prove it: their middle is (-17 + 273) / 2 = 128 and (1983 + 2273) / 2 = 2128,
    // which is ON_FLAT_PATCH. The six polygons of color 4 match one facet's face and its five
    // borders.
    EXPECT_THAT(draw(), ElementsAre(4, 4, 4, 4, 4, 4, 2, 2));
    EXPECT_THAT(drawn.hitFacet.mins, IsAt(-17, 1983, -30, 0.02f));
    EXPECT_THAT(drawn.hitFacet.maxs, IsAt(273, 2273, 30, 0.02f));

    Cvar_ForceSet("r_debugSurfaceUpdate", "1");
    hitCylinder();
    EXPECT_THAT(draw(), testing::IsSupersetOf({1, 2, 4}));

    // Dropping the map must also drop the remembered patch, or the drawing would read facets that
    // belong to no loaded map.
    CM_ResetMap();
    EXPECT_THAT(draw(), ElementsAre());
}

using WindingTest = CoreTest;

constexpr Vec3 UP{0, 0, 1};
// The corners run clockwise as seen from above. The tests below rely on their order by index.
constexpr std::array<Vec3, 4> SQUARE{{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}};

// A null winding, which is what a clip leaves when nothing remains on that side, reads as an empty
// list.
std::vector<Vec3> PointsOf(const Winding& winding) {
    return winding ? std::vector(winding->points().begin(), winding->points().end()) : std::vector<Vec3>();
}

TEST_F(WindingTest, ClippingKeepsTheFront) {
    const float diagonal = std::sqrt(0.5f);
    const struct {
        cmPlane_t plane;
        WindingSide side;
        std::vector<Vec3> front;
        float backArea;
    } cases[] = {
        {{{diagonal, -diagonal, 0}, 0.05f}, WINDING_CROSS, {SQUARE[0], SQUARE[2], SQUARE[3]}, 50},
        {{{-1, 0, 0}, -3.3f}, WINDING_CROSS, {SQUARE[0], SQUARE[1], {3.3f, 10, 0}, {3.3f, 0, 0}}, 67},
        {{{1, 0, 0}, 0.05f}, WINDING_FRONT, {SQUARE.begin(), SQUARE.end()}, 0},
        {{{1, 0, 0}, 9.95f}, WINDING_BACK, {}, 100},
        {{UP, -0.05f}, WINDING_ON, {}, 100},
    };
    // The plane's front is kept, and points within 0.1 of it count as lying on it. In the first
    // case two corners are 0.05 behind the diagonal, so they stay as they are and no slivers are
    // cut. In the second, x up to 3.3 is kept and (10 - 3.3) * 10 = 67 goes to the back. A winding
    // that lies wholly on the plane goes to the back.
    for (const auto& clip : cases) {
        Winding square = WindingFromPoints(SQUARE);
        EXPECT_EQ(WindingSideOfPlane(*square, clip.plane), clip.side);
        const WindingHalves halves = ClipWinding(*square, clip.plane, 0.1f);
        EXPECT_EQ(PointsOf(halves.front), clip.front);
        EXPECT_FLOAT_EQ(halves.back ? AreaOfWinding(*halves.back) : 0, clip.backArea);
        // This has to come last, since ClipWindingFront takes the winding over.
        EXPECT_EQ(PointsOf(ClipWindingFront(std::move(square), clip.plane)), clip.front);
    }
}

TEST_F(WindingTest, ClippingHasItsLimits) {
    const auto clipError = [](int count, FunctionRef<float(int)> height) {
        std::vector<Vec3> points;
        for (int i = 0; i < count; ++i) points.push_back({static_cast<float>(i), 0, height(i)});
        return ErrorFrom([&] { ClipWindingFront(WindingFromPoints(points), {UP, 0}); });
    };
    // Five points lie above the plane and all ten edges cross it, which makes 15 points. Cutting a
    // convex winding can add at most one to its count.
    EXPECT_EQ(clipError(10, [](int i) { return i % 2 ? 1 : -1; }), DropError("ClipWinding: points exceeded estimate"));
    // One point is cut off and two crossings are added: 62 + 2 = 64 points still fit, while 63 + 2
    // = 65 do not.
    EXPECT_EQ(clipError(63, [](int i) { return i ? 1 : -1; }), std::nullopt);
    EXPECT_EQ(clipError(64, [](int i) { return i ? 1 : -1; }), DropError("ClipWinding: MAX_POINTS_ON_WINDING"));
    EXPECT_EQ(ErrorFrom([] { BaseWindingForPlane({Splat(NAN), 0}); }), DropError("BaseWindingForPlane: no axis found"));

    // Release gives up ownership, so the first FreeWinding is the only proper one. The second must
    // be noticed as fatal.
    const cmWinding_t* freed = NewWinding(4).release();
    FreeWinding(freed);
    EXPECT_EQ(ErrorFrom([&] { FreeWinding(freed); }).value().kind, ERR_FATAL);
}

TEST_F(WindingTest, ABaseWindingLiesOnItsPlaneAndFacesItsWay) {
    for (const Vec3 normal : {UP, Vec3{-1, 0, 0}, Vec3{0, 0.6f, -0.8f}, Normalized({1, 1, 1})}) {
        const Winding base = BaseWindingForPlane({normal, 100});
        EXPECT_THAT(PlaneOfWinding(*base).normal, IsWithin(1e-5f, normal));
        EXPECT_THAT(PlaneOfWinding(*FlipWinding(*base)).normal, IsWithin(1e-5f, -normal));
        // The centre is the point of the plane nearest the origin, and the area is that of a
        // square reaching 65535 to each side of it.
        EXPECT_THAT(CentreOfWinding(*base), IsWithin(0.02f, 100 * normal));
        EXPECT_NEAR(AreaOfWinding(*base) / (4 * 65535.0 * 65535), 1, 1e-5);
    }
}

TEST_F(WindingTest, CheckingNamesTheFlaw) {
    const std::pair<std::vector<Vec3>, std::string> cases[] = {
        {{SQUARE.begin(), SQUARE.end()}, ""},
        {{SQUARE[0], SQUARE[1]}, "CheckWinding: 2 points"},
        {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, "CheckWinding: 0.500000 area"},
        {{SQUARE[0], SQUARE[1], {70000, 0, 0}}, "CheckFace: BUGUS_RANGE: 70000.000000"},
        {{SQUARE[0], SQUARE[1], SQUARE[2], {10, 0, 1}}, "CheckWinding: point off plane"},
        {{SQUARE[0], SQUARE[1], SQUARE[2], SQUARE[2]}, "CheckWinding: degenerate edge"},
        {{SQUARE[0], SQUARE[1], SQUARE[2], {2, 5, 0}}, "CheckWinding: non-convex"},
    };
    // Each winding but the first breaks one rule, and the text must name that rule. The first must
    // raise nothing, which gives the empty text.
    for (const auto& flawed : cases) {
        const auto error = ErrorFrom([&] { CheckWinding(*WindingFromPoints(flawed.first)); });
        EXPECT_EQ(error.value_or(RaisedError{}).text, flawed.second);
    }
}

TEST_F(WindingTest, HullsGrowAndStraightPointsGo) {
    Winding hull;
    GrowHullByWinding(*WindingFromPoints(SQUARE), hull, UP);
    GrowHullByWinding(*WindingFromPoints(std::array<Vec3, 3>{{{5, 5, 0}, {-5, -5, 0}, {20, 10, 0}}}), hull, UP);
    // (5, 5) and the corner (0, 0) fall inside the grown hull, and (10, 10) lies on the straight
    // edge from (0, 10) to (20, 10), so all three go. The order is left open, since a hull may
    // begin at any corner.
    EXPECT_THAT(PointsOf(hull), UnorderedElementsAre(Vec3{-5, -5, 0}, SQUARE[1], Vec3{20, 10, 0}, SQUARE[3]));
    CheckWinding(*hull);

    // The first point is 0.01 off the edge between the last point and the second, so finding it
    // needs the neighbours to wrap round the end of the list.
    const Winding padded = WindingFromPoints(std::array<Vec3, 4>{{{5, 0.01f, 0}, SQUARE[0], SQUARE[1], SQUARE[3]}});
    DropStraightPoints(*padded);
    PrintWinding(*padded);
    EXPECT_EQ(TakeOutput(),
              "0.000000, 0.000000, 0.000000\n0.000000, 10.000000, 0.000000\n10.000000, 0.000000, 0.000000\n");
}

}  // namespace
