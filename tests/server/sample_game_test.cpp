// The sample game module, played through the server in each of its three forms.
#include "server/clients/client_commands.h"
#include "server/clients/messages.h"
#include "server/fixtures/server_test.h"
#include "server/game/entities.h"
#include "server/world/trace.h"

namespace {

constexpr usercmd_t IDLE{};
constexpr usercmd_t FORWARD{.forwardMove = 127};
constexpr usercmd_t FIRE{.buttons = 1};

// Tests call start before place and play, which rely on the loaded map and on the player seated in
// slot 0.
class SampleGameTest : public StoppedServerTest, public testing::WithParamInterface<TestGame> {
protected:
    SampleGameTest() : StoppedServerTest(GetParam()) {}

    void start(std::string_view map) {
        server.startMap("map " + std::string(map));
        server.seat(0);
    }

    /// Stands a player on the floor at that height, looking along `yaw`.
    void place(Vec3 floor, int yaw = 0, int number = 0) {
        // The origin lies 24 above the feet, so 24.2 leaves them 0.2 over the floor. The player
        // drops the rest, and the 0.3 tolerances below cover the gap.
        server.run(Com_FormatTemp("place %i %g %g %g %i", number, floor.x, floor.y, floor.z + 24.2, yaw));
    }

    /// Plays the first player's input for a while, and returns the highest that its feet got.
    float play(usercmd_t input, int32_t msec) {
        float highest = feet().z;
        for (int32_t played = 0; played < msec; played += TestServer::FRAME_MSEC) {
            server.pass(TestServer::FRAME_MSEC);
            // Stamped after the pass, so that each command carries the time the level has just
            // reached.
            input.serverTime = svLevel.levelTime;
            SV_ApplyBotCommand(svs.slots[0], input);
            highest = std::max(highest, feet().z);
        }
        return highest;
    }

