// Starting, restarting and stopping levels, configstrings, and the frame.
#include "core/engine_state.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "filesystem/references.h"
#include "server/bots/slots.h"
#include "server/clients/server_commands.h"
#include "server/fixtures/server_test.h"
#include "server/frame.h"
#include "server/level/configstrings.h"
#include "server/pacing.h"
#include "server/world/snapshot.h"

namespace {

using Calls = std::vector<GameCall>;

// A spawn initialises the game module at level time 8 and then runs four frames of 100 ms, so a
// new level stands at 408. Many of the times expected in the later tests count from that figure.
TEST_F(StoppedServerTest, ASpawnSettlesTheGameAndPublishesTheLevel) {
    Cvar_ForceSet("bot_enable", "1");
    game.onCall = [&](const GameCall& call) {
        // The number 5 is deliberately not the entity's index: the baseline has to come out as 70,
        // taken from where the entity sits and not from what the module wrote.
        if (call.call == GAMEVM_INIT) game.link(70, {0, 0, 64}, {}).s.number = 5;
        // Entity 71 is linked during the last settling frame and must have no baseline, which pins
        // down that baselines are taken before that frame runs.
        if (call == GameCall{GAMEVM_FRAME, 408}) game.link(71, {0, 0, 64}, {});
        return 0;
    };
    EXPECT_THAT(server.run("map yard"), HasSubstr("------ Server Initialization ------\nServer: yard\n"));

    // The final 0 marks a fresh start; a restart in place passes 1 there.
    Calls expected{{GAMEVM_INIT, 8, server.clock.now(), 0}};
    // With bot_enable set, a bot frame follows the game frame of the same time.
    for (const int32_t time : {108, 208, 308, 408})
        expected.insert(expected.end(), {{GAMEVM_FRAME, time}, {GAMEVM_BOT_FRAME, time}});
    EXPECT_EQ(game.takeCalls(), expected);
    EXPECT_EQ(svLevel.entityInfo[70].baseline.number, 70);
    EXPECT_EQ(std::ranges::count(svLevel.hasBaseline, true), 1);
    EXPECT_EQ(svs.serverTime, 100);
    EXPECT_TRUE(Hunk_HasMark());
    EXPECT_EQ(Info_ValueForKey(SV_GetConfigstring(0), "mapname"), "yard");
    EXPECT_EQ(ParseInt(Info_ValueForKey(SV_GetConfigstring(1), "sv_serverid")), server.clock.now());
}

// The order of the rows matters, since a command changes only the settings it stands for. MAP
// expects promode 1 because devcpm left it so, and devmap expects 0 because devvvx did. Bots
// survive where a row has neither cheats nor game type 2.
TEST_F(StoppedServerTest, EachMapCommandChoosesItsMode) {
    const struct {
        const char* command;
        int cheats, promode, gametype;
        bool keepsBots;
    } MODES[] = {{"devcpm", 1, 1, 0, false}, {"MAP", 0, 1, 0, true},       {"vvx", 0, 0, 0, true},
                 {"spmap", 0, 0, 2, false},  {"spdevmap", 1, 0, 2, false}, {"cpm", 0, 1, 0, true},
                 {"devvvx", 1, 0, 0, false}, {"devmap", 1, 0, 0, false}};
    server.startMap("map lanes");
    for (const auto& mode : MODES) {
        SCOPED_TRACE(mode.command);
        // A row that keeps bots leaves slot 0 taken for the next one, so a bot is seated only
        // after a row that removed it.
        if (svs.slots[0].state == CS_FREE) server.seatBot();
        server.run(std::string(mode.command) + " lanes");
        EXPECT_EQ(Cvar_IntByName("sv_cheats"), mode.cheats);
        EXPECT_EQ(Cvar_IntByName("zq_promode"), mode.promode);
        EXPECT_EQ(Cvar_IntByName("g_gametype"), mode.gametype);
        EXPECT_EQ(svs.slots[0].state, mode.keepsBots ? CS_ACTIVE : CS_FREE);
    }
    // The map is looked for before the running level is touched, so a wrong name costs nobody
    // their game.
    EXPECT_EQ(server.run("map nowhere"), "Can't find map maps/nowhere.bsp\n");
    EXPECT_EQ(svLevel.runState, SVRS_GAME);
}

TEST_F(StoppedServerTest, ThePureAndReferencedListsFollowTheirVariables) {
    EXPECT_THAT(server.run("sv_pure 1; map lanes"), HasSubstr("^3WARNING: sv_pure set but no PK3 files loaded\n"));
    server.files.writeArchive("modules.pk3", {{"vm/cgame.zvm", "c"}, {"vm/ui.zvm", "u"}});
    server.files.writeArchive("unused.pk3", {{"notes.txt", "n"}});
    server.run("map lanes");
    EXPECT_EQ(Info_ValueForKey(SV_GetConfigstring(1), "sv_paks"), FS_PakChecksumList());
    // The referenced list stays empty until sv_noReferencedPaks is set to 0 further down, although
    // the pure list is already published.
    EXPECT_EQ(Cvar_StringByName("sv_referencedPakNames"), "");

    // With the gamestate nearly full, the list is left out.
    game.onCall = [&](const GameCall& call) {
        // Twenty strings of 990 characters, 19,800 in all, are set during GAMEVM_INIT, so that
        // they already take up room when the pure list is to be published.
        for (int index = 10; call.call == GAMEVM_INIT && index < 30; ++index)
            SV_SetConfigstring(index, std::string(990, '~'));
        return 0;
    };
    server.run("sv_noReferencedPaks 0; map lanes");
    EXPECT_EQ(Cvar_StringByName("sv_paks"), "");
    // Only the archive with the modules counts as referenced; unused.pk3 is loaded as well but
    // does not appear. Names carry their directory and lose the extension.
    EXPECT_EQ(Cvar_StringByName("sv_referencedPakNames"), "game/modules");
}

// The three clients cover the outcomes of a map change: a bot enters at once, a player has to load
// the new level first, and one whom the module refuses is disconnected.
TEST_F(ServerTest, AMapChangeCarriesClientsOverButNotTheirFrames) {
    svClient_t& bot = server.seatBot();
    svClient_t& kept = server.seat(1);
    svClient_t& refused = server.seat(2);
    // SVF_SENDALWAYS puts the entity into the bot's snapshot wherever the bot stands, so the later
    // -1 can only come from the map change.
    game.link(70, {}, {}).serverFlags = SVF_SENDALWAYS;
    server.pass(800);
    ASSERT_EQ(SV_BotSnapshotEntity(0, 0), 70);

    game.onCall = [&](const GameCall& call) {
        // A result of 0 admits the client; anything else leads to the text of the refusal, which
        // put() places where the server can read it.
        return call == GameCall{GAMEVM_CONNECT_CLIENT, 2} ? game.put("Not you") : 0;
    };
    game.takeCalls();
    server.run("map lanes");
    // The bot's call has 0 as its second argument, as it is not connecting for the first time, and
    // 1 as its third, as it is a bot.
    EXPECT_THAT(game.takeCalls(),
                testing::IsSupersetOf(Calls{{GAMEVM_CONNECT_CLIENT, 0, 0, 1}, {GAMEVM_ENTER_CLIENT, 0}}));
    EXPECT_EQ(bot.state, CS_ACTIVE);
    EXPECT_EQ(kept.state, CS_CONNECTED);
    EXPECT_EQ(server.takeCommands(refused).back(), "disconnect \"Not you\"");
    // The level time starts again at 408, so the time reached on the old level, 408 + 800 = 1208,
    // is kept in the client's base.
    EXPECT_EQ(kept.levelTimeBase, 1208);
    EXPECT_EQ(svLevel.levelTime, 408);
    EXPECT_EQ(SV_BotSnapshotEntity(0, 0), -1);
    // Frames of the old level must fall below the oldest valid serial, or a snapshot could be
    // built as a difference from entities that are gone.
    for (const svClientFrame_t& frame : kept.frames) EXPECT_LT(frame.entityStamp, svs.oldestFrameSerial);
}

// The first change happens on an empty server, so the clock starts afresh at 408 even without the
// reset. With a client seated it runs on through the four settling frames, 408 + 400 = 808, and no
// base is needed.
TEST_F(ServerTest, WithoutTheResetTheClockRunsOnWhileAnyoneIsThere) {
    server.run("sv_levelTimeReset 0; map lanes");
    EXPECT_EQ(svLevel.levelTime, 408);
    svClient_t& client = server.seat(0);
    server.run("map lanes");
    EXPECT_EQ(svLevel.levelTime, 808);
    EXPECT_EQ(client.levelTimeBase, 0);
}

TEST_F(ServerTest, ResizingKeepsClientsAndTheirQueues) {
    // The commands make a message of many fragments, behind which the next one has to wait.
    svClient_t& before = server.seat(2);
    for (int count = 0; count < 5; ++count) SV_QueueServerCommand(before, std::string(900, 'x'));
    SV_SendSnapshotNow(before);
    SV_SendSnapshotNow(before);
    ASSERT_NE(before.queueHead, nullptr);

    Cvar_ForceSet("sv_maxclients", "9");
    // The new value takes effect with the next level, so until then queries report the four slots
    // that exist.
    EXPECT_THAT(server.ask(AddressOf("198.51.100.1:1"), "getinfo"), HasSubstr("\\sv_maxclients\\4\\"));
    // A restart in place cannot change the number of slots, so the command turns into a full start
    // of the level.
    EXPECT_THAT(server.run("map_restart 0"), HasSubstr("variable change -- restarting.\n"));
    ASSERT_EQ(svs.slots.size(), 9u);
    // The slots have been replaced by a larger set, so the client must be looked up again; the
    // reference taken earlier must not be used from here on.
    svClient_t& after = svs.slots[2];
    EXPECT_EQ(after.name, "Player2");
    SV_SendSnapshotNow(after);
    // Each round may send only some of the fragments, so forty rounds give the long message and
    // those waiting behind it time to leave.
    for (int round = 0; round < 40; ++round) SV_ServicePendingSends();
    EXPECT_EQ(after.netchan.outgoingSequence, 4);

    Cvar_ForceSet("sv_maxclients", "1");
    server.run("map lanes");
    // The client in slot 2 needs slots 0 to 2, so the count cannot fall below 3 while it is there,
    // and the variable is corrected to match.
    EXPECT_EQ(svs.slots.size(), 3u);
    EXPECT_EQ(Cvar_IntByName("sv_maxclients"), 3);
}

// The four slots differ in how far their client has come. Those who are active, or primed without
// a download, enter the restarted level; the one still downloading and the one merely connected
// are connected again but not entered.
TEST_F(ServerTest, ARestartInPlaceLetsInOnlyThoseWhoHaveTheLevel) {
    server.seat(0).lastUsercmd.buttons = 3;
    server.seat(1, CS_PRIMED);
    server.seat(2, CS_PRIMED).downloadName = "game/a.pk3";
    server.seat(3, CS_CONNECTED);
    game.takeCalls();
    const int32_t spawnSerial = svLevel.levelSerial;

    // The second command finds the restart already done at this same moment and does nothing,
    // which is why the calls and the client's command below appear once.
    server.run("map_restart 0; map_restart 0");
    // The module is told of the clients after three settling frames, and one more frame follows
    // them, so that they are part of the level when it goes on at 808.
    EXPECT_EQ(game.takeCalls(), (Calls{{GAMEVM_SHUTDOWN, 1},
                                       {GAMEVM_INIT, 408, server.clock.now(), 1},
                                       {GAMEVM_FRAME, 508},
                                       {GAMEVM_FRAME, 608},
                                       {GAMEVM_FRAME, 708},
                                       {GAMEVM_CONNECT_CLIENT, 0},
                                       {GAMEVM_ENTER_CLIENT, 0},
                                       {GAMEVM_CONNECT_CLIENT, 1},
                                       {GAMEVM_ENTER_CLIENT, 1},
                                       {GAMEVM_CONNECT_CLIENT, 2},
                                       {GAMEVM_CONNECT_CLIENT, 3},
                                       {GAMEVM_FRAME, 808}}));
    EXPECT_THAT(server.takeCommands(svs.slots[0]), ElementsAre("map_restart\n"));
    EXPECT_EQ(svs.slots[0].lastUsercmd.buttons, 3);
    EXPECT_EQ(svs.slots[2].state, CS_PRIMED);
    EXPECT_EQ(svs.slots[3].state, CS_CONNECTED);
    // The serial from before the restart is kept, so that clients who loaded that level can be
    // told from those who loaded an earlier one.
    EXPECT_EQ(svLevel.restartedLevelSerial, spawnSerial);
    EXPECT_EQ(Cvar_IntByName("sv_serverid"), server.clock.now());
    EXPECT_EQ(svs.snapFlagServerBit, 0);
}

// Without an argument the restart comes five seconds later: configstring 5 announces level time
// 408 + 5000 = 5408. A second command meanwhile changes nothing, not even one that asks for no
// delay.
TEST_F(ServerTest, ADelayedRestartIsAnnouncedAndComesOnTime) {
    svClient_t& client = server.seat(0);
    server.run("map_restart; map_restart 0");
    EXPECT_THAT(server.takeCommands(client), ElementsAre("cs 5 \"5408\""));
    server.pass(5000);
    // At 5408 the restart is not yet due; the next frame queues it as a command, and run("") then
    // carries out what is queued.
    server.run("");
    EXPECT_THAT(server.takeCommands(client), Not(testing::Contains("map_restart\n")));
    server.pass(8);
    // Refusing the connection makes the restart visible in the output, and shows that a client can
    // also be lost this way.
    game.onCall = [&](const GameCall& call) { return call.call == GAMEVM_CONNECT_CLIENT ? game.put("No") : 0; };
    EXPECT_THAT(server.run(""), HasSubstr("SV_MapRestart_f(0): dropped client 0 - denied!\n"));
}

// An active client gets a change at once, a primed one has it marked and sent later, and one
// merely connected gets no command.
TEST_F(ServerTest, AConfigstringReachesEachClientAsItsStateRequires) {
    svClient_t& active = server.seat(0);
    svClient_t& primed = server.seat(1, CS_PRIMED);
    svClient_t& connected = server.seat(2, CS_CONNECTED);
    const std::string piece(999, 'a');
    // The second text equals the first and sends nothing. The third has 1,000 characters, one too
    // many for a single command, so it goes as bcs0 with 999 and bcs2 with the last one; 1,999
    // characters also need a bcs1 between them.
    for (const std::string& text : {piece, piece, piece + "b", piece + piece + "c"}) SV_SetConfigstring(7, text);
    // The parentheses make the inner sum a std::string first; without them two character pointers
    // would be added, which does not compile.
    const auto quoted = [](const char* word, const std::string& text) { return word + (" 7 \"" + text + '"'); };
    EXPECT_THAT(server.takeCommands(active),
                ElementsAre(quoted("cs", piece), quoted("bcs0", piece), quoted("bcs2", "b"), quoted("bcs0", piece),
                            quoted("bcs1", piece), quoted("bcs2", "c")));

    // Clients with this flag are not sent changes of configstring 0.
    active.gameEntity->serverFlags = primed.gameEntity->serverFlags = SVF_SKIPSERVERINFO;
    SV_SetConfigstring(0, "hidden");
    SV_SetConfigstring(7, "last");
    EXPECT_THAT(server.takeCommands(active), ElementsAre("cs 7 \"last\""));
    EXPECT_THAT(server.takeCommands(primed), IsEmpty());
    // Only the latest text of string 7 goes out, however often it changed while the client was
    // primed.
    SV_SendPendingConfigstrings(primed);
    EXPECT_THAT(server.takeCommands(primed), ElementsAre("cs 7 \"last\""));
    // The mark that remains belongs to string 0, which was held back because of the flag.
    EXPECT_EQ(primed.csUpdated.count(), 1u);
    EXPECT_EQ(connected.reliableSequence, 0);
}

TEST_F(ServerTest, LongCommandsAreSkippedAndTooManyDropTheirClientAlone) {
    svClient_t& plain = server.seat(0);
    svClient_t& capable = server.seat(1);
    capable.longCommands = true;
    // A null client addresses everyone. 1,022 characters are the most that a client without
    // longCommands is sent; the next command, one longer, is skipped for it.
    SV_SendCommandText(nullptr, "%s", std::string(1022, 'a'));
    SV_SendCommandText(nullptr, "%s", std::string(1023, 'b'));
    EXPECT_EQ(server.takeCommands(plain).size(), 1u);
    EXPECT_EQ(server.takeCommands(capable).back(), std::string(1023, 'b'));

    // Sixty-four unacknowledged commands are the most a client may have. The broadcast was number
    // 1 and has been taken, so these are 2 to 65 and just fit; one more drops the client.
    for (int count = 0; count < 64; ++count) SV_SendCommandText(&plain, "n%i", count);
    EXPECT_EQ(plain.state, CS_ACTIVE);
    SV_SendCommandText(&plain, "too many");
    EXPECT_EQ(plain.state, CS_ZOMBIE);
    EXPECT_THAT(server.takeCommands(capable), ElementsAre("print \"Player0^7 Server command overflow\n\""));
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("===== pending server commands =====\ncmd     2: n0\n"),
                                             HasSubstr("cmd    67: too many\n"),
                                             HasSubstr("broadcast: print \"Player0^7 Server command overflow\\n\"\n")));
}

