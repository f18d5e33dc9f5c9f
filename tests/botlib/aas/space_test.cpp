// Points, traces, links, entities and debug drawing.
#include <gmock/gmock.h>

#include <random>

#include "api/game_state.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/debug/shapes.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/links.h"
#include "botlib/aas/trace.h"
#include "botlib/aas/world.h"
#include "botlib/fixtures/navigation_test.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Space queries run here against small floor plans whose cells are 100 units wide, so expected
// positions can be worked out by hand. The helpers turn the library's buffers and link lists into
// vectors. Tests read the log with host.takeOutput, which hands over what has gathered since the
// last call, so the order of calls and checks matters.
class Space : public NavigationTest {
protected:
    // The vector is first sized as the output buffer, then shrunk to the count the trace returns.
    // A small value of most therefore tests truncation.
    std::vector<int32_t> areasAlong(Vec3 start, Vec3 end, std::size_t most = 32) {
        std::vector<int32_t> areas(most);
        areas.resize(api.AAS_TraceAreas(start, end, areas, {}));
        return areas;
    }

    std::vector<int32_t> areasIn(const Bounds& box, std::size_t most = 32) {
        std::vector<int32_t> areas(most);
        areas.resize(api.AAS_AreasInBox(box, areas));
        return areas;
    }

    // Reads the link lists of the areas directly instead of asking the entity. An entity linked
    // twice to one area would show up twice, so the exact lists expected by the tests also rule
    // out duplicates.
    static std::vector<int> areasOf(int entity) {
        std::vector<int> areas;
        for (int area = 1; area < aasworld.areas.size(); ++area) {
            for (const aas_link_t* link = AAS_FirstLinkInArea(area); link; link = link->nextInArea) {
                if (link->entity == entity) areas.push_back(area);
            }
        }
        return areas;
    }

    // Gives the entity a solid box reaching 10 units from the origin on each axis. The link tests
    // below count on that size.
    void place(int entity, Vec3 origin) {
        const bot_entity_update_t update = {
            .origin = origin, .box = {Splat(-10), Splat(10)}, .traits = {.solidKind = BOT_SOLID_BOX}};
        EXPECT_EQ(api.BotUpdateEntity(entity, &update), BOTERR_NONE);
    }

    // 1 2 3 4 5
    // 6 - - - 7
    const FloorPlan plan{{"..c..", ".###w"}};
};

TEST_F(Space, DescribesPointsAndAreas) {
    EXPECT_EQ(api.AAS_PointAreaNum({}), 0);
    EXPECT_EQ(host.takeOutput(), "Error: AAS_PointAreaNum: aas not loaded\n");
    load(plan);
    // The plane x = 100 separates areas 1 and 2, and a point exactly on it must be given to one of
    // them.
    EXPECT_EQ(api.AAS_PointAreaNum({100, 50, 50}), 1) << "a point on a plane is behind it";
    EXPECT_EQ(AAS_PresenceAtPoint(FloorPlan::Center(2, 0)), PRESENCETYPE_CROUCH);
    EXPECT_EQ(AAS_PresenceAtPoint(FloorPlan::Center(2, 1)), PRESENCETYPE_NONE);

    aas_area_info_t info{};
    EXPECT_EQ(api.AAS_AreaInfo(7, &info), 52);
    EXPECT_THAT((std::array{info.contents, info.flags, info.presenceType, info.cluster}), ElementsAre(1, 4, 6, 1));
    EXPECT_EQ(info.bounds, (Bounds{{400, 100, 0}, {500, 200, 100}}));
    // Area 7 is the last one, so 8 is the first number out of range. The braces evaluate from left
    // to right, which fixes the order of the messages checked below.
    EXPECT_THAT((std::array{api.AAS_AreaInfo(7, nullptr), api.AAS_AreaInfo(8, &info), AAS_AreaCluster(0)}),
                ElementsAre(0, 0, 0));
    EXPECT_EQ(api.AAS_PresenceTypeBoundingBox(6).maxs, (Vec3{15, 15, 8}));
    EXPECT_EQ(host.takeOutput(),
              "Error: AAS_AreaInfo: areanum 8 out of range\nError: AAS_AreaCluster: invalid area number\n"
              "Fatal: AAS_PresenceTypeBoundingBox: unknown presence type\n");

    load(FloorPlan({"..D..#."}));
    std::vector<int> ordinals;
    // An ordinal of 0 is ambiguous: the first area has it, and so do the wall at x = 5 and the
    // cut-off cell behind it.
    for (int x = 0; x < 7; ++x) ordinals.push_back(api.AAS_ReachAreaOrdinal(FloorPlan::Center(x, 0)));
    EXPECT_THAT(ordinals, ElementsAre(0, 1, 2, 3, 4, 0, 0));
    // Without a point the call returns a total. It is 6 although the ordinals above end at 4, so
    // it cannot be taken as the highest ordinal plus one.
    EXPECT_EQ(api.AAS_ReachAreaOrdinal(std::nullopt), 6);
}

