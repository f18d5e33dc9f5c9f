// The library's life, its variables, memory and log, and a bot's input.
#include "botlib/library.h"

#include "botlib/connect.h"
#include "botlib/crc16.h"
#include "botlib/fixtures/bot_test.h"
#include "botlib/host.h"
#include "botlib/log.h"
#include "botlib/memory.h"
#include "botlib/variables.h"
#include "filesystem/fixtures/game_files.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;
using testing::StartsWith;

namespace {

using BotLibrary = BotTest;

// A wrong version yields null instead of an interface, and the host's log names both the expected
// and the given number.
TEST_F(BotLibrary, RefusesAnotherVersion) {
    EXPECT_EQ(BotLibConnect(3, botHost), nullptr);
    EXPECT_EQ(host.takeOutput(), "Error: Mismatched BOTLIB_API_VERSION: expected 2, got 3\n");
}

TEST_F(BotLibrary, WorksOnlyBetweenSetupAndTeardown) {
    // Two rounds show that a teardown brings back the state before setup: the second round has to
    // be refused exactly like the first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(api.BotLoadMap("yard"), BOTERR_NOT_SETUP);
        EXPECT_EQ(api.BotStartFrame(1), BOTERR_NOT_SETUP);
        EXPECT_EQ(api.BotUpdateEntity(0, nullptr), BOTERR_NOT_SETUP);
        EXPECT_EQ(api.BotLibTeardown(), BOTERR_NOT_SETUP);
        // Four calls were refused but three lines appear, because a teardown without a setup
        // returns its error silently.
        EXPECT_EQ(host.takeOutput(),
                  "Error: BotLoadMap: bot library used before being setup\n"
                  "Error: BotStartFrame: bot library used before being setup\n"
                  "Error: BotUpdateEntity: bot library used before being setup\n");

        EXPECT_EQ(api.BotLibInitialize(), BOTERR_NONE);
        EXPECT_THAT(host.takeOutput(), StartsWith("------- BotLib Initialization -------\n"));
        EXPECT_EQ(api.BotStartFrame(1), BOTERR_NONE);
        EXPECT_EQ(api.BotLibTeardown(), BOTERR_NONE);
        EXPECT_EQ(host.zoneBlockCount(), 0u);
        // Whatever the teardown printed is dropped here, or it would spoil the exact comparison in
        // the next round.
        host.takeOutput();
    }
}

TEST_F(BotLibrary, AFailedSetupLeavesTheLibraryNotSetUpUntilOneSucceeds) {
    api.BotLibSetVar("itemconfig", "missing.c");
    EXPECT_EQ(api.BotLibInitialize(), BOTERR_ITEM_CONFIG);
    EXPECT_THAT(host.takeOutput(), EndsWith("Fatal: couldn't load item config\n"));
    EXPECT_EQ(api.BotLoadMap("yard"), BOTERR_NOT_SETUP);
    // A failed setup owes no teardown: one is refused as if nothing had been tried, and a new
    // setup may follow directly.
    EXPECT_EQ(api.BotLibTeardown(), BOTERR_NOT_SETUP);
    host.takeOutput();

    api.BotLibSetVar("itemconfig", "items.c");
    initialize();
    EXPECT_EQ(api.BotStartFrame(1), BOTERR_NONE);
}

TEST_F(BotLibrary, TeardownForgetsVariablesAndGlobalDefinesAndReportsOpenSources) {
    host.files["menu.txt"] = "SIZE";
    api.BotLibSetVar("mine", "1");
    api.Precomp_DefineGlobal("SIZE 4");
    // This source is opened before the setup, while the define exists, and stays open across the
    // teardown.
    const int early = api.Precomp_OpenHandle("menu.txt");
    initialize();

    api.BotLibTeardown();
    EXPECT_THAT(host.takeOutput(), EndsWith("Error: file menu.txt still open in precompiler\n"));
    EXPECT_EQ(BotVar_Find("mine"), nullptr);
    precomp_token_t token;
    ASSERT_TRUE(api.Precomp_HandleToken(api.Precomp_OpenHandle("menu.txt"), token));
    EXPECT_EQ(token.text.view(), "SIZE");
    // The early source can still be read after the teardown and still turns SIZE into 4, while the
    // one opened afterwards finds no define and yields the bare name.
    ASSERT_TRUE(api.Precomp_HandleToken(early, token));
    EXPECT_EQ(token.text.view(), "4");
}

