// What snapshots hold, as a client decodes them.
#include <random>

#include "api/map_reader.h"
#include "collision/areas.h"
#include "collision/leafs.h"
#include "core/zone.h"
#include "server/clients/channel.h"
#include "server/fixtures/server_test.h"
#include "server/fixtures/test_client.h"
#include "server/world/sectors.h"
#include "server/world/snapshot.h"

namespace {

constexpr Vec3 COURTYARD{0, -192, 40};
// COURTYARD and VAULT lie in two areas joined by a portal, which is shut unless a test opens it.
// While it is shut, an ordinary entity in one is hidden from a viewer in the other.
constexpr Vec3 VAULT{900, -192, 40};
constexpr Bounds SMALL_BOX{Splat(-8), Splat(8)};

class SnapshotTest : public ServerTest {
protected:
    SnapshotTest() { game.player(0).origin = COURTYARD; }

    // Sets the flags and the target on every call, so reusing a number without them clears what an
    // earlier call left there.
    gameEntity_t& put(int32_t number, Vec3 origin, int32_t flags = 0, int32_t target = 0) {
        gameEntity_t& entity = game.link(number, origin, SMALL_BOX);
        entity.serverFlags = flags;
        entity.targetClient = target;
        return entity;
    }

    static int32_t AreaAt(Vec3 point) { return CM_LeafArea(CM_LeafAtPoint(point)); }

    /// By every leaf that the entity touches, and by nothing that linking has noted.
    static bool IsVisible(Vec3 eye, const gameEntity_t& entity) {
        const Bytes row = CM_ClusterVisRow(CM_LeafCluster(CM_LeafAtPoint(eye)));
        std::array<int32_t, 1024> leafs{};
        const auto touched = std::span(leafs).first(CM_LeafsInBox({entity.worldMin, entity.worldMax}, leafs).count);
        return entity.isLinked &&
               std::ranges::any_of(touched,
                                   [&](int32_t leaf) { return Map_RowSeesCluster(row, CM_LeafCluster(leaf)); }) &&
               std::ranges::any_of(touched,
                                   [&](int32_t leaf) { return CM_AreasLinked(AreaAt(eye), CM_LeafArea(leaf)); });
    }

    std::vector<int32_t> seen() { return ann.nextSnapshot().numbers(); }

