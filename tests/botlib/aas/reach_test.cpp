/*
 * Checks how the library turns a map's geometry and entities into links between areas, groups the
 * areas into clusters joined by portals, and answers route queries from both. Most tests prepare a
 * map, with or without its stored links, load it through a simulated host, and then read the
 * world's tables, follow routes link by link or compare the printed messages. Settings act at a
 * load, so a test sets its variable first and loads afterwards. The cluster tests draw small floor
 * plans instead, whose right answers can be counted by hand.
 */
#include <gmock/gmock.h>

#include "botlib/aas/areas.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/edge_gap.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/item_areas.h"
#include "botlib/aas/reach/measures.h"
#include "botlib/aas/reach/probes.h"
#include "botlib/aas/route/reachabilities.h"
#include "botlib/fixtures/map_test.h"
#include "botlib/fixtures/navigation_test.h"
#include "botlib/fixtures/route_checks.h"
#include "support/dice.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr int32_t ARMED = TRAVELFLAGS_DEFAULT | TRAVELFLAG_ROCKETJUMP;
constexpr Bounds ITEM{Splat(-15), Splat(15)};

/// A travel type and its time.
using Move = std::pair<int, int>;
using Moves = std::vector<Move>;

/// The moves of the route between two named places, without the plain walks. None when there is no route.
std::optional<Moves> MovesBetween(const std::string& from, const std::string& to,
                                  int32_t travelFlags = ARMED | TRAVELFLAG_DONOTENTER) {
    Moves moves;
    Vec3 origin = BotMap::Place(from);
    const int goal = BotMap::AreaOf(to);
    // Follows the route one link at a time, asking again from each area. A route needs no more
    // steps than there are areas, so a larger count means that the answers lead in a circle, and
    // this too is reported as no route. When both places share an area the result is an empty
    // list, which is not the same as none.
    for (int area = BotMap::AreaOf(from), steps = 0; area != goal; ++steps) {
        const aas_reachability_t reach = AAS_ReachRecord(AAS_FirstReachToGoal(area, origin, goal, travelFlags));
        if (reach.area == 0 || steps > aasworld.areas.size()) return std::nullopt;
        // Only walks of time 1 are left out. A walk that costs something else, such as 301 through
        // the crawlway, stays in the list.
        if (reach.type() != TT_WALK || reach.travelTime != 1) moves.emplace_back(reach.travelType, reach.travelTime);
        area = reach.area;
        origin = reach.end;
    }
    return moves;
}

std::optional<Moves> MovesThrough(const std::string& lane) { return MovesBetween(lane + "_start", lane + "_item"); }

/// Those of this type in the lane, or in the whole map.
std::vector<aas_reachability_t> LinksOfType(travelType_t type, const std::string& lane = "") {
    std::vector<aas_reachability_t> links;
    std::ranges::copy_if(aasworld.reachabilities, std::back_inserter(links), [&](const aas_reachability_t& reach) {
        // Compares the bare type, without the flags that travelType may carry as well. A link
        // belongs to a lane if it starts within 128 of the lane's middle line.
        return reach.type() == type &&
               (lane.empty() || std::abs(reach.start.y - BotMap::Place(lane + "_start").y) < 128);
    });
    return links;
}

Vec3 InLane(const std::string& lane, float x, float z, float y = 0) {
    return {x, BotMap::Place(lane + "_start").y + y, z};
}

/// The times follow from the default settings and the sizes in course.py.
void CheckCourse() {
    // The divisions are between integers and round down. The ledge of 96 costs 70 + 6 = 76, the
    // pit 300 + 98 * 240 / 320 = 373 and the lift 50 + 94 = 144.
    const std::pair<std::string, Moves> lanes[] = {
        {"step", {{TT_WALK, 0}}},
        {"barrier", {{TT_BARRIERJUMP, 100}}},
        {"crawlway", {{TT_WALK, 301}}},
        {"ledge", {{TT_WALKOFFLEDGE, 70 + 96 * 50 / 800}}},
        {"ladder", {{TT_LADDER, 10}}},
        {"pool", {{TT_WALKOFFLEDGE, 76}, {TT_SWIM, 1}, {TT_WATERJUMP, 400}}},
        {"pit", {{TT_JUMP, 300 + (128 - 30) * 240 / 320}}},
        {"pad", {{TT_JUMPPAD, 250}}},
        {"teleporter", {{TT_TELEPORT, 50}}},
        {"lift", {{TT_ELEVATOR, 50 + 188 * 100 / 200}}},
        {"bobbing", {{TT_FUNCBOB, 300}}},
        {"high_ledge", {{TT_WALK, 0}, {TT_ROCKETJUMP, 500}}},
    };
    for (const auto& [lane, moves] : lanes) {
        EXPECT_EQ(MovesThrough(lane), moves) << lane;
        // The way back must exist without the rocket jump, even from the high ledge, which can
        // only be reached with it.
        EXPECT_TRUE(MovesBetween(lane + "_item", "step_start", TRAVELFLAGS_DEFAULT)) << "no way back from " << lane;
    }
    EXPECT_FALSE(MovesBetween("high_ledge_start", "high_ledge_item", TRAVELFLAGS_DEFAULT));

    // Down a step of 16 is a walk of time 1, which the moves leave out; down the barrier of 32 is a drop.
    EXPECT_EQ(MovesBetween("step_item", "step_start"), Moves{});
    EXPECT_EQ(MovesBetween("barrier_item", "barrier_start"), (Moves{{TT_WALKOFFLEDGE, 70 + 32 * 50 / 800}}));
}