TEST_F(BotLibrary, TheGameModuleSizesTheEntityTable) {
    api.BotLibSetVar("maxentities", "2048");
    initialize();
    // With 2048 entities the valid numbers are 0 to 2047. Both ends pass the range check and fail
    // at a later one with BOTERR_NO_AAS, as no map is loaded, so that other error proves the
    // number was accepted.
    EXPECT_EQ(api.BotUpdateEntity(-1, nullptr), BOTERR_BAD_ENTITY);
    EXPECT_EQ(api.BotUpdateEntity(2048, nullptr), BOTERR_BAD_ENTITY);
    EXPECT_THAT(host.takeOutput(), EndsWith("Error: BotUpdateEntity: invalid entity number 2048, [0, 2047]\n"));
    EXPECT_EQ(api.BotUpdateEntity(0, nullptr), BOTERR_NO_AAS);
    EXPECT_EQ(api.BotUpdateEntity(2047, nullptr), BOTERR_NO_AAS);
}

TEST_F(BotLibrary, AbsurdTableSizesAreLimitedAndASecondSetupLeaksNothing) {
    // Neither value fits in 32 bits. 4294967296 is 2 to the power of 32 and would wrap to 0, so
    // the limit has to be applied before the number is narrowed.
    api.BotLibSetVar("maxclients", "99999999999");
    api.BotLibSetVar("maxentities", "4294967296");
    initialize();
    initialize();
    EXPECT_EQ(botlib.maxClients, MAX_BOTLIB_TABLE_SIZE);
    EXPECT_EQ(botlib.maxEntities, MAX_BOTLIB_TABLE_SIZE);
}