    TestClient ann{server, "10.0.0.1:27960"};
    // Initialised from `ann`, so it has to be declared after it.
    svClient_t& slot = ann.join();
};

TEST_F(SnapshotTest, DeltasAddUpToWhatAPassOverAllEntitiesSees) {
    // A fixed seed, so that a failure at some frame comes back on the next run.
    std::mt19937 random(5);
    const auto between = [&](float low, float high) { return std::uniform_real_distribution(low, high)(random); };
    // Draws again while the point lies in no area, which AreaAt reports as a negative number.
    const auto somewhere = [&] {
        while (true) {
            const Vec3 point{between(-1200, 1100), between(-500, 500), between(0, 250)};
            if (AreaAt(point) >= 0) return point;
        }
    };
    constexpr int32_t CROWD = 250;
    game.setEntityCount(CROWD);
    TestClient bob(server, "10.0.0.2:27960", LEGACY_PROTOCOL_VERSION);
    bob.join();

    int deltas = 0;
    std::size_t fewest = CROWD;
    for (int frame = 0; frame < 200; ++frame) {
        // Opens the portal at frames 0, 40, 80 and shuts it at 20, 60, 100, so openings and
        // closings strictly alternate.
        if (frame % 20 == 0) CM_AdjustAreaPortalState(AreaAt(COURTYARD), AreaAt(VAULT), frame % 40 == 0);
        for (int change = 0; change < 30; ++change) {
            gameEntity_t& entity = put(static_cast<int32_t>(random() % CROWD), somewhere());
            entity.s.frame = frame;
            // Changes 0, 10 and 20 of each frame's 30 unlink their entity again, so that entities
            // also leave the snapshots.
            if (change % 10 == 0) SV_UnlinkEntity(&entity);
        }
        for (const int32_t number : {0, 1}) {
            // With the origin 26 below the drawn point and a view height of 26, the eye is at the
            // point itself, which is known to lie in an area.
            game.player(number).origin = somewhere() - Vec3{0, 0, 26};
            game.player(number).viewheight = 26;
            game.player(number).stats[3] = frame;
        }

        for (TestClient* client : {&ann, &bob}) {
            const ReceivedSnapshot& snapshot = client->nextSnapshot();
            playerState_t player = game.player(client->clientNumber);
            // The decoded state holds a ping of 0, so the field is cleared in this copy before the
            // two are compared.
            player.ping = 0;
            const Vec3 eye = player.origin + Vec3{0, 0, 26};
            std::map<int32_t, entityState_t> expected;
            for (int32_t number = 0; number < CROWD; ++number) {
                const gameEntity_t& entity = game.entity(number);
                if (number != client->clientNumber && IsVisible(eye, entity)) expected[number] = entity.s;
            }
            // Stops at the first difference, because later deltas would build on the wrong
            // snapshot.
            ASSERT_EQ(snapshot.entities, expected) << "frame " << frame;
            ASSERT_EQ(snapshot.player, player);
            ASSERT_EQ(snapshot.time, svLevel.levelTime);
            for (const int32_t area : {AreaAt(COURTYARD), AreaAt(VAULT)}) {
                // A set bit in the mask means that the area is hidden, the opposite of linked.
                ASSERT_EQ(snapshot.areaMask.at(0) >> area & 1, !CM_AreasLinked(AreaAt(eye), area));
            }
            // Counts snapshots built on a base older than the one just before them. The run makes
            // 400 snapshots, and more than 300 have to be of this kind.
            deltas += snapshot.age > 1;
            // The first frames are left out because the world is still filling up. Afterwards some
            // view must hold fewer than 250 / 4 = 62 entities, or the comparison would say little
            // about culling.
            if (frame > 50) fewest = std::min(fewest, expected.size());
            // Most acknowledgements are lost.
            if (random() % 4 == 0) client->move();
        }
    }
    EXPECT_GT(deltas, 300);
    EXPECT_LT(fewest, CROWD / 4U);
}

TEST_F(SnapshotTest, FlagsChooseWhoIsSentAnEntity) {
    // The player state says 5 while the client sits in slot 0, which shows that the flags are
    // matched against clientNum. For the same reason entity 5 counts as the viewer's own and is
    // left out despite SVF_SENDALWAYS.
    game.player(0).clientNum = 5;
    put(5, COURTYARD, SVF_SENDALWAYS);
    put(100, COURTYARD, SVF_NOTSENT);
    put(101, COURTYARD, SVF_ONECLIENT, 5);
    put(102, COURTYARD, SVF_ONECLIENT, 0);
    put(103, COURTYARD, SVF_NOTONECLIENT, 5);
    put(104, COURTYARD, SVF_NOTONECLIENT, 0);
    put(105, COURTYARD, SVF_ONECLIENT | SVF_NOTONECLIENT, 5);
    put(106, COURTYARD, SVF_CLIENTMASK, 1 << 5);
    put(107, COURTYARD, SVF_CLIENTMASK, ~(1 << 5));
    put(108, VAULT);
    put(109, VAULT, SVF_SENDALWAYS).s.number = -3;
    // 105 carries both flags for client 5 and the exclusion wins. 109 arrives under its real
    // number although its state said -3.
    EXPECT_THAT(seen(), ElementsAre(101, 104, 106, 109));

    // A mask of 32 bits has no bit for client 32, so meeting a masked entity such as 106 is an
    // error.
    game.player(0).clientNum = 32;
    EXPECT_EQ(ErrorFrom([&] { seen(); }), DropError("SVF_CLIENTMASK: clientNum >= 32"));
    for (const int32_t number : {-1, MAX_ENTITIES}) {
        game.player(0).clientNum = number;
        EXPECT_EQ(ErrorFrom([&] { seen(); }), DropError("SV_SvEntityForGentity: bad gEnt"));
    }
}

TEST_F(SnapshotTest, AnEntityWithMoreClustersThanFitIsSeenByTheRange) {
    const int32_t own = CM_LeafCluster(CM_LeafAtPoint(COURTYARD));
    put(100, COURTYARD);
    svEntity_t& info = svLevel.entityInfo[100];
    info.clusterCount = MAX_ENTITY_CLUSTERS;
    // Overwrites what linking noted, so it must follow put. No listed cluster matches the
    // viewer's, which leaves the decision to the range ending at lastCluster: -1 stops short of
    // the viewer's cluster, and `own` includes it.
    info.clusters.fill(-2);
    info.lastCluster = -1;
    EXPECT_THAT(seen(), IsEmpty());
    info.lastCluster = own;
    EXPECT_THAT(seen(), ElementsAre(100));
}

TEST_F(SnapshotTest, PortalsAddTheirViewsOnceEach) {
    put(70, VAULT);
    put(90, COURTYARD);
    gameEntity_t& portal = put(80, COURTYARD + Vec3{100, 0, 0}, SVF_VIEWPORTAL);
    portal.s.origin2 = VAULT;
    // The portal stands exactly 100 units from the player, so a reach of 99 does not add its view
    // and 100 does.
    portal.s.generic1 = 99;
    // A portal that leads back to the courtyard. Its view must neither repeat entities nor start
    // an endless round between the two.
    put(75, VAULT, SVF_VIEWPORTAL).s.origin2 = COURTYARD;
    EXPECT_THAT(seen(), ElementsAre(80, 90));
    portal.s.generic1 = 100;
    EXPECT_THAT(seen(), ElementsAre(70, 75, 80, 90));
    EXPECT_EQ(ann.nextSnapshot().areaMask.at(0) >> AreaAt(VAULT) & 1, 0);

    portal.serverFlags = 0;
    // The player's own entity now opens the view into the vault. Entity 80 has lost its portal
    // flag and is listed as an ordinary entity.
    game.entity(0).serverFlags = SVF_SELF_PORTAL2_VXE;
    game.entity(0).moduleState.origin2 = VAULT;
    EXPECT_THAT(seen(), ElementsAre(70, 75, 80, 90));
}

TEST_F(SnapshotTest, ViewersInOnePlaceSeeAlikeAndBetweenFramesSeeTheWorldAsItIsThen) {
    TestClient bob(server, "10.0.0.2:27960");
    bob.join();
    game.player(1).origin = COURTYARD;
    for (int32_t number = 100; number < 110; ++number) put(number, number % 2 == 0 ? COURTYARD : VAULT);
    put(110, COURTYARD, SVF_ONECLIENT, 1);
    const auto visible = [&] {
        std::vector<int32_t> numbers;
        for (int32_t number = 100; number < 110; ++number) {
            if (IsVisible(COURTYARD, game.entity(number))) numbers.push_back(number);
        }
        return numbers;
    };
    const auto above = [](const ReceivedSnapshot& snapshot, int32_t first) {
        std::vector<int32_t> numbers = snapshot.numbers();
        std::erase_if(numbers, [&](int32_t number) { return number < first; });
        return numbers;
    };
    std::vector<int32_t> withBobs = visible();
    withBobs.push_back(110);
    EXPECT_EQ(above(ann.nextSnapshot(), 100), visible());
    // Reads the snapshot Bob already has instead of asking for another. Both stand in one place,
    // so 110, meant for client 1 alone, must be the only difference.
    EXPECT_EQ(above(bob.snapshots.rbegin()->second, 100), withBobs);

    // A snapshot may leave outside the frame, with the entities' states of the frame but their places of now.
    const auto sendNow = [&] {
        SV_SendSnapshotNow(slot);
        while (SV_SendNextPending(slot) >= 0) continue;
        ann.receive();
        return above(ann.snapshots.rbegin()->second, 100);
    };
    const std::vector<int32_t> before = visible();
    put(101, COURTYARD);
    put(102, VAULT);
    // Makes sure that the swap changes what is visible; otherwise a stale snapshot would pass the
    // next check.
    EXPECT_NE(visible(), before);
    EXPECT_EQ(sendNow(), visible());
    for (const bool open : {true, false}) {
        CM_AdjustAreaPortalState(AreaAt(COURTYARD), AreaAt(VAULT), open);
        EXPECT_EQ(sendNow(), visible()) << open;
    }
}

TEST_F(SnapshotTest, ABaseServesOnlyWhileBothEndsHaveIt) {
    server.run("developer 1");
    // Acknowledges one snapshot and returns the age of the base used `frames` snapshots later. For
    // 28 the loop takes 27 and the last call the 28th; 0 means that no base was used.
    const auto ageAfter = [&](int frames) {
        ann.nextSnapshot();
        ann.move();
        for (int frame = 1; frame < frames; ++frame) ann.nextSnapshot();
        return ann.nextSnapshot().age;
    };
    EXPECT_EQ(ageAfter(28), 28);
    EXPECT_EQ(ageAfter(29), 0);
    EXPECT_THAT(TakeOutput(), HasSubstr("Ann: Delta request from out of date packet.\n"));
    ann.move({{}}, clm_moveNoDelta);
    EXPECT_EQ(ann.nextSnapshot().age, 0);

    // A bot's frames go round the records, and then round the ring, while a slow client waits for its next snapshot.
    const svClient_t& bot = server.seatBot();
    game.player(1).origin = COURTYARD;
    const auto ageAfterWaiting = [&](int32_t frames) {
        // Undoes the longer interval that the previous call left in the slot.
        slot.snapshotMsec = TestServer::FRAME_MSEC;
        ann.nextSnapshot();
        ann.move();
        slot.snapshotMsec *= frames;
        // Passes all but one frame of the interval, and nextSnapshot plays the last. The base is
        // then just one snapshot old, so an age of 0 means that its stored data has been reused.
        server.pass(slot.snapshotMsec - TestServer::FRAME_MSEC);
        return ann.nextSnapshot().age;
    };
    EXPECT_EQ(ageAfterWaiting(127), 1);
    EXPECT_EQ(ageAfterWaiting(128), 0);
    // Every frame now stores 256 entities, so the entity ring decides before the records do: 32
    // such frames take 32 * 256 = 8192 entries.
    for (int32_t number = 0; number < 1000; ++number) put(number, COURTYARD);
    EXPECT_EQ(ageAfterWaiting(31), 1);
    EXPECT_EQ(ageAfterWaiting(32), 0);
    EXPECT_THAT(TakeOutput(), HasSubstr("Ann: Delta request from out of date frame.\n"));

    const std::vector<int32_t> numbers = ann.snapshots.rbegin()->second.numbers();
    // A snapshot stops at 256 entities and keeps the lowest numbers. Entity 0 is the viewer's own,
    // so the list runs from 1 to 256.
    EXPECT_EQ(std::tuple(numbers.size(), numbers.front(), numbers.back()), std::tuple(256U, 1, 256));
    EXPECT_EQ(bot.frames[0].entityCount, 256);
    EXPECT_EQ(bot.netchan.outgoingSequence, 0);
}

TEST_F(SnapshotTest, TheRateAndTheWishSetThePace) {
    TestClient slow(server, "198.51.100.1:1"), calm(server, "198.51.100.2:1");
    slow.join(CS_ACTIVE, "\\rate\\1000");
    calm.join(CS_PRIMED, "\\rate\\0\\snaps\\25");
    server.pass(2000);
    slow.receive();
    slow.snapshots.clear();
    calm.snapshots.clear();
    server.pass(4000);
    slow.receive();

    // Four seconds at 25 a second, although this client is not active yet.
    EXPECT_EQ(calm.snapshots.size(), 100U);
    EXPECT_EQ(calm.snapshots.begin()->second.flags & 3, SNAPFLAG_NOT_ACTIVE);
    // Each message counts with 28 bytes on top of its size. At a rate of 1000, four seconds allow
    // about 4000 bytes, and the last size sent stands for all of them.
    const auto bytes = slow.snapshots.size() * (slow.slot().netchan.lastSentSize + 28);
    EXPECT_TRUE(bytes > 3400 && bytes <= 4100) << bytes;
    EXPECT_EQ(slow.snapshots.begin()->second.flags & 3, SNAPFLAG_RATE_DELAYED);
}

TEST_F(SnapshotTest, ASnapshotThatCannotArriveBecomesAnEmptyMessage) {
    // Each padding takes 5 bits, so that every size around the limit occurs.
    int32_t largest = 0;
    int emptied = 0;
    for (int32_t padding = 26'050; padding < 26'200; ++padding) {
        Cvar_ForceSetInt("sv_padPackets", padding);
        const int32_t sequence = slot.netchan.outgoingSequence;
        server.pass(TestServer::FRAME_MSEC);
        while (SV_SendNextPending(slot) >= 0) continue;
        ann.receive();
        largest = std::max(largest, slot.netchan.unsentLength);
        // The message itself must arrive even when its snapshot did not fit; the next line counts
        // the messages that came without one.
        ASSERT_GE(ann.messageAcknowledge, sequence);
        emptied += !ann.snapshots.contains(ann.messageAcknowledge);
    }
    EXPECT_EQ(largest, 16380);
    EXPECT_GT(emptied, 0);
    EXPECT_THAT(TakeOutput(), HasSubstr("WARNING: msg overflowed for Ann\n"));

    // Even an absurd padding must end in an emptied message and not cost the client its
    // connection.
    Cvar_ForceSetInt("sv_padPackets", INT32_MAX);
    server.pass(TestServer::FRAME_MSEC);
    EXPECT_EQ(slot.state, CS_ACTIVE);
}

TEST_F(SnapshotTest, AFrameOfPlayTakesNoBlockFromTheZone) {
    TestClient bob(server, "10.0.0.2:27960", LEGACY_PROTOCOL_VERSION);
    bob.join();
    for (int32_t number = 10; number < 40; ++number) put(number, COURTYARD + Vec3{number * 4.0f, 0, 0});
    const auto play = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            gameEntity_t& mover = game.entity(10 + frame % 30);
            // Relinks one entity in every frame, so that the steady state measured below includes
            // link work and changed entities.
            mover.linkOrigin.z += frame % 2 ? 1.0f : -1.0f;
            SV_LinkEntity(&mover);
            server.pass(TestServer::FRAME_MSEC);
            for (TestClient* client : {&ann, &bob}) {
                client->receive();
                client->move({{.serverTime = svLevel.levelTime}});
            }
        }
    };
    play(20);
    // Taken after 20 frames, when whatever is allocated on first use already exists. The next 50
    // frames may add nothing.
    const int64_t blocks = Z_BlocksHandedOut();
    play(50);
    EXPECT_EQ(Z_BlocksHandedOut(), blocks);
    // Guards against a count that stood still merely because no snapshots were sent.
    EXPECT_GT(ann.snapshots.size(), 40U);
}

}  // namespace