std::vector<int> AllTravelTimes() {
    std::vector<int> times;
    // The fixed order, goal by goal, lets two results be compared entry by entry. Pairs without a
    // route are kept as 0, so a route that appears or vanishes shows up too.
    for (int goal = 1; goal < aasworld.areas.size(); ++goal) {
        for (int area = 1; area < aasworld.areas.size(); ++area) {
            times.push_back(AAS_AreaTravelTime(area, std::nullopt, goal, ARMED));
        }
    }
    return times;
}

class ReachTest : public BotMapTest {
protected:
    std::string& courseFile() { return host.files["maps/course.aas"]; }

    /// Replaces the world's reachabilities by those of one calculator, and returns what that printed.
    std::string calculateOnly(FunctionRef<void()> calculator) {
        // The order matters: the calculators put their links on the heap, which has to exist
        // first, and only the commit turns them into the world's reachabilities. What was there
        // before is replaced, so a test sees the links of this calculator alone.
        EXPECT_TRUE(AAS_SetupReachHeap());
        calculator();
        EXPECT_TRUE(AAS_CommitReachLinks());
        return host.takeOutput();
    }

    /// The same for the calculators of entities, with these in the map.
    std::string calculateEntities(std::string text) {
        // Single quotes keep the entity texts in the tests readable. The text has to be in place
        // before loading starts, and the output of the load is thrown away so that only the
        // calculators' messages are returned.
        std::ranges::replace(text, '\'', '"');
        host.entityText = text;
        EXPECT_EQ(map->startLoading(), BOTERR_NONE);
        host.takeOutput();
        return calculateOnly([] {
            AAS_CalcJumpPadReach();
            AAS_CalcTeleporterReach();
            AAS_CalcElevatorReach();
            AAS_CalcBobbingReach();
        });
    }
};

TEST_F(ReachTest, TheCourseIsCalculatedWrittenAndReloadedAlike) {
    prepare("course");
    // Taken before the load, because the load calculates the links and writes the file anew.
    const std::string shipped = courseFile();
    const std::string output = load("course", BotMap::BARE);
    EXPECT_THAT(output, HasSubstr("3 weapon jump areas\n")) << "the prize, the rocket launcher and the jump pad's";
    EXPECT_THAT(output, HasSubstr("\r 100.0%\nplease wait while storing reachability...\n"));
    EXPECT_THAT(output, HasSubstr("    14 portals created\n")) << "the doorways, the crawlway and number 0";
    EXPECT_THAT(output, HasSubstr("maps/course.aas written successfully\n"));
    // A plain truth value keeps a failure from printing two whole binary files.
    EXPECT_TRUE(courseFile() == shipped) << "the build's calculator, perhaps from another compiler, disagrees";
    CheckCourse();
    EXPECT_GT(CheckAllRoutes(ARMED), 5000);
    const std::vector<int> times = AllTravelTimes();

    EXPECT_THAT(reload(), Not(HasSubstr("calculating")));
    EXPECT_EQ(AllTravelTimes(), times);

    // Forces a second calculation although the file now holds the links. It must give the same
    // times as the first.
    api.BotLibSetVar("forcereachability", "1");
    EXPECT_THAT(reload(), HasSubstr("calculating reachability...\n"));
    EXPECT_EQ(AllTravelTimes(), times);
}