// A frame is 8 ms long. After 5 ms none has run and 3 are missing; 12 more make 17, which is two
// frames with 1 ms left over.
TEST_F(ServerTest, FramesHaveAFixedLengthAndKeepTheRemainder) {
    SV_RunFrame(5);
    EXPECT_EQ(SV_MsecUntilFrame(), 3);
    SV_RunFrame(12);
    EXPECT_EQ(game.takeCalls(), (Calls{{GAMEVM_FRAME, 416}, {GAMEVM_FRAME, 424}}));

    // At 0.1 a frame would cover less than 1 ms of level time, so the scale is raised to 1/8. The
    // 1 ms left over and the 1 ms given here then make two frames of 1 ms.
    Cvar_ForceSet("timescale", "0.1");
    SV_RunFrame(1);
    EXPECT_EQ(comVars.timescale->value, 0.125f);
    EXPECT_EQ(game.takeCalls(), (Calls{{GAMEVM_FRAME, 425}, {GAMEVM_FRAME, 426}}));
}

TEST_F(ServerTest, AFrameFollowsChangedVariables) {
    svClient_t& client = server.seat(0);
    // The client asks for 50000, but the limit of 20 is itself raised to 1000, and that is the
    // rate it gets and the limit that is published.
    client.userinfo += "\\rate\\50000";
    server.run("sv_hostname arena; sv_maxRate 20");
    server.pass(8);
    EXPECT_EQ(client.rate, 1000);
    EXPECT_THAT(server.takeCommands(client).front(),
                testing::AllOf(HasSubstr("\\sv_hostname\\arena"), HasSubstr("\\sv_maxRate\\1000")));
}