TEST_F(Space, ABoxTraceStopsShortOfWhatDoesNotAdmitIt) {
    load(plan);
    const Vec3 start = FloorPlan::Center(0, 0);
    // The crouch-only area 3 begins at x = 200, which is 150 units from the start. The fraction
    // stops 0.125 short of it, at 149.875 of 400, and the end point lies another 0.125 back, at
    // 199.75.
    const aas_trace_result_t standing = AAS_TraceBoundingBox(start, {450, 50, 50}, PRESENCETYPE_NORMAL, -1);
    EXPECT_FLOAT_EQ(standing.fraction, 149.875f / 400);
    EXPECT_NEAR(standing.endPoint.x, 199.75f, 1e-3);
    EXPECT_THAT((std::array{standing.startSolid, standing.lastArea, standing.area}), ElementsAre(0, 2, 3));
    EXPECT_EQ(AAS_PlaneOf(standing.plane)->normal, (Vec3{-1, 0, 0}));
    EXPECT_EQ(AAS_TraceEndFace(standing)->frontArea, 3);

    const aas_trace_result_t crouching = AAS_TraceBoundingBox(start, {450, 50, 50}, PRESENCETYPE_CROUCH, -1);
    EXPECT_TRUE(crouching.fraction == 1 && crouching.lastArea == 5 && crouching.endPoint.x == 450);
    // Starting inside an area that does not admit the presence type counts as starting in solid,
    // even though a crouching box could be there.
    const aas_trace_result_t stuck = AAS_TraceBoundingBox({250, 50, 50}, start, PRESENCETYPE_NORMAL, -1);
    EXPECT_TRUE(stuck.startSolid && stuck.fraction == 0 && stuck.area == 3);
    // A line lying in the plane x = 100 ends in area 2 here, while AAS_TraceAreas gives area 1 for
    // the same line in the next test.
    EXPECT_EQ(AAS_TraceBoundingBox({100, 20, 50}, {100, 80, 50}, PRESENCETYPE_NORMAL, -1).lastArea, 2);
}

TEST_F(Space, ListsTheAreasOfALineInOrder) {
    load(plan);
    std::array<int32_t, 4> areas{};
    std::array<Vec3, 4> points;
    // Three wall cells lie between the two areas. They take no place in the list, and the second
    // point is where the line leaves the wall, at x = 100.
    ASSERT_EQ(api.AAS_TraceAreas({450, 150, 50}, {50, 150, 50}, areas, points), 2);
    EXPECT_THAT(areas, ElementsAre(7, 6, 0, 0));
    EXPECT_NEAR(points[1].x, 100, 1e-3);
    EXPECT_THAT(areasAlong({50, 50, 50}, {450, 50, 50}, 1), ElementsAre(1));
    EXPECT_THAT(areasAlong({50, 50, 50}, {450, 50, 50}, 0), IsEmpty());
    EXPECT_THAT(areasAlong({100, 20, 50}, {100, 80, 50}), ElementsAre(1)) << "along a plane";
    // The start on x = 200 belongs to area 2, which is listed although the line leaves it at once.
    EXPECT_THAT(areasAlong({200, 50, 50}, {450, 50, 50}), ElementsAre(2, 3, 4, 5)) << "away from a plane";
}

