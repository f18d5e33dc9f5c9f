// Commands, variables and printing, driven mostly as a user would.

#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/error.h"
#include "core/log_file.h"
#include "core/memory_files.h"
#include "support/core_test.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Feeds text to the console as a user, a script file or a game module would, and compares the
// printed output and the variables left behind. RunConsole runs a text and returns what was
// printed, and MemoryFiles stands in for the disk, so scripts, saved settings and the log can be
// set up and read in memory. Later cases follow two properties through storing, saving and reading
// back: whether a source is trusted or restricted, and whether a variable is secret. A command
// keeps the mark of the source that wrote it, which is why some cases add text to the buffer
// directly with a CommandSource.
class ConsoleTest : public CoreTest {
protected:
    ConsoleTest() { MemoryFiles::Install(); }

    // Returns the saved lines of the tests' own variables, whose names begin with t. A line with
    // the restricted mark in front does not match and is left out.
    static std::string Archived() {
        std::string text;
        Cvar_WriteArchived([&](std::string_view line) {
            if (line.starts_with("seta t")) text += line;
        });
        return text;
    }
};

TEST_F(ConsoleTest, Tokenizer) {
    const std::pair<const char*, const char*> cases[]{
        {"  a  b\tc ", "a|b|c|"},
        {"\"a b\"c d\"\" \"open", "a b|c|d||open|"},
        {"a//b", "a|"},
        {"go http://host //x", "go|http://host|"},
        {"HTTP://host", "HTTP:|"},
        {"a/*x*/b /*/ c /* open", "a|b|c|"},
        {"a\xC8z", "a|z|"},
    };
    for (const auto& [line, expected] : cases) {
        Cmd_Tokenize(line);
        std::string words;
        for (int i = 0; i < Cmd_ArgCount(); ++i) (words += Cmd_Arg(i)) += '|';
        EXPECT_EQ(words, expected);
    }

    // Each three characters make two words, an a and an empty one, so 9000 characters hold 6000
    // words. The words past 1024 are dropped without an error.
    std::string many;
    while (many.size() < 9000) many += "a\"\"";
    Cmd_Tokenize(many);
    EXPECT_EQ(Cmd_ArgCount(), 1024);
    Cmd_Tokenize("say \"a;b\" c\n");
    // Blanking from word 1 on leaves the s of "say" alone, and the next call from word 0 reaches
    // its a. The words change in place, while the raw text stays as it was given.
    Cmd_BlankArgChars(1, [](char c) { return c == ';' || c == 's'; });
    EXPECT_EQ(Cmd_JoinArgs(-1), "say a b c");
    Cmd_BlankArgChars(0, [](char c) { return c == 'a'; });
    EXPECT_EQ(Cmd_JoinArgs(-1), "s y   b c");
    EXPECT_EQ(Cmd_RawText(), "say \"a;b\" c\n");
}