// The bot does not count as a second player, so the level stands still at 408. Another person ends
// the pause even before having entered, and the level moves on by 80.
TEST_F(ServerTest, OnlyALonePlayerCanPause) {
    server.seatBot();
    server.seat(1);
    Cvar_ForceSet("cl_paused", "1");
    server.pass(80);
    EXPECT_EQ(std::pair(svLevel.levelTime, Cvar_IntByName("sv_paused")), std::pair(408, 1));
    server.seat(2, CS_CONNECTED);
    server.pass(80);
    EXPECT_EQ(std::pair(svLevel.levelTime, Cvar_IntByName("sv_paused")), std::pair(488, 0));
}

TEST_F(ServerTest, AnOldLevelRestartsWhenDesertedAndBeforeItsClockWraps) {
    svLevel.levelTime = 0x40000001;
    server.seat(0);
    server.pass(8);
    // An empty output means that no restart has been queued: the seated client keeps the old level
    // going.
    EXPECT_EQ(server.run(""), "");

    // Near the end of the 32-bit range the level has to go even with a client on it. The shutdown
    // comes in the frame, the new start with the queued command.
    svLevel.levelTime = 0x78000001;
    server.pass(8);
    EXPECT_THAT(TakeOutput(), HasSubstr("----- Server Shutdown (Restarting server due to time wrapping) -----\n"));
    EXPECT_THAT(server.run(""), HasSubstr("Server: yard\n"));

    server.run("sv_levelTimeReset 0");
    // This is 1 ms more than twelve hours. The shutdown above has removed the client, so the level
    // counts as deserted and starts at 408 although the reset is switched off.
    svLevel.levelTime = 43200001;
    server.pass(8);
    server.run("");
    EXPECT_EQ(svLevel.levelTime, 408);
}

