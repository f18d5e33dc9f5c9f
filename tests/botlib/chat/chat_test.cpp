// Chat states, the chat files that all bots share, and the lines that bots compose from them.
#include <cstdlib>
#include <set>
#include <string>

#include "botlib/fixtures/bot_test.h"
#include "botlib/library.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::Pair;

namespace {

// The context for synonyms in the variables of a reply. It matches the block numbered 1 in
// ReplyChat's synonym file, so a "hi" caught by a variable comes out as "hello".
constexpr uint32_t CONTEXT = 1;

// Supplies the four shared chat files and one chat state. The library reads those files during
// setup, so a test either passes them to start() or changes them and sets the library up again.
// Tests that expect trouble during setup skip start() and call BotLibInitialize themselves.
class Chat : public BotTest {
protected:
    /// Sets the library up with these shared files, and makes a chat state for client 3.
    void start(std::string synonyms = "", std::string randoms = "", std::string templates = "",
               std::string replies = "") {
        // Files without contents are still written, because an absent one prints an error that
        // would upset the exact output checks.
        host.files["botfiles/syn.c"] = std::move(synonyms);
        host.files["botfiles/rnd.c"] = std::move(randoms);
        host.files["botfiles/match.c"] = std::move(templates);
        host.files["botfiles/rchat.c"] = std::move(replies);
        initialize();
        state = api.BotNewChatState();
        // Commands are sent as client 3, and the name is what the name keys of reply chats look
        // for.
        api.BotAssignChatName(state, "Ada", 3);
    }

    /// The pending message, which is used up.
    std::string take() {
        std::array<char, 256> buffer;
        api.BotTakeChatMessage(state, buffer);
        return buffer.data();
    }

    // The frame time stamps console messages and decides how long a used chat line rests.
    void setTime(float seconds) { api.BotStartFrame(seconds); }

    /// Seeds the dice so that the draw after the next `drawsBefore` is the highest, 1.
    static void seedForHighestDraw(int drawsBefore) {
        for (unsigned seed = 0; seed < 100'000'000; ++seed) {
            std::srand(seed);
            for (int draw = 0; draw < drawsBefore; ++draw) std::rand();
            // A draw counts by its low 15 bits, so the highest is 0x7FFF. About one seed in 32768
            // gives it at a given position, which the loop's limit leaves ample room for.
            if ((std::rand() & 0x7FFF) != 0x7FFF) continue;
            // Looking at the draws used them up, so the seed is set again and the caller starts
            // before the skipped ones.
            return std::srand(seed);
        }
        // FAIL leaves this helper only; the calling test runs on with whatever seed was tried
        // last.
        FAIL() << "no seed gives the highest draw";
    }