TEST_F(ReachTest, AnOptimizedFileKeepsOnlyItsLaddersAndAnswersAlike) {
    load("course");
    const std::size_t fullSize = courseFile().size();
    const std::vector<int> times = AllTravelTimes();
    const aas_reachability_t climb = LinksOfType(TT_LADDER, "ladder").at(0);
    // Optimizing renumbers faces and edges, so the ladder is remembered by its points and looked
    // up again afterwards, not by its old numbers.
    const Vec3 ladderMiddle = AAS_FaceMidpoint(climb.face);
    const Vec3 rungEnd = AAS_EdgePoints(climb.edge).from;
    // The edge of this kind of link is no edge number but packed data, as
    // LinksCarryWhatTheMovementNeeds shows. Renumbering must leave it alone, whereas the barrier
    // jump's edge is dropped and becomes 0.
    const aas_reachability_t ride = LinksOfType(TT_FUNCBOB).at(0);

    api.BotLibSetVar("aasoptimize", "1");
    api.BotLibSetVar("forcewrite", "1");
    EXPECT_THAT(reload(), HasSubstr("AAS data optimized.\n"));
    EXPECT_LT(courseFile().size(), fullSize / 2);

    // Without floors a calculation would find next to nothing, and overwrite the file with it.
    api.BotLibSetVar("forcereachability", "1");
    EXPECT_THAT(reload(), HasSubstr("Warning: maps/course.aas is optimized"));
    CheckCourse();
    EXPECT_EQ(AllTravelTimes(), times);

    EXPECT_EQ(AAS_FaceMidpoint(LinksOfType(TT_LADDER, "ladder").at(0).face), ladderMiddle);
    EXPECT_EQ(AAS_EdgePoints(LinksOfType(TT_LADDER, "ladder").at(0).edge).from, rungEnd);
    EXPECT_EQ(LinksOfType(TT_BARRIERJUMP).at(0).edge, 0);
    EXPECT_EQ(LinksOfType(TT_FUNCBOB).at(0).edge, ride.edge);
    // Record 0 is skipped, as it stands for no face.
    for (const aas_face_t& face : aasworld.faces.records().subspan(1)) EXPECT_TRUE(face.flags & FACEFLAG_LADDER);
    for (const Vec3 vertex : aasworld.vertexes) EXPECT_EQ(std::ranges::count(aasworld.vertexes, vertex), 1);

    EXPECT_EQ(AAS_VolumeOfArea(BotMap::AreaOf("step_start")), 0);
    EXPECT_TRUE(AAS_AreaIsJumpPad(AAS_JumpPadItemArea(BotMap::Place("pad_apex"), ITEM)));
}

TEST_F(ReachTest, TheRarerWaysAndTheLimitsOfEach) {
    load("annex", BotMap::BARE);
    // Again with integer division: the crack costs 300 + 25 = 325, the wide gap 300 + 121 = 421
    // and the cliff 70 + 25 + 300 + 500 = 895. The lanes without a value must have no route at
    // all, even with the rocket jump allowed.
    const std::pair<std::string, std::optional<Moves>> lanes[] = {
        {"wall", std::nullopt},
        {"crack", Moves{{TT_WALKOFFLEDGE, 300 + 34 * 3 / 4}}},
        {"wide_gap", Moves{{TT_JUMP, 300 + 162 * 3 / 4}}},
        {"gap_up", Moves{{TT_JUMP, 300 + 103 * 3 / 4}}},
        {"gap_down", Moves{{TT_JUMP, 300 + 165 * 3 / 4}}},
        {"chasm", std::nullopt},
        {"cliff", Moves{{TT_WALKOFFLEDGE, 70 + 400 * 50 / 800 + 300 + 500}}},
        {"lava", std::nullopt},
        {"hanging_ladder", Moves{{TT_JUMP, 10}, {TT_LADDER, 10}, {TT_LADDER, 10}}},
        {"spring", Moves{{TT_JUMPPAD, 300}}},
        {"paternoster", Moves{{TT_FUNCBOB, 300}}},
    };
    for (const auto& [lane, moves] : lanes) EXPECT_EQ(MovesThrough(lane), moves) << lane;
    // These rides go up and down, and a link may only lead from the lower end to the upper one.
    for (const aas_reachability_t& ride : LinksOfType(TT_FUNCBOB)) EXPECT_LT(ride.start.z, ride.end.z);
}

TEST_F(ReachTest, DropsOffAnEdgeGetOnePenaltyAndShunPortalsLavaAndTheFallLimit) {
    load("annex");
    const auto dropsFrom = [&](const std::string& lane) {
        // Each call replaces the links of the whole world, so the result holds just the drops of
        // the lane's first area.
        calculateOnly([&] { AAS_CalcDropOffReach(BotMap::AreaOf(lane + "_start")); });
        return LinksOfType(TT_WALKOFFLEDGE);
    };
    EXPECT_THAT(dropsFrom("cliff"), IsEmpty()) << "its foot is a portal";
    // Takes the portal mark off the area at the foot. Nothing else changes, so the drop that now
    // appears shows that the mark had prevented it.
    aasworld.settings[BotMap::AreaOf("cliff_item")].contents = 0;
    const auto drops = dropsFrom("cliff");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].area, BotMap::AreaOf("cliff_item"));
    EXPECT_EQ(drops[0].start, InLane("cliff", 335 + 8, 24));
    EXPECT_EQ(drops[0].travelTime, 70 + 24 + 300);
    EXPECT_THAT(dropsFrom("lava"), IsEmpty());

    // The cliff's drop of 400 is beyond this limit and must vanish, while the chasm keeps its
    // drop. The bare map is needed to have the links calculated anew under the new setting.
    api.BotLibSetVar("rs_maxfallheight", "300");
    load("annex", BotMap::BARE);
    EXPECT_THAT(LinksOfType(TT_WALKOFFLEDGE, "cliff"), IsEmpty());
    EXPECT_THAT(LinksOfType(TT_WALKOFFLEDGE, "chasm"), Not(IsEmpty()));
}

