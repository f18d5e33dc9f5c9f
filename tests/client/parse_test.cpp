// What the client makes of a server's messages, and what it hands on to the client-game module.
#include "client/cgame/services.h"
#include "client/connection/reliable.h"
#include "client/console/console.h"
#include "client/fixtures/client_test.h"
#include "client/parse/message.h"
#include "core/command_args.h"
#include "core/zone.h"
#include "filesystem/variables.h"

namespace {

using ParseTest = ClientTest;
using SnapshotTest = PlayingClientTest;

// Hand-built server messages are delivered to a test client, and the state left in the globals cl,
// clConn and cls is then compared, along with calls to a fake module and errors that ErrorFrom
// catches as values. Message and command numbers count up from one delivery to the next, so the
// order of deliveries within a test matters. Some tests first set those globals by hand, to reach
// the edge of a window or buffer without sending a hundred messages. Cases on ParseTest connect or
// load for themselves, while those on the playing fixtures start with a level already running at
// NOW.
constexpr int32_t NOW = TestClient::FIRST_SERVER_TIME;

entityState_t Entity(int32_t number, int32_t frame = 0) { return {.number = number, .frame = frame}; }

// The frame wraps at 200 so that neighbouring entities differ while the value stays small; entity
// 255, for example, carries frame 55, which a later test uses to recognise it.
TestSnapshot Crowd(int32_t count) {
    TestSnapshot crowd{.serverTime = NOW};
    for (int32_t number = 0; number < count; ++number) crowd.entities.push_back(Entity(number, number % 200));
    return crowd;
}

TestGamestate WithSystemInfo(const std::string& info) {
    TestGamestate state;
    state.configstrings[CONFIGSTRING_SYSTEMINFO] = info;
    return state;
}

std::vector<entityState_t> NewestEntities() {
    std::vector<entityState_t> entities;
    for (int32_t index = 0; index < cl.snap.numEntities; ++index) entities.push_back(cl.entityOf(cl.snap, index));
    return entities;
}

TEST_F(ParseTest, MalformedMessagesAreDropErrors) {
    using Writer = void (*)(ServerMessage&);
    // Each writer breaks off or falsifies a message at a different depth. Where end() is missing,
    // the data stops in the middle of an operation; an empty snapshot reads its area mask size as
    // -1 for that reason. Index 1024 is one past the last configstring, 1023.
    const std::pair<Writer, const char*> CASES[] = {
        {[](auto& m) { m.bits(svc_configstring).end(); }, "CL_ParseServerMessage: Illegible server message"},
        {[](auto& m) { m.bits(200).end(); }, "CL_ParseServerMessage: Illegible server message"},
        {[](auto& m) { m.bits(svc_serverCommand); }, "CL_ParseServerMessage: read past end of server message"},
        {[](auto& m) { m.bits(svc_gamestate).bits(0, 32).end(); },
         "CL_ParseServerMessage: read past end of server message"},
        {[](auto& m) { m.bits(svc_gamestate).bits(0, 32).bits(svc_nop); }, "CL_ParseGamestate: bad command byte"},
        {[](auto& m) {
             m.gamestate({.configstrings = {{1024, "x"}}});
         },
         "configstring > MAX_CONFIGSTRINGS"},
        {[](auto& m) {
             m.gamestate({.configstrings = {{-2, "x"}}});
         },
         "configstring > MAX_CONFIGSTRINGS"},
        {[](auto& m) { m.snapshot({.areaMask = std::vector<uint8_t>(33)}); },
         "CL_ParseSnapshot: Invalid size 33 for areamask"},
        {[](auto& m) { m.bits(svc_snapshot); }, "CL_ParseSnapshot: Invalid size -1 for areamask"},
        {[](auto& m) { m.snapshot(Crowd(9)).msg.curSize -= 8; }, "CL_ParsePacketEntities: end of message"},
    };
    for (const auto& [write, error] : CASES) {
        // Connecting anew for each case keeps the error raised by one from affecting the next.
        client.connect();
        ServerMessage message;
        write(message);
        EXPECT_EQ(ErrorFrom([&] { client.deliver(message); }), DropError(error));
        EXPECT_FALSE(cgameVM);
    }
}

// With 100 commands sent, an acknowledge is believed from 36 to 100, the last 64 and the current
// one. Anything outside, such as 35 or 101, is replaced by 100. The two extreme integers make sure
// that the distance is judged correctly even where a plain subtraction would overflow.
TEST_F(ParseTest, AnImplausibleAcknowledgeCountsAsComplete) {
    client.connect();
    clConn.reliableSequence = 100;
    for (const auto& [sent, taken] :
         {std::pair{36, 36}, {99, 99}, {35, 100}, {101, 100}, {INT32_MAX, 100}, {INT32_MIN, 100}}) {
        client.deliver(ServerMessage(sent).end());
        EXPECT_EQ(clConn.reliableAcknowledge, taken) << sent;
    }
}

TEST_F(ParseTest, RepeatedCommandsAndWhatFollowsVoiceAreIgnored) {
    client.connect();
    // Set by hand so that the last expectation can see it cleared.
    clConn.protocol68Flag = true;
    RunConsole("cl_shownet 2");
    // The second command bears number 1 again, so it is read past but not stored, and "first"
    // survives.
    client.deliver(ServerMessage().command(1, "first").bits(svc_nop).command(1, "again").end());
    EXPECT_THAT(TakeOutput(), testing::ContainsRegex(":svc_serverCommand\n.*:svc_nop\n.*\n.*:END OF MESSAGE\n"));
    EXPECT_EQ(clConn.parseFlags, PARSED_SERVER_COMMAND);
    // Reading stops at the voice operation. Command 2 behind it is therefore never stored, and no
    // parse flag is set for it.
    client.deliver(ServerMessage().bits(svc_voipOpus).command(2, "unread").end());
    EXPECT_EQ(clConn.serverCommands[1], "first");
    EXPECT_EQ(clConn.serverCommandSequence, 1);
    EXPECT_EQ(clConn.parseFlags, 0);
    EXPECT_FALSE(clConn.protocol68Flag);
}

// The bytes behind the download operation must not be interpreted as further operations; if they
// were, the command sequence would move to 1.
TEST_F(ParseTest, AnUnrequestedDownloadIsNotReadAsOperations) {
    client.connect();
    client.deliver(ServerMessage().bits(svc_download).command(1, "smuggled").end());
    EXPECT_EQ(clConn.serverCommandSequence, 0);
}

TEST_F(ParseTest, ADisconnectBeforeTheFirstSnapshotIsObeyedAtOnceAndEndsTheMessage) {
    client.load();
    // No module has fetched commands yet, so a disconnect that waited for that would go unnoticed.
    // It takes effect during parsing, and neither the snapshot nor command 2 behind it may leave a
    // trace.
    client.deliver(ServerMessage().command(1, "disconnect \"not pure\"").snapshot(Crowd(2)).command(2, "x").end());
    EXPECT_EQ(Cvar_StringByName("com_errorMessage"), "Server disconnected: not pure");
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    EXPECT_FALSE(cl.snap.valid);
    EXPECT_EQ(clConn.serverCommandSequence, 0);
}

TEST_F(ParseTest, AGamestateLoadsTheLevel) {
    client.connect();
    // Both commands precede the gamestate, whose sequence of 2 covers them. The configstring
    // change is outdated by the gamestate and is withheld from the module, while the print is
    // still handed on, as the last two expectations show.
    client.deliver(ServerMessage().command(1, "cs 5 stale").command(2, "print kept").end());
    // The values are chosen to show the conversions: the map name gains its directory and
    // extension, the download address loses its trailing slash, and 1023 is the highest
    // configstring index.
    client.load({.configstrings = {{0, "\\mapname\\yard\\sv_allowDownload\\9\\sv_dlURL\\http://a.invalid/"},
                                   {1, "\\sv_serverid\\77"},
                                   {1023, "last"}},
                 .baselines = {Entity(700, 5)},
                 .commandSequence = 2,
                 .checksumFeed = 31});
    EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT);
    EXPECT_THAT(cgame.takeCalls(), ElementsAre(ModuleCall{CGAMEVM_INIT, 2, 0, 3}));
    EXPECT_EQ(client.takeSent().size(), 3u);
    EXPECT_EQ(cl.mapname, "maps/yard.bsp");
    EXPECT_EQ(cl.serverId, 77);
    EXPECT_EQ(cl.gameState[1023], "last");
    EXPECT_TRUE(cl.baselineValid[700] && !cl.baselineValid[701]);
    EXPECT_EQ(fsChecksumFeed, 31);
    EXPECT_EQ(clConn.serverAllowDownload, 9);
    EXPECT_EQ(clConn.serverDownloadURL, "http://a.invalid");
    EXPECT_FALSE(CL_GetServerCommand(1));
    EXPECT_TRUE(CL_GetServerCommand(2));
}