    // Stays 0, a handle that the library refuses, until start() has run.
    int state = 0;
};

TEST_F(Chat, StatesAreLimitedToSixtyFourAndBadHandlesAreRefused) {
    start();
    // start() has taken handle 1, so the next ones run from 2 to 64.
    for (int handle = 2; handle <= 64; ++handle) EXPECT_EQ(api.BotNewChatState(), handle);
    EXPECT_EQ(api.BotNewChatState(), 0);
    api.BotDeleteChatState(5);
    EXPECT_EQ(api.BotNewChatState(), 5);

    bot_console_line_t line{};
    EXPECT_EQ(api.BotPeekConsoleMessage(0, line), 0);
    EXPECT_EQ(api.BotConsoleMessageCount(65), 0);
    // Handle 5 is deleted again to have one that is in range yet without a state, which gets a
    // message of its own.
    api.BotDeleteChatState(5);
    EXPECT_EQ(api.BotPendingChatLength(5), 0);
    EXPECT_EQ(api.BotReadChatFile(5, "bots/chats.c", "ada"), BOTERR_CHAT_LOAD);
    EXPECT_EQ(host.takeOutput(),
              "Fatal: chat state handle 0 out of range\n"
              "Fatal: chat state handle 65 out of range\n"
              "Fatal: invalid chat state 5\n"
              "Fatal: invalid chat state 5\n");
}

TEST_F(Chat, ConsoleMessagesShareOneHeapAndTheirHandlesWrap) {
    // Set before start(), since the heap gets its size during setup.
    api.BotLibSetVar("max_messages", "2");
    start();
    const int other = api.BotNewChatState();
    setTime(2.5f);
    api.BotAddConsoleMessage(state, 7, std::string(300, 'x'));
    api.BotAddConsoleMessage(other, 8, "second");
    // Both records are taken, one by each state, so this message is lost and the count below stays
    // at 1.
    api.BotAddConsoleMessage(state, 9, "third");
    EXPECT_EQ(host.takeOutput(), "Error: empty console message heap\n");
    EXPECT_EQ(api.BotConsoleMessageCount(state), 1);

    bot_console_line_t line{};
    EXPECT_EQ(api.BotPeekConsoleMessage(state, line), 1);
    EXPECT_EQ(line.type, 7);
    EXPECT_EQ(line.time, 2.5f);
    // 300 characters are cut to 255, which leaves room for the terminator in 256.
    EXPECT_EQ(line.text.view(), std::string(255, 'x'));

    api.BotDropConsoleMessage(state, 1);
    api.BotAddConsoleMessage(state, 9, "third");
    // Handles are counted per state: the message of the other state and the one that was lost did
    // not use up a number, so this is 2.
    EXPECT_EQ(api.BotPeekConsoleMessage(state, line), 2);
    EXPECT_EQ(line.text.view(), "third");
    EXPECT_EQ(host.takeOutput(), "");

    // Deleting a state gives its records back.
    api.BotDeleteChatState(other);
    // Each round drops the message before it adds the next, so the handle climbs from 3 to 8192
    // with one message in the list at a time.
    for (int message = 3; message <= 8192; ++message) {
        api.BotDropConsoleMessage(state, message - 1);
        api.BotAddConsoleMessage(state, 0, "again");
    }
    EXPECT_EQ(api.BotPeekConsoleMessage(state, line), 8192);
    api.BotDropConsoleMessage(state, 8192);
    api.BotAddConsoleMessage(state, 0, "wrapped");
    // After 8192 the count goes back to 1 and skips 0, which a peek returns when there is no
    // message.
    EXPECT_EQ(api.BotPeekConsoleMessage(state, line), 1);
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(Chat, AHeapTooLargeForMemoryFailsTheSetup) {
    api.BotLibSetVar("max_messages", "99999999999999");
    // The setup has to report an error and come back; which error it is does not matter here.
    EXPECT_NE(api.BotLibInitialize(), BOTERR_NONE);
    host.takeOutput();
}

TEST_F(Chat, SendingDropsTildesAndAddressesByKind) {
    host.files["botfiles/bots/chats.c"] = R"(chat "ada" { type "t" { "a~b~c"; } })";
    start();
    api.BotReadChatFile(state, "bots/chats.c", "ada");
    const auto send = [&](int target, int kind) {
        // Sending uses up the pending message, so each send needs a line composed anew.
        api.BotComposeInitialChat(state, "t", 0, {});
        api.BotSendChat(state, target, kind);
        EXPECT_EQ(api.BotPendingChatLength(state), 0);
    };
    send(0, 0);
    send(3, 2);
    send(3, 1);
    api.BotSendChat(state, 3, 2);  // Nothing is pending.
    // Kind 0 goes to all, 1 to the team and 2 to the target. The first send has target 0 and still
    // comes from client 3, so the number in front is the sender's.
    EXPECT_THAT(host.commands, ElementsAre(Pair(3, "say abc"), Pair(3, "tell 3 abc"), Pair(3, "say_team abc")));

    api.BotLibSetVar("bot_testichat", "1");
    host.takeOutput();
    send(0, 2);
    // While testing, the line is printed instead of sent, so the number of commands stays at
    // three.
    EXPECT_EQ(host.commands.size(), 3u);
    EXPECT_THAT(host.takeOutput(), HasSubstr("abc\n"));
}

TEST_F(Chat, TextHelpers) {
    start();
    std::array<char, 32> text{" two \t words  "};
    api.BotCollapseWhiteSpace(text);
    // The text is changed in place: the ends are trimmed, and a run of spaces and tabs inside
    // becomes one space.
    EXPECT_STREQ(text.data(), "two words");

    // An empty string is found at the very start, while a text that is absent gives -1, as a
    // failed search does.
    EXPECT_EQ(api.BotFindSubstring("abc", "", true), 0);
    EXPECT_EQ(api.BotFindSubstring("xAbC", "abc", false), 1);
    EXPECT_EQ(api.BotFindSubstring("xAbC", "abc", true), -1);
    EXPECT_EQ(api.BotFindSubstring("ab", "abc", false), -1);
    EXPECT_EQ(api.BotFindSubstring(std::nullopt, "a", false), -1);
}

TEST_F(Chat, SynonymsAreReplacedOnlyAsWholeWords) {
    start(R"(1 { [("hello", 3), ("hi", 1)] } 2 { [("you", 1), ("u", 0)] })");
    // The replacement may be longer than the word, and the text grows in place, so the buffer is
    // much larger than the text.
    std::array<char, 256> text{"hi, this is hidden. HI u!"};
    api.BotSubstituteSynonyms(text, 1);
    // "this" and "hidden" contain "hi" but stay, "HI" matches whatever its case, and "u" waits for
    // context 2.
    EXPECT_STREQ(text.data(), "hello, this is hidden. hello u!");
    api.BotSubstituteSynonyms(text, 2);
    EXPECT_STREQ(text.data(), "hello, this is hidden. hello you!");
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(Chat, BadSharedFilesAreReportedAndLeaveTheirListsEmpty) {
    // start() would write this file again, so the test calls the setup itself.
    host.files.erase("botfiles/rchat.c");
    host.files["botfiles/syn.c"] = R"(1 { [("alone", 1)] })";
    host.files["botfiles/rnd.c"] = "NAME = { \"a\", 0.5; }";
    host.files["botfiles/match.c"] = "1 { 9 = (1, 0); }";
    // A faulty shared file costs its own list and prints a message, but the setup still succeeds.
    ASSERT_EQ(api.BotLibInitialize(), BOTERR_NONE);
    const std::string output = host.takeOutput();
    EXPECT_THAT(output, HasSubstr("synonym must have at least two entries"));
    EXPECT_THAT(output, HasSubstr("unknown message component 0.5"));
    EXPECT_THAT(output, HasSubstr("can't have more than 8 match variables"));
    EXPECT_THAT(output, HasSubstr("Error: counldn't load rchat.c\n"));

    std::array<char, 256> text{"alone"};
    // The result is not checked; the call merely has to cope with a synonym list that is empty.
    api.BotSubstituteSynonyms(text, 1);
    bot_chat_match_t match;
    EXPECT_FALSE(api.BotMatchTemplates("anything", match, 1));
}

TEST_F(Chat, SyntaxErrorsOfMatchFilesAndSynonymFiles) {
    // Each case spoils one file and leaves the other empty. In the templates, an alternative that
    // may be empty is refused beside a variable just as a second variable is, since no fixed text
    // would then mark where the variable begins.
    const struct {
        const char* synonyms;
        const char* templates;
        const char* message;
    } cases[] = {
        {"}", "", "too many }"},
        {"1 { [(\"a\", 1), (\"b\", 1)]", "", "missing }"},
        {"1 { [(\"\", 1), (\"b\", 1)] }", "", "empty string"},
        {"1 { ; }", "", "unexpected ;"},
        {"", "x { 0 = (1, 0); }", "expected integer, found x"},
        {"", "1 { 0, 1 = (1, 0); }", "not allowed to have adjacent variables"},
        {"", "1 { \"a\" | \"\", 1 = (1, 0); }", "not allowed to have adjacent variables"},
        {"", "1 { 0, 1.5 = (1, 0); }", "invalid token 1.5"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        host.files["botfiles/syn.c"] = test.synonyms;
        host.files["botfiles/match.c"] = test.templates;
        ASSERT_EQ(api.BotLibInitialize(), BOTERR_NONE);
        EXPECT_THAT(host.takeOutput(), HasSubstr(test.message));
        // The files are read during setup, so every case needs a full round, and the output is
        // emptied for the next.
        api.BotLibTeardown();
        host.takeOutput();
    }
}

TEST_F(Chat, TemplatesFillVariablesAndMatchFromTheStart) {
    start("", "", R"(1 {
        0, ": where are you" = (1, 2);
        "meet ", 1, " at ", 2 = (3, 4);
        "exactly" = (5, 6);
    })");
    bot_chat_match_t match;
    // Variable 0 takes what stands before the fixed text, which matches in any case. The newline
    // at the end does not prevent the match.
    ASSERT_TRUE(api.BotMatchTemplates("Brick: WHERE are you\n", match, 1));
    EXPECT_EQ(match.type, 1);
    EXPECT_EQ(match.subtype, 2);
    std::array<char, 256> variable;
    api.BotMatchVariable(match, 0, variable);
    EXPECT_STREQ(variable.data(), "Brick");
    api.BotMatchVariable(match, 1, variable);
    // The template that matched has no variable 1, so it reads as empty and not as something left
    // from another template.
    EXPECT_STREQ(variable.data(), "");

    ASSERT_TRUE(api.BotMatchTemplates("meet me at the gate", match, 1));
    api.BotMatchVariable(match, 2, variable);
    // Variable 1 ends at " at ", and the last variable takes all the rest.
    EXPECT_STREQ(variable.data(), "the gate");
    // Exactly room for "me" and its terminator.
    std::array<char, 3> small;
    api.BotMatchVariable(match, 1, small);
    EXPECT_STREQ(small.data(), "me");

    // A template that opens with fixed text must find it at the first character, and one that ends
    // with fixed text allows nothing after it.
    EXPECT_FALSE(api.BotMatchTemplates(" meet me at the gate", match, 1));
    EXPECT_FALSE(api.BotMatchTemplates("exactly so", match, 1));
    EXPECT_FALSE(api.BotMatchTemplates("exactly", match, 2));
    // Contexts are bits: 3 includes 1, whereas 2 above does not.
    EXPECT_TRUE(api.BotMatchTemplates("EXACTLY", match, 3));
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(Chat, AVariableOutOfRangeOrBeyondTheTextGivesNothingOrWhatIsThere) {
    start();
    bot_chat_match_t match{};
    match.message = "short";
    // Filled by hand with a length far past the five characters of the message, as matching itself
    // would not do.
    match.variables.fill({.start = 2, .length = 1000});
    std::array<char, 256> variable{"stale"};
    // Valid numbers run from 0 to 7. A refused one must also empty the buffer, which is why it
    // starts out stale.
    for (const int number : {8, -1}) {
        api.BotMatchVariable(match, number, variable);
        EXPECT_STREQ(variable.data(), "");
        EXPECT_EQ(host.takeOutput(), "Fatal: BotMatchVariable: variable out of range\n");
    }
    api.BotMatchVariable(match, 3, variable);
    // From position 2 only three characters are there, however long the variable claims to be.
    EXPECT_STREQ(variable.data(), "ort");
    match.variables[3].start = 100;
    api.BotMatchVariable(match, 3, variable);
    EXPECT_STREQ(variable.data(), "");
}

// Loads one chat from a file that holds two. The wanted one comes second and is asked for in
// another case, so the search has to go by name and ignore case. The types cover plain lines,
// variables, random strings and the ways in which composing fails.
class InitialChat : public Chat {
protected:
    static constexpr const char* FILE = "bots/chats.c";

    InitialChat() {
        // In a line, a number stands for a variable and a bare word for a random string. 7 is the
        // last variable, so "far" goes one beyond; NOWHERE is not defined, and LOOP names itself.
        host.files["botfiles/bots/chats.c"] = R"(
            chat "other" { type "kill" { "not mine"; } }
            chat "ada" {
                type "kill" { "one"; "two"; "three"; }
                type "hello" { "hi ", 0, " and ", 1, ", says ", 7; }
                type "missing" { "a ", NOWHERE, " b"; }
                type "self" { LOOP; }
                type "far" { 8; }
                type "second" { 1; }
                type "pair" { PAIR; }
            })";
        start(R"(1 { [("hello", 1), ("hi", 1)] })", R"(LOOP = { LOOP; } PAIR = { "first"; "second"; })");
        EXPECT_EQ(api.BotReadChatFile(state, FILE, "ADA"), BOTERR_NONE);
        EXPECT_EQ(host.takeOutput(), "loaded ADA from bots/chats.c\n");
    }

    std::string compose(std::string_view type, const BotChatVariables& variables = {}) {
        // Context 0 applies no synonyms, so the lines keep their "hi" although the shared file
        // pairs it with "hello".
        api.BotComposeInitialChat(state, type, 0, variables);
        return take();
    }
};

TEST_F(InitialChat, AUsedLineRestsForTwentySeconds) {
    EXPECT_EQ(api.BotInitialChatCount(state, "KILL"), 3);
    EXPECT_EQ(api.BotInitialChatCount(state, "none"), 0);
    api.BotLibSetVar("bot_testichat", "1");
    EXPECT_EQ(api.BotInitialChatCount(state, "KILL"), 3);
    EXPECT_EQ(host.takeOutput(), "KILL has 3 chat lines\n-------------------\n");
    api.BotLibSetVar("bot_testichat", "0");

    setTime(100);
    std::set<std::string> said;
    // A line said at 100 rests until 120, so three calls in a row must give three different lines.
    for (int line = 0; line < 3; ++line) said.insert(compose("kill"));
    EXPECT_THAT(said, ElementsAre("one", "three", "two"));

    // All rest now: the first to have been said comes again, and rests no longer.
    setTime(110);
    const std::string earliest = compose("kill");
    EXPECT_EQ(compose("kill"), earliest);

    setTime(120);
    said.clear();
    // 100 + 20 = 120: at that very moment the lines are free again. Had they still rested, the
    // earliest one would have been repeated.
    for (int line = 0; line < 3; ++line) said.insert(compose("kill"));
    EXPECT_EQ(said.size(), 3u);
}

TEST_F(InitialChat, TheHighestDrawTakesTheLastCandidate) {
    // Scaled to three lines, a draw of 1 gives 3, one past the last index, so the choice has to
    // stop at the last line.
    seedForHighestDraw(0);
    EXPECT_EQ(compose("kill"), "one");  // The file's first line is stored last.
    seedForHighestDraw(1);              // The draw for the line comes first.
    EXPECT_EQ(compose("pair"), "first");
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(InitialChat, VariablesGoWhereTheLineSaysAndComeBackCut) {
    const std::string player = "Brick";
    EXPECT_EQ(compose("hello", {player, "the yard", {}, {}, {}, {}, {}, "Cog"}), "hi Brick and the yard, says Cog");

    // The variables together pass what a message holds: each is cut to what fits, and so is the line.
    const std::string x(120, 'x');
    const std::string y(200, 'y');
    // A message holds 255 characters. x takes 120 of them, so y is cut to 255 - 120 = 135 and the
    // eighth variable gets nothing.
    EXPECT_EQ(compose("second", {x, y, {}, {}, {}, {}, {}, "lost"}), std::string(135, 'y'));
    // 3 + 120 + 5 characters are in place, and another 135 would make 263, so the line ends before
    // the second variable.
    EXPECT_EQ(compose("hello", {x, y}), "hi " + x + " and ");
    EXPECT_EQ(host.takeOutput(),
              "Error: BotConstructChat: message hi \x01v0\x01 and \x01v1\x01, says \x01v7\x01 too long\n");
}

TEST_F(InitialChat, AFailedLineLeavesNoTailOfTheLastOne) {
    // A longer line comes first, so anything it leaves in the buffer would show behind the short
    // ones below.
    compose("hello", {"someone with a long name"});
    api.BotComposeInitialChat(state, "missing", 0, {});
    EXPECT_EQ(host.takeOutput(), "Error: BotConstructChat: unknown random string NOWHERE\n");
    // What was built before the unknown name remains pending.
    EXPECT_EQ(take(), "a ");

    api.BotComposeInitialChat(state, "far", 0, {});
    EXPECT_THAT(host.takeOutput(), HasSubstr("variable 8 out of range"));
    // This line fails at its first piece, so nothing is pending.
    EXPECT_EQ(take(), "");
}

TEST_F(InitialChat, ARandomStringThatNamesItselfStopsAfterTenExpansions) {
    // Each expansion gives the same name back, so the message ends up holding the unexpanded
    // marker.
    EXPECT_EQ(compose("self"), "\x01rLOOP\x01");
    EXPECT_EQ(host.takeOutput(),
              "Warning: too many expansions in chat message\n"
              "Warning: \x01rLOOP\x01\n");
}

TEST_F(InitialChat, StatesShareTheChatsOfAFileUntilReloadingIsOn) {
    const int other = api.BotNewChatState();
    host.files["botfiles/bots/chats.c"] = R"(chat "ada" { type "kill" { "changed"; } })";
    // Same file and same spelling of the name: the cached chats are used, nothing is printed and
    // the changed file is not noticed.
    ASSERT_EQ(api.BotReadChatFile(other, FILE, "ADA"), BOTERR_NONE);
    EXPECT_EQ(host.takeOutput(), "");
    EXPECT_EQ(api.BotInitialChatCount(other, "kill"), 3);

    // The cache holds by file and chat name as written, so another case reads the file again.
    ASSERT_EQ(api.BotReadChatFile(other, FILE, "ada"), BOTERR_NONE);
    EXPECT_EQ(api.BotInitialChatCount(other, "kill"), 1);

    // Turning reloading on does not let a state free what the cache still holds.
    api.BotLibSetVar("bot_reloadcharacters", "1");
    api.BotDeleteChatState(other);
    EXPECT_EQ(api.BotInitialChatCount(state, "kill"), 3);
    // The chats are still whole after the other state has gone; variable 7 was not given and
    // leaves a gap.
    EXPECT_EQ(compose("hello", {"x", "y"}), "hi x and y, says ");
}

TEST_F(InitialChat, ChatsThatCannotBeFoundOrDoNotFitTheCacheFail) {
    EXPECT_EQ(api.BotReadChatFile(state, FILE, "nobody"), BOTERR_CHAT_LOAD);
    EXPECT_EQ(host.takeOutput(),
              "Error: couldn't find chat nobody in bots/chats.c\n"
              "Fatal: couldn't load chat nobody from bots/chats.c\n");
    // A failed load also takes away the chats that the state had before.
    EXPECT_EQ(api.BotInitialChatCount(state, "kill"), 0);

    EXPECT_EQ(api.BotReadChatFile(state, "bots/absent.c", "ada"), BOTERR_CHAT_LOAD);
    EXPECT_THAT(host.takeOutput(), HasSubstr("Error: counldn't load bots/absent.c\n"));

    host.files["botfiles/bots/bad.c"] = R"(chat "ada" { kind "x" { "a"; } })";
    EXPECT_EQ(api.BotReadChatFile(state, "bots/bad.c", "ada"), BOTERR_CHAT_LOAD);
    EXPECT_THAT(host.takeOutput(), HasSubstr("expected type found kind"));
    host.files["botfiles/bots/bad.c"] = R"(speech "ada" { })";
    EXPECT_EQ(api.BotReadChatFile(state, "bots/bad.c", "ada"), BOTERR_CHAT_LOAD);
    EXPECT_THAT(host.takeOutput(), HasSubstr("unknown definition speech"));

    // The one chat that the fixture loaded holds the first entry.
    std::string file;
    // Empty chats are enough to use up entries: 63 of them and the one from the fixture make 64.
    // The failed loads above must not have taken any.
    for (int chat = 2; chat <= 64; ++chat) file += "chat \"c" + std::to_string(chat) + "\" { }\n";
    host.files["botfiles/bots/many.c"] = file;
    for (int chat = 2; chat <= 64; ++chat) {
        ASSERT_EQ(api.BotReadChatFile(state, "bots/many.c", "c" + std::to_string(chat)), BOTERR_NONE);
    }
    host.takeOutput();
    // The file has no c65, yet the message speaks of the table, so room is checked before the chat
    // is looked for.
    EXPECT_EQ(api.BotReadChatFile(state, "bots/many.c", "c65"), BOTERR_CHAT_LOAD);
    EXPECT_EQ(host.takeOutput(), "Fatal: ichatdata table full; couldn't load chat c65 from bots/many.c\n");
}

// Supplies reply chats whose keys cover plain strings, a pattern with a variable, the bot's name
// and gender, a list of names, and the ! and & prefixes. The number after the = is the priority.
// The synonym pair is there to show where synonyms are applied and where they are not.
class ReplyChat : public Chat {
protected:
    ReplyChat() {
        start(R"(1 { [("hello", 1), ("hi", 1)] })", "", "",
              R"(
            [!"bye"] = 9 { "never"; }
            ["hi"] = 2 { "first of the file"; }
            ["hello"] = 2 { "second of the file"; }
            [("i like ", 0), !"not"] = 3 { "why ", 0, ", ", 7, "?"; }
            [name, &female] = 4 { "yes?"; }
            [&<"Cog", "Ada">, "where"] = 5 { "here"; }
            ["void"] = 6 { }
        )");
        host.takeOutput();
    }

    std::string reply(std::string_view message, const BotChatVariables& variables = {}) {
        // A separate text for no answer keeps it apart from an empty reply.
        if (!api.BotComposeReplyChat(state, message, 0, CONTEXT, variables)) return "(none)";
        return take();
    }
};

TEST_F(ReplyChat, TheHighestSuitedChatAnswersAndTiesGoToTheFilesLast) {
    EXPECT_EQ(reply("bye now"), "(none)");
    // The first chat has the highest priority, and "bye" does not occur here, but with nothing
    // except a ! key it does not answer.
    EXPECT_EQ(reply("hello there"), "second of the file");
    // Variable 0 comes from the message, "HI jumps", and has its synonym replaced; variable 7
    // comes from the caller.
    EXPECT_EQ(reply("I like HI jumps", {std::nullopt, {}, {}, {}, {}, {}, {}, "Brick"}), "why hello jumps, Brick?");
    // "not" rules out the chat with priority 3. The keys are compared with the message as written:
    // had "hi" become "hello" first, the second of the two equal chats would have answered.
    EXPECT_EQ(reply("I like hi not"), "first of the file");
    // The name fits, but a key with & must hold as well, and no gender has been set yet.
    EXPECT_EQ(reply("hey ada"), "(none)");
    api.BotAssignChatGender(state, 1);
    EXPECT_EQ(reply("hey ada"), "yes?");
    EXPECT_EQ(reply("where is everyone"), "here");
    api.BotAssignChatName(state, "Brick", 3);
    EXPECT_EQ(reply("where is everyone"), "(none)");
    // The chat suits the message but has no line to say, so there is no answer.
    EXPECT_EQ(reply("the void"), "(none)");
}

TEST_F(ReplyChat, AMessageIsCutToWhatARecordHolds) {
    // The cut at 255 characters removes the "hello" at the end.
    EXPECT_EQ(reply(std::string(300, 'x') + " hello"), "(none)");
    EXPECT_EQ(reply("hello " + std::string(300, 'x')), "second of the file");
    EXPECT_EQ(reply("I like " + std::string(300, 'y')), "why " + std::string(248, 'y') + ", ?");
    EXPECT_EQ(host.takeOutput(), "");
}

TEST_F(ReplyChat, TestingPrintsEveryLineOfTheChosenChat) {
    host.files["botfiles/rchat.c"] = R"(["hi"] = 1 { "one~line"; "two"; })";
    api.BotLibTeardown();
    ASSERT_EQ(api.BotLibInitialize(), BOTERR_NONE);
    // The teardown took the old states with it, so a new one is made.
    state = api.BotNewChatState();
    api.BotLibSetVar("bot_testrchat", "1");
    host.takeOutput();
    EXPECT_TRUE(api.BotComposeReplyChat(state, "hi", 0, CONTEXT, {}));
    // Lines are stored last first, which puts "two" ahead, and the tilde is dropped in printing.
    EXPECT_EQ(host.takeOutput(), "two\noneline\n");
}

TEST_F(Chat, EveryChatThatBeatsTheBestSoFarDrawsItsLine) {
    // The list runs against the file's order, so the first file makes two better chats in turn and the second one.
    const auto drawsFor = [&](std::string replies) {
        host.files["botfiles/rchat.c"] = std::move(replies);
        api.BotLibTeardown();
        EXPECT_EQ(api.BotLibInitialize(), BOTERR_NONE);
        state = api.BotNewChatState();
        constexpr unsigned SEED = 7;
        std::srand(SEED);
        EXPECT_TRUE(api.BotComposeReplyChat(state, "go", 0, CONTEXT, {}));
        EXPECT_THAT(take(), HasSubstr("high"));
        // Braces evaluate their calls from left to right, which keeps the three numbers in
        // sequence.
        const std::array next{std::rand(), std::rand(), std::rand()};
        std::srand(SEED);
        std::array<int, 3> drawn{std::rand(), std::rand(), std::rand()};
        // Moves the window of three on by one draw.
        for (int draws = 0; draws < 50; ++draws, drawn = {drawn[1], drawn[2], std::rand()}) {
            if (drawn == next) return draws;
        }
        // No match within 50 draws; the check that the count is at least 1 catches this.
        return -1;
    };
    const int twoBetter = drawsFor(R"(["go"] = 3 { "high one"; "high two"; } ["go"] = 1 { "low one"; "low two"; })");
    const int oneBetter = drawsFor(R"(["go"] = 1 { "low one"; "low two"; } ["go"] = 3 { "high one"; "high two"; })");
    EXPECT_GE(oneBetter, 1);
    // In the first file the low chat is met first and draws a line, then the high one beats it and
    // draws again. In the second the high one comes first, and the low one never gets to draw.
    EXPECT_EQ(twoBetter, oneBetter + 1);
    host.takeOutput();
}

TEST_F(ReplyChat, KeySetsThatCannotWorkDrawWarningsAndStillLoad) {
    host.files["botfiles/rchat.c"] = R"(
        [&"a", !"b"] = 1 { "x"; }
        [&"key", ("i like ", 0)] = 1 { "y"; }
        [!"ke", "keys"] = 1 { "z"; }
        x = 1 { }
    )";
    api.BotLibTeardown();
    ASSERT_EQ(api.BotLibInitialize(), BOTERR_NONE);
    const std::string output = host.takeOutput();
    EXPECT_THAT(output, HasSubstr("all keys have a & or ! prefix"));
    // A message that contains "keys" also contains "ke", which is excluded, so that plain key
    // could not lead to an answer.
    EXPECT_THAT(output, HasSubstr("the key ke with prefix ! is inside the key keys"));
    // The stray x is an error and not a warning: reading ends there, no success is reported, and
    // the setup still goes through.
    EXPECT_THAT(output, AllOf(HasSubstr("expected [, found x"), Not(HasSubstr("loaded rchat.c"))));
}

}  // namespace
