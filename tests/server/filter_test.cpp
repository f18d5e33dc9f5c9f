// The filter: its rules as text, their verdicts, its file and its commands.
#include <filesystem>

#include "core/zone.h"
#include "server/filter/check.h"
#include "server/filter/date.h"
#include "server/filter/syntax.h"
#include "server/fixtures/server_test.h"
#include "server/fixtures/test_client.h"

namespace {

using testing::StartsWith;

// value() throws on rules that do not parse, so a mistyped case cannot pass for an empty list,
// which is a null pointer.
FilterList Parsed(std::string_view text) { return Filter_ParseFile("rules", text).value(); }

TEST_F(CoreTest, FilterRulesGiveTheSameVerdictsAfterBeingWritten) {
    Cvar_ForceSet("banned", "Eve");
    Cvar_ForceSet("least", "5000");
    // The default reason is what a drop gives without a text or with an empty one. Unquoted
    // numbers compare as numbers, with 2.9 cut to 2; quoted ones compare as text, where 25000 is
    // less than 5000. fname matches the name without its colour codes: ^^7x becomes ^x, while ^x
    // becomes nothing. $banned stands for the cvar's value, but $$banned is plain text. Sections
    // still open are closed by the end of the file.
    const struct {
        const char *rules, *refused, *allowed, *reason = "Banned.";
    } cases[] = {
        {"ip * \"10.1.2.*\" drop \"Network\"", "\\ip\\10.1.2.77", "\\ip\\110.1.2.7", "Network"},
        {"TLD \"se\" {\n fname * \"*bot?\" drop\n}", "\\tld\\SE\\name\\a^1B^2\1ot7", "\\tld\\NO\\name\\bot7"},
        {"fname \"^x\" drop", "\\name\\^^7x", "\\name\\^x"},
        {"rate < 5000 drop", "\\rate\\3000", "\\rate\\25000"},
        {"rate < \"5000\" drop", "\\rate\\25000", "\\rate\\6"},
        {"a <= -2 drop", "\\a\\-2", "\\a\\-1"},
        {"a > 2 drop", "\\a\\3", "\\a\\2"},
        {"a >= 2.9 drop", "\\a\\2", "\\a\\1"},
        {"a != \"\" drop \"\"", "\\a\\x", "\\b\\x"},
        {"a == 7 b 8 drop", "\\a\\07\\b\\8", "\\a\\7"},
        {"name \"$banned\" drop", "\\name\\eve", "\\name\\$banned"},
        {"rate < $least drop", "\\rate\\4999", "\\rate\\5000"},
        {"name \"$$banned\" drop", "\\name\\$$banned", "\\name\\Eve"},
        {"a 1 date \"9999\" drop", "\\a\\1", "\\a\\2"},
        {"a 1 drop\ndate \"2000-01-01\" drop\ndate == \"9999\" drop", "\\a\\1", "\\a\\2"},
        {"a 1 { b 1 { drop \"first\" } c 1 { drop \"second\" } }", "\\a\\1\\c\\1", "\\b\\1\\c\\1", "second"},
        {"tld \"DE\" { fname * \"*bot*\" drop }", "\\tld\\de\\name\\MyBot", "\\tld\\DE\\name\\Ann"},
        {"a 1 { b 1 c 1 drop \"Why\" } d 1 drop", "\\a\\1\\b\\1\\c\\1", "\\a\\1\\b\\1\\d\\2", "Why"},
        {"a 1 {\n b 1 { c 1 drop }}", "\\a\\1\\b\\1\\c\\1", "\\a\\1\\b\\1"},
        {"// note\r\na 1 /* and */ b 1\r\n\r\n{\r\n  DROP\r\n}\r\nc 1 {\ndrop", "\\c\\1", "\\a\\1"},
    };
    for (const auto& [text, refused, allowed, reason] : cases) {
        const FilterList rules = Parsed(text);
        // Saved rules are read back later, so writing them out must not change a verdict.
        const FilterList reread = Parsed(Filter_ToText(rules.get()));
        for (const FilterNode* list : {rules.get(), reread.get()}) {
            EXPECT_EQ(Filter_Verdict(list, refused), reason) << text;
            EXPECT_EQ(Filter_Verdict(list, allowed), "") << text;
        }
    }
    // The written form is normalised: 007 becomes 7, conditions in a row become nested sections,
    // and an operator is left out where it is the default, which is == for a but < for date.
    EXPECT_EQ(
        Filter_ToText(Parsed("A == 007 date < \"x\" { drop \"r\" drop }\ndate == \"y\" fname != \"z\" drop").get()),
        "a 7 {\n\tdate \"x\" {\n\t\tdrop \"r\"\n\t\tdrop\n\t}\n}\n"
        "date == \"y\" {\n\tfname != \"z\" {\n\t\tdrop\n\t}\n}");
    EXPECT_EQ(Parsed("\n// nothing\n"), nullptr);
}

TEST_F(CoreTest, AFilterRuleWithAnErrorSpoilsAll) {
    std::string deep;
    // Each condition nests one level deeper, so the parser has to stop at its limit long before
    // the end of this text.
    for (int i = 0; i < 10'000; ++i) deep += "a 1 ";
    const std::pair<std::string, std::string> cases[] = {
        {"a 1 drop\n}", "2: unexpected key/action '}'"},
        {"a 1 {\n}", "2: unexpected key/action '}'"},
        {"a 1 {", "1: unexpected key/action ''"},
        {"a 1 drop }", "1: unexpected key/action '}'"},
        {"a 1 { b 1 drop } }", "1: unexpected key/action '}'"},
        {"a 1 { b 1 }", "1: expecting new section/action node"},
        {"\"a\" 1 drop", "1: unexpected key/action 'a'"},
        {"a 1 drop now", "1: unexpected 'now'"},
        {"a { drop }", "1: expecting value for key 'a' instead of '{'"},
        {"a * b drop", "1: expecting value for key 'a' instead of 'b'"},
        {"a 1\ndrop", "2: expecting new section/action node"},
        {"a 1 \"stray\" drop", "1: expecting new section/action node"},
        {"date 2000 drop", "1: expecting quoted string with 'date' key"},
        {"fname bot drop", "1: expecting quoted string with 'fname' key"},
        {deep, "1: rules nest too deeply"},
    };
    // Nodes built before an error was met have to be freed again, and here there are many of them.
    const int64_t zoneBytes = Z_BytesInUse(TAG_GENERAL);
    for (const auto& [text, error] : cases) {
        EXPECT_FALSE(Filter_ParseFile("rules", text));
        EXPECT_EQ(TakeOutput(), "ERROR: rules, line " + error + '\n');
    }
    // A command is a single line, so even a leading newline is an error. Failure is a null list
    // here.
    EXPECT_EQ(Filter_ParseCommand("\na 1 drop"), nullptr);
    EXPECT_EQ(TakeOutput(), "ERROR: command, line 1: unexpected newline\n");
    EXPECT_EQ(Z_BytesInUse(TAG_GENERAL), zoneBytes);
}

TEST_F(CoreTest, FilterDurationsFollowTheCalendar) {
    // A bare number counts minutes: 31 of them from 23:30 on 31 December end at 00:01 in the next
    // year. Two weeks from 20 February 2000 end on 5 March, as that February has 29 days, while
    // the one of 2100 has 28. What would pass the year 9999 stops at its last minute.
    const struct {
        int year, month, day;
        const char *duration, *end;
    } cases[] = {
        {2023, 12, 31, "31", "2024-01-01 00:01"},       {2024, 2, 28, "1H", "2024-02-29 00:30"},
        {2100, 2, 28, "1days", "2100-03-01 23:30"},     {2000, 2, 20, "2w", "2000-03-05 23:30"},
        {2023, 11, 15, "14m", "2025-01-15 23:30"},      {2024, 1, 30, "1m", "2024-02-29 23:30"},
        {2023, 4, 30, "1m", "2023-05-31 23:30"},        {2024, 2, 28, "1m", "2024-03-31 23:30"},
        {2024, 2, 29, "1m", "2024-03-29 23:30"},        {2024, 1, 1, "99999999999999w", "9999-12-31 23:59"},
        {2024, 1, 1, "999999999m", "9999-12-31 23:59"},
    };
    for (const auto& [year, month, day, duration, end] : cases) {
        // Months count from 0 and years from 1900, so December 2023 is month 11 of year 123.
        const CalendarTime start{
            .minute = 30, .hour = 23, .dayOfMonth = day, .month = month - 1, .yearsSince1900 = year - 1900};
        EXPECT_EQ(Filter_DateAfter(start, duration).value().view(), end) << duration;
    }
}

// Drives the filter through a running server. load() puts rules into game/filter.txt and restarts
// the map, which reads them; verdict() asks about a userinfo at ann's address; saved() shows what
// is on disk. A filtercmd can change the rules in force without changing the file, so tests check
// the two separately.
class FilterTest : public ServerTest {
protected:
    /// Without the carriage returns that Windows writes.
    std::string saved() const {
        // A missing file must not look like an empty one, which is what remains when all rules are
        // pruned.
        std::string text = server.files.read("filter.txt").value_or("no file");
        std::erase(text, '\r');
        return text;
    }

    void load(std::string_view rules) {
        server.files.write("filter.txt", rules);
        // A restart does not read an unchanged file again. Two writes in quick succession may get
        // the same time stamp, and the new rules would then be ignored.
        MakeStampUnique(server.files.root().path("game/filter.txt"));
        loading = server.run("map_restart 0");
    }

    std::string verdict(std::string_view userinfo) const { return std::string(SV_FilterCheck(userinfo, ann.address)); }

    TestClient ann{server, "198.51.100.1:27960"};
    std::string loading;
};

TEST_F(FilterTest, RulesStopAConnectAndARenameButNeverTheHost) {
    load("name \"Eve\" drop \"Not you\"");
    // The condition and its drop count as one node each.
    EXPECT_THAT(loading, HasSubstr("...2 filter nodes loaded from 'filter.txt'\n"));
    EXPECT_THAT(server.run("map_restart 0"), Not(HasSubstr("filter nodes")));
    EXPECT_EQ(ann.connect("\\name\\Eve"), "print\nNot you\n");
    EXPECT_EQ(TestClient(server, "localhost").connect("\\name\\Eve"), "connectResponse");

    server.pass(TestServer::FRAME_MSEC);
    svClient_t& slot = ann.join();
    // Discards the calls made by joining, so that the check below sees just those of the rename.
    game.takeCalls();
    ann.command("userinfo \\name\\eve");
    EXPECT_EQ(server.takeCommands(slot).back(), "disconnect \"Not you\"");
    EXPECT_THAT(game.takeCalls(), ElementsAre(GameCall{GAMEVM_DROP_CLIENT, 1}));

    // An empty sv_filter switches off the rules already loaded as well as the command.
    EXPECT_EQ(server.run("sv_filter \"\"; filtercmd a 1 drop"), "Filter system is not enabled.\n");
    EXPECT_EQ(verdict("\\name\\Eve"), "");
}

TEST_F(FilterTest, ADropMayCloseTheSectionOnItsLine) {
    load("tld \"DE\" { fname * \"*bot*\" drop }");
    EXPECT_THAT(loading, HasSubstr("...3 filter nodes loaded from 'filter.txt'\n"));
    EXPECT_EQ(verdict("\\tld\\DE\\name\\RoBot"), "Banned.");
    EXPECT_EQ(verdict("\\tld\\SE\\name\\RoBot"), "");

    // The new rule goes in front of the older ones and applies without a restart.
    EXPECT_THAT(server.run("filtercmd tld \"SE\" { fname * \"*bot*\" drop \"No bots\" }"), Not(HasSubstr("ERROR")));
    EXPECT_EQ(saved(),
              "tld \"SE\" {\n\tfname * \"*bot*\" {\n\t\tdrop \"No bots\"\n\t}\n}\n"
              "tld \"DE\" {\n\tfname * \"*bot*\" {\n\t\tdrop\n\t}\n}");
    EXPECT_EQ(verdict("\\tld\\SE\\name\\RoBot"), "No bots");
    EXPECT_EQ(verdict("\\tld\\SE\\name\\Ann"), "");

    // Nor may the end of the line close it, as the end of a file does.
    const std::optional<std::string> before = server.files.read("filter.txt");
    // A brace inside quotes is text, even if the closing quote is missing, so the section is still
    // open at the end of all three commands. Neither the file nor the rules in force may change
    // then.
    for (const char* quote : {"", " \"unterminated }\"", " \"unterminated }"}) {
        const std::string command = "filtercmd tld \"XA\" { fname * \"*bot*\" drop" + std::string(quote);
        EXPECT_EQ(server.run(command), "ERROR: command, line 1: unexpected key/action ''\n") << command;
        EXPECT_EQ(server.files.read("filter.txt"), before);
    }
    EXPECT_EQ(verdict("\\tld\\XA\\name\\RoBot"), "");
}

TEST_F(FilterTest, SavingTakesInOutsideChangesAndPrunesWhatHasExpired) {
    // The year 2000 has passed and 9999 has not. Without its expired date a 1 has nothing left in
    // it and goes too, while c 1 stays for its second date.
    load(
        "a 1 { date \"2000-01-01\" { b 1 drop\n } }\nc 1 { date \"2000\" drop\ndate \"9999\" drop\n}\ndate > \"9999\" "
        "drop");
    const std::string pruned = "c 1 {\n\tdate \"9999\" {\n\t\tdrop\n\t}\n}\ndate > \"9999\" {\n\tdrop\n}";
    server.run("map_restart 0");
    EXPECT_EQ(saved(), pruned);

    // Changed on disk with no restart in between: the command has to take this in before it saves,
    // or e 1 would be lost. The four nodes are two of the new rule and two of e 1; the expired d 1
    // does not count.
    server.files.write("filter.txt", "d 1 date \"2000\" drop\ne 1 drop");
    EXPECT_EQ(server.run("filtercmd name * \"a b*\" drop \"Two words\""),
              "...4 filter nodes loaded from 'filter.txt'\n");
    EXPECT_EQ(saved(), "name * \"a b*\" {\n\tdrop \"Two words\"\n}\ne 1 {\n\tdrop\n}");
    EXPECT_EQ(verdict("\\name\\a bc"), "Two words");

    load("date \"2000\" drop");
    EXPECT_THAT(server.run("map_restart 0"), HasSubstr("...0 filter nodes loaded"));
    EXPECT_EQ(saved(), "");
}

TEST_F(FilterTest, TheFileIsNeverLost) {
    using namespace std::string_literals;
    // The suffix keeps the zero bytes, at the first of which a plain literal would end. An octal
    // escape takes at most three digits, so \0001 is a zero byte and the digit 1.
    for (const std::string& broken : {"a 1 drop\nb 2 dorp"s, "\0a\0 \0001"s}) {
        load(broken);
        // The valid first line is not in force either, as one error spoils the whole file.
        EXPECT_EQ(verdict("\\a\\1"), "");
        EXPECT_THAT(server.run("filtercmd c 3 drop"), HasSubstr("is left as it is: the change is not saved"));
        EXPECT_EQ(saved(), broken);
        // The new rule works in memory although the file could not take it.
        EXPECT_EQ(verdict("\\c\\3"), "Banned.");
    }

    load("a 1 drop");
    // A directory in the place of the temporary file makes the writing fail before filter.txt is
    // touched.
    std::filesystem::create_directory(server.files.root().path("game/filter.txt.tmp"));
    EXPECT_THAT(server.run("filtercmd c 3 drop"), HasSubstr("could not be written"));
    EXPECT_EQ(saved(), "a 1 drop");
}

TEST_F(FilterTest, NoNameLeadsOutsideOrToCode) {
    // Both kinds of slash can lead to the parent directory. Windows ignores a dot at the end of a
    // name and takes what follows a colon as a stream of the file, so x.DLL. and x.dll:s would
    // both still reach x.dll.
    for (const std::string name : {"../out.txt", "a/..\\..\\out.txt", "x.dll", "x.DLL.", "x.dll:s", "x.pk3", "x.zvm"}) {
        Cvar_ForceSet("sv_filter", name);
        EXPECT_THAT(server.run("filtercmd a 1 drop"), HasSubstr("is not allowed as the filter file")) << name;
        EXPECT_FALSE(server.files.read(name));
    }
    server.run("sv_filter bans/list.txt; filtercmd a 1 drop");
    EXPECT_TRUE(server.files.read("bans/list.txt"));
}

TEST_F(FilterTest, TheFilterCommandBansAPlayerByItsOwnValues) {
    Cvar_ForceSet("sv_reconnectlimit", "0");
    // The rule that is made when the arguments yield no usable value.
    const std::string byAddress = "ip \"198.51.100.1\" {\n\tdrop\n}";
    // In the second case the name begins with a dollar, which a rule would read as a cvar, and the
    // key absent has no value, so the address is used. In the third, the keys nest in the order
    // they are given.
    const struct {
        std::string userinfo, arguments, rule, reason = "Banned.";
    } cases[] = {
        {"\\name\\Ann", "", byAddress},
        {"\\name\\$sv_hostname", "name absent", byAddress},
        {"\\name\\A n\\model\\m", "name model date 9000-01-01 reason \"Be nice\"",
         "name \"A n\" {\n\tmodel \"m\" {\n\t\tdate \"9000-01-01\" {\n\t\t\tdrop \"Be nice\"\n\t\t}\n\t}\n}",
         "Be nice"},
        {"\\name\\Ann", "date +999999m", "ip \"198.51.100.1\" {\n\tdate \"9999-12-31 23:59\" {\n\t\tdrop\n\t}\n}"},
    };
    for (const auto& [userinfo, arguments, rule, reason] : cases) {
        // Clears the rule of the previous case, which could otherwise refuse ann.
        load("");
        server.clock.advance(2000);
        svClient_t& slot = ann.join(CS_ACTIVE, userinfo);
        server.run("filter 0 " + arguments);
        EXPECT_EQ(saved(), rule);
        EXPECT_EQ(server.takeCommands(slot).back(), "disconnect \"" + reason + '"');
        // The rule made from the player's own values has to match them when the same player
        // returns.
        EXPECT_EQ(ann.connect(userinfo), "print\n" + reason + '\n');
    }
}

TEST_F(FilterTest, ABadCommandChangesNothing) {
    // The drop key gives that argument a value, so it is refused for its name alone: in a rule it
    // would be read as the action.
    const svClient_t& slot = ann.join(CS_ACTIVE, "\\name\\Ann\\drop\\x");
    const std::pair<const char*, const char*> cases[] = {
        {"filter", "Usage: filter <id> [key1]"},
        {"filter Bob", "Player Bob is not on the server\nUnknown client 'Bob'\n"},
        {"filter Ann reason", "^3missing reason value\n"},
        {"filter Ann date", "^3missing date value\n"},
        {"filter Ann date +05", "expecting integer value for duration\n"},
        {"filter Ann date +5y", "^3unsupported date suffix 'y'\n"},
        {"filter Ann drop", "^3Standalone \"drop\" nodes is not allowed!\n"},
        {"filtercmd", "Usage: filtercmd <filter format string>\n"},
        {"filtercmd a 1 { drop } drop", "^3Standalone"},
        {"filtercmd a 1", "ERROR: command, line 1: expecting new section/action node\n"},
    };
    for (const auto& [command, complaint] : cases) EXPECT_THAT(server.run(command), StartsWith(complaint));
    // Not even an empty file is created.
    EXPECT_EQ(saved(), "no file");
    EXPECT_EQ(slot.state, CS_ACTIVE);
}

}  // namespace