TEST_F(ParseTest, ThePoolHoldsItsLastCharacterAndNoMore) {
    TestGamestate state{.configstrings = {{0, "\\sv_allowDownload\\1"}, {5, std::string(8000, '\1')}}};
    // Each string costs its length plus a terminator. String 0 takes 19 + 1 = 20, string 5 takes
    // 8001 and this one 7977 + 1 = 7978, together 15999. The pool already counts one character
    // before the first string, so it ends at exactly 16000.
    state.configstrings[6] = std::string(15999 - 20 - 8001 - 1, '\1');
    client.load(state);
    EXPECT_EQ(cl.gameState.used, MAX_GAMESTATE_CHARS);

    // Delivery only stores the command. The pool is rebuilt when the command is fetched, so that
    // is where the overflow is raised.
    client.deliver(ServerMessage().command(1, "cs 7 x").end());
    EXPECT_EQ(ErrorFrom([] { CL_GetServerCommand(1); }), DropError("MAX_GAMESTATE_CHARS exceeded"));
    state.configstrings[6] += '\1';
    EXPECT_EQ(ErrorFrom([&] { client.load(state); }), DropError("MAX_GAMESTATE_CHARS exceeded: 16001"));
}

TEST_F(ParseTest, TheServerSetsOnlyWhatItMay) {
    RunConsole("set mine 1; timegraph 1");
    Cvar_Get("pmove_msec", "8", 0);
    Cvar_Get("guarded", "1", CVAR_SYSTEMINFO | CVAR_RESTRICTED);
    const std::string gameDir(fsVars.game->string);
    // The keys cover different rules: "mine" and pmove_msec may be changed, the latter despite its
    // different case, and "fresh" is created. The restricted "guarded" keeps its value, SV_FPS is
    // not created, and a directory of ".." is refused. Variables such as activeAction hold text
    // that is later run as console commands, so the server's value must not reach them.
    client.load(
        WithSystemInfo("\\fs_game\\..\\sv_cheats\\0\\mine\\2\\PMOVE_msec\\11\\fresh\\3\\guarded\\2\\SV_FPS\\1"
                       "\\name\\Eve\\nextdemo\\quit\\activeAction\\quit\\cl_reconnectArgs\\quit"));
    const std::pair<const char*, std::string_view> EXPECTED[] = {
        {"mine", "2"},
        {"pmove_msec", "11"},
        {"fresh", "3"},
        {"guarded", "1"},
        {"sv_fps", ""},
        {"timegraph", "0"},
        {"fs_game", gameDir},
        {"name", "UnnamedPlayer"},
        {"nextdemo", ""},
        {"activeAction", ""},
        {"cl_reconnectArgs", TestClient::SERVER},
    };
    for (const auto& [name, value] : EXPECTED) EXPECT_EQ(Cvar_StringByName(name), value) << name;
    EXPECT_EQ(Cvar_Find("fresh")->flags, CVAR_FROM_SERVER | CVAR_ROM);
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("Server sent invalid fs_game value ..\n"),
                                             HasSubstr("server is not allowed to set name=Eve\n")));
}