TEST_F(Space, TracesAgreeWithSmallStepsThroughThePlan) {
    const FloorPlan rooms = FloorPlan::Rooms(3, 3);
    load(rooms);
    // The fixed seed gives the same 200 lines in every run, so a failure reported with its index
    // can be repeated.
    std::minstd_rand random(7);
    // The fractions 0.37 and 0.61 keep both ends off the planes, which lie at multiples of 100,
    // where two areas would be equally right.
    const auto anywhere = [&] { return Vec3{random() % 1100 + 0.37f, random() % 1100 + 0.61f, 50}; };
    const auto areaAt = [&](Vec3 p) { return rooms.areaAt(static_cast<int>(p.x / 100), static_cast<int>(p.y / 100)); };
    for (int i = 0; i < 200; ++i) {
        const Vec3 start = anywhere();
        const Vec3 end = anywhere();
        const std::vector<int32_t> listed = areasAlong(start, end);
        const aas_trace_result_t trace = AAS_TraceBoundingBox(start, end, PRESENCETYPE_NORMAL, -1);
        auto place = listed.begin();
        for (int step = 0; step <= 500; ++step) {
            const float fraction = static_cast<float>(step) / 500;
            const int area = areaAt(start + fraction * (end - start));
            // The search resumes at the current entry and never goes back, so an area that is
            // missing or listed too early leaves place at the end and fails the next check.
            if (area != 0) place = std::find(place, listed.end(), area);
            // A step inside a wall must not come before the fraction at which the box trace
            // stopped. A step inside an area must have found its entry in the list.
            ASSERT_TRUE(area == 0 ? fraction >= trace.fraction : place != listed.end()) << i << ", " << step;
        }
        EXPECT_EQ(trace.startSolid, areaAt(start) == 0);
        if (trace.startSolid || trace.fraction == 1) continue;
        // The accepted distances run from 0.12 to 0.26, because the gap depends on the angle of
        // approach. A head-on hit leaves 0.25, as in the crouch test above.
        EXPECT_NEAR(AAS_PlaneOf(trace.plane)->distanceTo(trace.endPoint), 0.19f, 0.07f) << i;
    }
}

TEST_F(Space, WalksGiveUpOnATreeTooDeep) {
    FloorPlan comb({".."});
    // Node 0 is kept, so the nodes pushed below get indices equal to number and each can name its
    // successor as number + 1.
    comb.nodes.resize(1);
    for (int number = 1; number <= 200; ++number) {
        // A negative child is a leaf holding an area. Each node has area 1 in front and the next
        // node behind, which makes a chain 200 deep that ends in area 2.
        comb.nodes.push_back({static_cast<int32_t>(comb.planes.size()), -1, number < 200 ? number + 1 : -2});
        // Planes are added in pairs, and the node above has already taken the index of the first
        // one.
        comb.planes.insert(comb.planes.end(), 2, {{1, 0, 0}, static_cast<float>(-number)});
    }
    load(comb);
    EXPECT_THAT(areasAlong({-500, 0, 0}, {500, 0, 0}), IsEmpty());
    EXPECT_EQ(AAS_TraceBoundingBox({-500, 0, 0}, {500, 0, 0}, PRESENCETYPE_NORMAL, -1).fraction, 0);
    EXPECT_THAT(areasIn({Splat(-500), Splat(500)}), IsEmpty());
    EXPECT_EQ(host.takeOutput(),
              "Error: AAS_TraceAreas: stack overflow\nError: AAS_TraceBoundingBox: stack overflow\n"
              "Error: AAS_LinkEntity: stack overflow\n");
    // This box reaches back to x = -126, so it goes much less deep than the 200 planes and the
    // walk completes. It meets area 1 in many leaves but must list it once.
    EXPECT_THAT(areasIn({{-126, 0, 0}, Splat(500)}), ElementsAre(1)) << "one link for an area with many leaves";
}

TEST_F(Space, TestsPointsAgainstFacesAndLines) {
    load(plan);
    const aas_face_t* ground = AAS_GroundFaceUnder(2, {101, 99, 70});
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->flags, FACEFLAG_SOLID | FACEFLAG_GROUND);
    // Each point lies one unit beyond a different side of the ground square of area 2, which spans
    // 100 to 200 in x and 0 to 100 in y.
    for (const Vec3 outside : {Vec3{99, 50, 0}, {201, 50, 0}, {150, -1, 0}, {150, 101, 0}}) {
        EXPECT_EQ(AAS_GroundFaceUnder(2, outside), nullptr);
        EXPECT_TRUE(AAS_FaceContainsPoint(*ground, {0, 0, 1}, outside, 101));
    }
    // The flag picks the corner with the lowest or the highest offset along the normal: -2 - 6 =
    // -8 for the first, 5 + 3 = 8 for the second.
    EXPECT_EQ(AAS_BoxPlaneOffset({0, 1, -1}, {{-1, -2, -3}, {4, 5, 6}}, true), -8);
    EXPECT_EQ(AAS_BoxPlaneOffset({0, 1, -1}, {{-1, -2, -3}, {4, 5, 6}}, false), 8);
    // The line has no ends. The point lies far past both given points in y, yet just the offsets 3
    // and 4 across the line count, giving 5.
    EXPECT_FLOAT_EQ(AAS_PointLineDistance({1, 1, 0}, {1, 2, 0}, {4, 70, 4}), 5);
    // Two equal points give no direction, and the result must be that point instead of a division
    // by zero.
    EXPECT_EQ(AAS_ProjectPointOntoLine({4, 7, 4}, Splat(1), Splat(1)), Splat(1));
}