TEST_F(ReachTest, LinksCarryWhatTheMovementNeeds) {
    load("course");
    const aas_reachability_t hop = LinksOfType(TT_BARRIERJUMP).at(0);
    EXPECT_TRUE(IsNear(hop.start, InLane("barrier", 305.1f, 24)));
    EXPECT_TRUE(IsNear(hop.end, InLane("barrier", 310, 56)));

    const aas_reachability_t climb = LinksOfType(TT_LADDER, "ladder").at(0);
    EXPECT_EQ(AAS_InwardNormal(climb.face), (Vec3{-1, 0, 0}));
    EXPECT_TRUE(IsNear(climb.end, InLane("ladder", 320, 216 + 48)));

    // The target is 256 above the pad's middle, which takes 0.8 s, and 192 away.
    const aas_reachability_t flight = LinksOfType(TT_JUMPPAD).at(0);
    // For a jump pad, face and edge hold speeds and not numbers of faces and edges. Rising 256
    // against a gravity of 800 takes 0.8 s and a speed of 800 * 0.8 = 640; crossing 192 in that
    // time takes 240, and a tenth more makes 264.
    EXPECT_NEAR(flight.face, 640, 1);
    EXPECT_NEAR(flight.edge, 1.1 * 192 / 0.8, 1);

    const aas_reachability_t lift = LinksOfType(TT_ELEVATOR).at(0);
    // For a lift, face is the number of its model and edge the height that it rises, the same 188
    // that its travel time is made of.
    EXPECT_EQ(Bounds_Center(host.modelBounds(lift.face, {})), InLane("lift", 256, 96));
    EXPECT_EQ(lift.edge, 188);
    EXPECT_LT(lift.start.x, 192 - 15) << "the waiting place is clear of the lift";

    for (const aas_reachability_t& ride : LinksOfType(TT_FUNCBOB)) {
        EXPECT_EQ(ride.face >> 16, 1);
        EXPECT_EQ(Bounds_Center(host.modelBounds(ride.face & 0xFFFF, {})), InLane("bobbing", 544, -8));
        // The low half of face is the model, and edge packs the two ends of its path, 384 and 704,
        // into 16 bits each. The end where the player gets on is in the high half and the end
        // where he gets off in the low half, so the two directions differ. Their middle is the 544
        // above.
        EXPECT_EQ(ride.edge, ride.start.x < ride.end.x ? 384 << 16 | 704 : 704 << 16 | 384);
    }
    for (const aas_reachability_t& walk : LinksOfType(TT_WALK)) {
        // A walk ends on the floor, the border of its area, so the point is lifted by one before
        // it is looked up.
        EXPECT_EQ(AAS_PointAreaNum(Raised(walk.end, 1)), walk.area);
    }
}

TEST_F(ReachTest, HooksAreAimedAtWallsOnlyWhenAskedFor) {
    load("course");
    EXPECT_THAT(LinksOfType(TT_GRAPPLEHOOK), IsEmpty());

    api.BotLibSetVar("grapplereach", "1");
    load("course", BotMap::BARE);
    EXPECT_TRUE(MovesBetween("high_ledge_start", "high_ledge_item", TRAVELFLAGS_DEFAULT | TRAVELFLAG_GRAPPLEHOOK));
    for (const aas_reachability_t& pull : LinksOfType(TT_GRAPPLEHOOK)) {
        EXPECT_EQ(pull.travelTime, static_cast<int>(500 + Distance(pull.start, pull.end) / 4));
        // One unit behind the aimed point, against the face's normal, there must be solid wall to
        // hold the hook.
        EXPECT_EQ(host.pointContents(pull.end - AAS_InwardNormal(pull.face)), CFLAG_SOLID);
        EXPECT_GE(pull.end.z, pull.start.z + 64);
    }

    // The capture copies the old function before the assignment replaces it; calling host.traceBox
    // from inside would call this lambda again without end. Each trace now reports sky, on which
    // no hook may be aimed.
    host.traceBox = [trace = host.traceBox](auto... arguments) {
        botlib_trace_t hit = trace(arguments...);
        hit.surfaceFlags = SFLAG_SKY;
        return hit;
    };
    api.BotLibSetVar("forcereachability", "1");
    reload();
    EXPECT_THAT(LinksOfType(TT_GRAPPLEHOOK), IsEmpty());
}

