/*
 * Checks how a command line is divided into early settings and queued commands, where it is cut,
 * which secrets it refuses, and how frame waits and game time are computed. The command-line tests
 * first pass the text to Com_PreScanCommandLine, then apply its set lines with
 * Com_ApplyStartupSets; where commands matter, they are queued next and run by RunConsole.
 * Variables and printed output are shared between these steps, so the order of calls and of
 * TakeOutput matters.
 */
#include "app/command_line.h"
#include "app/frame_timing.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "support/core_test.h"

namespace {

using testing::StartsWith;

using AppTest = CoreTest;

TEST_F(AppTest, CommandLineSetsVariablesAndQueuesTheRest) {
    const ConsoleOptions console = Com_PreScanCommandLine(
        "echo ignored +set a \"1+2\" 3 +echo \"x\necho y\" +seta con_title My  server +set rconPassword2 secret "
        "+vid_xpos 5 +SAFE");
    EXPECT_EQ(console.title, "My server");
    EXPECT_TRUE(console.x == 5 && !console.y);
    // The first check uses up the +SAFE line, so the second finds none.
    EXPECT_TRUE(Com_CheckSafeMode());
    EXPECT_FALSE(Com_CheckSafeMode());

    Com_ApplyStartupSets();
    EXPECT_EQ(com_cmdLineRconPassword, "secret");
    EXPECT_EQ(Cvar_StringByName("a"), "1+2 3");
    // This secret goes to com_cmdLineRconPassword alone and must not turn up as a variable.
    EXPECT_FALSE(Cvar_Find("rconPassword2"));
    EXPECT_TRUE(Com_QueueStartupCommands());
    // The line break inside the quotes still parts two commands, so both echoes run; the text
    // before the first "+" does not.
    EXPECT_EQ(RunConsole(""), "x\ny  \n");
    Com_ReportLeftOutCommands();
    EXPECT_EQ(TakeOutput(), "");
}

/// The text of `count` "+" lines that fill `length` characters with the line's blank after each, as a command line
/// of separate words is joined.
std::string Filler(int count, std::size_t length) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string line = "+set f" + std::to_string(i) + " ";
        // Each line takes an equal share of what remains, so the last one makes the length exact.
        // For 10 lines in 1000 characters the first share is 100: 8 for "+set f0 ", 91 of "x" and
        // a blank. A share must exceed the prefix, or the unsigned subtraction wraps.
        text += line + std::string((length - text.size()) / (count - i) - line.size() - 1, 'x') + ' ';
    }
    return text;
}

TEST_F(AppTest, ACommandThatCrossesALimitIsLeftOutWithAllAfterIt) {
    const std::string password = "+set rconPassword Correct-Horse-Battery-Staple ";
    const std::string staple = "+set rconPassword Staple";
    // The first row meets the limit of 32 commands: 31 fillers and the echo run, two sets do not.
    // The second has 1000 characters before a password line of 47, so that line goes whole, and
    // the short echo after it too. In the next three, 999 and 24 make exactly 1023: trailing
    // blanks or line breaks do not count, but one "X" more drops the line instead of setting a
    // shortened password.
    const struct {
        std::string text;
        const char* ran;
        const char* leftOut;
        const char* rconPassword;
    } cases[]{
        {Filler(31, 900) + "+echo 32nd +set h_a33 33 +set h_a34 34", "32nd\n", "2 commands", ""},
        {Filler(10, 1000) + password + "+echo after", "", "2 commands", ""},
        {Filler(10, 1023 - staple.size()) + staple + " ", "", nullptr, "Staple"},
        {Filler(10, 1023 - staple.size()) + staple + "\n\n", "", nullptr, "Staple"},
        {Filler(10, 1023 - staple.size()) + staple + "X", "", "1 command", ""},
        {Filler(3, 1020) + "+echo one", "", "1 command", ""},
    };
    for (const auto& [text, ran, leftOut, rconPassword] : cases) {
        // Starts afresh, so that a password set by one row cannot show up in the next.
        StartCore();
        Com_PreScanCommandLine(text);
        Com_ApplyStartupSets();
        Com_QueueStartupCommands();
        EXPECT_EQ(RunConsole(""), ran) << text;
        Com_ReportLeftOutCommands();
        const std::string warning =
            leftOut ? std::string(
                          "^3WARNING: the command line holds at most 1023 characters and 32 commands, so its "
                          "last ") +
                          leftOut + " did not run.\n"
                    : "";
        EXPECT_EQ(TakeOutput(), warning) << text;
        EXPECT_EQ(Cvar_StringByName("rconPassword"), rconPassword) << text;
        EXPECT_FALSE(Cvar_Find("h_a33") || Cvar_Find("h_a34")) << text;
        // The lines before the cut must still have taken effect.
        EXPECT_THAT(Cvar_StringByName("f0"), StartsWith("x")) << text;
    }
}

