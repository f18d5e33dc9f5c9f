// Events, completion and history.

#include <string>
#include <vector>

#include "core/command.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/console_line.h"
#include "core/cvar.h"
#include "core/events.h"
#include "core/history.h"
#include "core/memory_files.h"
#include "core/print.h"
#include "core/zone.h"
#include "support/core_test.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Drives the event queues, edit-line completion and history through their public calls and checks
// the printed text. The two hooks turn each delivered event into text, so one string from
// TakeOutput shows both which events arrived and in what order. Files live in MemoryFiles, so a
// test can read, replace or count what history writes.
class InputTest : public CoreTest {
protected:
    InputTest() {
        MemoryFiles::Install();
        eventHooks.key = [](int key, bool, int32_t) { Com_Print("key %i,", key); };
        eventHooks.mouse = [](int dx, int dy, int32_t time) { Com_Print("mouse %i %i at %i,", dx, dy, time); };
    }

    // The cursor goes to the end of the text, as if the user had just typed it.
    static editLine_t Line(std::string_view text) {
        return {.cursor = static_cast<int>(text.size()), .buffer = FixedString<MAX_EDIT_LINE>(text)};
    }

    static std::string Completed(std::string_view text) {
        editLine_t line = Line(text);
        EditLine_AutoComplete(line);
        EXPECT_EQ(line.cursor, line.length());
        return std::string(line.buffer);
    }
};

TEST_F(InputTest, EventsKeepTheirOrderAcrossTheClockAndMotionAddsUp) {
    // The first two motions have nothing between them and merge: 1+10 and 2+20 give 11 22, stamped
    // with the later time, 2. The key at time 3 ends that run, so the motion at time 4 stays
    // separate. Were it added too, the mouse would seem to have moved before the key was pressed.
    Sys_QueEvent(1, SE_MOUSE, 1, 2);
    Sys_QueEvent(2, SE_MOUSE, 10, 20);
    Sys_QueEvent(3, SE_KEY, 7, 1);
    Sys_QueEvent(4, SE_MOUSE, 5, 5);
    Com_QueueConsoleText("echo typed");
    Com_EventClock();
    Sys_QueEvent(5, SE_KEY, 8, 1);
    Com_EventLoop();
    EXPECT_EQ(TakeOutput(), "mouse 11 22 at 2,key 7,mouse 5 5 at 4,key 8,");
    // The event loop only hands the typed line to the command buffer; its output appears once the
    // buffer runs.
    EXPECT_EQ(RunConsole(""), "typed\n");
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), 0);
}

TEST_F(InputTest, FullRingsDropTheOldest) {
    Com_QueueConsoleText("dropped");
    // The console text takes one slot and keys 0 to 126 fill the rest of 128, so key 127 pushes
    // out the oldest event. That is the text, and the zero byte count below shows its memory was
    // released with it.
    for (int key = 0; key < 128; ++key) Sys_QueEvent(9, SE_KEY, key, 1);
    EXPECT_EQ(TakeOutput(), "Sys_QueEvent(type=SE_KEY,keys=(127,1),time=9): overflow\n");
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), 0);
    for (int key = 128; key < 260; ++key) {
        // Each call moves the waiting keys on to the second ring, which keeps the first from
        // overflowing again. Keys 0 to 258 have moved by the end; losing 0, 1 and 2 leaves 256,
        // and the warning appears once for the three losses.
        Com_EventClock();
        Sys_QueEvent(9, SE_KEY, key, 1);
    }
    Com_EventLoop();
    EXPECT_THAT(TakeOutput(), StartsWith("WARNING: Com_PushEvent overflow\nkey 3,key 4,"));
}

TEST_F(InputTest, TheConsoleIsReadAgainOnlyOnceWhatItGaveHasRun) {
    ASSERT_TRUE(Com_SubmitPipedLine("echo one"));
    // The second call finds nothing new to read, and must not lose or repeat the line taken by the
    // first.
    Com_EventClock();
    Com_EventClock();
    ASSERT_TRUE(Com_SubmitPipedLine("echo two"));
    Com_EventLoop();
    EXPECT_TRUE(Com_ConsoleLinesWait());
    EXPECT_EQ(RunConsole(""), "one\n");
    Com_EventLoop();
    EXPECT_EQ(RunConsole(""), "two\n");
    EXPECT_FALSE(Com_ConsoleLinesWait());
}