TEST_F(ReachTest, BrokenEntitiesAreReportedAndGiveNoLink) {
    // Model 2 is the pad at (256, 2688, 8), and model 3 the teleporter at (272, 3072, 48).
    prepare("course");
    const std::string pad = "{'classname' 'trigger_push' 'target' 'top' 'model' ";
    const std::string teleporter = "{'classname' 'trigger_teleport' 'model' '*3' 'target' 'out'}";
    const std::string multiple = "{'classname' 'trigger_multiple' 'model' '*3' 'target' 'relay'}";
    // Each text breaks one thing in an otherwise working set-up: a missing target, a target no
    // higher than the pad, a trigger away from any pad, an exit without origin or in solid, a
    // missing or impossible model. The message has to come last in the output.
    const std::pair<std::string, std::string> cases[] = {
        {pad + "'*2'}", "trigger_push without target entity top\n"},
        {pad + "'*2'} {'targetname' 'top' 'origin' '448 2688 0'}", "trigger_push without time\n"},
        {pad + "'*3'} {'targetname' 'top' 'origin' '0 0 300'}", "trigger_push not in any jump pad area\n"},
        {"{'classname' 'trigger_teleport' 'model' '*3'}", "Error: trigger_teleport at 272 3072 48 without target\n"},
        {teleporter, "Error: teleporter without misc_teleporter_dest (out)\n"},
        {teleporter + "{'targetname' 'out'}", "Error: teleporter destination (out) without origin\n"},
        {teleporter + "{'targetname' 'out' 'origin' '0 0 -50'}", "Error: teleporter destination (out) in solid\n"},
        {multiple + "{'targetname' 'relay' 'origin' '64 0 32'}", "trigger_multiple model = \"*3\"\n"},
        {multiple + "{'classname' 'target_teleporter' 'targetname' 'relay'}",
         "Error: target_teleporter without target\n"},
        {"{'classname' 'func_plat'}", "Error: func_plat without model\n"},
        {"{'classname' 'func_bobbing' 'model' '*0'}", "Error: func_bobbing with invalid model number\n"},
    };
    for (const auto& [entities, message] : cases) {
        EXPECT_THAT(calculateEntities(entities), testing::EndsWith(message));
        // Record 0 is there without any link, so a size of 1 means that none was made.
        EXPECT_EQ(aasworld.reachabilities.size(), 1) << entities;
    }
}

TEST_F(ReachTest, ATeleporterLeadsToWhereThePlayerLands) {
    prepare("course");
    const auto linkTo = [&](const std::string& exitKeys) {
        // The trigger does not name the exit itself but a relay, which names it in turn. The key
        // for team 2 must come through as a flag on top of the travel type.
        calculateEntities(
            "{'classname' 'trigger_multiple' 'model' '*3' 'target' 'relay' 'bot_notteam' '2'}"
            "{'classname' 'target_teleporter' 'targetname' 'relay' 'target' 'out'}"
            "{'targetname' 'out' " +
            exitKeys + "}");
        return LinksOfType(TT_TELEPORT).at(0);
    };
    EXPECT_EQ(linkTo("'origin' '-192 0 100'").travelType, TT_TELEPORT | TT_NOTTEAM2);
    EXPECT_TRUE(IsNear(linkTo("'origin' '-192 0 100'").end, {-192, 0, 24.25f}));
    // With an angle the player leaves the exit moving. Three frames drop him by 8 + 16 + 24 = 48,
    // from 76.25 to 28.25, where the floor is near enough to be felt, and carry him 40 each along
    // +y. Without an angle, as in the line before, he falls straight down.
    EXPECT_TRUE(IsNear(linkTo("'origin' '-192 0 76' 'angle' '90'").end, {-192, 120, 28.25f}));
    // When the arrival cannot be simulated, or would end on the pad at once, the link ends at the
    // exit's own origin, without the usual lift of 0.25.
    EXPECT_EQ(linkTo("'origin' '256 2688 30' 'angle' '90'").end, (Vec3{256, 2688, 30})) << "on the pad";
    EXPECT_EQ(linkTo("'origin' '380 768 28'").end, (Vec3{380, 768, 28})) << "too low to simulate a standing player";
}