TEST_F(ServerTest, SilentClientsAreDroppedEachAfterItsOwnTime) {
    server.run("sv_timeout 10");
    // Only 3 seconds are left before the server's time wraps, so the later deadlines lie beyond
    // the wrap and a plain comparison of times would fail.
    svs.serverTime = INT32_MAX - 3000;
    svClient_t& zombie = server.seat(0, CS_ZOMBIE);
    svClient_t& mute = server.seat(1, CS_CONNECTED);
    svClient_t& gone = server.seat(2);
    mute.awaitingFirstMessage = true;

    // The client must still be there when exactly msec have passed since its last packet, and be
    // gone one frame of 8 ms later.
    const auto expectFreedAfter = [&](const svClient_t& client, int32_t msec) {
        server.pass(msec - WrappingSub(svs.serverTime, client.lastPacketTime));
        EXPECT_NE(client.state, CS_FREE) << msec;
        server.pass(8);
        EXPECT_EQ(client.state, CS_FREE) << msec;
    };
    expectFreedAfter(zombie, 2000);
    expectFreedAfter(mute, 4000);
    // A client that never sent a message goes quietly: its address gets no answer to a query, and
    // the others are not told of it.
    EXPECT_EQ(server.ask(mute.netchan.remoteAddress, "getinfo"), "");
    EXPECT_THAT(server.takeCommands(gone), testing::Each(Not(HasSubstr("Player1"))));
    // Being over the limit must be seen in more than five frames running. The first such frame is
    // at 10,008 ms, the fifth at 10,040, and the sixth, at 10,048, frees the slot.
    expectFreedAfter(gone, 10000 + 5 * 8);
    EXPECT_THAT(server.takeCommands(gone), testing::Contains("disconnect \"timed out\""));
}