TEST_F(ParseTest, AServerCannotFillTheTableOfVariables) {
    std::optional<RaisedError> error;
    // Numbering by round * 700 + key gives each variable a new name, up to 6300 in all. The loop
    // ends at the first error, and if none comes, error stays empty and the expectation fails.
    for (int round = 0; round < 9 && !error; ++round) {
        std::string info;
        for (int key = 0; key < 700; ++key) info += Formatted<16>("\\v%i\\1", round * 700 + key).view();
        error = ErrorFrom([&] { client.load(WithSystemInfo(info)); });
    }
    EXPECT_EQ(error, DropError("Server tried to create too many variables"));
}

TEST_F(ParseTest, APureServerGetsItsProofAfterLoadingAndAfterAVideoRestart) {
    client.load(WithSystemInfo("\\sv_pure\\1\\sv_serverid\\77"));
    EXPECT_THAT(client.takeCommands(), ElementsAre(testing::StartsWith("cp 77 ")));
    client.clock.advance(500);
    RunConsole("vid_restart");
    // The restart is announced by "vdr" before the proof is sent again, and ElementsAre checks
    // that order.
    EXPECT_THAT(client.takeCommands(), ElementsAre("vdr", testing::StartsWith("cp 77 ")));
}

TEST_F(ParseTest, AnAutomaticRecordingGetsAHarmlessNameAndEndsWithItsLevel) {
    RunConsole("cl_autoRecordDemo 1");
    // The map name first loses its directory. Then the space and semicolon become underscores, and
    // so does a dot that directly follows another, which turns "a b;..c" into "a_b_._c". Colons in
    // the server name become dots under the same rule.
    client.load({.configstrings = {{CONFIGSTRING_SERVERINFO, "\\mapname\\../a b;..c\\sv_allowDownload\\1"}}});
    cls.servername = "[::1]:27960";
    client.enterGame();
    client.frame();
    EXPECT_THAT(std::string(clConn.recordName), testing::MatchesRegex("demos/20............-.*"));
    EXPECT_THAT(std::string(clConn.recordName), testing::EndsWith("-[._1].27960-a_b_._c"));
    EXPECT_TRUE(clConn.demorecording);
    client.load();
    EXPECT_FALSE(clConn.demorecording);
}