TEST_F(AppTest, TheCommandLineSetsASecretOnlyToWhatItWrote) {
    Com_PreScanCommandLine(
        "+set rconPassword2 open sesame +set rconPassword caf\xC3\xA9 +set sv_privatePassword \"caf\xC3\xA9 1\" "
        "+set net_socksPassword \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C +set t caf\xC3\xA9 +set password a b");
    Com_ApplyStartupSets();
    Com_ApplyStartupSets();  // The lines refused are said once, as the command line is read again.
    const auto refusal = [](std::string_view name) {
        return std::string(name) +
               " not set: unless quoted, a value is parted into words at blanks and at characters beyond ASCII, so "
               "this one would not be set as written. Put the whole of it in double quotes: set " +
               std::string(name) + " \"...\"\n";
    };
    // Refusals come in command-line order. The quoted sv_privatePassword is taken whole, while
    // `password` and `t` are not held to the rule: one keeps its joined words, the other ends
    // silently before the first character beyond ASCII.
    EXPECT_EQ(TakeOutput(), refusal("rconPassword2") + refusal("rconPassword") + refusal("net_socksPassword"));
    EXPECT_TRUE(com_cmdLineRconPassword.empty());
    EXPECT_FALSE(Cvar_Find("rconPassword") || Cvar_Find("net_socksPassword"));
    EXPECT_EQ(Cvar_StringByName("sv_privatePassword"), "caf\xC3\xA9 1");
    EXPECT_EQ(Cvar_StringByName("password"), "a b");
    EXPECT_EQ(Cvar_StringByName("t"), "caf");

    // Each pass scans a new command line, so the same refusal is printed again.
    for (const char* written :
         {"p\xC3\xA4ssw\xC3\xB6rd1", "caf\xC3\xA9", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"}) {
        Com_PreScanCommandLine(std::string("+set rconPassword2 ") + written);
        Com_ApplyStartupSets();
        EXPECT_EQ(TakeOutput(), refusal("rconPassword2")) << written;
        EXPECT_TRUE(com_cmdLineRconPassword.empty()) << written;
    }
    Com_PreScanCommandLine("+set rconPassword2 \"p\xC3\xA4ssw\xC3\xB6rd 1\"");
    Com_ApplyStartupSets();
    EXPECT_EQ(com_cmdLineRconPassword, "p\xC3\xA4ssw\xC3\xB6rd 1");
}

TEST_F(AppTest, LimiterMakesUpForLateFramesButNotForStalls) {
    FrameLimiter limiter;
    // At 125 frames a second a frame lasts 8 msec. The first took 10, so the next gets 6; once
    // that is kept, 8 returns. After 1000 the next frame starts at once, and the rest of the delay
    // is forgotten. The limiter remembers earlier calls, so these depend on their order.
    EXPECT_EQ(limiter.nextInterval(10, 125), 6);
    EXPECT_EQ(limiter.nextInterval(6, 125), 8);
    EXPECT_EQ(limiter.nextInterval(1000, 125), 0);
    EXPECT_EQ(limiter.nextInterval(0, 125), 8);
    EXPECT_EQ(limiter.nextInterval(1, 0), 1);
}

TEST_F(AppTest, GameTimeIsScaledAndCut) {
    // Scaled time is cut to whole msec but not below 1: 0.5 gives 1 and 10.5 gives 10. A huge
    // scale stops at 5000, and a scale of 0 leaves time as it was. Settings stay on from row to
    // row, so fixedtime wins although com_cameraMode is still 1.
    const struct {
        const char* settings;
        int real;
        int game;
    } cases[]{
        {"timescale 0.5", 1, 1}, {"timescale 0.5", 21, 10},  {"timescale 1e30", 1, 5000},
        {"timescale 0", 7, 7},   {"com_cameraMode 1", 7, 0}, {"fixedtime 30", 7, 30},
    };
    for (const auto& [settings, real, game] : cases) {
        RunConsole(settings);
        EXPECT_EQ(Com_GameMsec(real), game) << settings;
    }
    RunConsole("cvar_restart");
    // A running server that is not dedicated has 1000 msec cut to 200 without a word; a dedicated
    // one gets all of it and prints the warning.
    Cvar_ForceSet("sv_running", "1");
    EXPECT_EQ(Com_GameMsec(1000), 200);
    Cvar_ForceSet("dedicated", "1");
    EXPECT_EQ(Com_GameMsec(1000), 1000);
    EXPECT_EQ(TakeOutput(), "Hitch warning: 1000 msec frame time\n");
}

}  // namespace
