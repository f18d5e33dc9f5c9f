// Recording demos, playing them, and recording them again while they play.
#include <random>

#include "client/capture/capture.h"
#include "client/demo/playback.h"
#include "client/demo/recording.h"
#include "client/fixtures/client_test.h"
#include "core/command.h"
#include "core/completion.h"
#include "filesystem/core_services.h"

namespace {

using testing::ElementsAreArray;
using testing::EndsWith;

constexpr int32_t FRAME_MSEC = 50;

// A demo file is a row of these records: two 32-bit integers, the sequence and the length, then
// the message. The length is given apart from the message so that a test can write a header that
// doesn't match its body.
std::string Record(int32_t sequence, int32_t length, std::string_view message = "") {
    return std::string(AsText(BytesOf(std::array{sequence, length}))) += message;
}

// Takes the length from the message itself, so here header and body agree.
std::string Record(int32_t sequence, ServerMessage& message) {
    return Record(sequence, message.msg.curSize, AsText(message.msg.contents()));
}

// A header whose two fields are -1 closes a demo. It has no body, so playback must stop at it
// without calling the file truncated.
const std::string END = Record(-1, -1);

std::string Opening(int32_t sequence = 0) { return Record(sequence, ServerMessage().gamestate({}).end()); }

/// Everything that a module could learn from a snapshot.
std::string Describe(const TestSnapshot& frame) {
    // The raw bytes are strung together and hashed, so a difference in one field of one entity
    // shows up. The hash is compared just within one run of the program, which is as far as
    // std::hash promises the same result.
    std::string contents(AsText(frame.areaMask));
    contents += AsText(BytesOf(frame.ps));
    for (const entityState_t& entity : frame.entities) contents += AsText(BytesOf(entity));
    // Time, flags and entity count stay readable beside the hash, so a failed comparison shows at
    // once whether a whole frame is missing or its contents differ.
    return std::string(Com_FormatTemp("time %i, flags %i, %i entities, hash %x", frame.serverTime, frame.flags,
                                      frame.entities.size(), std::hash<std::string>()(contents)));
}

// Turns the client's parsed state back into a TestSnapshot, so that what was sent and what was
// played go through the same Describe and can be compared as strings.
std::string DescribeNewestSnapshot() {
    const snapFrame_t& snap = cl.snap;
    TestSnapshot frame{snap.serverTime, snap.snapFlags, {}, snap.ps};
    // Only areamaskLength bytes are copied. The rest of the client's mask would otherwise enter
    // the hash, and the sent frame has no such bytes.
    frame.areaMask.assign(snap.areamask.begin(), snap.areamask.begin() + snap.areamaskLength);
    for (int32_t index = 0; index < snap.numEntities; ++index) frame.entities.push_back(cl.entityOf(snap, index));
    return Describe(frame);
}

/// Entities come, stay, change and go.
TestSnapshot FrameOfGame(int32_t number) {
    // The flags alternate between 0 and 4, and the second byte of the area mask is the frame's
    // number. Frame 3, for example, has flags 4 and lies 150 msec after the first server time.
    TestSnapshot frame{TestClient::FIRST_SERVER_TIME + number * FRAME_MSEC, number % 2 * 4, {0x5A, uint8_t(number)}};
    frame.ps.commandTime = frame.serverTime - 7;
    for (int32_t entity = 1; entity < 40; ++entity) {
        // The gaps move every three frames. Frames 0 to 2 lack the entities 5, 10 and so on up to
        // 35; frames 3 to 5 lack 4, 9 and so on up to 39. So at frame 3 entity 5 appears and
        // entity 4 goes.
        if ((entity + number / 3) % 5 == 0) continue;
        frame.entities.push_back({.number = entity});
        // Odd entities change in each frame while even ones keep their value, so deltas meet both
        // changed and unchanged entities.
        frame.entities.back().pos.trTime = entity % 2 ? number : entity;
    }
    return frame;
}

// The tests compare two lists of the same form: recordGame() notes what it sends while recording,
// and transcript() notes what playback yields. Both put the command of a message before its
// snapshot.
class DemoTest : public ClientTest {
protected:
    DemoTest() { client.files.write("maps/yard.bsp", "or playback would wait for a download"); }