TEST(PakSignature, NeedsALocalOrAnEndRecordAndTheSizeOfOne) {
    const auto accepts = [](const char* start, int size) {
        // The padding makes the total exactly size bytes, since the signature itself takes 4. An
        // end record has 22 bytes, so 21 is too short for any archive.
        return CL_IsPakSignature(AsBytes(start + std::string(size - 4, ' ')));
    };
    EXPECT_TRUE(accepts("PK\3\4", 22) && accepts("PK\5\6", 22));
    EXPECT_FALSE(accepts("PK\3\4", 21) || accepts("PK\3\6", 22) || accepts("PK\1\2", 22));
}

TEST_F(ParseTest, ADeltaKeepsChangesRemovesAndAddsEntities) {
    entityState_t baseline = Entity(4, 9);
    baseline.weapon = 2;
    client.load({.baselines = {baseline}});
    const TestSnapshot first{
        .serverTime = NOW, .ps = {.speed = 320}, .entities = {Entity(1), Entity(3, 1), Entity(5), Entity(900)}};
    client.enterGame(first);

    baseline.frame = 10;
    // Compared with the first snapshot, entity 0 is inserted before all others, 1 and 900 are
    // unchanged, 3 has a new frame and 5 is gone. Entity 4 was not in the first snapshot, so it is
    // built from its baseline and keeps weapon 2 from there.
    const TestSnapshot second{NOW + 8,
                              SNAPFLAG_SERVER_COUNT,
                              {1, 2},
                              {.gravity = 800, .speed = 320},
                              {Entity(0), Entity(1), Entity(3, 2), baseline, Entity(900)}};
    // Two lost messages put the first snapshot three numbers back, hence the distance of 3 in the
    // delivery. The number directly before the newest then belongs to no snapshot, which is why
    // asking for it fails below.
    client.lose(2);
    client.deliver(ServerMessage().command(1, "print").snapshot(second, &first, 3).end());

    const auto shown = std::make_unique<cgSnapshot_t>();
    // CL_GetSnapshot must leave this field alone, so the 5 has to be there again afterwards.
    shown->moduleData = 5;
    ASSERT_TRUE(CL_GetSnapshot(cl.snap.messageNum, *shown));
    EXPECT_THAT(std::span(shown->entities).first(shown->numEntities), testing::ElementsAreArray(second.entities));
    EXPECT_EQ(shown->ps, second.ps);
    EXPECT_EQ(std::tuple(shown->serverTime, shown->snapFlags, shown->serverCommandSequence, shown->moduleData),
              std::tuple(NOW + 8, SNAPFLAG_SERVER_COUNT, 1, 5));
    EXPECT_EQ(shown->areamask, (std::array<uint8_t, MAX_AREA_MASK_BYTES>{1, 2}));

    EXPECT_FALSE(CL_GetSnapshot(cl.snap.messageNum - 1, *shown));
    EXPECT_TRUE(CL_GetSnapshot(cl.snap.messageNum - 3, *shown));
    EXPECT_FALSE(CL_GetSnapshot(cl.snap.messageNum - PACKET_BACKUP, *shown));
    EXPECT_FALSE(CL_GetSnapshot(INT32_MIN, *shown));
    EXPECT_EQ(ErrorFrom([&] { CL_GetSnapshot(cl.snap.messageNum + 1, *shown); }),
              DropError("CL_GetSnapshot: snapshotNumber > cl.snapshot.messageNum"));
}