    static playerState_t& player(int32_t number = 0) { return SV_GameClientByNum(number); }
    static Vec3 feet() { return player().origin - Vec3{0, 0, 24}; }
};

std::string NameOf(const testing::TestParamInfo<TestGame>& form) {
    return form.param == TestGame::SampleNative     ? "Library"
           : form.param == TestGame::SampleCompiled ? "Compiled"
                                                    : "Interpreted";
}

INSTANTIATE_TEST_SUITE_P(As, SampleGameTest,
                         testing::Values(TestGame::SampleNative, TestGame::SampleInterpreted, TestGame::SampleCompiled),
                         NameOf);

TEST_P(SampleGameTest, APlayerMovesAsTheBotsExpect) {
    start("lanes");
    play(FORWARD, 1000);
    EXPECT_NEAR(player().velocity.x, 320, 0.01);
    play(IDLE, 500);
    EXPECT_EQ(player().velocity, Vec3{});
    // A jump at 270 against gravity 800 peaks at 45.5625 and lands after 2 * 270 / 800 = 0.675 s.
    // If holding the key repeated it, 1500 ms would end 0.15 s into a third flight, about 31 units
    // up; the next line finds the feet on the floor.
    EXPECT_NEAR(play({.upMove = 127}, 1500), 270.0 * 270 / (2 * 800), 0.3);
    EXPECT_NEAR(feet().z, 0, 0.3);

    // A barrier stops a walk and not a jump.
    place({0, 256, 0});
    play(FORWARD, 800);
    EXPECT_NEAR(feet().x, 128 - 15, 0.2);
    play({.forwardMove = 127, .upMove = 127}, 800);
    EXPECT_NEAR(feet().z, 33, 0.3);

    // A ladder holds whoever stops on it.
    place({100, 512, 0});
    play(FORWARD, 500);
    const float rung = feet().z;
    // The highest point equals the rung, so the player never rose; the next line shows that it did
    // not sink either.
    EXPECT_EQ(play(IDLE, 200), rung);
    EXPECT_EQ(feet().z, rung);
    play(FORWARD, 2000);
    EXPECT_NEAR(feet().z, 192, 0.3);

    // In a crawlway there is no standing up.
    place({100, 768, 0});
    play({.forwardMove = 127, .upMove = -127}, 600);
    // The crouch key is released here, yet the speed stays at the crouched 100 until the player is
    // out and back at 320.
    play(FORWARD, 400);
    EXPECT_NEAR(player().velocity.x, 100, 0.01);
    play(FORWARD, 1500);
    EXPECT_NEAR(player().velocity.x, 320, 0.01);
}

TEST_P(SampleGameTest, TheMapCarriesAPlayer) {
    start("lanes");
    place({160, 1024, 0});
    EXPECT_NEAR(play(IDLE, 2000), 256, 12);
    EXPECT_NEAR(feet().z, 128, 0.3);

    place({100, 1280, 0});
    // On foot, 160 ms at 320 units a second is about 51 units, so an x near 750 means that the map
    // moved the player. It was placed looking along +x, so the negative velocity shows that it was
    // turned round too.
    play(FORWARD, 160);
    EXPECT_NEAR(feet().x, 750, 20);
    EXPECT_LT(player().velocity.x, -300);

    // The lift goes down again without its rider, but not onto someone below.
    place({192, 1536, 8});
    play(IDLE, 1000);
    EXPECT_NEAR(feet().z, 128, 0.3);
    place({192, 1536, 0});
    EXPECT_NEAR(play(IDLE, 3000), 0, 0.3);
    EXPECT_FALSE(
        SV_WorldTrace(player().origin, {}, player().origin + Vec3{0, 0, 31}, 0, CFLAG_SOLID, false).moveFraction < 1);

    // Half a swing after the start the platform is back in the middle, and a quarter later at its far end.
    play(IDLE, 4000 - (svLevel.levelTime - 8) % 4000);
    place({192, 1792, 64});
    play(IDLE, 1000);
    EXPECT_NEAR(feet().x, 292, 4);
    EXPECT_NEAR(feet().z, 64, 0.3);
}

TEST_P(SampleGameTest, APlayerClimbsStairsAndRampsAndSwimsOutOfThePool) {
    start("yard");
    for (const float x : {-448, 448}) {
        place({x, -200, 0}, 90);
        play(FORWARD, 2400);
        EXPECT_NEAR(feet().z, 128, 0.3) << x;
    }

    place({-864, -250, -96});
    play(FORWARD, 600);
    EXPECT_NEAR(player().velocity.x, 150, 3);
    play({.forwardMove = 127, .upMove = 127}, 1800);
    EXPECT_GT(feet().x, -704);
    EXPECT_GE(feet().z, 0);
}

TEST_P(SampleGameTest, TheDoorOpensItsPortalAndShutsItAgain) {
    start("yard");
    const auto vaultIsInSight = [] { return SV_PointsInPvs({400, -192, 40}, {700, -192, 40}); };
    place({300, -192, 0});
    EXPECT_FALSE(vaultIsInSight());
    play(FORWARD, 1600);
    EXPECT_GT(feet().x, 680);
    EXPECT_TRUE(vaultIsInSight());
    play(IDLE, 3000);
    EXPECT_FALSE(vaultIsInSight());

    place({480, -192, 0});
    play(IDLE, 800);
    // The restart has to find the portal open, or the last check would pass without proving
    // anything.
    ASSERT_TRUE(vaultIsInSight());
    server.run("map_restart 0");
    EXPECT_FALSE(vaultIsInSight());
}

TEST_P(SampleGameTest, PlayersShootScoreRestockAndChat) {
    start("yard");
    svClient_t& victim = server.seat(1);
    place({-100, 250, 0}, 0, 1);
    place({100, 250, 0}, 180);
    server.takeCommands(victim);
    play(FIRE, 1100);
    EXPECT_THAT(server.run("players"), HasSubstr("1 Player1^7: at -100 250 24, health 30, ammo 20, score 0\n"));
    play(FIRE, 200);
    EXPECT_THAT(server.takeCommands(victim), testing::IsSupersetOf({"print \"Player1^7 fell to Player0\n\"",
                                                                    "cs 32 \"\\name\\Player0\\score\\1\""}));
    EXPECT_THAT(server.ask(AddressOf("192.0.2.1:1"), "getstatus"), HasSubstr("\n1 999 \"Player0\"\n"));

    place({0, -64, 16});
    // The two waits bracket the return of the ammunition: one pick-up of 10 by 14900 ms, the
    // second by 15100 ms.
    play(IDLE, 14900);
    EXPECT_EQ(player().ammo[1], 20 - 3 + 10);
    play(IDLE, 200);
    EXPECT_EQ(player().ammo[1], 20 - 3 + 20);
    // play drives slot 0 alone, so the victim needs a command of its own before it is back at full
    // health.
    SV_ApplyBotCommand(victim, {.serverTime = svLevel.levelTime});
    EXPECT_EQ(player(1).stats[0], 100);

    SV_RunClientCommand(svs.slots[0], "say good game");
    SV_RunClientCommand(svs.slots[0], "tell 0 to myself");
    // The exact list also proves that the private message to player 0 did not reach the victim.
    EXPECT_THAT(server.takeCommands(victim), ElementsAre("chat \"Player0^7: ^2good game\""));
}

TEST_P(SampleGameTest, TheModuleMakesRoomForItsPlayersBeforeTheNextCommand) {
    server.run("g_maxPlayers 16; map lanes; echo ready");
    std::string output;
    // Empty runs let the queued text go on. Because "ready" comes last, the rest of the command
    // line must have waited for the restart.
    for (int frame = 0; frame < 5; ++frame) output += server.run("");
    EXPECT_THAT(output,
                testing::AllOf(testing::StartsWith("variable change -- restarting.\n"), testing::EndsWith("ready\n")));
    EXPECT_EQ(svs.slots.size(), 16u);
}

}  // namespace
