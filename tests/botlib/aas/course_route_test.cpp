// Areas, traces and routes on maps whose reachabilities and clusters the library calculated itself.
#include <random>

#include "api/trace.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/trace.h"
#include "botlib/fixtures/bot_map.h"
#include "botlib/fixtures/bot_test.h"
#include "botlib/fixtures/route_checks.h"

namespace {

class CourseRoutes : public BotTest {
protected:
    CourseRoutes() { initialize(); }

    // Gives 0 when there is no route. No origin is passed, so the time does not depend on a
    // position within the first area.
    static int Time(std::string_view from, std::string_view to) {
        return AAS_AreaTravelTime(BotMap::AreaOf(from), std::nullopt, BotMap::AreaOf(to), TRAVELFLAGS_DEFAULT);
    }
};

TEST_F(CourseRoutes, ExistExactlyWhereAPlainSearchFindsThem) {
    for (const char* name : {"course", "yard"}) {
        SCOPED_TRACE(name);
        BotMap map(host, name);
        ASSERT_TRUE(map.load());
        // The count guards against a check that passes because it found nothing to compare. With
        // more kinds of travel allowed there must be strictly more routes.
        const int onFoot = CheckAllRoutes(TRAVELFLAG_WALK | TRAVELFLAG_AIR);
        EXPECT_GT(onFoot, 1000);
        EXPECT_GT(CheckAllRoutes(TRAVELFLAGS_DEFAULT | TRAVELFLAG_ROCKETJUMP), onFoot);
    }
}

TEST_F(CourseRoutes, ClosingADoorwayCutsItsLaneOff) {
    BotMap map(host, "course");
    ASSERT_TRUE(map.load());
    const int doorway = AAS_PointAreaNum({-32, BotMap::Place("step_start").y, 25});
    // A negative cluster number marks a portal, the kind of area whose closing can cut two
    // clusters apart.
    ASSERT_LT(AAS_AreaCluster(doorway), 0);
    const int open = Time("ladder_item", "step_item");
    ASSERT_NE(open, 0);

    AAS_EnableRoutingArea(doorway, 0);
    // Times are not negative, so a sum of 0 means that both directions are closed. Routes within
    // the lane, and between other lanes, must go on working, and opening the doorway must bring
    // back the very same time.
    EXPECT_EQ(Time("ladder_item", "step_item") + Time("step_item", "ladder_item"), 0);
    EXPECT_TRUE(Time("step_start", "step_item") && Time("ladder_item", "pool_item"));
    AAS_EnableRoutingArea(doorway, 1);
    EXPECT_EQ(Time("ladder_item", "step_item"), open);
}

TEST_F(CourseRoutes, TracesStopWhereTheCollisionModelStopsAPlayer) {
    BotMap map(host, "course");
    ASSERT_TRUE(map.load());
    std::minstd_rand random(3);
    // The cast comes before the subtraction, which would wrap round on an unsigned number. The
    // fraction keeps the offsets, from -299.7 to 299.3, off whole numbers.
    const auto offset = [&] { return static_cast<float>(random() % 600) - 299.7f; };
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        for (const int presence : {PRESENCETYPE_NORMAL, PRESENCETYPE_CROUCH}) {
            const Vec3 start = aasworld.areas[area].center;
            const Vec3 end = start + Vec3{offset(), offset(), offset()};
            ASSERT_EQ(AAS_PointAreaNum(start), area);
            const aas_trace_result_t trace = AAS_TraceBoundingBox(start, end, presence, -1);
            const botlib_trace_t model =
                AAS_HostTrace(start, AAS_PresenceTypeBoundingBox(presence), end, -1, CFLAG_SOLID | CFLAG_PLAYERCLIP);
            // A standing player may be stuck at the centre of an area where a crouching one fits.
            // Both models must agree on that, and the fractions then mean nothing.
            ASSERT_EQ(trace.startSolid, model.startSolid) << area;
            if (trace.startSolid) continue;
            EXPECT_NEAR(trace.fraction, model.fraction, 0.01f) << area;
        }
    }
}

}  // namespace