TEST(BotVariableNumber, IsPlainDigitsOrZero) {
    // The whole text has to be digits with at most one dot and at least one digit: "5." is 5 but
    // "." is 0. A sign, blank, exponent or hex prefix makes the value 0 instead of ending the
    // number early, and a leading zero does not mean octal.
    const std::pair<const char*, float> cases[] = {
        {"800", 800}, {"0.7", 0.7f}, {"5.", 5}, {".25", 0.25f}, {"010", 10}, {"", 0},     {".", 0},  {"1.5.2", 0},
        {"-1", 0},    {"+1", 0},     {" 1", 0}, {"1 ", 0},      {"1e3", 0},  {"0x10", 0}, {"inf", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(BotVar_ParseNumber(text), number) << text;
}

TEST_F(BotLibrary, AVariableKeepsItsIdentityAndIgnoresCase) {
    const BotVariable& step = BotVar_Ensure("sv_step", "18");
    // Creating a variable counts as modifying it.
    EXPECT_TRUE(BotVar_IsModified("sv_step"));
    BotVar_ClearModified("sv_step");
    // The default matters only while the variable is missing: 18 stays, 99 is ignored, and asking
    // does not set the modified flag again.
    EXPECT_EQ(BotVar_EnsureNumber("SV_STEP", "99"), 18);
    EXPECT_FALSE(BotVar_IsModified("sv_step"));

    // `step` refers into the library's own storage. A container that moves its elements as it
    // grows would leave the reference dangling after so many additions.
    for (int other = 0; other < 100; ++other) api.BotLibSetVar(std::to_string(other), "1");
    api.BotLibSetVar("Sv_Step", "24.5");
    EXPECT_EQ(step.number, 24.5f);
    EXPECT_EQ(step.integer(), 24);
    EXPECT_TRUE(step.modified);
}

TEST_F(BotLibrary, GettingAVariableFitsTheBufferAndCreatesNothing) {
    api.BotLibSetVar("name", "abcdef");
    // The question marks reveal what gets written. Four characters hold three letters and the
    // terminator, so "abcdef" becomes "abc"; an empty buffer must not even receive a terminator.
    std::array<char, 4> buffer{'?', '?', '?', '?'};
    EXPECT_EQ(api.BotLibGetVar("name", std::span(buffer).first(0)), BOTERR_NONE);
    EXPECT_EQ(buffer[0], '?');
    api.BotLibGetVar("name", buffer);
    EXPECT_STREQ(buffer.data(), "abc");
    api.BotLibGetVar("missing", buffer);
    EXPECT_STREQ(buffer.data(), "");
    EXPECT_EQ(BotVar_Find("missing"), nullptr);
}

TEST_F(BotLibrary, OnlyZoneBlocksGoBackToTheHost) {
    auto* zone = static_cast<uint64_t*>(BotMem_AllocCleared(16));
    auto* hunk = static_cast<uint64_t*>(BotMem_HunkAllocCleared(16));
    EXPECT_THAT(std::span(zone, 2), ElementsAre(0, 0));
    // Freeing a hunk block has no effect: its words still read as zeros and the zone's count stays
    // at 1.
    BotMem_Free(hunk);
    EXPECT_THAT(std::span(hunk, 2), ElementsAre(0, 0));
    EXPECT_EQ(host.zoneBlockCount(), 1u);
    BotMem_Free(zone);
    EXPECT_EQ(host.zoneBlockCount(), 0u);
}

TEST_F(BotLibrary, MemoryThatCannotBeHadIsNull) {
    EXPECT_EQ(BotMem_Alloc(-4), nullptr);
    EXPECT_EQ(BotMem_HunkAllocCleared(INT32_MAX), nullptr);
    EXPECT_THAT(BotMem_NewArray<bot_weapon_info_t>(1 << 24), IsEmpty());
    // The size in bytes of so many elements overflows 64 bits, so the count has to be checked
    // before it is multiplied. An array that cannot be had is an empty range.
    EXPECT_THAT(BotMem_NewArray<bot_weapon_info_t>(INT64_MAX), IsEmpty());
    host.zoneIsFull = true;
    EXPECT_EQ(BotMem_AllocCleared(16), nullptr);
}

TEST(Crc16, MatchesThePublishedCheckValue) {
    EXPECT_EQ(Crc16_Block(AsBytes("123456789")), 0x29B1);
    // The sum starts at 0xFFFF, which is what an empty block returns.
    EXPECT_EQ(Crc16_Block({}), 0xFFFF);
    // A block followed by its own CRC leaves no remainder.
    EXPECT_EQ(Crc16_Block(AsBytes("123456789\x29\xB1")), 0);
}

class BotLog : public BotTest {
protected:
    // This runs before `files` is destroyed, and it keeps a log that one test left open from
    // reaching the next.
    ~BotLog() override { BotLog_Shutdown(); }

    GameFiles files;
};

TEST_F(BotLog, NeedsBothOfItsVariables) {
    // The teardown forgets the variables, so the second round has only bot_developer set. With
    // either one missing, the file is not even created.
    for (const char* variable : {"log", "bot_developer"}) {
        api.BotLibSetVar(variable, "1");
        initialize();
        BotLog_Write("lost");
        api.BotLibTeardown();
    }
    EXPECT_EQ(files.read("botlib.log"), std::nullopt);
}

TEST_F(BotLog, HoldsWhatIsWrittenFromSetupToTeardown) {
    files.write("botlib.log", "from the last run");
    api.BotLibSetVar("log", "1");
    api.BotLibSetVar("bot_developer", "1");
    api.BotLibInitialize();
    EXPECT_THAT(host.takeOutput(), StartsWith("Opened log botlib.log\n------- BotLib"));

    api.BotStartFrame(3725.25f);
    BotLog_Write("%s %d\n", "plain", 1);
    BotLog_WriteStamped("area %d", 7);
    BotLog_WriteStamped("again");
    // The log is read while it is open, so writes must have reached the file by then. The time
    // 3725.25 is stamped as whole hours, minutes, seconds and hundredths, where minutes and
    // seconds are totals and not remainders: 1, 62, 3725 and 25. Only stamped lines are numbered,
    // from 0, and they bring their own line end.
    EXPECT_THAT(*files.read("botlib.log"),
                EndsWith("plain 1\n0   01:62:3725:25   area 7\r\n1   01:62:3725:25   again\r\n"));
    EXPECT_THAT(*files.read("botlib.log"), testing::Not(HasSubstr("last run")));

    // The second open is refused and the first log stays in use, so the teardown closes
    // botlib.log.
    BotLog_Open("other.log");
    EXPECT_EQ(host.takeOutput(), "Error: log file botlib.log is already opened\n");
    api.BotLibTeardown();
    EXPECT_THAT(host.takeOutput(), EndsWith("Closed log botlib.log\n"));
    EXPECT_EQ(BotLog_File(), nullptr);
}

TEST_F(BotLog, ReportsANameThatItCannotOpen) {
    api.BotLibSetVar("log", "1");
    BotLog_Open("");
    BotLog_Open("no/such/folder.log");
    EXPECT_EQ(host.takeOutput(), "openlog <filename>\nError: can't open the log file no/such/folder.log\n");
}

class BotInput : public BotTest {
protected:
    bot_input_frame_t fetch(int client, float thinkTime = 0.1f) {
        // The fetch has to overwrite these values; a -1 in the result means that the frame was
        // left untouched.
        bot_input_frame_t input{.speed = -1, .weapon = -1};
        api.BotInputFetch(client, thinkTime, input);
        return input;
    }
};

TEST_F(BotInput, EachActionSetsItsOwnFlagForItsOwnClient) {
    initialize();
    const std::pair<Hook<void(int)>, int32_t> actions[] = {
        {api.BotInputAttack, 0x1},    {api.BotInputBit1, 0x2},     {api.BotInputBit3, 0x8},
        {api.BotInputJump, 0x10},     {api.BotInputBit5, 0x20},    {api.BotInputCrouch, 0x80},
        {api.BotInputBit8, 0x100},    {api.BotInputBit9, 0x200},   {api.BotInputBit11, 0x800},
        {api.BotInputBit12, 0x1000},  {api.BotInputBit13, 0x2000}, {api.BotInputDelayedJump, 0x8000},
        {api.BotInputBit16, 0x10000}, {api.BotInputBit17, 0x20000}};
    int32_t expected = 0;
    for (const auto& [action, flag] : actions) {
        action(63);
        // Flags add up until a clear, and fetching does not remove them, so each step expects all
        // the bits set so far.
        EXPECT_EQ(fetch(63).actionFlags, expected |= flag);
    }
    EXPECT_EQ(fetch(62).actionFlags, 0);
}

TEST_F(BotInput, ClearingKeepsOnlyTheViewAndTheWeaponEvenAcrossAMapChange) {
    initialize();
    api.BotInputSetMove(2, {3, 4, 0}, 1000);
    api.BotInputSetView(2, {10, 90, 0});
    api.BotInputSetWeapon(2, 7);
    api.BotInputAddFlags(2, 0x4000);
    // Emptying the hunk stands for the map change, so input kept there would be lost.
    host.clearHunk();
    // The speed of 1000 is limited to 400, as -1000 is to -400 below.
    const bot_input_frame_t before{0.05f, {3, 4, 0}, 400, {10, 90, 0}, 0x4000, 7};
    EXPECT_EQ(AsText(BytesOf(fetch(2, 0.05f))), AsText(BytesOf(before)));
    api.BotInputSetMove(2, {1, 0, 0}, -1000);
    EXPECT_EQ(fetch(2).speed, -400);

    api.BotInputClear(2);
    const bot_input_frame_t after{0.2f, {}, 0, {10, 90, 0}, 0, 7};
    EXPECT_EQ(AsText(BytesOf(fetch(2, 0.2f))), AsText(BytesOf(after)));
}

TEST_F(BotInput, ABotThatKeepsJumpingJumpsEveryOtherFrame) {
    initialize();
    std::vector<int32_t> flags;
    // Frame 0 sets both jump bits, 0x10 and 0x8000. The clear turns them into the mark 0x10000000,
    // which makes both calls in frame 1 do nothing. Frame 1 thus holds no jump, its clear leaves
    // no mark, and frame 2 jumps again.
    for (int frame = 0; frame < 4; ++frame) {
        api.BotInputJump(0);
        api.BotInputDelayedJump(0);
        flags.push_back(fetch(0).actionFlags);
        api.BotInputClear(0);
    }
    EXPECT_THAT(flags, ElementsAre(0x8010, 0x10000000, 0x8010, 0x10000000));
}

TEST_F(BotInput, CommandsGoOutAtOnce) {
    initialize();
    api.BotInputCommand(1, "kill");
    // The percent sign has to arrive unchanged, so the text must not serve as a format string.
    api.BotInputSay(2, "100%s");
    api.BotInputSayTeam(3, "cover me");
    EXPECT_THAT(host.commands, ElementsAre(Pair(1, "kill"), Pair(2, "say 100%s"), Pair(3, "say_team cover me")));
}

TEST_F(BotInput, ClientsThatDoNotExistAreIgnored) {
    const auto expectIgnored = [&](int client) {
        api.BotInputSay(client, "hello");
        api.BotInputAttack(client);
        api.BotInputJump(client);
        api.BotInputSetWeapon(client, 1);
        api.BotInputSetMove(client, {1, 0, 0}, 1);
        api.BotInputSetView(client, {1, 0, 0});
        api.BotInputClear(client);
        // `fetch` starts from -1 values, so zero bytes prove that the frame is cleared for a
        // missing client and not merely left alone.
        EXPECT_EQ(AsText(BytesOf(fetch(client))), std::string(sizeof(bot_input_frame_t), '\0')) << client;
    };
    // Without a setup there are no clients, so even 0 is missing. With four clients, 4 is the
    // first number out of range.
    expectIgnored(0);
    api.BotLibSetVar("maxclients", "4");
    initialize();
    for (const int client : {-1, 4, INT32_MAX, INT32_MIN}) expectIgnored(client);
    api.BotLibTeardown();
    expectIgnored(0);
    EXPECT_THAT(host.commands, IsEmpty());
}

}  // namespace