TEST_F(ServerTest, ThePingAveragesTheAcknowledgedFrames) {
    server.seatBot();
    svClient_t& client = server.seat(1);
    server.pass(8);
    EXPECT_EQ(client.ping, 999);
    // Frame 22 is sent but not acknowledged and is left out. The others took 30 and 61 ms, and 91
    // / 2 is cut to 45.
    client.frames[20].sentAt = client.frames[21].sentAt = client.frames[22].sentAt = 1000;
    client.frames[20].ackedAt = 1030;
    client.frames[21].ackedAt = 1061;
    server.pass(8);
    EXPECT_EQ(game.player(1).ping, 45);
    EXPECT_EQ(svs.slots[0].ping, 0);
}

TEST_F(ServerTest, TheRateDelayCountsHeadersAndSurvivesAnyRate) {
    svClient_t& client = server.seat(0);
    // With the 28 bytes of an IPv4 header the packet counts 1,000 bytes. At a rate of 10000 that
    // takes 100 ms, of which 30 have passed, so 70 remain; the IPv6 header has 48 bytes and gives
    // 102 - 30 = 72.
    client.netchan.lastSentSize = 972;
    client.netchan.lastSentTime = server.clock.now() - 30;
    // The rate is multiplied by the timescale, so 2 halves the 100 ms to 50. Rate 1 at 0.5 must
    // not become 0 and divide by it: it counts as 1, giving 1,000,000 - 30. The largest rate times
    // 1000 must not overflow, and rate 0 means no delay.
    const struct {
        int32_t rate;
        netAddrType type;
        const char* timescale;
        int32_t delay;
    } CASES[] = {{10000, ADR_IPV4, "1", 70},      {10000, ADR_IPV6, "1", 72}, {10000, ADR_IPV4, "2", 20},
                 {50000, ADR_IPV4, "1", 0},       {0, ADR_IPV4, "1", 0},      {1, ADR_IPV4, "0.5", 999970},
                 {INT32_MAX, ADR_IPV4, "1000", 0}};
    for (const auto& each : CASES) {
        client.rate = each.rate;
        client.netchan.remoteAddress.type = each.type;
        Cvar_ForceSet("timescale", each.timescale);
        EXPECT_EQ(SV_RateDelay(client), each.delay) << each.rate;
    }
}