TEST_F(InputTest, ConsoleLinesWaitForRoomInsteadOfBeingDropped) {
    RunConsole("wait");
    Cbuf_AddText(std::string(62000, ' '));  // Waits behind the wait, and leaves less room than eight long lines need.
    // Five characters plus 505 make 510, so eight lines need 4080 characters before any
    // separators.
    const std::string line = "echo " + std::string(505, 'x');
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Com_SubmitPipedLine(line));
    EXPECT_FALSE(Com_SubmitPipedLine("echo ninth"));
    EXPECT_TRUE(Com_ConsoleLinesWait());
    for (int run = 0; run < 2; ++run) {
        Com_EventLoop();
        EXPECT_EQ(RunConsole(""), "");
    }
    Com_EventLoop();
    EXPECT_TRUE(Com_SubmitPipedLine("echo ninth"));
    std::string printed;
    for (int i = 0; i < 8; ++i) printed += std::string(505, 'x') + "\n";
    // One run prints the eight lines in order, so none was lost or cut while it waited. The ninth
    // needs another event loop to reach the buffer.
    EXPECT_EQ(RunConsole(""), printed);
    Com_EventLoop();
    EXPECT_EQ(RunConsole(""), "ninth\n");
}

TEST_F(InputTest, Completion) {
    Cvar_Get("zoom_in", "a;b", 0);
    Cvar_Get("zoom_inner", "2", 0);
    // If this name were counted, completing "z" below would stop at "zoom_" instead of "zoom_in".
    Cvar_Get("zoom_hidden", "", CVAR_NO_COMPLETION);
    Cvar_Get(std::string(1000, 'y'), "", 0);
    Cmd_AddCommands({{{"model", [] {}, [](std::string_view, int) { EditLine_CompletePlayerModel(); }}}});
    // An empty extension stands for the player icon search, any other for config files. The model
    // cases rely on both icon names: "icon_default" completes to the bare model name, while
    // "icon_red" adds "/red".
    completionHooks.forEachFileName = [](std::string_view, std::string_view extension, bool, int, NameVisitor visit) {
        visit(extension.empty() ? "scout/icon_default" : "first.cfg");
        visit(extension.empty() ? "sentry/icon_red" : "second.cfg");
    };
    // A single match gains a trailing space, and a name already followed by a space gains its
    // value. The value a;b comes back in quotes, since a bare semicolon would split the command.
    // The 1000-letter name is cut to 511 characters, backslash included.
    const std::pair<std::string, std::string> cases[]{
        {"ECH", "\\echo "},
        {"/vst", "\\vstr "},
        {"nothing", "\\nothing"},
        {"zoom_inn", "\\zoom_inner "},
        {"\\zoom_inner ", "\\zoom_inner 2 "},
        {"\\zoom_in \"", "\\zoom_in \"a;b\" "},
        {"echo a; reset zoom_inn", "\\echo a; reset zoom_inner "},
        {"set/**/x", "\\set/**/x"},
        {"exec f", "\\exec first.cfg "},
        {"model sc", "\\model scout "},
        {"model se", "\\model sentry/red "},
        {"yy", "\\" + std::string(510, 'y')},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(Completed(typed), expected);
    EXPECT_EQ(TakeOutput(), "");
    // Two names match, so the line grows just to their shared prefix and both are listed.
    EXPECT_EQ(Completed("z"), "\\zoom_in");
    EXPECT_EQ(TakeOutput(), "]\\zoom_in\n    zoom_inner = \"2\"\n    zoom_in = \"a;b\"\n");
}

TEST_F(InputTest, CompletionListsNoSecretsValue) {
    Cvar_Get("sv_privatePassword", "hush", CVAR_TRANSIENT);
    Cvar_Get("fs_homepath", "/home/hush", CVAR_WRITE_PROTECT | CVAR_RESTRICTED | CVAR_HIDDEN_FROM_MODULES);
    Cvar_Get("fs_home", "ours", 0);
    EXPECT_EQ(Completed("sv_p"), "\\sv_p");
    EXPECT_THAT(TakeOutput(), testing::AllOf(StartsWith("]\\sv_p\n"), HasSubstr("\n    sv_paused = \"0\"\n"),
                                             HasSubstr("\n    sv_privatePassword ...\n"), Not(HasSubstr("hush"))));
    EXPECT_EQ(Completed("fs_h"), "\\fs_home");
    EXPECT_EQ(TakeOutput(), "]\\fs_home\n    fs_home = \"ours\"\n    fs_homepath ...\n");

    // Completing once more after a name appends its value, but never a secret's.
    Cvar_Get("rconPassword", "s3cret", CVAR_TRANSIENT | CVAR_HIDDEN_FROM_MODULES);
    for (const char* typed :
         {"rconP", "\\rconPassword ", "\\sv_privatePassword ", "\\fs_homepath ", "/RCONPASSWORD "}) {
        EXPECT_THAT(Completed(typed), Not(testing::AnyOf(HasSubstr("s3cret"), HasSubstr("hush")))) << typed;
    }
    // An ordinary variable still gets its value, so the checks above do not pass merely because
    // appending has stopped working.
    EXPECT_EQ(Completed("\\fs_home "), "\\fs_home ours ");
}

TEST_F(InputTest, HistoryKeepsTheLast32AcrossRuns) {
    // Halving i adds every line twice in a row, and a repeat is not stored. That leaves "say 0" to
    // "say 39", of which the last 32 start at "say 8".
    for (int i = 0; i < 80; ++i) CmdHistory_Add(Line("say " + std::to_string(i / 2)));
    // A paste of many lines costs one write, and nothing changed costs none.
    EXPECT_EQ(MemoryFiles::writesOpened, 0);
    CmdHistory_SaveIfChanged();
    CmdHistory_Add(Line("say 39"));
    CmdHistory_SaveIfChanged();
    EXPECT_EQ(MemoryFiles::writesOpened, 1);
    // Entries run from newest to oldest, each as cursor, scroll, text length, then the text.
    EXPECT_THAT(MemoryFiles::contents["vxhistory"], StartsWith("6 0 6 say 39 6 0 6 say 38 "));
    // The first pass browses the history in memory; the reset at its end makes the second read it
    // back from the file.
    for (int run = 0; run < 2; ++run) {
        editLine_t line{.widthInChars = 40};
        int steps = 0;
        while (CmdHistory_Prev(line)) ++steps;
        EXPECT_EQ(steps, 32);
        EXPECT_EQ(line.buffer, "say 8");
        while (CmdHistory_Next(line)) --steps;
        EXPECT_EQ(steps, 0);
        EXPECT_TRUE(line.buffer.empty() && line.widthInChars == 40);
        CmdHistory_Reset();
    }
}

TEST_F(InputTest, HistoryFileKeepsNoLineThatMentionsASecret) {
    Cvar_Get("rconPassword", "", CVAR_TRANSIENT);
    Cvar_Get("fs_homepath", "", CVAR_WRITE_PROTECT | CVAR_RESTRICTED | CVAR_HIDDEN_FROM_MODULES);
    // The name counts wherever it stands: after a semicolon, in quotes, next to a comment, in any
    // letter case.
    const std::vector<std::string_view> secret{
        "rconPassword x",      "set rconPassword x",         "seta sv_privatePassword x",
        "/RCONPASSWORD x",     "\\net_socksPassword x",      "echo hi; setu password \"a b\"",
        "set rconPassword2 x", "echo a;fs_homepath/*why*/x", "toggle \"fs_homepath\" a b",
    };
    const std::vector<std::string_view> plain{"echo hi", "set fs_home x", "set fs_homepath2 x; echo \"pass word\""};
    for (const auto& lines : {plain, secret}) {
        for (const std::string_view text : lines) CmdHistory_Add(Line(text));
    }
    CmdHistory_SaveIfChanged();
    EXPECT_EQ(MemoryFiles::contents["vxhistory"],
              "36 0 36 set fs_homepath2 x; echo \"pass word\" 13 0 13 set fs_home x 7 0 7 echo hi ");

    // Browsing runs backwards in time, so inserting at the front restores the order of typing.
    const auto browsed = [] {
        std::vector<std::string> lines;
        for (editLine_t line; CmdHistory_Prev(line);) lines.insert(lines.begin(), std::string(line.buffer));
        return lines;
    };
    std::vector<std::string> all(plain.begin(), plain.end());
    all.insert(all.end(), secret.begin(), secret.end());
    // The session itself still recalls every line; the filter applies just to the file.
    EXPECT_EQ(browsed(), all);
    CmdHistory_Reset();  // What the next run reads.
    EXPECT_EQ(browsed(), std::vector<std::string>(plain.begin(), plain.end()));
}

TEST_F(InputTest, DamagedHistoryKeepsWhatCameBefore) {
    Cvar_ForceSet("developer", "1");
    // The three lengths are negative, far too large, and longer than the five characters left.
    for (const char* damage : {"0 0 -5 x ", "0 0 600 x ", "0 0 9 short"}) {
        MemoryFiles::contents["vxhistory"] = std::string("400 300 3 a b -7 -7 1 c ") + damage;
        CmdHistory_Reset();
        editLine_t line;
        // Positions outside the text are clamped to it: 400 and 300 become 3, the length of "a b",
        // and -7 becomes 0 in the next entry.
        EXPECT_TRUE(CmdHistory_Prev(line) && line.buffer == "a b" && line.cursor == 3 && line.scroll == 3);
        EXPECT_TRUE(CmdHistory_Prev(line) && line.buffer == "c" && line.cursor == 0 && line.scroll == 0);
        EXPECT_FALSE(CmdHistory_Prev(line));
        EXPECT_THAT(TakeOutput(), HasSubstr("probable corrupt history"));
    }
}

}  // namespace