TEST_F(SnapshotTest, ADeltaFromAFrameThatIsGoneIsReadAndDropped) {
    const TestSnapshot base = Crowd(2);
    // A refused delta still has to be read to its end, or the command behind it would be parsed
    // from the wrong position. The lambda checks that this command arrives, and that a complaint
    // is printed exactly when the newest snapshot was not replaced.
    const auto complaintAbout = [&](int distance) {
        const int32_t command = clConn.serverCommandSequence + 1;
        client.deliver(ServerMessage().snapshot(base, &base, distance).command(command, "behind it").end());
        EXPECT_EQ(clConn.serverCommandSequence, command);
        const std::string output = TakeOutput();
        EXPECT_EQ(output.empty(), cl.snap.messageNum == clConn.serverMessageSequence);
        return output;
    };
    for (int count = 0; count < 40; ++count) client.deliver(ServerMessage().snapshot(base).end());
    EXPECT_EQ(complaintAbout(32), "");
    EXPECT_EQ(complaintAbout(33), "Delta frame too old.\n");
    // Message numbers decide these two. This delta reaches over the refused frame to the valid one
    // before it, whereas the next, at the same distance, points at the refused frame itself.
    EXPECT_EQ(complaintAbout(2), "");
    EXPECT_EQ(complaintAbout(2), "Delta from invalid frame (not supposed to happen!).\n");

    const int32_t outlived = cl.snap.messageNum;
    // The old frame is only 11 messages back when the next delta names it, well within the 32
    // allowed. Its entities, however, have been overwritten by the nine crowds of 1000, so neither
    // a delta nor the module can use it any more.
    for (int count = 0; count < 9; ++count) client.deliver(ServerMessage().snapshot(Crowd(1000)).end());
    EXPECT_EQ(complaintAbout(clConn.serverMessageSequence + 1 - outlived), "Delta parseEntitiesNum too old.\n");
    EXPECT_EQ(NewestEntities(), Crowd(1000).entities);

    const auto shown = std::make_unique<cgSnapshot_t>();
    EXPECT_FALSE(CL_GetSnapshot(outlived, *shown));
    ASSERT_TRUE(CL_GetSnapshot(cl.snap.messageNum, *shown));
    // The client keeps all 1000 entities, but the module's snapshot receives only the first 256.
    EXPECT_EQ(shown->numEntities, 256);
    EXPECT_EQ(shown->entities[255], Entity(255, 55));
}