TEST_F(StoppedServerTest, DownloadsArePacedByTheirRate) {
    server.files.writeArchive("modules.pk3", {{"vm/cgame.zvm", std::string(20000, 'c')}});
    server.startMap("sv_noReferencedPaks 0; sv_dlRate 50; map lanes");
    // With nothing to send, the answer is the largest int32, so that the caller's wait is not cut
    // short.
    EXPECT_EQ(SV_ServicePendingSends(), INT32_MAX);
    for (const int32_t number : {0, 1}) server.seat(number, CS_PRIMED).downloadName = "game/modules.pk3";

    // Both downloads share the one rate, so this wait covers what was sent to the two together.
    EXPECT_EQ(SV_ServicePendingSends(), 40);
    server.clock.advance(30);
    server.takeSent();
    // After 30 of the 40 ms nothing goes out yet, and the answer is the remainder plus one.
    EXPECT_EQ(SV_ServicePendingSends(), 11);
    EXPECT_THAT(server.takeSent(), IsEmpty());
    server.clock.advance(10);
    // The largest value must still give a small positive wait and not overflow; a negative one
    // gives no wait at all.
    server.run("sv_dlRate 2147483647");
    EXPECT_EQ(SV_ServicePendingSends(), 2);
    server.run("sv_dlRate -1");
    EXPECT_EQ(SV_ServicePendingSends(), 0);
}

