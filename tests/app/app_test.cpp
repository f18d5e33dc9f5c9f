#include "app/command_line.h"
#include "app/frame_timing.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "support/core_test.h"

namespace {

using AppTest = CoreTest;

TEST_F(AppTest, CommandLineSetsVariablesAndQueuesTheRest) {
    const ConsoleOptions console = Com_PreScanCommandLine(
        "echo ignored +set a \"1+2\" 3 +echo \"x\necho y\" +seta con_title My  server +set rconPassword2 secret "
        "+vid_xpos 5 +SAFE");
    EXPECT_EQ(console.title, "My server");
    EXPECT_TRUE(console.x == 5 && !console.y);
    EXPECT_EQ(com_cmdLineRconPassword, "secret");
    EXPECT_TRUE(Com_CheckSafeMode());
    EXPECT_FALSE(Com_CheckSafeMode());

    Com_ApplyStartupSets();
    EXPECT_EQ(Cvar_StringByName("a"), "1+2 3");
    EXPECT_FALSE(Cvar_Find("rconPassword2"));
    EXPECT_TRUE(Com_QueueStartupCommands());
    EXPECT_EQ(RunConsole(""), "x\ny  \n");
}

TEST_F(AppTest, TheLastPossibleLineKeepsTheRest) {
    std::string text;
    for (int i = 0; i < 31; ++i) text += "+set a 1 ";
    Com_PreScanCommandLine(text + "+echo last +echo more");
    Com_QueueStartupCommands();
    EXPECT_EQ(RunConsole(""), "last +echo more\n");
}

TEST_F(AppTest, LimiterMakesUpForLateFramesButNotForStalls) {
    FrameLimiter limiter;
    EXPECT_EQ(limiter.nextInterval(10, 125), 6);
    EXPECT_EQ(limiter.nextInterval(6, 125), 8);
    EXPECT_EQ(limiter.nextInterval(1000, 125), 0);
    EXPECT_EQ(limiter.nextInterval(0, 125), 8);
    EXPECT_EQ(limiter.nextInterval(1, 0), 1);
}

TEST_F(AppTest, GameTimeIsScaledAndCut) {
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
    Cvar_ForceSet("sv_running", "1");
    EXPECT_EQ(Com_GameMsec(1000), 200);
    Cvar_ForceSet("dedicated", "1");
    EXPECT_EQ(Com_GameMsec(1000), 1000);
    EXPECT_EQ(TakeOutput(), "Hitch warning: 1000 msec frame time\n");
}

}  // namespace