TEST_F(Space, BoxQueriesBorrowLinksAndMakeDoWithFew) {
    api.BotLibSetVar("max_aaslinks", "0");
    api.BotLibSetVar("bot_developer", "1");
    load(plan);
    // Two links are all there are, as the last query shows, and the first box uses both. The later
    // queries can succeed only if every query gives its links back, including the one with no room
    // for results.
    for (int round = 0; round < 3; ++round) {
        EXPECT_THAT(areasIn({{150, 10, 10}, {200, 20, 20}}), ElementsAre(3, 2));
        EXPECT_THAT(areasIn({{100, 10, 10}, {150, 20, 20}}), ElementsAre(2));
        EXPECT_THAT(areasIn({{150, 10, 10}, {200, 20, 20}}, 0), IsEmpty());
    }
    EXPECT_EQ(host.takeOutput(), "");
    // The box covers the whole plan, but the walk ends with the two links it could get and reports
    // that the heap ran out.
    EXPECT_EQ(areasIn({{}, Splat(999)}).size(), 2u);
    EXPECT_EQ(host.takeOutput(), "Fatal: empty aas link heap\n");
}

TEST_F(Space, AnEntityIsLinkedWhereAPlayerTouchesItForAsLongAsItIsUpdated) {
    load(plan);
    // Links reach as far as a player's box would touch the entity: 74 + 10 + 15 = 99 stays short
    // of area 2 at x = 100.
    place(5, {74, 50, 50});
    EXPECT_THAT(areasOf(5), ElementsAre(1));
    // At 76 the same sum is 101, so the entity also reaches area 2 along x and area 6 along y.
    place(5, {76, 76, 50});
    place(6, {76, 50, 50});
    place(ENTITY_WORLD, {76, 50, 50});
    EXPECT_THAT(areasOf(5), ElementsAre(1, 2, 6));
    EXPECT_THAT(areasOf(ENTITY_WORLD), IsEmpty());
    api.BotUpdateEntity(6, nullptr);
    EXPECT_EQ(AAS_EntityAfter(5), 6) << "it counts as updated until the next frame";

    // An entity drops out by an empty update, by two frames without an update, or by a new map.
    // Each case needs the entity placed by the round before it.
    const std::function<void()> absences[] = {[&] { api.BotUpdateEntity(6, nullptr); }, [&] { runFrame(), runFrame(); },
                                              [&] { load(plan); }};
    for (const auto& absence : absences) {
        absence();
        EXPECT_THAT(areasOf(6), IsEmpty());
        // The origin is the same as before the absence, so an unchanged position must not be
        // mistaken for a link that still exists.
        place(6, {76, 50, 50});
        EXPECT_THAT(areasOf(6), ElementsAre(1, 2));
    }
    initialize();
    EXPECT_THAT(areasOf(6), IsEmpty()) << "a second setup forgets the entities";
}