int localDisconnects = 0;

class StoppingTest : public ServerTest {
protected:
    // The body runs after the base class has been built, so calls made during that do not count,
    // and each test begins at 0.
    StoppingTest() : ServerTest({.disconnectClient = [] { ++localDisconnects; }}) { localDisconnects = 0; }
};

TEST_F(StoppingTest, ClientsAreToldAndEverythingIsFreed) {
    svClient_t& client = server.seat(0);
    std::vector<std::string> lastCommands;
    // The commands are collected during the calls into the module, the last of which is its
    // shutdown, because the client's slot no longer exists once the server has stopped.
    game.onCall = [&](const GameCall&) {
        lastCommands = server.takeCommands(client);
        return 0;
    };
    EXPECT_THAT(server.run("killserver"), HasSubstr("----- Server Shutdown (killserver) -----\n"));
    EXPECT_THAT(lastCommands, ElementsAre("print \"killserver\n\"\n", "disconnect \"killserver\""));
    EXPECT_EQ(server.takeSent().size(), 1u);
    EXPECT_EQ(Z_BytesInUse(TAG_CLIENTS), 0);
    EXPECT_EQ(Cvar_StringByName("sv_mapChecksum"), "");
    // Stopping a stopped server does nothing, so the local client is not disconnected a second
    // time.
    EXPECT_EQ(server.run("killserver"), "");
    EXPECT_EQ(localDisconnects, 1);

    // The callback refers to the slot that has just been freed and must be gone before the next
    // level calls the module.
    game.onCall = nullptr;
    // The value 2 stops the server in its next frame but leaves the local client alone, so the
    // count stays at 1.
    server.run("map lanes; sv_killserver 2");
    server.pass(8);
    EXPECT_FALSE(SV_IsRunning());
    EXPECT_EQ(localDisconnects, 1);
}

TEST_F(ServerTest, WhateverTheModuleDoesWrongAMapStartsAgain) {
    // The last entry fails by recursion: a bot's command makes the server call the module, whose
    // callback issues the same trap again, until the program stack is used up.
    const std::pair<std::function<void()>, const char*> MISDEEDS[] = {
        {[&] { game.trap(gameTrap_t::Error, "broken"); }, "broken"},
        {[&] { game.trap(gameTrap_t::CommandText, EXEC_NOW, "killserver"); }, "end its own level"},
        {[&] { game.trap(gameTrap_t::CommandText, EXEC_NOW, "map lanes"); }, "end its own level"},
        {[&] { game.trap(gameTrap_t::CommandText, EXEC_NOW, "map_restart 0"); }, "end its own level"},
        {[&] { game.trap(gameTrap_t::BotUserCommand, 0, usercmd_t{}); }, "overflow program stack"},
    };
    for (const auto& misdeed : MISDEEDS) {
        // The recovery removes the clients, so each round needs a new bot, which the last entry
        // uses as client 0.
        server.seatBot();
        game.onCall = [&](const GameCall&) { return misdeed.first(), 0; };
        const auto error = ErrorFrom([&] { server.pass(8); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, ERR_DROP);
        EXPECT_THAT(error->text, HasSubstr(misdeed.second));
        // A second error, raised during the recovery, would end the program.
        game.onCall = [&](const GameCall&) { return game.trap(gameTrap_t::CommandText, EXEC_NOW, "killserver"); };
        // The module still answers with a forbidden command here, so its shutdown during the
        // recovery fails as well, and that must be absorbed.
        server.recover();
        // The callback has to go before the next start, whose first call into the module would
        // otherwise raise the error again.
        game.onCall = nullptr;
        server.startMap("map lanes");
        ASSERT_EQ(svLevel.runState, SVRS_GAME);
    }
}

}  // namespace