TEST_F(SnapshotTest, AFrameOfPlayTakesNoBlockFromTheZone) {
    Con_ToggleConsole_f();  // So that the panel, its text and its input line are drawn as well.
    const int32_t shown = cgame.reserve(sizeof(cgSnapshot_t));
    TestSnapshot crowd = Crowd(64);
    const auto play = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            crowd.serverTime += 8;
            for (entityState_t& entity : crowd.entities) entity.origin.x += 1;
            client.deliver(ServerMessage().snapshot(crowd).end());
            // A failing ASSERT_EQ leaves just the lambda, not the test; the count of 40 snapshots
            // checked at the end does not depend on it.
            ASSERT_EQ(cgame.trap(cgameTrap_t::GetSnapshot, cl.snap.messageNum, shown), 1);
            Com_Print("frame %i\n", frame);
            client.frame(8);
        }
    };
    // The first frames may still allocate what is kept afterwards, so blocks are counted only from
    // here on.
    play(5);
    const int64_t blocks = Z_BlocksHandedOut();
    const int32_t firstShown = cl.snap.messageNum;
    play(40);
    EXPECT_EQ(Z_BlocksHandedOut(), blocks);
    EXPECT_EQ(cl.snap.messageNum - firstShown, 40);
    EXPECT_EQ(cgame.at<cgSnapshot_t>(shown).entities[63].origin.x, crowd.entities[63].origin.x);
}

TEST_F(SnapshotTest, ThePingIsTheAgeOfTheNewestPacketThatWasAnswered) {
    clConn.netchan.outgoingSequence = 50;
    // Packet by packet, server time goes back by 8 and real time by 10. The ping comes from the
    // newest packet not later than the command time: NOW - 24 matches age 3 and gives 30, NOW - 25
    // falls through to age 4 and gives 40. NOW - 257 precedes every remembered packet, so 999
    // stands for no answer.
    for (int age = 1; age <= PACKET_BACKUP; ++age)
        cl.outPackets[50 - age] = {0, NOW - age * 8, cls.realtime - age * 10};
    for (const auto& [commandTime, ping] : {std::pair{NOW, 10}, {NOW - 24, 30}, {NOW - 25, 40}, {NOW - 257, 999}}) {
        client.deliver(ServerMessage().snapshot({.ps = {.commandTime = commandTime}}).end());
        EXPECT_EQ(cl.snap.ping, ping);
    }
}

class ServerCommandTest : public PlayingClientTest {
protected:
    /// Whether the module is to act on it.
    bool take(std::string_view command) {
        // The next number is needed because a number already received would be ignored as a
        // repeat. Delivery and fetch both happen in here, so an error from either reaches the
        // caller.
        client.deliver(ServerMessage().command(clConn.serverCommandSequence + 1, command).end());
        return CL_GetServerCommand(clConn.serverCommandSequence);
    }
};

TEST_F(ServerCommandTest, PiecesAddUpToOneConfigstring) {
    // All three calls run only because each returns false; a true would short-circuit the rest.
    EXPECT_FALSE(take("bcs0 9 \"a b\"") || take("bcs1 9 \" c\"") || take("bcs1 9 d"));
    EXPECT_TRUE(take("bcs2 9 e"));
    EXPECT_EQ(Cmd_RawText(), "cs 9 \"a b cde\"");
    EXPECT_EQ(cl.gameState[9], "a b cde");
    EXPECT_EQ(cl.gameState[CONFIGSTRING_SERVERINFO], "\\mapname\\yard\\sv_allowDownload\\1");

    // The joined text starts as cs 9 "abcdef with its opening quote, 12 characters. Adding 8000
    // and 179 makes 8191, which still fits. The last piece has no text, but its closing quote is
    // one character too many.
    take("bcs0 9 abcdef");
    for (int piece = 0; piece < 8; ++piece) take("bcs1 9 " + std::string(1000, 'x'));
    take("bcs1 9 " + std::string(179, 'x'));
    EXPECT_EQ(ErrorFrom([&] { take("bcs2 9"); }), DropError("bcs exceeded BIG_INFO_STRING"));
}

