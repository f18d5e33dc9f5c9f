// Linking, box queries, traces and visibility, against plain passes over all entities.
#include <random>

#include "collision/areas.h"
#include "collision/leafs.h"
#include "collision/map.h"
#include "collision/trace.h"
#include "server/fixtures/server_test.h"
#include "server/world/sectors.h"
#include "server/world/trace.h"

namespace {

constexpr Bounds PLAYER_BOX{{-15, -15, -24}, {15, 15, 32}};
constexpr int32_t DOOR = 64;
constexpr int32_t CROWD = 400;

class WorldTest : public ServerTest {
protected:
    WorldTest() {
        game.setEntityCount(CROWD);
        game.trap(gameTrap_t::SetBrushModel, game.entityAddress(DOOR), "*1");
    }

    float between(float low, float high) { return std::uniform_real_distribution(low, high)(random); }
    Vec3 somewhere() { return {between(-1200, 1100), between(-500, 500), between(0, 250)}; }
    int32_t anyEntity() { return static_cast<int32_t>(random() % CROWD); }

    /// Links, moves and unlinks entities of all sizes, shapes and owners.
    void stir() {
        for (int count = 0; count < CROWD; ++count) {
            const int32_t number = anyEntity();
            if (number == DOOR) continue;
            gameEntity_t& entity = game.entity(number);
            // Owners come from 0 to 7, the range that also supplies every third pass entity in the
            // trace test, so skipping of owned entities is exercised.
            entity.ownerEntity = count % 3 == 0 ? anyEntity() % 8 : ENTITY_NONE;
            entity.serverFlags = count % 5 == 0 ? SVF_USECAPSULE : 0;
            const Vec3 half = Splat(between(2, count % 20 == 0 ? 150 : 30));
            game.link(number, somewhere(), {-half, half}, count % 4 == 0 ? CFLAG_WATER : CFLAG_ENTITYBOX);
            if (count % 7 == 0) SV_UnlinkEntity(&entity);
        }
    }

    // Both branches switch the portal while the door is linked at z 0, in the doorway: opening
    // switches it before the door is lifted to 120, shutting only after the door is back down.
    void setDoorOpen(bool open) {
        gameEntity_t& door = game.entity(DOOR);
        if (open) game.trap(gameTrap_t::AdjustAreaPortalState, game.entityAddress(DOOR), true);
        door.linkOrigin.z = open ? 120 : 0;
        SV_LinkEntity(&door);
        if (!open) game.trap(gameTrap_t::AdjustAreaPortalState, game.entityAddress(DOOR), false);
    }

    std::vector<int32_t> touching(const Bounds& box) {
        std::vector<int32_t> numbers;
        for (int32_t number = 0; number < CROWD; ++number) {
            const gameEntity_t& entity = game.entity(number);
            bool apart = !entity.isLinked;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Linked boxes reach one unit beyond their bounds, and boxes that only touch still
                // count. An entity at x 0 with a maximum of 15 reaches 16, so a query starting at
                // 16 finds it and one starting at 16.5 does not.
                apart |= entity.linkOrigin[axis] + entity.boundsMin[axis] - 1 > box.maxs[axis] ||
                         entity.linkOrigin[axis] + entity.boundsMax[axis] + 1 < box.mins[axis];
            }
            if (!apart) numbers.push_back(number);
        }
        // The numbers are in ascending order, so the caller must sort the query's result before
        // comparing.
        return numbers;
    }

    /// The earliest hit, or none when the move starts in something and the outcome depends on the order of the tests.
    std::optional<std::pair<float, int32_t>> firstHit(Vec3 start, const Bounds& box, Vec3 end, int32_t pass,
                                                      int32_t mask) {
        const traceResult_t world = CM_SweepBox(start, end, box, CMH_WORLD, mask, false);
        if (world.startSolid) return std::nullopt;
        std::pair best(world.moveFraction, world.moveFraction < 1 ? ENTITY_WORLD : ENTITY_NONE);
        const int32_t passOwner = game.entity(pass).ownerEntity;
        for (int32_t number = 0; number < CROWD; ++number) {
            const gameEntity_t& entity = game.entity(number);
            // The check against ENTITY_NONE matters: without it, two entities that both lack an
            // owner would pass for siblings and be skipped.
            const bool sharesOwner = passOwner != ENTITY_NONE && entity.ownerEntity == passOwner;
            if (!entity.isLinked || number == pass || entity.ownerEntity == pass || sharesOwner) continue;
            const traceResult_t hit = SV_TraceEntity(start, box, end, number, mask, false);
            // At equal fractions the entity named would depend on which was tested first, so there
            // is no answer to compare. Misses all share the fraction 1 and are exempt.
            if (hit.startSolid || (hit.moveFraction == best.first && hit.moveFraction < 1)) return std::nullopt;
            if (hit.moveFraction < best.first) best = {hit.moveFraction, number};
        }
        return best;
    }

