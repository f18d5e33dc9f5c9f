// Key names, bindings, where keys go, and the line editor.

#include "client/console/chat.h"
#include "client/console/prompt.h"
#include "client/input/key_names.h"
#include "core/completion.h"
#include "input_test.h"

namespace {

using testing::HasSubstr;

using BindingTest = InputTest;
using KeyEventTest = InputTest;

TEST_F(BindingTest, KeysHaveTheNamesThatStoredConfigurationsUse) {
    const std::pair<const char*, int> named[]{
        {"a", 97},
        {"SEMICOLON", 59},
        {"0x22", 34},
        {"0x7e", 126},
        {"0x00", 0},
        {"\\", 92},
        {"SPACE", 32},
        {"COMMAND", 128},
        {"POWER", 130},
        {"SHIFT", 138},
        {"END", 144},
        {"F15", 159},
        {"KP_5", 164},
        {"KP_DEL", 171},
        {"0xb0", 176},
        {"MOUSE5", 182},
        {"MWHEELDOWN", 183},
        {"JOY32", 216},
        {"AUX1", 217},
        {"PRINT", 237},
        {"UNDO", 243},
        {"PAD0_DPAD_UP", 255},
        {"PAD0_RIGHTTRIGGER", 268},
    };
    for (const auto& [name, key] : named) EXPECT_EQ(Key_KeynumToString(key), name);
    // Names must survive the trip to text and back, since a saved binding finds its key by name
    // alone.
    for (int key = 0; key < K_CONSOLE; ++key) EXPECT_EQ(Key_StringToKeynum(Key_KeynumToString(key)), key);

    EXPECT_EQ(Key_StringToKeynum("mOuSe1"), 178);
    EXPECT_EQ(Key_StringToKeynum("0x4A"), 74);
    // A hexadecimal name needs exactly two valid digits, and a single byte above ASCII names no
    // key.
    for (const char* name : {"", "0x4", "0x100", "0xzz", "\xE9", "MOUSE6"})
        EXPECT_EQ(Key_StringToKeynum(name), -1) << name;
    EXPECT_EQ(Key_KeynumToString(-1), "<KEY NOT FOUND>");
    EXPECT_EQ(Key_KeynumToString(270), "<OUT OF RANGE>");
}

TEST_F(BindingTest, CommandsBindListAndUnbind) {
    // Cleared first, so that the flag seen below comes from the bind commands, which must mark the
    // configuration as changed.
    cvarModifiedMask = 0;
    // The words of an unquoted binding are joined by single spaces. A query repeats the key's name
    // as it was typed, while bindlist uses the standard names in order of key code, 59 before 178.
    EXPECT_EQ(RunConsole("bind mouse1 say  hello; bind 0x3b \"a;b\"; bind Mouse1; bindlist"),
              "\"Mouse1\" = \"say hello\"\nSEMICOLON \"a;b\"\nMOUSE1 \"say hello\"\n");
    EXPECT_EQ(cvarModifiedMask, CVAR_ARCHIVE);
    EXPECT_EQ(Key_FindBinding("SAY hello"), K_MOUSE1);
    EXPECT_EQ(RunConsole("unbind mouse1; bind mouse1; bind nokey x; unbind \"\xE9\"; unbindall; bindlist"),
              "\"mouse1\" is not bound\n\"nokey\" isn't a valid key\n\"\xE9\" isn't a valid key\n");
    EXPECT_EQ(Key_FindBinding("say hello"), -1);
}

TEST_F(BindingTest, EveryKeySurvivesSavingAndCodesOutOfRangeAreUnbound) {
    // Goes one past each end of the table on purpose. Setting, reading or pressing such a code
    // must be harmless.
    for (int key = -1; key <= MAX_KEYS; ++key) Key_SetBinding(key, Com_FormatTemp("echo %d; +b", key));
    for (const int key : {-1, INT32_MIN, +MAX_KEYS}) {
        EXPECT_EQ(Key_GetBoundCommand(key), "");
        Press(key);
        EXPECT_FALSE(Key_IsDown(key));
    }
    std::string script;
    Key_SaveBindings([&](std::string_view line) { script += line; });
    EXPECT_THAT(script, testing::StartsWith("unbindall\r\nbind 0x00 \"echo 0; +b\"\r\n"));

    // Replays the saved script as a configuration would be. Its leading "unbindall" makes it
    // replace the bindings rather than add to them.
    Key_RegisterCommands();
    EXPECT_EQ(RunConsole(script), "");
    for (int key = 0; key < K_CONSOLE; ++key) EXPECT_EQ(Key_GetBoundCommand(key), Com_FormatTemp("echo %d; +b", key));
}

TEST_F(BindingTest, ABindingIsKeptOnlyWhenTheConfigurationGivesItBackWithItsRestriction) {
    using enum CommandSource;
    // Beside the binding, "bind F2 \"\"\r\n" takes 12 of a line's 1,024 characters, and "restricted " 11 more.
    const struct {
        // The name's length counts towards the limit: 'x' is one character shorter than F3, so the
        // same 1013 characters fit for 'x' and not for F3.
        int key;
        std::string command;
        CommandSource source;
        // A refused binding leaves its key without one. Quotes and line breaks are refused from
        // either source, because the binding is saved as one quoted line: with F6, the text after
        // the quote would be read back as separate commands.
        bool kept;
    } cases[]{
        {K_F2, std::string(1012, 'a'), Trusted, true},
        {K_F3, std::string(1013, 'a'), Trusted, false},
        {'x', std::string(1013, 'a'), Trusted, true},
        {K_F4, std::string(1001, 'a'), Restricted, true},
        {K_F5, std::string(1002, 'a'), Restricted, false},
        {K_F6, "echo x\"; wait 60; rcon echo R1; echo \"", Restricted, false},
        {K_F7, "echo x\nrcon echo R1", Restricted, false},
        {K_F8, "echo x\rrcon echo R1", Trusted, false},
        {K_F9, "+forward", Restricted, true},
        {K_F10, "rcon status", Trusted, true},
        {K_F11, "say a;b // c /* d", Restricted, true},
    };
    for (const auto& [key, command, source, kept] : cases) {
        // The scope lasts for one pass, so each binding is made under its own source.
        const CommandSourceScope scope(source);
        Key_SetBinding(key, command);
    }
    EXPECT_EQ(TakeOutput(),
              "^3F3 was not bound: the binding has 1013 characters, and the configuration can keep 1012.\n"
              "^3F5 was not bound: the binding has 1002 characters, and the configuration can keep 1001.\n"
              "^3F6 was not bound: the configuration cannot keep a quote or a line break in a binding.\n"
              "^3F7 was not bound: the configuration cannot keep a quote or a line break in a binding.\n"
              "^3F8 was not bound: the configuration cannot keep a quote or a line break in a binding.\n");
    // A typed line of 1,023 characters, which runs.
    EXPECT_EQ(RunConsole("bind F2 " + std::string(1015, 'b')),
              "^3F2 was not bound: the binding has 1015 characters, and the configuration can keep 1012.\n");

    std::string script;
    Key_SaveBindings([&](std::string_view line) { script += line; });
    Key_RegisterCommands();
    EXPECT_EQ(RunConsole(script), "");
    for (const auto& [key, command, source, kept] : cases) {
        SCOPED_TRACE(Key_KeynumToString(key));
        EXPECT_EQ(Key_GetBoundCommand(key), kept ? command : "");
        if (kept) {
            // The source has to come back with the text, or a restricted binding would gain the
            // rights of a trusted one after a restart.
            EXPECT_EQ(keyTable[key].source, source);
        }
    }
}

TEST_F(BindingTest, ButtonCommandsGetTheKeyAndTheTimeAndEndOnRelease) {
    // The binding is split at semicolons. Leading spaces and empty parts are dropped, but the
    // space after "one" stays. Only parts that begin with a plus get the key code and time, and
    // only they run again on release, with a minus.
    Key_SetBinding('x', " +zoom;  plain one ;;+last");
    Press('x', 500);
    EXPECT_EQ(RunQueued(), "[+zoom 120 500][plain one ][+last 120 500]");
    Release('x', 520);
    EXPECT_EQ(RunQueued(), "[-zoom 120 520][-last 120 520]");
}

TEST_F(BindingTest, CompletesKeyNamesThenTheBindingThenCommands) {
    // Completion reaches the key names through this hook.
    completionHooks.forEachKeyName = Key_ForEachKeyName;
    RunConsole("bind w \"+forward; echo\"");
    for (const auto& [typed, completed] : {std::pair{"unbind mwheelu", "\\unbind MWHEELUP "},
                                           {"bind w ", "\\bind w \"+forward; echo\" "},
                                           {"bind w centerv", "\\bind w centerview "}}) {
        // The cursor stands at the end of the typed text, as it does after typing.
        editLine_t line{.cursor = static_cast<int>(std::string_view(typed).size())};
        line.buffer = typed;
        EditLine_AutoComplete(line);
        EXPECT_EQ(line.buffer.view(), completed);
    }
}

TEST_F(KeyEventTest, PressesGoToTheFirstCapturerAndReleasesAlsoToTheBinding) {
    constexpr int ALL = KEYCAPTURE_CONSOLE | KEYCAPTURE_UI | KEYCAPTURE_CHAT | KEYCAPTURE_CGAME;
    const struct {
        // When several bits are set, a press goes to the console first, then to the menu, then to
        // the game module. Typed characters prefer chat to the game module.
        int mask;
        clConnState_t state;
        // Characters reach the menu as the code plus 1024, so 120 arrives as 1144. The release is
        // passed to a module even if the console took the press, and in a game the minus command
        // runs as well, so that no button stays held.
        const char *calls, *commands, *typed, *chat;
    } cases[]{
        {0, CONNSTATE_IN_GAME, "", "[+b 120 0][-b 120 0]", "", ""},
        {ALL, CONNSTATE_IN_GAME, "ui.key(120,0)", "[-b 120 0]", "x", ""},
        {ALL & ~KEYCAPTURE_CONSOLE, CONNSTATE_IN_GAME, "ui.key(120,1) ui.key(1144,1) ui.key(120,0)", "[-b 120 0]", "",
         ""},
        {KEYCAPTURE_CGAME | KEYCAPTURE_CHAT, CONNSTATE_IN_GAME, "cgame.key(120,1) cgame.key(120,0)", "[-b 120 0]", "",
         "x"},
        {KEYCAPTURE_CHAT, CONNSTATE_IN_GAME, "", "[-b 120 0]", "", "x"},
        {0, CONNSTATE_DISCONNECTED, "", "", "x", ""},
    };
    Key_SetBinding('x', "+b");
    for (const auto& [mask, state, calls, commands, typed, chat] : cases) {
        SCOPED_TRACE(mask);
        cls.state = state;
        Key_SetCaptureMask(mask);
        EditLine_Clear(consoleField);
        EditLine_Clear(chatField);
        Press('x');
        // Code 127 follows the letter to show that it is neither typed into a field nor passed to
        // a module.
        Type("x\x7F");
        Release('x');
        EXPECT_EQ(TakeCalls(), calls);
        EXPECT_EQ(RunQueued(), commands);
        EXPECT_EQ(consoleField.buffer.view(), typed);
        EXPECT_EQ(chatField.buffer.view(), chat);
    }
}

TEST_F(KeyEventTest, AnAbsentMenuSwallowsPressesButNotReleases) {
    // The menu still owns the press by its bit, so the press isn't handed on to the game module.
    // The release goes past the missing menu.
    uiVM = nullptr;
    Key_SetCaptureMask(KEYCAPTURE_UI | KEYCAPTURE_CGAME);
    Tap({'x'});
    EXPECT_EQ(TakeCalls(), "cgame.key(120,0)");
}

TEST_F(KeyEventTest, AChangeOfCaptureReleasesHeldKeysUnderTheOldMask) {
    Key_SetBinding('x', "+b");
    Press('x', 5);
    Press('x', 6);
    // The mask is already 0, so nothing changes and the key stays down.
    Key_SetCaptureMask(0);
    EXPECT_TRUE(Key_IsAnyDown());
    // The held key is released under the old mask, with time 0, and the menu hears nothing of it.
    // When the key really comes up, the minus command runs a second time, so button commands must
    // bear a repeated release.
    Key_SetCaptureMask(KEYCAPTURE_UI);
    EXPECT_FALSE(Key_IsAnyDown() || Key_IsDown('x'));
    EXPECT_EQ(TakeCalls(), "");
    Release('x', 9);
    EXPECT_EQ(RunQueued(), "[+b 120 5][+b 120 6][-b 120 0][-b 120 9]");
}

TEST_F(KeyEventTest, EscapeBacksOutOfWhateverIsInnermost) {
    const struct {
        clConnState_t state;
        // One press closes the chat and leaves the game module's capture alone, but closing the
        // console in a game also opens the menu.
        int mask, maskAfter;
        // The "cgame.key(27,0)" entries are the held Escape being released because the mask
        // changes.
        const char* calls;
    } cases[]{
        {CONNSTATE_IN_GAME, 0, 0, "ui.menu(2,0)"},
        {CONNSTATE_IN_GAME, KEYCAPTURE_CONSOLE, 0, "ui.menu(2,0)"},
        {CONNSTATE_IN_GAME, KEYCAPTURE_CHAT | KEYCAPTURE_CGAME, KEYCAPTURE_CGAME, "cgame.key(27,0)"},
        {CONNSTATE_IN_GAME, KEYCAPTURE_CGAME, 0, "cgame.key(27,0) cgame.mode(0,0)"},
        {CONNSTATE_IN_GAME, KEYCAPTURE_UI, KEYCAPTURE_UI, "ui.key(27,1)"},
        {CONNSTATE_DISCONNECTED, KEYCAPTURE_CONSOLE, KEYCAPTURE_CONSOLE, ""},
        {CONNSTATE_REQUESTING_CHALLENGE, 0, 0, "disconnect reset ui.menu(1,0)"},
        {CONNSTATE_CINEMATIC, 0, 0, "stopFilm ui.menu(1,0)"},
    };
    for (const auto& [state, mask, maskAfter, calls] : cases) {
        cls.state = state;
        Key_SetCaptureMask(mask);
        // Reset after the mask is set, so that calls caused by setting it don't count as Escape's.
        neighbours = {};
        Press(K_ESCAPE);
        EXPECT_EQ(std::pair(Key_GetCaptureMask(), TakeCalls()), std::pair(maskAfter, std::string(calls)));
        EXPECT_TRUE(neighbours.downloadCancelled);
        // Escape must be up again before the next case, or that case's mask change would release
        // it.
        Key_ReleaseAll();
    }
    cls.state = CONNSTATE_IN_GAME;
    clConn.demoplaying = true;
    // When disconnecting restarts the modules by itself, the separate reset is left out. Compare
    // the challenge case above, which notes "reset".
    neighbours.disconnectRestartsModules = true;
    Cvar_ForceSet("com_errorMessage", "old");
    Press(K_ESCAPE);
    EXPECT_EQ(TakeCalls(), "disconnect ui.menu(1,0)");
    EXPECT_EQ(Cvar_StringByName("com_errorMessage"), "");
}

TEST_F(KeyEventTest, TheConsoleAndScreenshotKeysNeverReachBindingsOrModules) {
    for (const int key : {K_ESCAPE, K_PRINT, K_CONSOLE}) Key_SetBinding(key, "+bound");
    Tap({K_CONSOLE});
    EXPECT_EQ(Key_GetCaptureMask(), KEYCAPTURE_CONSOLE);
    // With Shift held, Escape closes the console without opening the menu.
    Press(K_SHIFT);
    Press(K_ESCAPE);
    EXPECT_EQ(Key_GetCaptureMask(), 0);
    // Closing the console changed the mask and so released Shift, which makes this an unshifted
    // press. Unshifted goes to the clipboard, and shifted goes without that argument.
    Tap({K_PRINT});
    Tap({K_SHIFT, K_PRINT});
    EXPECT_EQ(RunQueued(), "[screenshotBMP clipboard][screenshotBMP]");
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(KeyEventTest, OrdinaryKeysSkipAFilmUnlessItIsACamerasView) {
    cls.state = CONNSTATE_CINEMATIC;
    Cvar_ForceSet("nextdemo", "next");
    // A function key doesn't skip the film, and neither does the space bar while com_cameraMode is
    // on. The empty log below covers both.
    Tap({K_F1});
    Cvar_ForceSet("com_cameraMode", "1");
    Tap({K_SPACE});
    EXPECT_EQ(TakeCalls(), "");
    Cvar_ForceSet("com_cameraMode", "0");
    Tap({K_MOUSE1});
    EXPECT_EQ(TakeCalls(), "stopFilm ui.menu(1,0)");
    // Skipping by hand also cancels the demo that was queued to follow.
    EXPECT_EQ(Cvar_StringByName("nextdemo"), "");
}

TEST_F(KeyEventTest, TheConsoleLineIsACommandOrChat) {
    // Starts from an empty history file, since the end of the test walks back through what was
    // submitted.
    files.write("vxhistory", "");
    // Just the leading number may reach the "tell" command. The rest must not become a second
    // command.
    Cvar_ForceSet("zq_mp_TrackPlayerNum", "7;quit");
    Key_SetCaptureMask(KEYCAPTURE_CONSOLE);
    const auto submit = [](std::string_view line, std::initializer_list<int> keys = {K_ENTER}) {
        Type(line);
        Tap(keys);
        return RunQueued();
    };
    EXPECT_EQ(submit(""), "]\n");
    EXPECT_EQ(submit("/run it"), "]\\run it\n[run it]");
    // In a game a line without a slash is chat and isn't echoed. Ctrl sends it to the team, and
    // Ctrl with Shift to the tracked player.
    EXPECT_EQ(submit("hi"), "[cmd say hi]");
    EXPECT_EQ(submit("hi", {K_CTRL, K_KP_ENTER}), "[cmd say_team hi]");
    EXPECT_EQ(submit("hi", {K_CTRL, K_SHIFT, K_ENTER}), "[cmd tell 7 hi]");
    EXPECT_EQ(TakeCalls(), "");

    cls.state = CONNSTATE_DISCONNECTED;
    const std::string longest(510, 'x');
    // Without a connection plain text is a command. The field holds 510 characters, so "dropped"
    // never gets in.
    EXPECT_EQ(submit(longest + "dropped"), "]\\" + longest + "\n[" + longest + "]");
    EXPECT_EQ(TakeCalls(), "redraw");

    // Three steps back pass the long line, "hi" and "/run it": the three equal "hi" lines take one
    // entry, and the empty line takes none.
    Tap({K_UPARROW});
    Tap({K_CTRL, 'p'});
    Tap({K_SHIFT, K_MWHEELUP});
    EXPECT_EQ(consoleField.buffer.view(), "/run it");
    Tap({K_CTRL, 'n'});
    EXPECT_EQ(consoleField.buffer.view(), "hi");
}

TEST_F(KeyEventTest, TheEchoOfACommandShowsNoSecretButTheCommandHasIt) {
    files.write("vxhistory", "");
    Key_SetCaptureMask(KEYCAPTURE_CONSOLE);
    // The value after a password name is replaced by dots in the echo, whatever the name's case. A
    // name without a value has nothing to hide, and is shown as typed.
    for (const auto& [typed, echoAndRun] :
         {std::pair{"/run rconPassword hush", "]\\run rconPassword ...\n[run rconPassword hush]"},
          {"/run a; set PASSWORD hush", "]\\run a; set PASSWORD ...\n[run a]"},
          {"/run net_socksPassword", "]\\run net_socksPassword\n[run net_socksPassword]"},
          {"/run words, no secret", "]\\run words, no secret\n[run words, no secret]"}}) {
        Type(typed);
        Tap({K_ENTER});
        EXPECT_EQ(RunQueued(), echoAndRun);
    }
}

TEST_F(KeyEventTest, ChatPromptsSendToTheirAudience) {
    const struct {
        const char* command;
        int answer, key;
        const char* sent;
    } cases[]{
        {"messagemode", 0, K_ENTER, "say \"gg\"\n"},
        {"messagemode2", 0, K_KP_ENTER, "say_team \"gg\"\n"},
        {"messagemode3", 63, K_ENTER, "tell 63 \"gg\"\n"},
        {"messagemode4", 0, K_ENTER, "tell 0 \"gg\"\n"},
        {"messagemode3", 64, K_ENTER, ""},
        {"messagemode", 0, K_ESCAPE, ""},
    };
    for (const auto& [command, answer, key, sent] : cases) {
        // The slot that the next command to the server will fill. It stays empty when nothing is
        // sent.
        const int32_t next = clConn.reliableSequence + 1;
        // The game module's answer chooses the recipient: 0 to 63 are valid, and 64 opens no
        // prompt.
        neighbours.clientGameAnswer = answer;
        RunConsole(command);
        Type("gg");
        Tap({key});
        EXPECT_EQ(clConn.reliableCommands[next].view(), sent);
        EXPECT_EQ(Key_GetCaptureMask(), 0);
    }
    EXPECT_EQ(TakeCalls(), "cgame.crosshair(0,0) cgame.attacker(0,0) cgame.crosshair(0,0)");
    // Without a game module nobody can name a recipient, so no prompt opens.
    cgameVM = nullptr;
    RunConsole("messagemode4");
    EXPECT_EQ(Key_GetCaptureMask(), 0);
}

class EditFieldTest : public InputTest {
protected:
    EditFieldTest() { Key_SetCaptureMask(KEYCAPTURE_CONSOLE); }

    // Shows the cursor as a bar, so that one string checks both text and position.
    static std::string Line() { return std::string(consoleField.buffer).insert(consoleField.cursor, "|"); }

    static std::string After(std::initializer_list<int> keys) {
        Tap(keys);
        return Line();
    }
};

TEST_F(EditFieldTest, MovesByCharactersAndWords) {
    Type("/map  a b");
    EXPECT_EQ(After({K_RIGHTARROW}), "/map  a b|");
    EXPECT_EQ(After({K_CTRL, K_LEFTARROW}), "/map  a |b");
    EXPECT_EQ(After({K_CTRL, K_LEFTARROW}), "/map  |a b");
    // The leading slash isn't part of the word, so a jump to the left stops behind it. Jumps to
    // the right land on the start of the next word, or at the end of the line.
    EXPECT_EQ(After({K_CTRL, K_LEFTARROW}), "/|map  a b");
    EXPECT_EQ(After({K_CTRL, K_RIGHTARROW}), "/map  |a b");
    EXPECT_EQ(After({K_LEFTARROW}), "/map | a b");
    EXPECT_EQ(After({K_CTRL, K_RIGHTARROW}), "/map  a |b");
    EXPECT_EQ(After({K_CTRL, K_RIGHTARROW}), "/map  a b|");
    EXPECT_EQ(After({K_HOME, K_LEFTARROW}), "|/map  a b");
}

TEST_F(EditFieldTest, InsertsOverstrikesAndDeletes) {
    // Control codes 1 and 5 jump to the start and the end, and 2 does nothing. The byte E9 is
    // inserted and then erased again, which leaves ">ad" with the cursor at its end, where Delete
    // finds nothing.
    Type("ad\1>\5\2\xE9\b");
    EXPECT_EQ(After({K_DEL, K_LEFTARROW}), ">a|d");
    Type("bc");
    EXPECT_EQ(After({K_HOME, K_DEL, K_RIGHTARROW, K_INS}), "a|bcd");
    // Insert has switched to overstriking: W, X and Y replace "bcd", and Z extends the line.
    Type("WXYZ");
    EXPECT_EQ(Line(), "aWXYZ|");
    Type(std::string(600, 'x'));
    EXPECT_EQ(consoleField.length(), 510);
    // Code 3 clears the line, and a backspace in an empty line has no effect.
    Type("\3\b");
    EXPECT_EQ(Line(), "|");
}

TEST_F(EditFieldTest, PastesOnceEvenWhatAsksForAnotherPaste) {
    Type("\26");
    // Octal 26 is Ctrl+V, the paste key itself. Inside pasted text it is skipped, or the paste
    // would start over without end.
    neighbours.clipboard = "a\26\xE9";
    Type("\26");
    // Shift+Insert pastes and must not toggle overstriking. The expected text is in two pieces
    // because a hexadecimal escape would swallow the "a" that follows.
    EXPECT_EQ(After({K_SHIFT, K_INS}),
              "a\xE9"
              "a\xE9|");
    EXPECT_FALSE(Key_GetOverstrikeMode());
}

}  // namespace