TEST_F(ReachTest, ACalculationSurvivesAFullHeapAndFreesItWhenInterrupted) {
    load("course");
    const std::string output = calculateOnly([] {
        // Leaves room for exactly one link. The teleporter takes it, and the bobbing platform then
        // finds the heap full, which must be reported without losing what is already there. The
        // size is one more than the limit because of record 0.
        for (int i = 1; i < AAS_MAX_REACHABILITYSIZE; ++i) ASSERT_TRUE(AAS_AddReachLink(1, {.area = 2}));
        AAS_CalcTeleporterReach();
        AAS_CalcBobbingReach();
    });
    EXPECT_THAT(output, testing::ContainsRegex("Fatal: AAS_MAX_REACHABILITYSIZE\n"));
    EXPECT_EQ(aasworld.reachabilities.size(), 1 + AAS_MAX_REACHABILITYSIZE);
    EXPECT_EQ(LinksOfType(TT_TELEPORT).size(), 1u);

    load("course");
    const std::size_t blocks = host.zoneBlockCount();
    prepare("course", BotMap::BARE);
    ASSERT_EQ(map->startLoading(), BOTERR_NONE);
    // One frame gets the calculation started but not finished, so its heap is still allocated when
    // the next load begins. The number of memory blocks must return to that of a normal load, or
    // the interrupted calculation has leaked.
    api.BotStartFrame(1);
    EXPECT_THAT(host.takeOutput(), testing::EndsWith("calculating reachability...\n\r   1.3%"));
    load("course");
    EXPECT_EQ(host.zoneBlockCount(), blocks);

    // The fixture finds the leak if a shutdown forgets this one.
    prepare("course", BotMap::BARE);
    ASSERT_EQ(map->startLoading(), BOTERR_NONE);
}

TEST_F(ReachTest, FindsTheAreaOfAnItem) {
    initialize();
    EXPECT_EQ(AAS_BestReachableArea({}, ITEM).area, 0);
    EXPECT_EQ(host.takeOutput(), "Error: AAS_BestReachableArea: aas not loaded\n");

    load("course");
    const int hall = AAS_PointAreaNum({-192, 0, 30});
    const std::pair<Vec3, Vec3> cases[] = {
        {{-192, 0, 60}, {-192, 0, 24.25f}},   // It drops to the floor,
        {{-192, 0, 120}, {-192, 0, 70}},      // but no more than 50 units.
        {{-310, 0, 30}, {-302, -8, 24.25f}},  // Too near the wall for a player.
        {{-192, 0, 5}, {-192, 0, 5}},         // Only its box reaches the area.
    };
    for (const auto& [origin, expected] : cases) {
        // The returned origin is where the item was found to be reachable, which may have moved
        // down to the floor or sideways, away from a wall.
        const ReachableSpot spot = AAS_BestReachableArea(origin, ITEM);
        EXPECT_EQ(spot.area, hall);
        EXPECT_TRUE(IsNear(spot.origin, expected));
    }
    EXPECT_EQ(AAS_BestReachableArea({-192, 0, -500}, ITEM).area, 0);

    // An item in the air above a pad belongs to the area of the pad that throws a player up to it,
    // not to anything below the item's own spot. At 64 to the side the flight misses it, and the
    // answer is 0.
    EXPECT_EQ(AAS_JumpPadItemArea(BotMap::Place("pad_apex"), ITEM), AAS_PointAreaNum(InLane("pad", 256, 30)));
    EXPECT_EQ(AAS_JumpPadItemArea(InLane("pad", 448, 264, 64), ITEM), 0);

    EXPECT_EQ(api.AAS_AreaReachability(-1), 0);
    EXPECT_EQ(host.takeOutput(), "Fatal: AAS_AreaReachability: areanum -1 out of range\n");
}

TEST(EdgeGap, IsTheFootOfThePerpendicularOrAStretchOrTwoCorners) {
    const auto gapBetween = [](const AasSegment& one, const AasSegment& other) {
        EdgeGap gap;
        // Each edge is taken to lie on a level floor at its own height, so the plane's distance is
        // simply the edge's z.
        AAS_EdgeGapPoints(one, {UP, one.from.z}, other, {UP, other.from.z}, gap);
        return gap;
    };
    const EdgeGap slanted = gapBetween({{10, 0, 0}, {50, -10, 0}}, {{0, 0, 0}, {100, 100, 0}});
    // The nearest point of the diagonal to the corner (10, 0) is the foot of the perpendicular,
    // (5, 5).
    EXPECT_TRUE(IsNear(AAS_SegmentMiddle(slanted.ends), {5, 5, 0}));

    const EdgeGap parallel = gapBetween({{0, 0, 0}, {0, 100, 0}}, {{30, 60, 40}, {30, 300, 40}});
    // The edges overlap from y = 60 to y = 100, so the gap is a stretch with its middle at 80. It
    // is 30 across and 40 up, which makes 50.
    EXPECT_EQ(parallel.distance, 50);
    EXPECT_TRUE(IsNear(AAS_SegmentMiddle(parallel.starts), {0, 80, 0}));
    EXPECT_TRUE(IsNear(AAS_SegmentMiddle(parallel.ends), {30, 80, 40}));

    // Here nothing overlaps and the nearest corners are 30 and 40 apart. The second edge runs
    // backwards, so the direction of an edge must not matter.
    EXPECT_EQ(gapBetween({{0, 0, 0}, {0, 100, 0}}, {{30, 300, 0}, {30, 140, 0}}).distance, 50);
}