    // The fixed seed gives the same crowd and moves on every run, so a failure can be repeated.
    std::mt19937 random{7};
};

TEST_F(WorldTest, QueriesAndTracesAgreeWithAPassOverAllEntities) {
    int entityHits = 0;
    for (const bool open : {true, false}) {
        stir();
        setDoorOpen(open);
        for (int round = 0; round < 400; ++round) {
            const Vec3 start = somewhere();
            const Bounds box{start, start + Vec3{between(0, 400), between(0, 400), between(0, 100)}};
            // The buffer must have its full size before the call, which fills it and returns how
            // many numbers it wrote; the resize then drops the rest.
            std::vector<int32_t> found(MAX_ENTITIES);
            found.resize(SV_EntitiesInBox(box, found));
            std::ranges::sort(found);
            ASSERT_EQ(found, touching(box));

            const Vec3 end = somewhere();
            const Bounds shape = round % 2 ? PLAYER_BOX : Bounds{};
            // Rounds divisible by 3 give 0, 3, 6, 1, 4, 7, 2, 5 in turn, which covers every
            // possible owner.
            const int32_t pass = round % 3 ? anyEntity() : round % 8;
            const int32_t mask = CFLAG_SOLID | CFLAG_ENTITYBOX;
            const auto expected = firstHit(start, shape, end, pass, mask);
            if (!expected) continue;
            const traceResult_t hit = SV_WorldTrace(start, shape, end, pass, mask, false);
            ASSERT_EQ(std::pair(hit.moveFraction, hit.hitEntity), *expected);
            entityHits += hit.hitEntity < CROWD;
        }
    }
    // Skipped rounds and hits on the world prove little about entities, so enough moves must have
    // ended at one.
    EXPECT_GT(entityHits, 100);
}

TEST_F(WorldTest, AShutDoorStopsMovesAndSight) {
    const Vec3 outside{400, -192, 40};
    const Vec3 inside{700, -192, 40};
    // The trace runs anew at each call, so the same lambda sees the door both shut and open.
    const auto hit = [&] { return SV_WorldTrace(outside, PLAYER_BOX, inside, -1, CFLAG_SOLID, false); };
    EXPECT_EQ(hit().hitEntity, DOOR);
    // The door's face is at x 536, and the box reaches 15 ahead of its origin.
    EXPECT_NEAR(hit().endPos.x, 536 - 15, 0.2);
    // The point lies two units inside the door. Naming the door as the entity to pass takes its
    // contents away again.
    EXPECT_EQ(SV_ContentsAtPoint({538, -192, 40}, -1), CFLAG_SOLID);
    EXPECT_EQ(SV_ContentsAtPoint({538, -192, 40}, DOOR), 0);
    EXPECT_FALSE(SV_PointsInPvs(outside, inside));
    EXPECT_TRUE(SV_PointsInPvsIgnoringPortals(outside, inside));

    setDoorOpen(true);
    EXPECT_EQ(hit().hitEntity, ENTITY_NONE);
    EXPECT_TRUE(SV_PointsInPvs(outside, inside));
}

TEST_F(WorldTest, WhatALineReachesIsPotentiallyVisible) {
    // The sweep below tests the world model alone, without the door. With the portal shut, points
    // could be hidden from each other although that sweep runs clear between them.
    setDoorOpen(true);
    const auto isInside = [](Vec3 point) { return CM_LeafCluster(CM_LeafAtPoint(point)) >= 0; };
    int hidden = 0;
    for (int round = 0; round < 40000; ++round) {
        const Vec3 from = somewhere();
        const Vec3 to = somewhere();
        // Points in solid have no cluster and say nothing about sight. What is left are pairs
        // reported as hidden, and for those the world must block the line.
        if (!isInside(from) || !isInside(to) || SV_PointsInPvs(from, to)) continue;
        ASSERT_LT(CM_SweepBox(from, to, {}, CMH_WORLD, CFLAG_SOLID, false).moveFraction, 1);
        ++hidden;
    }
    EXPECT_GT(hidden, 0);
}