    /// Records a game of 60 frames as "game", and returns the snapshots and commands that the demo must hold.
    std::vector<std::string> recordGame(bool legacy = false) {
        TestGamestate state;
        // This string and the baseline below differ from the defaults, so finding them after
        // playback shows that the gamestate went into the demo.
        state.configstrings[700] = "kept";
        state.baselines.push_back({.number = 5});
        state.baselines.back().pos.trDuration = 99;
        client.connect(legacy);
        client.load(state);
        client.enterGame(FrameOfGame(0));

        RunConsole("record game");
        TestSnapshot base = FrameOfGame(0);
        // It is a delta from frame 0, which came before the recording began. A player of the demo
        // couldn't rebuild it, so it is left out of the expected list.
        client.deliver(ServerMessage().snapshot(FrameOfGame(1), &base).end());  // The demo lacks its base.
        std::vector<std::string> expected;
        for (int32_t number = 2; number < 62; ++number) {
            const TestSnapshot frame = FrameOfGame(number);
            const bool followsLoss = number % 7 == 0;
            // After two lost messages the last delivered frame is three messages back, hence the
            // distance 3 below. `base` still holds that frame, because it changes only after a
            // delivery.
            if (followsLoss) client.lose(2);
            ServerMessage message;
            // Frames 4, 8, 12 and so on carry the commands 1, 2, 3, so the command numbers have no
            // gaps. With the 60 snapshots this makes 75 expected entries.
            if (number % 4 == 0) message.command(number / 4, expected.emplace_back("print " + std::to_string(number)));
            // Frame 2 has no base and so is sent in full. It is the first snapshot that the demo
            // can hold.
            client.deliver(message.snapshot(frame, number == 2 ? nullptr : &base, followsLoss ? 3 : 1).end());
            expected.push_back(Describe(frame));
            base = frame;
        }
        RunConsole("stoprecord");
        return expected;
    }

    /// Plays the rest of the demo message by message.
    static std::vector<std::string> transcript() {
        std::vector<std::string> seen;
        int32_t command = clConn.serverCommandSequence;
        // The state is checked right after each read, so the read that finds the end of the demo
        // adds nothing to the list.
        for (CL_ReadDemoMessage(); clConn.demoplaying; CL_ReadDemoMessage()) {
            while (command < clConn.serverCommandSequence) seen.emplace_back(clConn.serverCommands[++command]);
            // A message may hold commands alone. Without this check the previous snapshot would be
            // listed again for it.
            if (clConn.parseFlags & PARSED_SNAPSHOT) seen.push_back(DescribeNewestSnapshot());
        }
        return seen;
    }

    // ASSERT_EQ needs a function that returns void, and when it fails it leaves this helper but
    // not the test that called it.
    void playUntilInGame(std::string_view name) {
        RunConsole("demo " + std::string(name));
        client.frame(8, 2);
        ASSERT_EQ(cls.state, CONNSTATE_IN_GAME);
    }