TEST_F(Space, KeepsEachEntitysLastState) {
    aas_entity_info_t info{.type = 9};
    api.AAS_EntityInfo(3, info);
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(host.takeOutput(), "Fatal: AAS_EntityInfo: aasworld not initialized\n");

    load(plan);
    // The width depends on the model and the yaw, so 7 + 90 = 97 below proves that the bounds were
    // fetched again after the door turned.
    host.modelBounds = [](int model, Vec3 angles) { return Bounds{{}, {model + angles.y, 1, 1}}; };
    bot_entity_update_t door = {
        .type = BOT_ENTITY_MOVER, .origin = {20, 20, 50}, .traits = {.solidKind = BOT_SOLID_MODEL, .modelIndex = 7}};
    api.BotUpdateEntity(3, &door);
    runFrame(0.5f);
    // The new frame has not updated any entity yet, and a negative start is accepted.
    EXPECT_EQ(AAS_EntityAfter(-5), 0);
    door.angles.y = 90;
    api.BotUpdateEntity(3, &door);
    EXPECT_THAT(areasOf(3), ElementsAre(1, 2));
    // Two updates in one frame: the first becomes the previous origin of the second.
    place(9, {420, 120, 50});
    place(9, {420, 110, 50});

    api.AAS_EntityInfo(3, info);
    EXPECT_TRUE(info.valid && info.number == 3 && info.updateInterval == 0.5f && info.box.maxs.x == 97);
    api.AAS_EntityInfo(9, info);
    EXPECT_EQ(info.previousOrigin, (Vec3{420, 120, 50}));
    EXPECT_THAT((std::array{AAS_EntityAfter(0), AAS_EntityAfter(3), AAS_EntityAfter(9), AAS_EntityAfter(INT32_MAX)}),
                ElementsAre(3, 9, 0, 0));
    EXPECT_EQ(AAS_MoverOrigin(7), door.origin);
    EXPECT_EQ(AAS_MoverOrigin(0), std::nullopt);
    // Height is ignored, as the 900 shows. Sideways, 39 units from the door's origin is near
    // enough and 40 is not.
    EXPECT_EQ(AAS_ClosestEntityOfModel({59, 20, 900}, 7), 3);
    EXPECT_EQ(AAS_ClosestEntityOfModel({60, 20, 50}, 7), 0);
    EXPECT_EQ(AAS_EntityBSPData(3).absoluteBox.maxs, (Vec3{117, 21, 51}));

    // A number out of range also clears the info, which still held entity 9.
    api.AAS_EntityInfo(1024, info);
    EXPECT_EQ(info.number, 0);
    EXPECT_EQ(host.takeOutput(), "Fatal: AAS_EntityInfo: entnum 1024 out of range\n");
}

TEST_F(Space, TheNearestEntityBlocksABoxTraceUnlessItIsPassed) {
    load(plan);
    place(5, {180, 50, 50});
    place(6, {150, 50, 50});
    host.traceEntity = [](Vec3 start, const Bounds& box, Vec3 end, int entity, int mask) {
        EXPECT_EQ(mask, 0x10001);
        const float stop = AAS_EntityOrigin(entity).x - 10 - box.maxs.x;
        return botlib_trace_t{.fraction = std::min((stop - start.x) / (end.x - start.x), 1.0f),
                              .endPoint = {stop, 50, 50},
                              .entity = entity};
    };
    const auto trace = [](int passEntity) {
        return AAS_TraceBoundingBox({50, 50, 50}, {450, 50, 50}, PRESENCETYPE_CROUCH, passEntity);
    };
    // Both entities touch area 2, and the farther one was placed first, so taking the first hit
    // would not do. The last area is still 1 although the box stops at x = 125.
    EXPECT_TRUE(trace(0).entity == 6 && trace(0).fraction == 75.0f / 400 && trace(0).lastArea == 1);
    EXPECT_TRUE(trace(6).entity == 5 && trace(6).endPoint.x == 155);
    EXPECT_EQ(trace(-1).fraction, 1);
}

class Drawing : public Space {
protected:
    /// Clears them too.
    std::vector<FakeBotHost::Drawing> takeDrawings() {
        // The drawings are copied before the library clears its lines and polygons. Lasting lines
        // are not among those and stay with the host.
        std::vector<FakeBotHost::Drawing> drawings;
        for (const auto& [number, drawing] : host.drawings) drawings.push_back(drawing);
        AAS_ClearDebugLines();
        AAS_ClearPolygons();
        return drawings;
    }
};

TEST_F(Drawing, LinesAreLimitedClearedAndNeverSetWithoutANumber) {
    for (int i = 0; i < 1030; ++i) AAS_DrawDebugLine({}, Splat(1), 2);
    EXPECT_EQ(takeDrawings().size(), 1024u);
    AAS_DrawCrossTwice({}, 4, 1);
    EXPECT_EQ(takeDrawings().size(), 6u);
    // Three of the six lines were lasting ones, and they remain for the next step.
    EXPECT_EQ(host.drawings.size(), 3u);

    host.maxDrawings = 4;
    // With three lasting lines left and room for four, the box gets one of its edges through and
    // the line after it gets none.
    AAS_DrawBox({}, {{}, Splat(1)});
    AAS_DrawLastingLine({}, {}, 1);
    EXPECT_EQ(takeDrawings().size(), 4u);
}