TEST_F(WorldTest, StartingInsideAnEntityIsToldButNamesWhatEndsTheMove) {
    game.link(70, {0, 200, 64}, PLAYER_BOX, CFLAG_ENTITYBOX);
    game.link(71, {100, 200, 64}, PLAYER_BOX, CFLAG_ENTITYBOX);
    const auto trace = [](float endX) {
        return SV_WorldTrace({0, 200, 64}, {}, {endX, 200, 64}, ENTITY_NONE, CFLAG_ENTITYBOX, false);
    };
    // Entity 70 covers x -15 to 15 and entity 71 covers 85 to 115. A move to 50 leaves the first
    // and stops short of the second, one to 150 ends at 71, and one to 5 does not get out of 70.
    EXPECT_EQ(std::pair(trace(50).startSolid, trace(50).hitEntity), std::pair(1, ENTITY_NONE));
    EXPECT_EQ(std::pair(trace(150).startSolid, trace(150).hitEntity), std::pair(1, 71));
    EXPECT_EQ(std::pair(trace(5).allSolid, trace(5).hitEntity), std::pair(1, 70));
}

TEST_F(WorldTest, ALinkRecordsSizeAndPlace) {
    // The packed size holds the height above the origin plus 32, the depth below it and the half
    // width: 32 + 32 = 64, then 24 and 15.
    EXPECT_EQ(game.link(70, {0, 0, 64}, PLAYER_BOX, CFLAG_ENTITYBOX).s.solid, 64 << 16 | 24 << 8 | 15);
    // Each part is kept within 1 to 255. The width 1e20 becomes 255, the depth of -5 becomes 1,
    // and the height that is not a number also ends as 1.
    EXPECT_EQ(game.link(70, {0, 0, 64}, {{0, 0, 5}, {1e20f, 0, NAN}}, CFLAG_SOLID).s.solid, 1 << 16 | 1 << 8 | 255);
    EXPECT_EQ(game.link(70, {0, 0, 64}, PLAYER_BOX, CFLAG_WATER).s.solid, 0);
    // One for each of the three links above.
    EXPECT_EQ(game.entity(70).linkCounter, 3);

    gameEntity_t& door = game.entity(DOOR);
    EXPECT_EQ(door.s.solid, 0xFFFFFF);
    // A sum of 1 fits areas 0 and 1 in either order, the two sides of the doorway.
    EXPECT_EQ(svLevel.entityInfo[DOOR].area + svLevel.entityInfo[DOOR].area2, 1);
    door.linkAngles.y = 90;
    SV_LinkEntity(&door);
    // A turned brush model gets bounds from the radius around its origin instead of its own box,
    // plus the one unit added to every link.
    EXPECT_NEAR(door.worldMax.z, Length({553, 257, 129}) + 1, 0.01);

    // The box is larger than the map and touches more clusters than the list holds. The list stops
    // at 16, and lastCluster tells that there were more.
    game.link(71, {}, {Splat(-2000), Splat(2000)});
    EXPECT_EQ(svLevel.entityInfo[71].clusterCount, 16);
    EXPECT_GT(svLevel.entityInfo[71].lastCluster, 0);
}

TEST_F(WorldTest, EntitiesSinkAsDeepAsTheirBoxesAllow) {
    // The door would otherwise be counted in one of the sectors.
    SV_UnlinkEntity(&game.entity(DOOR));
    const Bounds map = CM_GetModelBounds(CMH_WORLD);
    // A box in the middle of the map straddles the first split and has to stay in sector 0, while
    // the three in the corner fit wholly on one side and sink further.
    game.link(70, 0.5f * (map.mins + map.maxs), PLAYER_BOX);
    for (const int32_t number : {71, 72, 73}) game.link(number, map.maxs - Splat(100), PLAYER_BOX);
    EXPECT_THAT(server.run("sectorlist"),
                testing::StartsWith("sector 0: 1 entities\nsector 1: 0 entities\nsector 2: 0 entities\nsector 3: 0 "
                                    "entities\nsector 4: 3 entities\n"));

    // Room for two of the three entities in the corner: the query fills what there is, returns
    // that count and prints a warning.
    std::array<int32_t, 2> two;
    EXPECT_EQ(SV_EntitiesInBox({map.maxs - Splat(100), map.maxs}, two), 2);
    EXPECT_EQ(TakeOutput(), "SV_AreaEntities: MAXCOUNT\n");
}

}  // namespace