    // An empty file counts as present, since the optional is tested and not its contents.
    bool has(std::string_view name) const { return client.files.read("demos/" + std::string(name)).has_value(); }
};

TEST_F(DemoTest, AGamePlaysBackAsItWasReceived) {
    for (const bool legacy : {false, true}) {
        const std::vector<std::string> expected = recordGame(legacy);
        // The recording grows under a temporary name, which must be gone once stoprecord has given
        // the file its final one.
        EXPECT_FALSE(has("game.tmp"));
        EXPECT_THAT(*client.files.read("demos/game.dm_68"), EndsWith(END));

        // A name without an extension is tried with one protocol after another: 67 is missed
        // before 68 is found.
        EXPECT_THAT(RunConsole("demo game"), HasSubstr("Not found: demos/game.dm_67\nDemo file: demos/game.dm_68\n"));
        // Starting the demo reads the gamestate but no snapshot yet, so the transcript below can
        // begin with the first one.
        EXPECT_EQ(cls.state, CONNSTATE_AWAITING_SNAPSHOT);
        EXPECT_EQ(cls.servername, "game.dm_68");
        EXPECT_EQ(cl.gameState[700], "kept");
        EXPECT_EQ(cl.entityBaselines[5].pos.trDuration, 99);
        EXPECT_EQ(clConn.clientNum, 3);
        EXPECT_EQ(transcript(), expected);
        EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    }
}

TEST_F(DemoTest, ADemoRecordedFromTheMiddleOfAnotherHoldsItsRest) {
    const std::vector<std::string> whole = recordGame();
    playUntilInGame("game");
    client.frame(FRAME_MSEC, 9);
    // The copy is recorded while transcript() reads on, so `rest` lists just what arrives after
    // this command.
    RunConsole("record copy");
    const std::vector<std::string> rest = transcript();
    // The next check compares `rest` with a tail of its own length, which an empty list would
    // pass. This one makes sure that there is enough to compare.
    ASSERT_GT(rest.size(), 50u);
    EXPECT_THAT(rest, ElementsAreArray(std::span(whole).last(rest.size())));

    // No stoprecord was given, so the copy must have been completed by the end of the first demo
    // or by the start of this one.
    RunConsole("demo copy");
    EXPECT_EQ(transcript(), rest);
}

TEST_F(DemoTest, ANewLevelInsideADemoIsRecordedWithoutAnInventedSnapshot) {
    // The message with the new gamestate also carries command 1. Starting the second level at
    // sequence 1 lets "b" follow as command 2.
    TestGamestate second{.commandSequence = 1};
    second.configstrings[700] = "second";
    const auto snapshot = [](int32_t number) {
        return Record(number, ServerMessage().snapshot(FrameOfGame(number)).end());
    };
    client.files.write("demos/two.dm_71", Opening() + snapshot(1) + snapshot(2) + snapshot(3) +
                                              Record(4, ServerMessage().command(1, "a").gamestate(second).end()) +
                                              Record(5, ServerMessage().command(2, "b").end()) + snapshot(6) + END);
    playUntilInGame("two");
    RunConsole("record copy");
    transcript();

    RunConsole("demo copy.dm_68");
    // Between the new gamestate and frame 6 come only commands. A snapshot in that gap would be
    // one that the first demo never held.
    EXPECT_THAT(transcript(), ElementsAre(Describe(FrameOfGame(3)), "a", "b", Describe(FrameOfGame(6))));
}

TEST_F(DemoTest, ATimedDemoReportsItsRateAndRunsTheNextDemo) {
    recordGame();
    // The inner quotes keep "echo encore" together as one value of nextdemo.
    RunConsole("set timedemo 1; set nextdemo \"echo encore\"; demo game");
    while (clConn.demoplaying) client.frame(4);
    // 59 frames with 58 steps of 4 msec between them take 232 msec, and 59000 / 232 gives 254.3.
    EXPECT_THAT(TakeOutput(), HasSubstr("59 frames, 0.23 seconds: 254.3 fps\nencore\n"));
    // The variable is emptied when its command runs, or the command would run again after the next
    // demo.
    EXPECT_EQ(Cvar_StringByName("nextdemo"), "");
}

TEST_F(DemoTest, RecordingsAreNamedByTheirProtocolAndReplaceOnlyWhatTheUserNamed) {
    // "record a b" gets the usage text although there is no level either, so the arguments are
    // checked before the state.
    EXPECT_EQ(RunConsole("record a; record a b; stoprecord"),
              "You must be in a level to record.\nrecord <demoname>\nNot recording a demo.\n");
    client.enterGame();
    client.files.write("demos/a.dm_68", "old");
    // The typed extension is dropped whatever its case, and the file becomes a.dm_68. The second
    // "record" must not disturb the first.
    EXPECT_EQ(RunConsole("record a.DM_71; record b; stoprecord"),
              "recording to demos/a.\nAlready recording.\nStopped demo recording.\n");
    EXPECT_NE(client.files.read("demos/a.dm_68"), "old");

    RunConsole("record voice");
    // A single message of this kind makes the finished file a .dm_71, so the extension can be
    // settled only when the recording stops.
    client.deliver(ServerMessage().bits(svc_voipOpus));
    RunConsole("stoprecord");
    EXPECT_TRUE(has("voice.dm_71"));

    RunConsole("record");
    const std::string stamped(clConn.recordName);
    EXPECT_EQ(stamped.size(), std::string_view("demos/demo-20300101-120000").size());
    // These files appear after the recording has begun, so a free name must be looked for at its
    // end. With the plain name and -01 taken, -02 is next.
    client.files.write(stamped + ".dm_68", "first");
    client.files.write(stamped + "-01.dm_68", "second");
    RunConsole("stoprecord");
    EXPECT_EQ(client.files.read(stamped + ".dm_68"), "first");
    EXPECT_TRUE(client.files.read(stamped + "-02.dm_68"));

    EXPECT_THAT(RunConsole("record ../../out"), HasSubstr("ERROR: couldn't open.\n"));
    EXPECT_FALSE(clConn.demorecording);
    // The system would take these for files of code.
    for (const auto& [name, extension] : {std::pair("x.dll:", "dll"), {"a.zvm::x", "zvm"}, {"x.pk3::", "pk3"}}) {
        EXPECT_EQ(RunConsole(std::string("record ") + name),
                  std::string("CL_Record_f: Invalid filename extension: '") + extension + "'.\n");
        EXPECT_FALSE(clConn.demorecording);
    }
}

TEST_F(DemoTest, AGamestateThatOverflowsLeavesTheOldDemoAlone) {
    client.enterGame();
    // A fixed seed gives the same bytes in each run. Random baselines leave the delta encoding
    // little to save, so together they don't fit into one message.
    std::mt19937 random(1);
    for (int32_t number = 0; number < ENTITY_NONE; ++number) {
        entityState_t& baseline = cl.entityBaselines[number];
        std::ranges::generate(MutableBytesOf(baseline), [&] { return static_cast<uint8_t>(random()); });
        // The random bytes have overwritten the number too, and it must match the index again.
        baseline.number = number;
        cl.baselineValid[number] = true;
    }
    client.files.write("demos/a.dm_68", "old");
    EXPECT_THAT(RunConsole("record a"), HasSubstr("a message overflowed\nStopped demo recording.\n"));
    EXPECT_FALSE(clConn.demorecording || clConn.demowaiting || has("a.tmp"));
    // The old demo survives because a recording takes the final name only when it is completed.
    EXPECT_EQ(client.files.read("demos/a.dm_68"), "old");
}

TEST_F(DemoTest, DemosAreFoundByProtocolAndInArchives) {
    client.files.writeArchive("a.pk3", {{"demos/old.dm_66", Opening()}, {"demos/new.dm_71", Opening()}});
    // An unsupported extension doesn't end the search: the name before it is tried with the known
    // protocols, which finds old.dm_66.
    EXPECT_THAT(RunConsole("demo old.dm_69"),
                HasSubstr("Protocol 69 not supported for demos\nDemo file: demos/old.dm_66\n"));
    EXPECT_TRUE(clConn.demoplaying && clConn.compat);
    RunConsole("demo new.DM_71");
    EXPECT_TRUE(clConn.demoplaying && !clConn.compat);
    // A supported extension is taken at its word. new.dm_71 exists but isn't played instead, and
    // the running demo goes on.
    EXPECT_EQ(RunConsole("demo new.dm_68; demo"), "^3couldn't open demos/new.dm_68\ndemo <demoname>\n");
    EXPECT_TRUE(clConn.demoplaying);
}

TEST_F(DemoTest, CompletionOffersOnlyDemos) {
    FS_ConnectToCore();
    // Only the first of these is a demo of a known protocol, so "g" has a single match and is
    // completed in full, with a space after it.
    for (const char* name : {"game.dm_68", "game.dm_72", "game.tmp"})
        client.files.write("demos/" + std::string(name), "");
    for (const auto& [typed, completed] : {std::pair{"\\demo g", "\\demo game.dm_68"},
                                           {"\\record g", "\\record game"},
                                           {"\\rcon stoprec", "\\rcon stoprecord"}}) {
        editLine_t line{};
        line.buffer = typed;
        line.cursor = static_cast<int>(line.buffer.length());
        EditLine_AutoComplete(line);
        EXPECT_EQ(line.buffer.view(), std::string(completed) + " ");
    }
}

TEST_F(DemoTest, ADamagedDemoEndsWithItsMessage) {
    const auto play = [&](const std::string& contents) {
        client.files.write("demos/bad.dm_68", contents);
        return ErrorFrom([] { Cmd_ExecuteLine("demo bad.dm_68"); });
    };
    // One length is just above the limit and two are negative. -1 is not among them, because it
    // marks the regular end.
    for (const int32_t length : {MAX_MSGLEN + 1, -2, INT32_MIN}) {
        EXPECT_EQ(play(Record(1, length)), DropError("CL_ReadDemoMessage: demoMsglen > MAX_MSGLEN"));
        client.recover();
    }
    // These are an empty file, five bytes of an eight-byte header, the bare end marker, and a
    // whole header with 12 bytes of its message. Only the last counts as truncated.
    for (const std::string& contents : {std::string(), std::string("12345"), END, Opening().substr(0, 20)}) {
        TakeOutput();
        EXPECT_EQ(play(contents), std::nullopt);
        EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
        EXPECT_EQ(Contains(TakeOutput(), "Demo file was truncated.\n"), contents.size() == 20);
    }
}

TEST_F(DemoTest, AVideoNeedsADemoAndTakesTheFirstFreeName) {
    client.enterGame();
    EXPECT_EQ(RunConsole("video-pipe"), "The video-pipe command can only be used when playing back demos\n");

    client.files.write("demos/a.dm_68", Opening());
    client.files.write("videos/video0000.avi", "old");
    // The second "video" comes while the first is being written and must change nothing, so no
    // ignored.avi may appear.
    RunConsole("demo a; video; video ignored");
    EXPECT_EQ(clConn.videoName, "videos/video0001");
    // ".avi" is added to the name even if it has another extension, which gives clip.mkv.avi.
    RunConsole("stopvideo; video clip.mkv; stopvideo");
    EXPECT_EQ(client.files.read("videos/video0000.avi"), "old");
    EXPECT_TRUE(client.files.read("videos/video0001.avi") && client.files.read("videos/clip.mkv.avi"));
    EXPECT_FALSE(client.files.read("videos/ignored.avi"));

    // The encoder's container follows the name's extension, and the system takes the rest for a file of code.
    for (const char* command : {"video x.dll:", "video-pipe x.dll", "video-pipe x.zvm::$DATA"}) {
        EXPECT_THAT(RunConsole(command), HasSubstr("CL_Video_f: Invalid filename extension")) << command;
        EXPECT_FALSE(CL_AviIsRecording());
    }
}

}  // namespace