TEST_F(ServerCommandTest, NewSystemInformationIsAppliedAndTheWordsSurvive) {
    // Applying system information splits other strings, here the pak lists, into words. The
    // command's own words must be back in place afterwards, since the module reads them next.
    EXPECT_TRUE(take("cs 1 \"\\sv_serverid\\78\\sv_referencedPaks\\1 2 3\\sv_referencedPakNames\\a b c\""));
    EXPECT_EQ(cl.serverId, 78);
    EXPECT_EQ(Cmd_Arg(0), "cs");
    EXPECT_EQ(Cmd_ArgCount(), 3);
    EXPECT_EQ(ErrorFrom([&] { take("cs -1 x"); }), DropError("CL_ConfigstringModified: bad index -1"));
}

TEST_F(ServerCommandTest, TheEngineActsOnItsOwnCommands) {
    cl.userCmds[5].buttons = 1;
    EXPECT_TRUE(take("map_restart"));
    EXPECT_EQ(cl.userCmds[5].buttons, 0);
    EXPECT_FALSE(take("clientLevelShot"));
    EXPECT_EQ(ErrorFrom([&] { take("disconnect"); }), (RaisedError{ERR_DISCONNECTED_BY_SERVER, "Server disconnected"}));
    EXPECT_EQ(ErrorFrom([&] { take("disconnect bye"); })->text, "Server disconnected - bye");
}

TEST_F(ServerCommandTest, TheWordsKeepTheirLineFeedsAndLoseOtherControlCharacters) {
    // Each control character except the line feed becomes one space, so lengths stay the same.
    const std::string sent = "print \"\x1b[2K\x07hi\r\n\" \"\x7f\tx\"";
    EXPECT_TRUE(take(sent));
    EXPECT_EQ(Cmd_Arg(1), " [2K hi \n");
    EXPECT_EQ(Cmd_Arg(2), "  x");
    // Both ends hash it for the user commands' key.
    EXPECT_EQ(clConn.serverCommands[clConn.serverCommandSequence], sent);
    EXPECT_TRUE(take("cs 9 \"a\v\f\bb\nc\""));
    EXPECT_EQ(cl.gameState[9], "a   b\nc");
    EXPECT_EQ(ErrorFrom([&] { take("disconnect \"\x1b[2Kbye\""); })->text, "Server disconnected -  [2Kbye");
}

TEST_F(ServerCommandTest, OnlyTheRememberedNumbersCanBeAskedFor) {
    // With 64 entries remembered, 100 leaves 37 as the oldest. An older number is an error for
    // server commands during play, but merely absent while a demo plays; for user commands it is
    // simply absent.
    clConn.serverCommandSequence = cl.userCmdNumber = 100;
    EXPECT_TRUE(CL_GetServerCommand(37));
    EXPECT_EQ(clConn.lastExecutedServerCommand, 37);
    EXPECT_EQ(ErrorFrom([] { CL_GetServerCommand(36); }),
              DropError("CL_GetServerCommand: a reliable command was cycled out"));
    EXPECT_EQ(ErrorFrom([] { CL_GetServerCommand(101); }),
              DropError("CL_GetServerCommand: requested a command not received"));
    clConn.demoplaying = true;
    EXPECT_FALSE(CL_GetServerCommand(36));

    usercmd_t command{};
    cl.userCmds[37].buttons = 9;
    EXPECT_TRUE(CL_GetUserCmd(37, command) && command.buttons == 9);
    EXPECT_FALSE(CL_GetUserCmd(36, command));
    EXPECT_EQ(ErrorFrom([&] { CL_GetUserCmd(101, command); }), DropError("CL_GetUserCmd: 101 >= 100"));
}