/// The ramp and the two round towers, which the areas follow only roughly.
constexpr Bounds YARD_APPROXIMATIONS[] = {
    {{384, -64, 0}, {512, 320, 128}}, {{-512, -512, 0}, {-384, -384, 320}}, {{384, -512, 0}, {512, -384, 320}}};

TEST_F(ReachTest, GeneratedAreasAreWholeBoxesThatAgreeWithTheCollisionModel) {
    for (const std::string name : {"course", "yard"}) {
        SCOPED_TRACE(name);
        load(name);
        Bounds extent = Bounds_Reset();
        for (int area = 1; area < aasworld.areas.size(); ++area) {
            const Bounds& box = aasworld.areas[area].bounds;
            const Vec3 size = box.maxs - box.mins;
            // The areas are plain boxes, so their volume is the product of the three sides, and
            // the ground of a grounded area is its whole base.
            EXPECT_NEAR(AAS_VolumeOfArea(area) / (size.x * size.y * size.z), 1, 1e-4);
            EXPECT_NEAR(AAS_GroundSurfaceOfArea(area), AAS_AreaIsGrounded(area) ? size.x * size.y : 0, 0.5);
            EXPECT_EQ(AAS_PointAreaNum(aasworld.areas[area].center), area);
            extent = Bounds_Union(extent, box);
        }

        Dice dice;
        for (int traces = 0; traces < 2000;) {
            const int presence = traces % 2 ? PRESENCETYPE_NORMAL : PRESENCETYPE_CROUCH;
            const Vec3 start = dice.pointIn(extent);
            const Vec3 end = start + dice.pointWithin(400);
            // Starts where this player does not fit are drawn again and not counted. The posture
            // follows from the count, so a rejected start is retried with the same one.
            if (!(AAS_PresenceAtPoint(start) & presence)) continue;
            ++traces;

            // A slightly smaller player gets as far in the map, and a slightly larger one is stuck where this one
            // stops.
            const aas_trace_result_t trace = AAS_TraceBoundingBox(start, end, presence, -1);
            // Moves a box that is half a unit larger or smaller than the player to the point where
            // the trace ended. The smaller one must arrive freely, so the trace did not go too
            // far; the larger one must be stuck there, so it did not stop too early.
            const auto sweep = [&](Vec3 from, float growth) {
                const Bounds box = Bounds_Widened(AAS_PresenceTypeBoundingBox(presence), growth);
                return host.traceBox(from, box, trace.endPoint, -1, CFLAG_SOLID | CFLAG_PLAYERCLIP);
            };
            const Bounds way = Bounds_Union({start, start}, {trace.endPoint, trace.endPoint});
            const auto isNearWay = [&](const Bounds& box) { return Bounds_Touch(way, Bounds_Widened(box, 33)); };
            if (name == "yard" && std::ranges::any_of(YARD_APPROXIMATIONS, isNearWay)) continue;
            ASSERT_EQ(sweep(start, -0.5f).fraction, 1) << testing::PrintToString(start);
            ASSERT_TRUE(trace.fraction == 1 || sweep(trace.endPoint, 0.5f).startSolid) << testing::PrintToString(start);
        }
    }
}

TEST_F(ReachTest, InTheYardEveryStartReachesEveryItem) {
    load("yard");
    CheckAllRoutes();
    for (const int start : AAS_EntitiesWith("classname", "info_player_deathmatch")) {
        const Vec3 origin = AAS_KeyVector(start, "origin");
        for (const char* kind : {"item_health", "item_ammo"}) {
            for (const int item : AAS_EntitiesWith("classname", kind)) {
                const int goal = AAS_BestReachableArea(AAS_KeyVector(item, "origin"), ITEM).area;
                // A time of 0 would mean no route. Items are asked for in both directions, so no
                // start can lead a bot into a place that it cannot leave.
                EXPECT_NE(AAS_AreaTravelTime(AAS_PointAreaNum(origin), origin, goal, TRAVELFLAGS_DEFAULT), 0);
                EXPECT_NE(AAS_AreaTravelTime(goal, std::nullopt, AAS_PointAreaNum(origin), TRAVELFLAGS_DEFAULT), 0);
            }
        }
    }
}