TEST_F(Drawing, MarksHaveTheirShapes) {
    AAS_DrawBox(Splat(5), {{}, {1, 10, 100}});
    float length = 0;
    // A box has four edges along each axis, so the sum is 4 * (1 + 10 + 100) = 444.
    for (const auto& line : takeDrawings()) length += Distance(line.points[0], line.points[1]);
    EXPECT_EQ(length, 444);

    AAS_DrawDirectionArrow({}, {0, 20, 0}, 3, 4);
    auto lines = takeDrawings();
    EXPECT_THAT((std::array{lines.at(1).points[0], lines.at(2).points[0]}),
                UnorderedElementsAre(Vec3{6, 14, 0}, Vec3{-6, 14, 0}));

    // The mark is moved onto the plane, so the height 99 does not count. Its corners solve 0.5x +
    // z = 10, which gives z = 13 at x = -6 and z = 7 at x = 6.
    AAS_DrawPlaneMark({0, 0, 99}, {0.5f, 0, 1}, 10, 2, 1);
    lines = takeDrawings();
    EXPECT_THAT(lines.at(0).points, ElementsAre(Vec3{-6, -6, 13}, Vec3{6, 6, 7}));
    EXPECT_THAT(lines.at(1).points, ElementsAre(Vec3{-6, 6, 13}, Vec3{6, -6, 7}));
}

TEST_F(Drawing, ShowsAreasAndWhatIsConnectedToThem) {
    FloorPlan rooms({"....D.."});
    rooms.settings[3].contents = AREACONT_VIEWPORTAL;
    load(rooms);
    AAS_DrawAreaEdges(1, true);
    std::vector<int> colors;
    for (const auto& line : takeDrawings()) colors.push_back(line.color);
    EXPECT_THAT(colors, ElementsAre(1, 3, 2, 4));

    AAS_DrawAreaFaces(1, 2, false);
    const auto polygons = takeDrawings();
    EXPECT_EQ(polygons.size(), 6u);
    for (const auto& [points, color] : polygons) {
        // The centre is 50 units from all six sides of the cell. The positive sign also requires
        // the points to be ordered so that each normal faces into the area.
        EXPECT_EQ(Plane_FromTriangle(points[0], points[1], points[2])->distanceTo(FloorPlan::Center(0, 0)), 50);
    }
    AAS_DrawFaceEdges(1);
    // After the four edges comes the face's normal, drawn 20 units long.
    EXPECT_THAT(takeDrawings().at(4).points, ElementsAre(Vec3{}, Vec3{20, 0, 0}));

    AAS_DebugFloodFromPoint(FloorPlan::Center(0, 0));
    EXPECT_EQ(takeDrawings().size(), 3u);
    AAS_DebugFloodFromPoint(FloorPlan::Center(6, 0));
    EXPECT_EQ(takeDrawings().size(), 2u);

    AAS_DrawAreaEdges(8, false);
    AAS_DrawFaceFill(-1, 1, false);
    EXPECT_THAT(takeDrawings(), IsEmpty());
    EXPECT_EQ(host.takeOutput(), "Error: area 8 out of range [0, 8]\nError: facenum -1 out of range\n");
}

TEST_F(Drawing, ShowsAnAreasReachabilitiesInTurnWithTheirFlights) {
    FloorPlan row({"..."});
    aas_reachability_t& pad = row.reachabilities[row.reach(2, 3)];
    // A jump pad's face and edge need not index anything, so 200 and 300 load without harm.
    pad = {.area = 3, .face = 200, .edge = 300, .start = {150, 50, 1}, .end = {250, 50, 1}, .travelType = TT_JUMPPAD};
    load(row);
    const auto shownAfter = [&](float seconds) {
        runFrame(seconds);
        AAS_CycleAreaReachabilities(2);
        return takeDrawings();
    };
    EXPECT_EQ(shownAfter(0).size(), 4u) << "the ground and an arrow";
    EXPECT_EQ(shownAfter(1.5f).size(), 4u);
    // The first reachability was still shown at 1.5 seconds. At 1.625 the jump pad has its turn,
    // and its flight takes extra lines.
    EXPECT_GT(shownAfter(0.125f).size(), 6u);
    EXPECT_EQ(shownAfter(2).size(), 4u);
    // Four calls leave three lines of output, as many as the times the shown reachability changed.
    EXPECT_EQ(host.takeOutput(), "\n\n\n");
}

}  // namespace