class TimeTest : public PlayingClientTest {
protected:
    /// The change of the delta after a frame in which a snapshot arrives this far ahead of the time shown.
    int32_t adjustmentFor(int32_t lead) {
        const int32_t before = cl.timeDelta;
        // The long frame runs past the last snapshot, which marks the time as extrapolated.
        // Clearing that mark leaves only the new snapshot's lead to decide, and the closing frame
        // of 0 applies it without moving the clock.
        client.frame(1000);
        cl.extrapolating = false;
        client.deliver(ServerMessage().snapshot({.serverTime = cls.realtime + before + lead}).end());
        client.frame(0);
        return cl.timeDelta - before;
    }
};

TEST_F(ParseTest, TheGameBeginsWithTheFirstActiveSnapshot) {
    RunConsole("activeAction \"echo begun\"");
    // A snapshot flagged as not active must neither start the game nor set its time; otherwise the
    // frame below would not be drawn at NOW + 8.
    client.enterGame({.serverTime = 10, .flags = SNAPFLAG_NOT_ACTIVE});
    EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT);
    client.enterGame();
    client.frame(8);
    EXPECT_THAT(cgame.takeCalls(), ElementsAre(ModuleCall{CGAMEVM_DRAW_FRAME, NOW + 8, STEREO_CENTER, 0}));
    EXPECT_EQ(TakeOutput(), "begun\n");
    EXPECT_EQ(Cvar_StringByName("activeAction"), "");
}

TEST_F(TimeTest, TheDeltaDriftsHalvesOrJumpsByHowFarItIsOff) {
    // Up to 100 off, the delta drifts by +1, or by -2 once the lead is 5 or less. Up to 500 it
    // moves half way, rounding down, so 101 gives 50 and -101 gives -51. Beyond that it jumps the
    // whole distance.
    const std::pair<int32_t, int32_t> CASES[] = {{6, 1},      {5, -2},    {100, 1},   {-100, -2},  {101, 50},
                                                 {-101, -51}, {500, 250}, {501, 501}, {-501, -501}};
    for (const auto& [lead, adjustment] : CASES) EXPECT_EQ(adjustmentFor(lead), adjustment) << lead;
    EXPECT_EQ(cl.serverTime, cl.snap.serverTime);
    RunConsole("timescale 2");
    // Drifting is suspended when the timescale is not 1.
    EXPECT_EQ(adjustmentFor(50), 0);
}

TEST_F(TimeTest, NudgesShiftTheTimeButNeverBackwards) {
    RunConsole("cl_timeNudge -20");
    client.frame(10);
    EXPECT_EQ(cl.serverTime, NOW + 30);
    RunConsole("cl_timeNudge 100");
    client.frame(10);
    // Twenty milliseconds have passed, so a nudge of 100 would give NOW - 80; the time stays where
    // it was instead.
    EXPECT_EQ(cl.serverTime, NOW + 30);

    RunConsole("cl_autoNudge 0.5");
    cl.snapshots = {};
    // Slots with 0 or 999 do not count. The median of 40, 60, 80 and 100 is 70, and half of it is
    // 35. With 83 in place of 999 the median is 80, giving 40, whereas an average would give 36.
    for (int slot = 0; const int32_t ping : {100, 999, 40, 80, 60}) cl.snapshots[slot++].ping = ping;
    client.frame(10);
    EXPECT_EQ(cl.serverTime, NOW + 30 + 35);
    cl.snapshots[1].ping = 83;
    client.frame(10);
    EXPECT_EQ(cl.serverTime, NOW + 40 + 40);
}

TEST_F(TimeTest, APausedLocalGameStandsStillAndAServersClockMustNotGoBack) {
    for (const char* name : {"sv_running", "sv_paused", "cl_paused"}) Cvar_ForceSet(name, "1");
    client.frame(50);
    EXPECT_EQ(cl.serverTime, NOW);
    // Without a local server the pause no longer holds, so the next frame examines the snapshot
    // and finds it older than the last.
    Cvar_ForceSet("sv_running", "0");
    client.deliver(ServerMessage().snapshot({.serverTime = NOW - 1}).end());
    EXPECT_EQ(ErrorFrom([&] { client.frame(); }), DropError("cl.snap.serverTime < cl.oldFrameServerTime"));
}

}  // namespace