TEST_F(ReachTest, EachDoorwayOfTheCourseIsAPortalThatCanBeClosed) {
    load("course");
    const int hall = AAS_AreaCluster(AAS_PointAreaNum({-192, 0, 30}));
    // One for each of the twelve lanes. The crawlway's second portal lies within its lane and does
    // not touch the hall.
    EXPECT_EQ(AAS_ClusterPortals(hall).size(), 12u);

    const int doorway = AAS_PointAreaNum(InLane("pool", -32, 30));
    EXPECT_THAT(AAS_ClustersOfArea(doorway),
                testing::UnorderedElementsAre(hall, AAS_AreaCluster(BotMap::AreaOf("pool_item"))));
    // Only the pool may be cut off by this; a route to another lane must not be affected.
    api.AAS_EnableRoutingArea(doorway, 0);
    EXPECT_FALSE(MovesBetween("step_start", "pool_item"));
    EXPECT_TRUE(MovesBetween("step_start", "pit_item"));
}

using ClusterTest = NavigationTest;

TEST_F(ClusterTest, FindsTheClustersThatAFloorPlanWasDrawnWith) {
    const FloorPlan drawn = FloorPlan::Rooms(2, 3);
    FloorPlan bare = drawn;
    // Removes the marks that name the portals but leaves the cluster numbers. The first load keeps
    // those numbers and prints nothing about portals; the forced one has to find the same portals
    // from the links alone.
    for (aas_area_settings_t& settings : bare.settings) settings.contents = 0;
    EXPECT_THAT(load(bare), Not(HasSubstr("portal")));

    api.BotLibSetVar("forceclustering", "1");
    const std::string output = load(bare);
    EXPECT_THAT(output, HasSubstr("     0 forced portal areas\n"));
    EXPECT_THAT(output,
                HasSubstr("     5 portals created\n     5 clusters created\ncluster 1 has 11 reachability areas\n"));
    // Number 0 is among the 5 portals created, so 4 are real. Each of them counts in both of its
    // clusters, which makes 44 out of 40 areas.
    EXPECT_THAT(output, HasSubstr("    44 total reachability areas\n  2112 AAS memory/CPU usage"));
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        EXPECT_EQ(aasworld.settings[area].cluster, drawn.settings[area].cluster) << area;
    }
    EXPECT_EQ(CheckAllRoutes(), 40 * 40);
}

TEST_F(ClusterTest, APortalMustSeparateExactlyTwoClusters) {
    initialize();
    api.BotLibSetVar("forceclustering", "1");
    // The area at (1, 0) is marked as a portal each time. In the first plan it alone joins left
    // and right, so it stays one. In the others it has one side, three sides or a detour around
    // it, and the mark is dropped although it was counted as forced.
    const struct {
        std::vector<std::string> rows;
        int portals;
    } cases[] = {
        {{"..."}, 1},
        {{".."}, 0},          // A dead end.
        {{"...", "#.#"}, 0},  // A junction.
        {{"...", "..."}, 0},  // There is a way round.
    };
    for (const auto& each : cases) {
        FloorPlan plan(each.rows);
        plan.settings[plan.areaAt(1, 0)].contents = AREACONT_VIEWPORTAL;
        EXPECT_THAT(load(plan), HasSubstr("     1 forced portal areas\n"));
        // Both tables begin with an unused record 0, and one accepted portal splits the single
        // cluster into two.
        EXPECT_EQ(aasworld.portals.size(), 1 + each.portals);
        EXPECT_EQ(aasworld.clusters.size(), 2 + each.portals);
        CheckAllRoutes();
    }
}

TEST_F(ClusterTest, TakesInOneWayEntrancesAndNumbersDeadEndsLast) {
    initialize();
    api.BotLibSetVar("forceclustering", "1");
    FloorPlan plan({"..", ".."});
    const int deadEnd = plan.areaAt(0, 0);
    const int entrance = plan.areaAt(1, 1);
    // The first area loses its links and can only be entered. The loop then turns the links into
    // the opposite corner towards it, so that corner can only be left. A search that followed
    // links in one direction would miss one of the two.
    plan.settings[deadEnd].reachCount = 0;
    for (aas_reachability_t& reach : plan.reachabilities) {
        if (reach.area == entrance) reach.area = deadEnd;
    }
    load(plan);
    ASSERT_EQ(aasworld.clusters.size(), 2);
    EXPECT_EQ(aasworld.clusters[1].areaCount, 4);
    EXPECT_EQ(aasworld.clusters[1].reachAreaCount, 3);
    // Numbers in a cluster start at 0. The three areas with links take 0 to 2, so the dead end
    // comes after them and the count of 3 marks where the areas worth routing from stop.
    EXPECT_EQ(aasworld.settings[deadEnd].numberInCluster, 3);
}

}  // namespace