TEST_F(ConsoleTest, BufferSplitsLines) {
    // A semicolon separates commands except inside quotes or a comment, and a line break ends an
    // unclosed quote. A block comment may span lines. What vstr puts in runs before the rest of
    // its own line.
    const std::pair<const char*, const char*> cases[]{
        {"echo a;;\r\n;echo b", "a\nb\n"},
        {"echo \"a;b\" c;echo d", "a;b c\nd\n"},
        {"echo \"open;\necho b", "open;\nb\n"},
        {"echo a // x; echo y\necho b", "a\nb\n"},
        {"echo a /* x;\necho y */ echo b", "a\nb\n"},
        {"set s \"echo 1;echo 2\"; vstr s; echo 3", "1\n2\n3\n"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(RunConsole(text), expected);
}

TEST_F(ConsoleTest, ACommandTooLongToRunIsRefusedWholeAndTheNextRuns) {
    // "echo " and 1018 characters are 1023, the longest command that still runs.
    const std::string longest = "echo " + std::string(1018, 'a');
    // The tail begins beyond the limit. Were a long command cut there and the rest kept, the rest
    // would run as a command of its own and print its name.
    const std::string tail = std::string(1025, 'A') + " echo TAIL-RAN";
    const std::string comment = std::string(1100, 'c');
    MemoryFiles::contents["long.cfg"] =
        "echo " + tail + "\r\n" + "  set h_motd \"" + tail + "; echo QUOTED-TAIL-RAN\"\n" + "echo " + tail +
        " // ; echo COMMENT-TAIL-RAN\n" + "echo \"// " + comment + "\"\n" + longest + "\necho next";
    const auto refusal = [](int length) {
        return "Command not run: it has " + std::to_string(length) + " characters, and the limit is 1023.\n";
    };
    // The lengths count the command without its leading blanks or its comment: 5 + 1039 = 1044
    // with and without the comment behind it. Inside quotes the two slashes are no comment, so
    // there the 1100 characters count: 5 + 1 + 3 + 1100 + 1 = 1110.
    EXPECT_EQ(RunConsole("execq long"),
              refusal(1044) + refusal(1074) + refusal(1044) + refusal(1110) + std::string(1018, 'a') + "\nnext\n");
    EXPECT_FALSE(Cvar_Find("h_motd"));

    // What counts is the command, and a comment is none of it, however long.
    MemoryFiles::contents["commented.cfg"] = "echo X // " + comment + "\n/* " + comment + " */ echo after it\n" +
                                             longest + "\t/* " + comment + " */\n  // " + comment +
                                             "\nconnect http://" + comment;
    commandHooks.forwardToServer = [](std::string_view line) { Com_Print("sent %i\n", line.size()); };
    EXPECT_EQ(RunConsole("execq commented"), "X\nafter it\n" + std::string(1018, 'a') + "\n" + refusal(1115));
}

TEST_F(ConsoleTest, BufferWaitsAndOverflows) {
    Cvar_ForceSet("developer", "1");
    Cbuf_AddText("echo a long first line; wait 2; echo b");
    // An empty text with EXEC_NOW runs the buffer itself. It stops at the wait, and the developer
    // message shows what is still pending, with the blank that stood before the echo.
    Cbuf_ExecuteText(EXEC_NOW, "");
    EXPECT_EQ(TakeOutput(), "a long first line\n^5^3EXEC_NOW  echo b\n");
    // The wait of 2 uses up the run above and this one, so the pending echo comes with the third.
    EXPECT_EQ(RunConsole(""), "");
    EXPECT_EQ(RunConsole(""), "b\n");

    // The buffer is empty here and takes 65535 characters, but not one more. An empty insert still
    // adds one character, so the first fills the last place and the second overflows.
    Cbuf_AddText(std::string(65535, ' '));
    Cbuf_AddText(" ");
    Cbuf_InsertText("");
    Cbuf_InsertText("");
    EXPECT_EQ(TakeOutput(), "Cbuf_AddText: overflow\nCbuf_InsertText overflowed\n");
}

TEST_F(ConsoleTest, LinesGoToCommandsThenVariablesThenModulesThenTheServer) {
    // Each hook prints its name, so the output shows the order in which a line was offered. The
    // user interface's hook tokenizes other text on purpose: the server must still get the line as
    // typed.
    commandHooks = {
        .offerToClientGame = [] { return Com_Print("cgame "), false; },
        .offerToGame = [] { return Com_Print("game "), Cmd_Arg(0) == "kick"; },
        .offerToUserInterface = [] { return Cmd_Tokenize("something else"), false; },
        .forwardToServer = [](std::string_view line) { Com_Print("sent %s", line); },
    };
    // A command without a handler only reserves its name, and the line goes on to a variable of
    // that name, the modules and the server.
    Cmd_AddCommand("kick", nullptr);
    Cmd_AddCommand("fixedtime", nullptr);
    // With neither cl_running nor sv_running set, no module is asked and the line goes straight to
    // the server. With both set, the game claims kick, so it is not sent, while "say hi" passes by
    // everyone.
    EXPECT_EQ(RunConsole("kick  \"x\""), "sent kick  \"x\"");
    Cvar_ForceSet("cl_running", "1");
    Cvar_ForceSet("sv_running", "1");
    EXPECT_EQ(RunConsole("kick;say hi"), "cgame game cgame game sent say hi");
    EXPECT_THAT(RunConsole("FixedTime"), StartsWith("\"fixedtime\" is:"));

    // A module may remove the bare names but not a command that has a handler, and the removal of
    // all module commands likewise leaves echo, exec and execq in the list.
    EXPECT_EQ(ErrorFrom([] { Cmd_DeleteModuleCommand("echo"); }),
              DropError("Restricted source tried to remove system command \"echo\""));
    Cmd_DeleteModuleCommands();
    EXPECT_EQ(RunConsole("echo; cmdlist [ek]"), "\necho\nexecq\nexec\n3 commands\n");
}

TEST_F(ConsoleTest, ExecRunsAheadOfPendingText) {
    MemoryFiles::contents["a.cfg"] = "echo inside";
    // Each script runs before the text that follows it in the buffer. A name without an extension
    // gets .cfg, and one that has an extension is looked up as it is.
    EXPECT_EQ(RunConsole("exec a; execq a; exec a.txt; execq"),
              "execing a.cfg\ninside\ninside\ncouldn't exec a.txt\n"
              "execq <filename> : execute a script file without notification\n");
}

TEST_F(ConsoleTest, ProtectionsStopUsersAndRestrictionsStopModules) {
    // With cheats allowed, the cheat-protected case below would not be refused.
    Cvar_ForceSet("sv_cheats", "0");
    const std::pair<cvarFlags, const char*> cases[]{
        {CVAR_ROM, "is read only"},
        {CVAR_WRITE_PROTECT, "is write protected"},
        {CVAR_CHEAT_PROTECT, "is cheat protected"},
        {CVAR_DEVELOPER_ONLY, "can be set only in developer mode"},
    };
    for (const auto& [flags, refusal] : cases) {
        const std::string refused = std::string("t ") + refusal + ".\n";
        cvar_t* variable = Cvar_Get("t", "1", flags);
        EXPECT_EQ(RunConsole("t 1; reset t; t 2; t 1"), refused);  // Only the one that would change it is refused.
        EXPECT_EQ(variable->integer, 1);
        // A module may do no more than the player, but for the read-only variables that the game's modules own.
        const int modules = flags == CVAR_ROM ? 3 : 1;
        Cvar_RestrictedSet("t", "3");
        EXPECT_EQ(TakeOutput(), modules == 3 ? "" : refused);
        EXPECT_EQ(variable->integer, modules);
        // One refusal comes out either way. The read-only variable is now 3, so "t 3" changes
        // nothing and the reset is refused; the others are still 1, so "t 3" is refused and the
        // reset changes nothing.
        EXPECT_EQ(RunConsole("t 3; reset t"), refused);
        // The restriction outranks what modules may do with read-only variables, so the value now
        // stays for those as well.
        variable->flags |= CVAR_RESTRICTED;
        Cvar_RestrictedSet("t", "4");
        EXPECT_EQ(variable->integer, modules);
        // The next flags need a new variable under the same name.
        Cvar_Unset(variable);
    }

    // Setting it back to its value would drop the pending value, and that is a change.
    cvar_t* latched = Cvar_Get("t", "1", CVAR_LATCHED);
    RunConsole("t 2");
    latched->flags |= CVAR_WRITE_PROTECT;
    EXPECT_EQ(RunConsole("t 1"), "t is write protected.\n");
    EXPECT_STREQ(latched->latchedString, "2");
}

TEST_F(ConsoleTest, RegistrationTakesOverAndAppliesLatchedValues) {
    // The user sets the variables before the engine knows them. Registering one then keeps the
    // user's value and takes the engine's as the default, except for a read-only one, which gets
    // the engine's value. Names match whatever their case.
    RunConsole("set t 5; set tRom 5");
    cvar_t* variable = Cvar_Get("T", "1", CVAR_LATCHED | CVAR_ARCHIVE);
    EXPECT_EQ(variable->string, "5");
    EXPECT_EQ(variable->resetString, "1");
    EXPECT_EQ(Cvar_Get("tRom", "1", CVAR_ROM)->string, "1");

    variable->modified = false;
    // The message comes once, as the second "t 6" finds that value already pending. The variable
    // counts as modified although 5 is still in force.
    EXPECT_EQ(RunConsole("t 6; t 6"), "t will be changed upon restarting.\n");
    EXPECT_TRUE(variable->modified);
    EXPECT_EQ(variable->modificationCount, 1);
    // The pending value is what gets saved, since it is what the next start should use.
    EXPECT_EQ(Archived(), "seta t \"6\"\r\n");
    RunConsole("t 5");
    // Setting the current value again has dropped the pending 6, so registering anew keeps 5. The
    // pending 7 two lines on is applied by the registration, even one that passes no flags.
    EXPECT_EQ(Cvar_Get("t", "1", 0)->integer, 5);
    RunConsole("t 7");
    EXPECT_EQ(Cvar_Get("t", "1", 0)->integer, 7);

    // A variable that came from a server loses that server's value and its read-only protection
    // once a module registers it.
    Cvar_Get("tServer", "9", CVAR_FROM_SERVER | CVAR_ROM);
    EXPECT_EQ(Cvar_Get("tServer", "2", CVAR_MODULE_CREATED)->integer, 2);
    EXPECT_EQ(RunConsole("tServer 3"), "");
}

TEST_F(ConsoleTest, Validation) {
    const struct {
        CvarRule rule;
        const char* value;
        const char* result;
        const char* warning;
    } cases[]{
        {IntRange("0", "10"), "12", "10", " is out of range (max '10'), setting to '10'\n"},
        {IntRange("0", "10"), "3.5", "3", " must be integral, setting to '3'\n"},
        {IntRange("0"), "-1.5", "0", " must be integral and is out of range (min '0'), setting to '0'\n"},
        {FloatRange("0.5"), "x", "4", " must be numeric, setting to '4'\n"},
        {FloatRange("0.5"), "nan", "0.5", " is out of range (min '0.5'), setting to '0.5'\n"},
        {{CVAL_PATH_NAME}, "../x", "5", " contains invalid patterns\n"},
    };
    // "t 5" passes each rule without a word, so the one warning belongs to the second setting. A
    // number out of range moves to the nearest limit, a text that is no number falls back to the
    // default 4, and a refused pattern leaves the 5 in place.
    for (const auto& [rule, value, result, warning] : cases) {
        Cvar_Register({{{nullptr, "t", "4", 0, rule}}});
        EXPECT_EQ(RunConsole(std::string("t 5; t ") + value), std::string("WARNING: cvar 't'") + warning);
        EXPECT_EQ(Cvar_StringByName("t"), result);
    }
}

TEST_F(ConsoleTest, CommandsThatChangeVariables) {
    Cvar_Register({{{nullptr, "whole", "0", 0, IntRange()}}});
    // Each row works on the value that the row before left. Toggling past the last word wraps to
    // the first, and a result with a fraction is written with six decimals. Division by zero
    // leaves 7, and 7 mod 4 is 3. The smallest integer divided by -1 has no 32-bit result, so it
    // stays; modulo -1 it becomes 0, which shows in the cosine of 1.
    const std::pair<const char*, const char*> cases[]{
        {"toggle t", "1"},
        {"set t b; toggle t a b c", "c"},
        {"toggle t a b c", "a"},
        {"set t 1.5; varfunc mul t t", "2.250000"},
        {"varfunc add t 100 - 7", "7"},
        {"varfunc div t 0; varfunc mod t 4", "3"},
        {"varfunc rand t 0 1", "0"},
        {"whole -2147483648; varfunc div whole -1; set t 0; varfunc add t whole", "-2147483648"},
        {"varfunc mod whole -1; varfunc cos t whole", "1"},
        {"unset t", ""},
    };
    for (const auto& [commands, result] : cases) {
        EXPECT_EQ(RunConsole(commands), "") << commands;
        EXPECT_EQ(Cvar_StringByName("t"), result) << commands;
    }
}

TEST_F(ConsoleTest, RestartRemovesTheUsersVariablesAndResetsTheRest) {
    Cvar_ModuleRegister(nullptr, "tModule", "1", 0, 0);
    RunConsole("set t1 1; set t2 2; seta t3 3; tModule 2; com_maxfps 7");
    // The A marks a saved variable and the question mark one that the user made.
    EXPECT_THAT(RunConsole("cvarlist t3"), StartsWith("     A  ? t3 \"3\"\n\n"));
    RunConsole("cvar_restart");
    EXPECT_FALSE(Cvar_Find("t1") || Cvar_Find("t2") || Cvar_Find("t3"));
    // The restart puts both back to their defaults, 1 and 125, and keeps them, while the user's
    // variables are gone. ResetAll with true also removes what a module created.
    EXPECT_EQ(Cvar_IntByName("tModule") + Cvar_IntByName("com_maxfps"), 126);
    Cvar_ResetAll(true);
    EXPECT_FALSE(Cvar_Find("tModule"));

    EXPECT_EQ(ErrorFrom([] {
                  // The variables that exist already take some of the places, so the table is full
                  // before the loop ends.
                  for (int i = 0; i < 2048; ++i) Cvar_UserSet(Com_FormatTemp("t%i", i), "1");
              }),
              FatalError("Error: Too many cvars, cannot create a new one!"));
    // The table is still full at this point, and trimming has to bring it below 50 variables.
    RunConsole("cvar_trim -fs");
    EXPECT_LT(Cvar_All().size(), 50u);
}

TEST_F(ConsoleTest, OnlyWhatReadsBackIsArchived) {
    // A CVAR_SETTING variable at its default is left out, whereas a CVAR_ARCHIVE one is written
    // even at its default.
    Cvar_Get("tDefault", "1", CVAR_SETTING);
    Cvar_Get("tGood", "a;b // c", CVAR_ARCHIVE);
    // Written between quotes, this value would close them and the quit would run on the next
    // start. A line break in the value or a comment mark in the name would damage the line in a
    // similar way.
    Cvar_Get("tQuote", "\";quit;\"", CVAR_ARCHIVE);
    Cvar_Get("tBreak", "x\nquit", CVAR_ARCHIVE);
    Cvar_Get("t/*", "1", CVAR_ARCHIVE);
    // 10 characters beside name and value, 5 for the name and 1010 for the value make 1025, one
    // more than a line holds.
    Cvar_Get("tLong", std::string(1010, 'x'), CVAR_ARCHIVE);
    EXPECT_EQ(Archived(), "seta tGood \"a;b // c\"\r\n");
    EXPECT_THAT(TakeOutput(), AllOf(HasSubstr("\"tQuote\" is not safe"), HasSubstr("\"tLong\" too long")));
}

TEST_F(ConsoleTest, AValueIsWrittenOnlyWhenItsLineGivesItBackWithItsRestriction) {
    using enum CommandSource;
    // Beside the name and the value, "seta \"\"\r\n" takes 10 of a line's 1,024 characters, and "restricted " 11
    // more.
    const struct {
        const char* name;
        std::size_t length;
        CommandSource source;
        bool written;
    } cases[]{
        {"tTrust_a", 1006, Trusted, true},
        {"tTrust_b", 1007, Trusted, false},
        {"tRestr_a", 995, Restricted, true},
        {"tRestr_b", 996, Restricted, false},
    };
    // With names of 8 characters the sums are 10 + 8 + 1006 = 1024 for a trusted source and 10 +
    // 11 + 8 + 995 = 1024 for a restricted one, so one more character is too long in each pair.
    // The scope makes the value count as set by that source.
    for (const auto& [name, length, source, written] : cases) {
        Cvar_Get(name, "", CVAR_ARCHIVE);
        const CommandSourceScope scope(source);
        Cvar_ForceSet(name, std::string(length, 'v'));
    }
    std::string saved;
    Cvar_WriteArchived([&](std::string_view line) {
        if (Contains(line, "seta t")) saved += line;
    });
    EXPECT_EQ(TakeOutput(),
              "^3WARNING: value of variable \"tRestr_b\" too long to write to file\n"
              "^3WARNING: value of variable \"tTrust_b\" too long to write to file\n");

    // Clears the values as a trusted source, so that both value and mark found below must come
    // from the saved lines.
    for (const auto& [name, length, source, written] : cases) Cvar_ForceSet(name, "");
    EXPECT_EQ(RunConsole(saved), "");
    for (const auto& [name, length, source, written] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Cvar_StringByName(name), written ? std::string(length, 'v') : "");
        if (written) {
            EXPECT_EQ(Cvar_RunSource(*Cvar_Find(name)), source);
        }
    }
}

TEST_F(ConsoleTest, ARestrictedSourceSetsNoSavedValueThatTheConfigurationCouldNotGiveBack) {
    Cvar_Get("tSaved_1", "old", CVAR_ARCHIVE);
    Cvar_Get("tUnsaved", "old", 0);
    const std::string longest(995, 'v');  // With "restricted seta tSaved_1 \"\"\r\n", 1,024 characters.
    const std::string tooLong = longest + 'v';
    const std::string refusedLength =
        "^3tSaved_1 was not set: the value has 996 characters, and the configuration can keep 995.\n";
    const std::string refusedQuote =
        "^3tSaved_1 was not set: the configuration cannot keep a quote or a line break in a value.\n";

    // A restricted source learns of the refusal at once and the old value stays. Without this the
    // value would hold for the session and be missing from the configuration.
    Cvar_RestrictedSet("tSaved_1", tooLong);
    EXPECT_EQ(TakeOutput(), refusedLength);
    // Saved as it is, the quote would end the value and "rcon x" would be a command of its own.
    Cvar_RestrictedSet("tSaved_1", "a\"; rcon x; \"");
    EXPECT_EQ(TakeOutput(), refusedQuote);
    EXPECT_EQ(RunConsole("restricted set tSaved_1 " + tooLong), refusedLength);
    EXPECT_EQ(Cvar_StringByName("tSaved_1"), "old");

    // What is not saved, what the player sets, and what fits are set as asked.
    Cvar_RestrictedSet("tUnsaved", tooLong);
    EXPECT_EQ(Cvar_StringByName("tUnsaved"), tooLong);
    EXPECT_EQ(RunConsole("set tSaved_1 " + tooLong), "");
    EXPECT_EQ(Cvar_StringByName("tSaved_1"), tooLong);
    Cvar_RestrictedSet("tSaved_1", longest);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(Cvar_StringByName("tSaved_1"), longest);
}

TEST_F(ConsoleTest, TheRestrictedCommandRunsTheRestOfItsLineHoweverItIsWritten) {
    Cmd_AddCommand(
        "probe", [] { Com_Print("probed %s\n", Cmd_JoinArgs(1)); }, CommandUse::TrustedOnly);
    // Each spelling makes the same first word to the tokenizer, so each has to restrict the line.
    // A form that slipped through would print "probed one".
    for (const char* line : {"restricted probe one", "\"restricted\" probe one", "  RESTRICTED\t\"probe\"  one",
                             "\"restricted\"probe one", "restricted\tprobe one // two"}) {
        EXPECT_EQ(RunConsole(line), "^3Restricted source tried to run \"probe\"\n") << line;
    }
    // The restriction ends with the command, at the semicolon. The bare word alone does nothing
    // and does not reach over to the next command.
    EXPECT_EQ(RunConsole("\"restricted\" echo TWO; restricted; probe one"), "TWO\nprobed one\n");
}

TEST_F(ConsoleTest, ModulesGetCopiesButNoSecrets) {
    moduleCvar_t copy{};
    Cvar_ModuleRegister(&copy, "t", "1", CVAR_RESTRICTED | CVAR_USERINFO, CVAR_HIDDEN_FROM_MODULES);
    // A module cannot restrict a variable by asking for it: that flag is dropped, and the mark of
    // a module's variable is added.
    EXPECT_EQ(Cvar_Find("t")->flags, CVAR_USERINFO | CVAR_MODULE_CREATED);
    RunConsole("t 2.5; setu a user");
    Cvar_Update(copy, CVAR_HIDDEN_FROM_MODULES);
    EXPECT_EQ(copy.value, 2.5f);
    Cvar_Get("z", "engine", CVAR_USERINFO);
    // The engine's variable comes first although it was registered last, then the module's, then
    // the user's.
    EXPECT_EQ(Cvar_BuildInfoString(CVAR_USERINFO), "\\z\\engine\\t\\2.5\\a\\user");

    // A module could try a handle it was never given. The copy keeps its old 2.5, and registering
    // the hidden variable by name yields nothing either.
    copy.handle = Cvar_IndexOf(*Cvar_Get("secret", "x", CVAR_HIDDEN_FROM_MODULES));
    Cvar_Update(copy, CVAR_HIDDEN_FROM_MODULES);
    Cvar_ModuleRegister(&copy, "secret", "", 0, CVAR_HIDDEN_FROM_MODULES);
    EXPECT_EQ(copy.string, "2.5");
    // The first handle is one past the end and the other is below the start.
    for (const int handle : {Cvar_IndexCount(), -1}) {
        copy.handle = handle;
        EXPECT_EQ(ErrorFrom([&] { Cvar_Update(copy, 0); }), DropError("Cvar_Update: handle out of range"));
    }
}

TEST_F(ConsoleTest, NoListingOrQueryShowsASecretsValue) {
    // The log is opened first so that it records what follows and can be searched at the end.
    RunConsole("logfile 2");
    Cvar_Get("rconPassword", "", CVAR_TRANSIENT);
    Cvar_Get("net_socksPassword", "", CVAR_LATCHED | CVAR_HIDDEN_FROM_MODULES);
    // This name says nothing of a password. Its value is kept out of the listings all the same,
    // which shows that the name is not the only thing that makes a variable secret.
    Cvar_Get("fs_homepath", "/home/hush", CVAR_WRITE_PROTECT | CVAR_RESTRICTED | CVAR_HIDDEN_FROM_MODULES);
    Cvar_Register({{{nullptr, "tPassword", "4", 0, IntRange("0", "10")}}});
    // Every secret gets the same word as its value, so one search for it finds a leak from any of
    // them. The login variable is not secret itself, but its text would set one.
    RunConsole(
        "rconPassword hush; set sv_privatePassword hush; net_socksPassword hush; set login \"rconPassword hush\"");
    RunConsole("set shown plain");
    const std::pair<const char*, const char*> SHOWN[]{
        {"cvarlist", "\n          rconPassword ...\n"},
        {"cvarlist *assword", "\n        ? sv_privatePassword ...\n"},
        {"cvarlist fs_*", "    I     fs_homepath ...\n\n"},
        {"cvarlist lo*", "        ? login \"rconPassword ...\n\n"},
        {"cvar_modified", "\n          rconPassword ...\n"},
        {"cvar_modified", "\n      L   net_socksPassword ...\n"},
        {"print sv_privatePassword", "\"sv_privatePassword\" ...\n"},
        {"rconPassword", "\"rconPassword\" ...\n"},
        {"set RCONPASSWORD", "\"rconPassword\" ...\n"},
        {"net_socksPassword", "\"net_socksPassword\" ...\nlatched: ...\n"},
        {"tPassword hush", "WARNING: cvar 'tPassword' must be numeric ...\n"},
        {"cvarlist sh*", "        ? shown \"plain\"\n"},
        {"shown", "\"shown\" is:\"plain^7\" default:\"plain^7\"\n"},
    };
    // The last two rows are the counterpart: a plain variable is still shown in full, so the
    // search is not passing merely because nothing gets printed.
    for (const auto& [command, shown] : SHOWN) {
        const std::string output = RunConsole(command);
        EXPECT_THAT(output, AllOf(HasSubstr(shown), Not(HasSubstr("hush")))) << command;
    }
    EXPECT_EQ(Cvar_StringByName("rconPassword"), "hush");
    EXPECT_THAT(MemoryFiles::contents["zxconsole.log"], AllOf(HasSubstr("rconPassword ..."), Not(HasSubstr("hush"))));
}

TEST_F(ConsoleTest, ASecretIsNeverSharedInServerOrUserInfo) {
    Cvar_Get("rconPassword", "", CVAR_TRANSIENT);
    Cvar_Get("fs_homepath", "/home", CVAR_WRITE_PROTECT | CVAR_RESTRICTED | CVAR_HIDDEN_FROM_MODULES);
    const std::pair<const char*, const char*> REFUSED[]{
        {"sets rconPassword hush", "rconPassword is secret, so it cannot be part of the server info.\n"},
        {"sets sv_privatePassword hush", "sv_privatePassword is secret, so it cannot be part of the server info.\n"},
        {"setu rconPassword hush", "rconPassword is secret, so it cannot be part of the user info.\n"},
        {"sets password hush", "password is secret, so it cannot be part of the server info.\n"},
        {"setu fs_homepath /hush", "fs_homepath is secret, so it cannot be part of the user info.\n"},
    };
    // The refusal has to come before the value is set. The checks below find the old values
    // unchanged and no new variables created.
    for (const auto& [command, refusal] : REFUSED) EXPECT_EQ(RunConsole(command), refusal);
    EXPECT_EQ(std::pair(Cvar_StringByName("rconPassword"), Cvar_StringByName("fs_homepath")),
              std::pair(std::string_view(), std::string_view("/home")));
    EXPECT_FALSE(Cvar_Find("sv_privatePassword") || Cvar_Find("password"));

    // A player sends their password to the server they join; plain "set" and the capital letters share nothing.
    EXPECT_EQ(RunConsole("setu password \"a b\"; SETS rconPassword hush; sets sv_hostname Arena"), "");
    EXPECT_EQ(Cvar_BuildInfoString(CVAR_USERINFO), "\\password\\a b");
    EXPECT_THAT(Cvar_BuildInfoString(CVAR_SERVERINFO),
                AllOf(testing::EndsWith("\\sv_hostname\\Arena"), Not(HasSubstr("assword"))));
    EXPECT_EQ(Cvar_StringByName("rconPassword"), "hush");
}

TEST_F(ConsoleTest, ASecretIsSetOnlyToWhatWasWritten) {
    Cvar_Get("rconPassword", "", CVAR_TRANSIENT);
    Cvar_Get("net_socksPassword", "", CVAR_LATCHED | CVAR_HIDDEN_FROM_MODULES);
    Cvar_Get("password", "", CVAR_USERINFO);
    const auto refusal = [](std::string_view name) {
        return std::string(name) +
               " not set: unless quoted, a value is parted into words at blanks and at characters beyond ASCII, so "
               "this one would not be set as written. Put the whole of it in double quotes: set " +
               std::string(name) + " \"...\"\n";
    };
    // The bytes beyond ASCII are blanks to the tokenizer, outside quotes: a word would be lost, or the value cut.
    const std::pair<const char*, const char*> REFUSED[]{
        {"set rconPassword p\xC3\xA4ssw\xC3\xB6rd1", "rconPassword"},
        {"set rconPassword caf\xC3\xA9", "rconPassword"},
        {"set rconPassword \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "rconPassword"},
        {"set rconPassword \xE9open", "rconPassword"},
        {"set rconPassword caf\xC3\xA9 // a note", "rconPassword"},
        {"seta sv_privatePassword p\xE4ssw\xF6rd1", "sv_privatePassword"},
        {"rconPassword caf\xC3\xA9", "rconPassword"},
        {"net_socksPassword \xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "net_socksPassword"},
        {"setu password caf\xC3\xA9", "password"},
        {"set rconPassword open  sesame", "rconPassword"},
        {"set rconPassword open\tsesame", "rconPassword"},
        {"set rconPassword \"open\"sesame", "rconPassword"},
    };
    for (const auto& [command, name] : REFUSED) {
        // A known value first, so that a partial setting would show.
        Cvar_ForceSet(name, "old");
        const std::string output = RunConsole(command);
        EXPECT_EQ(output, refusal(name)) << command;
        // The message must not repeat pieces of the secret, so the fragments that the tokenizer
        // would make are looked for as well.
        EXPECT_THAT(output, AllOf(Not(HasSubstr("caf")), Not(HasSubstr("rd1")), Not(HasSubstr("open")))) << command;
        EXPECT_EQ(Cvar_StringByName(name), "old") << command;
    }

    // Quoted, or in words that one blank parts, it is set as written; other variables keep the tokenizer's rule.
    const struct {
        const char* command;
        const char* name;
        const char* value;
    } SET[]{
        {"set rconPassword \"p\xC3\xA4ssw\xC3\xB6rd1\"", "rconPassword", "p\xC3\xA4ssw\xC3\xB6rd1"},
        {"rconPassword \"open  sesame\" // a note", "rconPassword", "open  sesame"},
        {"set rconPassword open sesame", "rconPassword", "open sesame"},
        {"set rconPassword \"\"", "rconPassword", ""},
        {"set t caf\xC3\xA9", "t", "caf"},
    };
    for (const auto& [command, name, value] : SET) {
        EXPECT_EQ(RunConsole(command), "") << command;
        EXPECT_EQ(Cvar_StringByName(name), value) << command;
    }
    // Without a value the command asks for the variable, so it prints it masked and does not empty
    // it.
    EXPECT_THAT(RunConsole("set rconPassword"), StartsWith("\"rconPassword\" ..."));

    // Saved and read back, it is what it was.
    RunConsole("seta sv_privatePassword \"p\xC3\xA4ssw\xC3\xB6rd 1\"");
    std::string saved;
    Cvar_WriteArchived([&](std::string_view line) { saved += line; });
    MemoryFiles::contents["saved.cfg"] = saved;
    // The value is changed first, so only the saved line can bring the old one back.
    EXPECT_EQ(RunConsole("sv_privatePassword other; execq saved"), "");
    EXPECT_EQ(Cvar_StringByName("sv_privatePassword"), "p\xC3\xA4ssw\xC3\xB6rd 1");
}

TEST_F(ConsoleTest, VstrRunsNoSecretAndNoSecretReachesAModulesInfoOrArithmetic) {
    commandHooks.forwardToServer = [](std::string_view line) { Com_Print("sent %s\n", line); };
    Cvar_Get("rconPassword", "", CVAR_TRANSIENT | CVAR_HIDDEN_FROM_MODULES);
    // Both secrets are numbers, so arithmetic could carry them into an open variable. The sum
    // stays 0 because neither is taken as an operand.
    RunConsole("rconPassword 424242; setu password 31337; set t 0; varfunc add t rconPassword; varfunc add t password");
    EXPECT_EQ(RunConsole("vstr rconPassword; vstr password; vstr RCONPASSWORD"),
              "rconPassword is secret, so it cannot be run.\npassword is secret, so it cannot be run.\n"
              "RCONPASSWORD is secret, so it cannot be run.\n");
    EXPECT_EQ(Cvar_StringByName("t"), "0");

    // The server joined asks for the password in the user info; the modules get it nowhere.
    EXPECT_EQ(Cvar_BuildInfoString(CVAR_USERINFO), "\\password\\31337");
    std::array<char, 64> info{};
    Cvar_CopyInfoString(CVAR_USERINFO, info);
    EXPECT_STREQ(info.data(), "");
    EXPECT_FALSE(Cvar_FindForModule("password", CVAR_HIDDEN_FROM_MODULES) ||
                 Cvar_FindForModule("rconpassword", CVAR_HIDDEN_FROM_MODULES));
    // With no flags to hide by, the same lookup finds the variable and its value.
    EXPECT_EQ(Cvar_FindForModule("rconPassword", 0)->integer, 424242);
}

TEST_F(ConsoleTest, WhatARestrictedSourceWroteKeepsItsRestrictionsWhenItRuns) {
    Cmd_AddCommand(
        "probe", [] { Com_Print("probed\n"); }, CommandUse::TrustedOnly);
    Cvar_Get("vm_cgame", "2", CVAR_RESTRICTED);
    Cvar_Get("rconPassword", "hush", CVAR_TRANSIENT | CVAR_HIDDEN_FROM_MODULES);
    // The file carries no mark of its own, so it runs with that of whoever executes it.
    MemoryFiles::contents["probe.cfg"] = "probe";
    const std::string refused = "^3Restricted source tried to run \"probe\"\n";

    // The buffer keeps the source of each added text. The trusted "probe" that follows is in the
    // same buffer and must still run, although everything before it is restricted.
    Cbuf_AddText("probe; set later probe; seta rconPassword open; set vm_cgame 0; varfunc add vm_cgame 1\n",
                 CommandSource::Restricted);
    Cbuf_AddText("exec probe.cfg; seta saved \"probe; echo\"; toggle vm_cgame\n", CommandSource::Restricted);
    EXPECT_EQ(RunConsole("probe\n"), refused +
                                         "^3Restricted source tried to set \"rconPassword\" ...\n"
                                         "^3Restricted source tried to set \"vm_cgame\" to \"0\"\n"
                                         "Cvar 'vm_cgame' is write-protected.\n"
                                         "execing probe.cfg\n" +
                                         refused + "^3Restricted source tried to set \"vm_cgame\" to \"1\"\nprobed\n");
    // Neither the value nor the archive flag that seta would add may get through.
    EXPECT_EQ(std::pair(Cvar_StringByName("rconPassword"), Cvar_FlagsByName("rconPassword") & CVAR_ARCHIVE),
              std::pair(std::string_view("hush"), 0u));
    EXPECT_EQ(Cvar_StringByName("vm_cgame"), "2");
    // The refusal shows none of a secret that the value would set.
    EXPECT_EQ(RunConsole("restricted set vm_cgame \"set rconPassword open\"; restricted reset vm_cgame"),
              "^3Restricted source tried to set \"vm_cgame\" to \"set rconPassword ...\"\n"
              "^3Restricted source tried to modify \"vm_cgame\"\n");

    // Nothing that it is told back says whether it guessed a value.
    for (const char* guess : {"hush", "wrong"}) {
        // A protected variable normally accepts being set to the value it has without a word. For
        // a secret that silence would tell a right guess from a wrong one, so the three lines must
        // be the same in both rounds.
        Cbuf_AddText(Formatted<128>("rconPassword %s; toggle rconPassword %s x; toggle rconPassword\n", guess, guess),
                     CommandSource::Restricted);
        EXPECT_EQ(RunConsole(""),
                  "^3Restricted source tried to set \"rconPassword\" ...\n"
                  "^3Restricted source tried to set \"rconPassword\" ...\n"
                  "^3Restricted source tried to set \"rconPassword\" ...\n");
    }

    // A variable that it set runs restricted, until someone else sets it; a restricted line stays restricted.
    EXPECT_EQ(RunConsole("vstr later; restricted probe; restricted set later2 probe; vstr later2"),
              refused + refused + refused);
    // The trusted source takes the variable over by setting it, but running it from a restricted
    // line is still restricted.
    EXPECT_EQ(RunConsole("set later probe; vstr later; restricted vstr later"), "probed\n" + refused);

    // The configuration keeps the restriction of what it saves.
    std::string saved;
    Cvar_WriteArchived([&](std::string_view line) {
        if (line.find("saved") != std::string_view::npos) saved += line;
    });
    EXPECT_EQ(saved, "restricted seta saved \"probe; echo\"\r\n");
    Cvar_Unset(Cvar_Find("saved"));
    // The variable is removed first, so its mark can only come from the saved line. The probe is
    // refused, and the echo after it is allowed and prints an empty line.
    EXPECT_EQ(RunConsole(saved + "vstr saved"), refused + "\n");
}

TEST_F(ConsoleTest, ATextKeepsTheMarkOfWhoeverWroteItADefaultOrAPendingValueToo) {
    Cmd_AddCommand(
        "probe", [] { Com_Print("probed\n"); }, CommandUse::TrustedOnly);
    const std::string refused = "^3Restricted source tried to run \"probe\"\n";
    Cvar_Get("action", "", CVAR_TRANSIENT);  // The engine's, with an empty default that the first module fills.
    Cvar_Get("own", "probe", CVAR_TRANSIENT);
    Cvar_Get("pending", "", CVAR_LATCHED);
    {
        // Registrations inside this scope count as made by a restricted source. The empty default
        // of "action" is filled and takes the module's mark, while "own" keeps the engine's
        // default and its mark.
        const CommandSourceScope module(CommandSource::Restricted);
        Cvar_ModuleRegister(nullptr, "action", "probe", 0, CVAR_HIDDEN_FROM_MODULES);
        Cvar_ModuleRegister(nullptr, "given", "probe", CVAR_ARCHIVE, CVAR_HIDDEN_FROM_MODULES);
        Cvar_ModuleRegister(nullptr, "own", "other", 0, CVAR_HIDDEN_FROM_MODULES);
    }
    Cbuf_AddText("set pending probe\n", CommandSource::Restricted);
    EXPECT_EQ(RunConsole(""), "pending will be changed upon restarting.\n");
    // Registering again applies the pending value, and the mark has to come along with it, or a
    // restart would turn the text into a trusted one.
    Cvar_Get("pending", "", CVAR_LATCHED);
    EXPECT_EQ(RunConsole("vstr pending"), refused);
    Cvar_Unset(Cvar_Find("pending"));

    // Whoever resets a variable, its default runs as whoever gave it; what the player types is the player's.
    EXPECT_EQ(RunConsole("set action x; reset action; vstr action; vstr own; reset given; vstr given"),
              refused + "probed\n" + refused);
    // After the restart both defaults are still the module's. Typing the very same text makes it
    // the player's, and then it runs.
    EXPECT_EQ(RunConsole("cvar_restart; vstr action; vstr given; set action probe; vstr action"),
              refused + refused + "probed\n");

    // The configuration keeps the mark for the next start, and a change of game folder returns the engine's
    // variables to the defaults, the module's among them.
    std::string saved;
    Cvar_WriteArchived([&](std::string_view line) { saved += line; });
    EXPECT_THAT(saved, HasSubstr("restricted seta given \"probe\"\r\n"));
    Cvar_ResetAll(true);
    EXPECT_FALSE(Cvar_Find("given"));
    EXPECT_EQ(RunConsole("vstr action"), refused);
}

TEST_F(ConsoleTest, RedirectCollectsOutputUntilFullOrClosed) {
    // Eight places hold seven characters and the terminator. "abc" and "defg" fill them exactly,
    // so the h forces the first part out, and closing delivers the rest.
    std::array<char, 8> buffer{};
    // The callback prints as well, so its own output must bypass the redirect that is being
    // emptied.
    Com_OpenPrintRedirect(buffer, [](std::string_view text) { Com_Print("[%s]", text); });
    for (const char* text : {"abc", "defg", "h"}) Com_Print("%s", text);
    Com_ClosePrintRedirect();
    Com_Print("plain");
    EXPECT_EQ(TakeOutput(), "[abcdefg][h]plain");
}

TEST_F(ConsoleTest, LogAppendsAndStaysClosed) {
    // The reference is to the stored file itself, so it shows what is written later.
    const std::string& log = MemoryFiles::contents["zxconsole.log"] = "before\n";
    RunConsole("logfile 3; echo ^1one");
    // Once closed this way the log stays closed: asking for a log again adds neither a new heading
    // nor the second echo. The color code of the first echo is kept in the file.
    Com_CloseLog();
    RunConsole("logfile 1; echo two");
    EXPECT_THAT(log, AllOf(StartsWith("before\nlogfile opened on "), testing::EndsWith("\n\n^1one\n")));
}

TEST_F(ConsoleTest, TheFifthErrorOfABurstIsFatal) {
    std::vector<errorKind_t> kinds;
    for (const errorKind_t kind : {ERR_DROP, ERR_DROP, ERR_DISCONNECTED_BY_SERVER, ERR_LOCAL_DISCONNECT, ERR_DROP}) {
        // The text is the number of errors before this one, so the five errors carry 0 to 4.
        kinds.push_back(Com_RecordError(kind, std::to_string(kinds.size())).kind);
        // No handler runs here to clear this flag, and if it stayed set the next error would look
        // like one raised during the handling of another.
        com_inErrorHandler = false;
    }
    EXPECT_THAT(kinds,
                testing::ElementsAre(ERR_DROP, ERR_DROP, ERR_DISCONNECTED_BY_SERVER, ERR_LOCAL_DISCONNECT, ERR_FATAL));
    // The text kept is that of the third error. The local disconnect and the fatal one after it do
    // not replace it.
    EXPECT_EQ(Cvar_StringByName("com_errorMessage"), "2");
}

}  // namespace
