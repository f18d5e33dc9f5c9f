// The search path: its order, its starts and restarts, pure servers, and listings.
#include <fstream>
#include <random>
#include <sstream>

#include "base/scope_guard.h"
#include "base/text.h"
#include "core/completion.h"
#include "core/file_services.h"
#include "filesystem/installation_test.h"
#include "filesystem/listing.h"
#include "filesystem/references.h"
#include "filesystem/search/search_path.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using namespace std::string_literals;

/// Every kind of source in every root and game, in the order in which they are searched.
const std::vector<std::string> SOURCES{
    "home/mod/z.pk3",     "home/mod/M.pk3dir", "home/mod/a.PK3",  "base/mod/a.pk3",
    "steam/mod/a.pk3dir", "home/main/_.pk3",   "home/main/b.pk3", "base/main/B.pk3",
    "base/main/a.pk3",    "steam/main/z.pk3",  "home/mod",        "base/mod",
    "steam/mod",          "home/main",         "base/main",       "steam/main",
};

/// Source N holds "own/N.txt" and "own/N.shader", and "K.dat" for every K up to N, each with its own name inside.
class SearchOrder : public InstallationTest {
protected:
    // "K.dat" is in source K and in every later one, but in none before it. A correct search
    // therefore finds source K first, and any wrong order shows as a different number.
    SearchOrder() {
        for (std::size_t n = 0; n < SOURCES.size(); ++n) {
            std::vector<ArchiveEntry> files{{"own/" + std::to_string(n) + ".txt", SOURCES[n]},
                                            {"own/" + std::to_string(n) + ".shader", SOURCES[n]}};
            for (std::size_t k = 0; k <= n; ++k) files.push_back({std::to_string(k) + ".dat", SOURCES[n]});
            // Picks "pk3" and "PK3" alike. A "pk3dir" does not end in 3 and is written as a
            // folder, like the plain directories.
            if (SOURCES[n].ends_with('3')) {
                installArchive(SOURCES[n], files);
            } else {
                for (const ArchiveEntry& file : files) disk.write(SOURCES[n] + '/' + file.name, file.contents);
            }
        }
        Cvar_ForceSet("fs_game", "mod");
        coldStart();
    }

    /// The source of each of "0.dat" and on.
    static std::vector<int> winners() {
        std::vector<int> numbers;
        for (std::size_t k = 0; k < SOURCES.size(); ++k) {
            // A file that is not found compares equal to no source, so it gives 16, the number of
            // sources.
            numbers.push_back(std::ranges::find(SOURCES, Contents(std::to_string(k) + ".dat")) - SOURCES.begin());
        }
        return numbers;
    }

    // The number at the start of a name such as "3.txt" is its source, so the result is the order
    // in which the sources were listed.
    static std::vector<int> listed(std::string_view extension, int flags = FSLIST_EVERYWHERE) {
        std::vector<int> numbers;
        for (const std::string& name : FS_ListFiltered("own", extension, "", flags)) numbers.push_back(ParseInt(name));
        return numbers;
    }

    /// Sources 8 and 3, against their usual order, and an archive that is not here.
    std::string pureList() const { return sumOf("base", "main/a.pk3") + " 12345 " + sumOf("base", "mod/a.pk3"); }

    const std::vector<int> everySource{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

// A "pk3dir" takes its place among the archives in the search, but the listing flags count it as a
// directory: sources 1 and 4 come with FSLIST_DIRS and not with FSLIST_PACKS.
TEST_F(SearchOrder, PutsArchivesThenTheModificationThenHomeThenLaterNamesFirst) {
    EXPECT_EQ(winners(), everySource);
    EXPECT_EQ(listed(".txt"), everySource);
    EXPECT_THAT(listed(".txt", FSLIST_PACKS), ElementsAre(0, 2, 3, 5, 6, 7, 8, 9));
    EXPECT_THAT(listed(".txt", FSLIST_DIRS), ElementsAre(1, 4, 10, 11, 12, 13, 14, 15));
    // Many sources hold the same "K.dat", yet each name is listed once, which makes 16.
    EXPECT_EQ(FS_ListFilesInDir("", ".dat").size(), SOURCES.size());
    EXPECT_EQ(FS_ActiveGameDir(), "mod");
}

TEST_F(SearchOrder, OnAPureServerHasOnlyItsArchivesInItsOrderAndPlainDirectories) {
    FS_StorePurePaks(pureList(), "a x a");
    // The list filters at once but does not reorder yet. Source 3 still comes before 8, so "0.dat"
    // to "3.dat" come from 3 and "4.dat" to "8.dat" from 8. Archive 9 is not on the list, so
    // "9.dat" falls to directory 10. The "pk3dir" folders 1 and 4 are skipped too.
    EXPECT_THAT(winners(), ElementsAre(3, 3, 3, 3, 8, 8, 8, 8, 8, 10, 10, 11, 12, 13, 14, 15));
    // The feed is still 0, so nothing restarts and the answer is false. Even so, this call puts
    // the archives in the server's order, which the first round of the loop relies on.
    EXPECT_FALSE(FS_RestartOnChange(0, false));
    // The first round sees the order made without a restart, the second the order after one. Each
    // round ends with a new feed, 1 and then 2, so that the call does restart.
    for (int restarts = 0; restarts < 2; ++restarts) {
        EXPECT_THAT(winners(), ElementsAre(8, 8, 8, 8, 8, 8, 8, 8, 8, 10, 10, 11, 12, 13, 14, 15));
        EXPECT_THAT(listed(".txt"), ElementsAre(8, 3, 10, 11, 12, 13, 14, 15));
        // On a pure server shaders are listed from archives alone, although text files still come
        // from plain directories. The extension matches in any case.
        EXPECT_THAT(listed(".SHADER"), ElementsAre(8, 3));
        // Ignoring the pure list brings back the other archives, behind the two listed ones, and
        // the plain directories. The "pk3dir" sources 1 and 4 stay out.
        EXPECT_THAT(listed(".shader", FSLIST_EVERYWHERE | FSLIST_IGNORE_PURE),
                    ElementsAre(8, 3, 0, 2, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15));
        EXPECT_TRUE(FS_RestartOnChange(1 + restarts, false));
    }
    // Source 3 holds "0.dat" to "3.dat" and two files in "own", which makes 6; source 0 holds 1 +
    // 2 = 3. Source 3 is last of the pure archives, and the first of the others follows it
    // directly.
    EXPECT_THAT(RunConsole("path\n"), HasSubstr("mod\\a.pk3 (6 files)\n    on the pure list\n" + disk.path("home") +
                                                "\\mod\\z.pk3 (3 files)\n^3    not on the pure list\n"));
    // The core reads its scripts past the pure list: source 0 is not on it, so an ordinary read of
    // the same file finds nothing.
    EXPECT_EQ(coreFiles.readScript("own/0.txt").value().text, SOURCES[0]);
    EXPECT_EQ(Contents("own/0.txt"), std::nullopt);

    TakeOutput();
    // Clearing a list that had reordered the archives starts the filesystem again, to get the
    // usual order back. The second clearing has nothing to undo and prints nothing.
    FS_StorePurePaks("", "");
    EXPECT_THAT(TakeOutput(), HasSubstr("----- FS_Startup -----\n"));
    FS_StorePurePaks("", "");
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(winners(), everySource);
}

TEST_F(SearchOrder, IsNotRebuiltAfterAPureListThatReorderedNothing) {
    // None of these sums belongs to an archive here, so nothing can be moved. The list still
    // filters: "0.dat" comes from "home/mod", the first plain directory.
    FS_StorePurePaks("1 2 3", "");
    EXPECT_FALSE(FS_RestartOnChange(0, false));
    EXPECT_EQ(Contents("0.dat"), "home/mod");
    FS_StorePurePaks("", "");
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(winners(), everySource);
}

TEST_F(SearchOrder, IsShownByWhich) {
    // A leading slash is dropped from the name. An archive is reported as "found in", a folder,
    // "pk3dir" included, as "found at". "../main/15.dat" would lead from "steam/mod" to a file
    // that exists, but a path that climbs up is treated as not found.
    EXPECT_EQ(RunConsole("which /own/3.txt; which own/1.txt; which nothing; which ../main/15.dat; which\n"),
              "File \"own/3.txt\" found in \"" + disk.path("base") + "\\mod\\a.pk3\"\n" +
                  "File \"own/1.txt\" found at \"" + disk.path("home") + "\\mod\\M.pk3dir\"\n" +
                  "File not found: \"nothing\"\nFile not found: \"../main/15.dat\"\nUsage: which <file>\n");
}

using Startup = InstallationTest;

TEST_F(Startup, AddsEachDirectoryOnce) {
    Cvar_Get("fs_game", "pelvar", 0);
    // Names the base game in another case. That is no modification, so the variable is emptied and
    // "main" is not added a second time.
    Cvar_ForceSet("fs_game", "MAIN");
    Cvar_Unset(Cvar_Find("fs_homepath"));
    Cvar_Unset(Cvar_Find("fs_steampath"));
    FS_Bootstrap();
    EXPECT_EQ(Cvar_StringByName("fs_game"), "");
    // With no home path set, the base path takes its place.
    EXPECT_EQ(FS_HomeOrBasePath(), disk.path("base"));
    EXPECT_EQ(RunConsole("path\n"), "Current search path:\n" + disk.path("base") + "\\main\n\n");
}

TEST_F(Startup, SearchesAFolderOnceHoweverTheRootsSpellIt) {
    installArchive("base/main/a.pk3", {{"a.txt", "a"}, {"b.txt", "b"}});
    installArchive("base/mod/mine.pk3", {{"maps/mine.bsp", "m"}});
    Cvar_ForceSet("fs_game", "mod");
    const std::string base = disk.path("base");
    const auto started = [](std::string_view home, std::string_view steam) {
        Cvar_ForceSet("fs_homepath", home);
        Cvar_ForceSet("fs_steampath", steam);
        const std::string output = coldStart();
        // Keeps the startup's output from its closing rule on and adds the search path and the
        // referenced archives, so one comparison covers all three. If the rule were not printed,
        // substr would throw.
        return output.substr(output.find("----------------------\n")) + RunConsole("path\n") + FS_ReferencedNameList();
    };
    const std::string once = started(base, "");
    // Two files in "a.pk3" and one in "mine.pk3" make 3. A folder that was searched twice would
    // raise both numbers.
    ASSERT_THAT(once, testing::StartsWith("----------------------\n3 files in 2 pk3 files\nCurrent search path:\n"));
    ASSERT_THAT(once, testing::EndsWith("\n\nmod/mine"));

    // Exchanges the two kinds of slash in the whole path, so the home path must be compared
    // without regard to them.
    std::string otherSlashes = base;
    for (char& c : otherSlashes) c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    const std::string parent = disk.path();
    // Some of these pass through folders that do not exist. They must be resolved as text, since a
    // system that follows each step would fail at "missing" or "gone".
    for (const std::string& home : {base + "/", base + "\\", base + "/./", base + "/../base", parent + "//base//",
                                    otherSlashes, parent + "/missing/../base", parent + "/gone/deeper/../../base"}) {
        EXPECT_EQ(started(home, ""), once) << home;
    }
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const ScopeGuard restore([&] { std::filesystem::current_path(workingDirectory); });
    std::filesystem::current_path(parent);
    for (const char* home : {"base", "./base", "base/../base", ".\\base\\", "lost/../base", "lost/deeper/../../base"}) {
        EXPECT_EQ(started(home, ""), once) << home;
    }
    // The steam path comes first, so its spelling is the one that stays.
    std::string steamFirst = once;
    // The step is the length of the replacement, base plus the two characters "/.". A shorter step
    // could find the base path again inside the text just written and never end.
    for (std::size_t at = 0; (at = steamFirst.find(base, at)) != std::string::npos; at += base.size() + 2) {
        steamFirst.replace(at, base.size(), base + "/.");
    }
    EXPECT_EQ(started(base, base + "/."), steamFirst);
}

TEST_F(Startup, SearchesAHomeThatDiffersFromTheBaseInCaseAloneWhereTheSystemHeedsCase) {
    const std::string base = disk.path("base");
    const std::string home = disk.path("BASE");
    // "base" exists and "BASE" has not been made, so the second is found just where the system
    // ignores case. This has to be asked before the write below, which may create it.
    const bool caseIsIgnored = std::filesystem::exists(home);
    Cvar_ForceSet("fs_game", "new");
    Cvar_ForceSet("fs_steampath", "");
    const auto searched = [](std::string_view homeSpelling) {
        Cvar_ForceSet("fs_homepath", homeSpelling);
        coldStart();
        return RunConsole("path\n");
    };
    // Nothing is there yet of the home, nor of the new game anywhere.
    const std::string once = "Current search path:\n" + base + "\\new\n" + base + "\\main\n\n";
    const std::string twice =
        "Current search path:\n" + home + "\\new\n" + base + "\\new\n" + home + "\\main\n" + base + "\\main\n\n";
    EXPECT_EQ(searched(home), caseIsIgnored ? once : twice);
    // Writes into the game folder of the home path and creates it. The same search is then
    // repeated, to show that the answer does not depend on whether the folder exists.
    FS_WriteFile("vxconfig.cfg", AsBytes("seta motto kept\n"));
    EXPECT_EQ(searched(home), caseIsIgnored ? once : twice);
    EXPECT_EQ(Contents("vxconfig.cfg"), "seta motto kept\n");
    EXPECT_EQ(disk.read(caseIsIgnored ? "base/new/vxconfig.cfg" : "BASE/new/vxconfig.cfg"), "seta motto kept\n");

    // A game folder that is not there yet is where it would be made.
    std::filesystem::remove_all(disk.path(caseIsIgnored ? "base/new" : "BASE"));
    EXPECT_EQ(searched(base + "/./"), once);
}

TEST_F(Startup, IsNeededForUseAndNeedsABaseGameWithDefaults) {
    // The fixture sets the roots but does not start the filesystem, so these calls come too early.
    // Even releasing an empty list is refused.
    const RaisedError tooEarly = FatalError("Filesystem call made without initialization");
    EXPECT_EQ(ErrorFrom([] { FS_ReadFile("x"); }), tooEarly);
    EXPECT_EQ(ErrorFrom([] {
                  FileList list;
                  FS_ReleaseFileList(list);
              }),
              tooEarly);
    Cvar_ForceSet("fs_basegame", "");
    EXPECT_EQ(ErrorFrom([] { FS_Bootstrap(); }), FatalError("* fs_basegame is not set *"));
    // No root has a folder "other", so there is no "default.cfg" to find.
    Cvar_ForceSet("fs_basegame", "other");
    EXPECT_EQ(ErrorFrom([] { FS_Bootstrap(); }), FatalError("Couldn't load default.cfg"));
}

TEST_F(Startup, FallsBackToTheLastGameThatHadDefaults) {
    // Leaves "good" as the one game with defaults. Otherwise "bad" would find those of the base
    // game and start.
    std::filesystem::remove(disk.path("base/main/default.cfg"));
    installArchive("base/good/a.pk3", {{"default.cfg", "good"}});
    disk.write("base/good/vxconfig.cfg", "echo settings restored");
    Cvar_ForceSet("fs_game", "good");
    coldStart();

    Cvar_ForceSet("fs_game", "bad");
    // No archive here has this sum. If the list outlived the failed start, "default.cfg" in the
    // archive of "good" could not be read below.
    FS_StorePurePaks("99", "");
    // The start raises an error, yet leaves the filesystem running with the earlier game.
    EXPECT_EQ(ErrorFrom([] { FS_Startup(5); }), DropError("Invalid game folder"));
    EXPECT_EQ(FS_ActiveGameDir(), "good");
    EXPECT_EQ(Contents("default.cfg"), "good");
    // Going back also queues that game's settings, which run with the next console commands. A
    // plain restart in the same game does not run them again.
    EXPECT_THAT(RunConsole(""), HasSubstr("settings restored"));
    EXPECT_THAT(RunConsole("fs_restart\n"), Not(HasSubstr("settings restored")));
}

TEST_F(Startup, HandsAChangedGameToTheEngineAndSavesTheSettingsFirst) {
    // Static, so that lambdas without captures can reach it; it is therefore emptied before use.
    static std::string calls;
    calls.clear();
    filesystemHooks.restartForGameDir = [](int32_t feed, bool) { calls += "restart " + std::to_string(feed); };
    coreFiles.saveConfigIfChanged = [] { calls += FS_IsReady() ? "save " : "too late "; };
    coldStart();
    // Neither the feed nor the game has changed since the start, so nothing happens.
    EXPECT_FALSE(FS_RestartOnChange(0, true));
    // A new feed alone is handled by the filesystem itself: it restarts, and neither hook is
    // called.
    EXPECT_TRUE(FS_RestartOnChange(1, true));
    Cvar_ForceSet("fs_game", "mod");
    // The feed is the same as before, so the changed game is the reason here. The settings are
    // saved while the filesystem is still ready, and then the engine is asked to restart.
    EXPECT_TRUE(FS_RestartOnChange(1, true));
    EXPECT_EQ(calls, "save restart 1");
}

TEST_F(Startup, WantsAllOfTheBaseGameUnlessAModificationRuns) {
    const auto startIn = [](std::string_view game) {
        Cvar_ForceSet("fs_game", game);
        return ErrorFrom([] { FS_Startup(0); });
    };
    Cvar_ForceSet("fs_basegame", "basevx");
    // Leaves out number 8. The suffix makes a string of the digits; a loop over the bare literal
    // would also visit its terminating zero.
    for (const char digit : "012345679"s) installArchive("base/basevx/pak"s + digit + ".pk3", {{"default.cfg", "x"}});
    EXPECT_EQ(startIn(""), FatalError("The base game's archives are incomplete"));
    // This game is held to the complete set just as if no game were set, unlike "mod" below, which
    // starts with a warning.
    EXPECT_EQ(startIn("Tolvardin"), FatalError("The base game's archives are incomplete"));
    TakeOutput();
    EXPECT_EQ(startIn("mod"), std::nullopt);
    EXPECT_THAT(TakeOutput(), testing::AllOf(HasSubstr("pak8.pk3 are missing"), Not(HasSubstr("pak0.pk3 is missing")),
                                             HasSubstr("in the basevx directory is present")));
    // Completes the set from another root and with a name in capitals, so the archives are counted
    // over all roots and without regard to case.
    installArchive("home/basevx/PAK8.pk3", {{"x", "x"}});
    EXPECT_EQ(startIn(""), std::nullopt);

    // The same folder rule does not apply to a base game of this name: a single archive is enough.
    installArchive("base/demovx/pak0.pk3", {{"default.cfg", "x"}});
    Cvar_ForceSet("fs_basegame", "demovx");
    EXPECT_EQ(startIn(""), std::nullopt);
}

TEST_F(Startup, FindsTheSampleGameCompleteAndReleasedWithAndWithoutItsModification) {
    Cvar_ForceSet("fs_basepath", SAMPLE_GAME);
    Cvar_ForceSet("fs_basegame", "basevx");
    for (const char* game : {"pelvar", ""}) {
        Cvar_ForceSet("fs_game", game);
        const std::string output = coldStart();
        EXPECT_THAT(output, Not(HasSubstr("missing")));
        // When the sample's archives change, the engine must be told their new checksums.
        std::string sums;
        // Gathers each archive's name and sum as the message for a failed check.
        for (const fsPak_t* pak : FS_SearchedPaks())
            sums += std::string(pak->baseName) + " " + std::to_string(pak->sum) + "\n";
        EXPECT_THAT(output, Not(HasSubstr("is not the released one"))) << sums;
        EXPECT_EQ(Contents("about/pak8.txt"), "Archive 8 of the sample game.\n");
    }
}

TEST_F(Startup, WarnsOfEachBaseArchiveThatIsNotTheReleasedOne) {
    Cvar_ForceSet("fs_basegame", "basevx");
    for (int number = 0; number <= 8; ++number) {
        const std::string name = "basevx/pak" + std::to_string(number) + ".pk3";
        std::ostringstream bytes;
        // Read as binary, since a changed byte would change the checksum and make each copy count
        // as altered.
        bytes << std::ifstream(SAMPLE_GAME "/" + name, std::ios::binary).rdbuf();
        install("base/" + name, bytes.str());
    }
    // Replaces two of the nine copies. The other seven stay as released and must cause no warning.
    installArchive("base/basevx/pak0.pk3", {{"about/pak0.txt", "Not archive 0 of the sample game.\n"}});
    installArchive("base/basevx/pak5.pk3", {{"default.cfg", "x"}});
    const std::string output = coldStart();
    EXPECT_THAT(output, HasSubstr("\nSearch paths:\n * " + disk.path("base") + "\\basevx\\pak8.pk3\n"));
    // The advice depends on the number: archive 0 comes from the game, archive 5 from an update.
    EXPECT_THAT(output, HasSubstr("WARNING: pak0.pk3 is not the released one. Copy it from your game again.\n"));
    EXPECT_THAT(output, HasSubstr("WARNING: pak5.pk3 is not the released one. Install the latest update again.\n"));
    for (const std::string_view unchanged : {"pak1.", "pak4.", "pak8."}) {
        EXPECT_THAT(output, Not(HasSubstr(std::string(unchanged) + "pk3 is not")));
    }
}

class References : public InstallationTest {
protected:
    // Later names are searched first, so "vm/cgame.zvm" is found in "c.pk3" and the older one in
    // "b.pk3" is hidden until "c.pk3" is out of the way. The archive in "mod" is never opened by
    // these tests.
    References() {
        installArchive("base/mod/extra.pk3", {{"unused.tga", "e"}});
        installArchive("base/main/c.pk3", {{"vm/cgame.zvm", "new"}});
        installArchive("base/main/b.pk3", {{"vm/cgame.zvm", "old"}, {"vm/ui.zvm", "ui"}});
        installArchive("base/main/a.pk3", {{"maps/yard.bsp", "map"},
                                           {"a.shader", "s"},
                                           {"b.CFG", "c"},
                                           {"levelshots/yard.jpg", "l"},
                                           {"vm/zxgame.zvm", "g"}});
        Cvar_ForceSet("fs_game", "mod");
        coldStart(FEED);
    }

    // The name must be in some archive, since value() throws when none is found.
    static int32_t pureSumWith(std::string_view name) { return FS_PakContainingFile(name).value().pureSum; }

    static constexpr int32_t FEED = 0x1234567;
};

TEST_F(References, AreMadeByOpeningWhatClientsNeed) {
    // Opening these marks no archive: shaders, configs, level pictures and this module are read
    // without leaving a reference. Asking for a length does not leave one either.
    for (const char* name : {"a.shader", "b.cfg", "levelshots/yard.jpg", "vm/zxgame.zvm"}) ASSERT_TRUE(Contents(name));
    EXPECT_EQ(FS_FileLength("maps/yard.bsp"), 3);
    // The modification's archive counts as referenced without any file of it having been opened.
    EXPECT_EQ(FS_ReferencedNameList(), "mod/extra");

    RunConsole("touchFile maps/yard.bsp\n");
    EXPECT_EQ(FS_ReferencedNameList(), "mod/extra main/a");
    // Each sum is followed by a space, the last one too. The list of all archives below ends
    // without one.
    EXPECT_EQ(FS_ReferencedChecksumList(), sumOf("base", "mod/extra.pk3") + ' ' + sumOf("base", "main/a.pk3") + ' ');
    EXPECT_EQ(FS_PakNameList(), "extra c b a");
    EXPECT_THAT(FS_PakChecksumList(),
                testing::EndsWith(sumOf("base", "main/b.pk3") + ' ' + sumOf("base", "main/a.pk3")));

    // The touch left a reference of neither of these kinds, so it remains. Clearing with 0 removes
    // every kind, and the modification's archive is still listed.
    FS_ClearPakRefFlags(PAKREF_UI | PAKREF_CGAME);
    EXPECT_EQ(FS_ReferencedNameList(), "mod/extra main/a");
    FS_ClearPakRefFlags(0);
    EXPECT_EQ(FS_ReferencedNameList(), "mod/extra");
}

TEST_F(References, MoveOnFromAnExcludedArchive) {
    FS_MarkPakReference("vm/cgame.zvm");
    EXPECT_EQ(FS_ReferencedNameList(), "mod/extra main/c");
    // Nothing is excluded yet, so there is nothing to change.
    EXPECT_FALSE(FS_ApplyReferenceExclusions());

    Cvar_ForceSet("fs_excludeReference", "main/a MAIN/C");
    EXPECT_TRUE(FS_ApplyReferenceExclusions());
    // Marking again goes to the next archive that has the file, as "c.pk3" has left the search.
    // "main/a" is excluded too but was not referenced, and it keeps its place. Names are compared
    // without regard to case.
    FS_MarkPakReference("vm/cgame.zvm");
    EXPECT_EQ(FS_ReferencedNameList(), "mod/extra main/b");
    EXPECT_EQ(FS_PakNameList(), "extra b a");
    EXPECT_EQ(FS_PakContainingFile("//vm/cgame.zvm").value().name, "main/b");
}

TEST_F(References, MakeTheClientsProof) {
    const auto item = [](int32_t sum) { return std::to_string(sum) + ' '; };
    // With no reference the closing number is the feed itself.
    EXPECT_EQ(FS_PureValidationList(100), "@ " + item(FEED));

    Contents("vm/ui.zvm");
    Contents("vm/cgame.zvm");
    const int32_t cgame = pureSumWith("vm/cgame.zvm");
    const int32_t ui = pureSumWith("vm/ui.zvm");
    // First come the sums for the two modules, client game before interface although they were
    // opened the other way round. After the "@" come the referenced archives, and last the feed
    // combined by exclusive or with each of their sums and their number, 2.
    const std::string proof = item(cgame) + item(ui) + "@ " + item(cgame) + item(ui) + item(FEED ^ cgame ^ ui ^ 2);
    EXPECT_EQ(FS_PureValidationList(proof.size()), proof);
    EXPECT_EQ(TakeOutput(), "");
    // A limit equal to the length is enough. With a smaller one the text is cut at the limit, even
    // within a number, and a message is printed.
    EXPECT_EQ(FS_PureValidationList(30), proof.substr(0, 30));
    EXPECT_THAT(TakeOutput(), HasSubstr("pure checksum list is too long"));

    EXPECT_TRUE(FS_KnownPureChecksum(ui));
    // Pure sums depend on the feed, so a sum made for the old one is no longer known.
    FS_Startup(FEED + 1);
    EXPECT_FALSE(FS_KnownPureChecksum(ui));
}

TEST_F(References, OfTooManyArchivesAcceptEveryPureChecksum) {
    if (std::filesystem::path::preferred_separator == '\\') {
        GTEST_SKIP() << "Wine takes a minute over twenty thousand archives, which the Linux run covers.";
    }
    const std::string archive = ZipArchive({{"x", "x"}});
    // A directory lists at most 20479 names, so they are spread over two roots.
    for (int i = 0; i < 20481 - 4; ++i)
        disk.write(std::array{"base", "home"}[i % 2] + "/main/many"s + std::to_string(i) + ".pk3", archive);
    // The new archives are not seen before the restart, so an unknown sum is still refused here.
    // Afterwards the same sum is accepted.
    EXPECT_FALSE(FS_KnownPureChecksum(12345));
    Cvar_ForceSet("developer", "1");
    FS_RestartCmd_f();
    EXPECT_THAT(TakeOutput(), HasSubstr("WARNING: pure checksums overflowed\n"));
    EXPECT_TRUE(FS_KnownPureChecksum(12345));
}

TEST_F(References, AreListedOnlyAsFarAsTheyFit) {
    for (int i = 0; i < 900; ++i) {
        disk.write("base/main/archive" + std::to_string(i) + ".pk3", ZipArchive({{"x", std::to_string(i)}}));
    }
    // Starts as true, so that the false found afterwards proves that the call wrote it. The new
    // archives are not counted before the restart.
    bool overflowed = true;
    FS_PakChecksumList(&overflowed);
    EXPECT_FALSE(overflowed);

    FS_RestartCmd_f();
    // The list stops at the last whole sum that fits in 8191 characters. A sum has at most 11 and
    // its space is one more, so at least 8191 - 12 + 1 = 8180 are used. For names such as
    // "archive899" it is 10 + 1, which gives 8181.
    EXPECT_THAT(FS_PakChecksumList(&overflowed).size(), testing::AllOf(testing::Gt(8179), testing::Le(8191)));
    EXPECT_TRUE(overflowed);
    EXPECT_THAT(FS_PakNameList().size(), testing::AllOf(testing::Gt(8180), testing::Le(8191)));
}

TEST_F(References, OfAServerTellWhatToDownload) {
    FixedString<200> list;
    EXPECT_FALSE(FS_MissingReferencedPaks(list, true));

    // Sums and names are paired by position, and the last sum has no name. The first two names are
    // archives of the original games and are not offered. The sum given for "other/name" is that
    // of an archive that is here, so it is not missing either. 43981 is abcd in hexadecimal.
    FS_StoreReferencedPaks("1 2 3 43981 4 5 " + sumOf("base", "main/a.pk3") + " 6",
                           "basevx/pak8 TOLVARDIN\\pak3 tolvardin/pak4 main/b ../up main/x@main/x.dll@y other/name");
    EXPECT_TRUE(FS_MissingReferencedPaks(list, true));
    // Each entry is the name on the server and then the name to save under. Nothing is in the way
    // of "pak4.pk3", so both are equal. A different "main/b.pk3" exists, so the new one gets its
    // checksum in the name.
    const std::string first = "@tolvardin/pak4.pk3@tolvardin/pak4.pk3";
    const std::string both = first + "@main/b.pk3@main/b.0000abcd.pk3";
    EXPECT_EQ(list.view(), both);
    EXPECT_EQ(TakeOutput(),
              "WARNING: Invalid download name ../up\nWARNING: Invalid download name main/x@main/x.dll@y\n");

    // An entry is added whole or not at all, and the list needs two bytes more than its text. The
    // first entry has 38 characters, so it appears from size 40 on; both have 69 and need 71. The
    // result is true just when something was written.
    for (std::size_t size = 1; size <= both.size() + 2; ++size) {
        const std::string expected = size > both.size() + 1 ? both : size > first.size() + 1 ? first : "";
        EXPECT_EQ(FS_MissingReferencedPaks(list.buffer().first(size), true), !expected.empty());
        EXPECT_EQ(list.view(), expected);
    }
    EXPECT_TRUE(FS_MissingReferencedPaks(list, false));
    EXPECT_EQ(list.view(), "tolvardin/pak4.pk3\nmain/b.pk3 (local file exists with wrong checksum)\n");

    // The match is by checksum and not by name: the server called this archive "other/name".
    EXPECT_TRUE(FS_PakMatchesReferenced(FS_MakeOSPath(disk.path("base"), "main/a.pk3")));
    EXPECT_FALSE(FS_PakMatchesReferenced(FS_MakeOSPath(disk.path("base"), "main/b.pk3")));
    EXPECT_EQ(sumOf("base", "main/default.cfg"), "-1");

    // 246 characters are the longest name that is accepted.
    EXPECT_EQ(ErrorFrom([] { FS_StoreReferencedPaks("1", std::string(246, 'n')); }), std::nullopt);
    EXPECT_EQ(ErrorFrom([] { FS_StoreReferencedPaks("1", std::string(247, 'n')); }),
              DropError("Referenced pak name is too long: " + std::string(247, 'n')));
}

class Listings : public InstallationTest {
protected:
    Listings() {
        installArchive("base/main/a.pk3", {{"maps/x.bsp"},
                                           {"maps/sub/y.bsp"},
                                           {"maps/sub/deeper/z.bsp"},
                                           {"mapsold/old.bsp"},
                                           {"maps/x.aas"},
                                           {"maps/a.b.bsq"},
                                           {"top.bsp"}});
        // Differs from an entry of the archive in case alone, so listings show the archive's
        // spelling and drop this one.
        disk.write("base/main/maps/X.BSP", "");
        disk.write("base/main/maps/loose.bsp", "");
        coldStart();
    }
};

TEST_F(Listings, SelectByDirectoryAndExtension) {
    // "maps" reaches one folder further down, so "sub/deeper/z.bsp" is missing; with a slash at
    // the end it reaches two. This goes for archives: loose files are listed from the named folder
    // itself, so "maps/loose.bsp" is absent from the root's listing. Directories match by whole
    // names, so "map" does not find "maps", and a file is no directory.
    const std::tuple<const char*, const char*, FileList> CASES[] = {
        {"maps", "bsp", {"x.bsp", "sub/y.bsp", "loose.bsp"}},
        {"maps/", ".BSP", {"x.bsp", "sub/y.bsp", "sub/deeper/z.bsp", "loose.bsp"}},
        {"MAPS/Sub", "", {"y.bsp", "deeper/z.bsp"}},
        {"maps", ".bs?", {"x.bsp", "sub/y.bsp", "a.b.bsq", "loose.bsp"}},
        {"maps", "a*", {"x.aas"}},
        {"", ".bsp", {"maps/x.bsp", "maps/sub/y.bsp", "mapsold/old.bsp", "top.bsp"}},
        {"map", "", {}},
        {"top.bsp", "", {}},
    };
    for (const auto& [directory, extension, expected] : CASES) {
        EXPECT_EQ(FS_ListFilesInDir(directory, extension), expected) << directory << ' ' << extension;
    }
}

TEST_F(Listings, ServeTheConsole) {
    EXPECT_EQ(RunConsole("dir maps aas\n"), "Directory of maps aas\n---------------\nx.aas\n");
    // Loose files are shown with a leading slash, entries of archives without.
    EXPECT_EQ(RunConsole("fdir *o*.bsp\n"),
              "---------------\n/maps/loose.bsp\nmapsold/old.bsp\ntop.bsp\n3 files listed\n");

    FileList offered;
    const auto offer = [&](std::string_view name) { offered.emplace_back(name); };
    completionHooks.forEachFileName("maps", "bsp", true, FSLIST_EVERYWHERE, offer);
    // The names come sorted and, as asked by the third argument, without their extension.
    EXPECT_THAT(offered, ElementsAre("loose", "sub/y", "x"));

    // The filter gets the whole path of an archive's entry but the bare name of a loose file. It
    // takes the place of the extension, which is why "x.aas" is listed although "bsp" was asked
    // for.
    FS_SetListFilter([](std::string_view name) { return name == "maps/x.aas" || name == "loose.bsp"; });
    EXPECT_THAT(FS_ListFilesInDir("maps", "bsp"), ElementsAre("x.aas", "loose.bsp"));
}

TEST_F(Listings, KeepTheFirstOfManyNamesThatDifferInCase) {
    std::vector<ArchiveEntry> entries;
    FileList expected;
    for (int i = 0; i < 3000; ++i) {
        entries.push_back({Formatted<32>("maps/n%i.bsp", i).c_str()});
        expected.push_back(Formatted<32>("n%i.bsp", i).c_str());
        // Adds 429 loose files that repeat names of the archive in capitals. None may appear, nor
        // move the entry it repeats.
        if (i % 7 == 0) disk.write(Formatted<64>("base/main/maps/N%i.BSP", i), "");
    }
    installArchive("base/main/b.pk3", entries);
    coldStart();
    // "b.pk3" is searched before "a.pk3", so the fixture's names follow the 3000.
    expected.insert(expected.end(), {"x.bsp", "sub/y.bsp", "loose.bsp"});
    EXPECT_EQ(FS_ListFilesInDir("maps", "bsp"), expected);
}

TEST_F(Listings, FillAModulesBufferWithWholeNames) {
    // A name needs its own zero, and the list two bytes beyond that: "x.bsp" takes 6 and fits from
    // 8 on, and "sub/y.bsp" adds 10, which makes 18. The count is that of the names that fit.
    for (const auto& [size, count] : {std::pair{0, 0}, {1, 0}, {7, 0}, {8, 1}, {17, 1}, {18, 2}, {99, 3}}) {
        std::vector<char> buffer(size, '#');
        EXPECT_EQ(FS_ListIntoBuffer("maps", "bsp", buffer), count) << size;
        // The suffix keeps the zeros inside the literals. Two names at most are compared, as the
        // prefix is enough.
        const std::string expected = std::array{"\0"s, "x.bsp\0"s, "x.bsp\0sub/y.bsp\0"s}[std::min(count, 2)];
        EXPECT_THAT(std::string(buffer.begin(), buffer.end()), testing::StartsWith(expected.substr(0, size)));
    }
}

TEST(LooseListingOrder, IsThatOfSwappingNeighbours) {
    // A name that begins another is neither before nor after it, so "ab" and "a" tie, "a" and "aa"
    // tie, and yet "ab" goes before "aa". This is no valid order for a standard sort, and the
    // result depends on the order at the start.
    const auto goesFirst = [](std::string_view a, std::string_view b) {
        const auto [inA, inB] = std::ranges::mismatch(a, b);
        return inA != a.end() && inB != b.end() && *inA > *inB;
    };
    // A fixed seed gives the same lists in each run.
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        FileList names(random() % 20);
        for (std::string& name : names) {
            // The third character is above 127, so it sorts below the letters where char is signed
            // and above them where it is not.
            for (int length = 1 + random() % 4; length > 0; --length) name += "ab\xE9"[random() % 3];
        }
        FileList expected = names;
        // As many passes as the square of the number of names, up to 361 for 19, which is more
        // than the swapping needs.
        for (std::size_t pass = 0; pass < names.size() * names.size(); ++pass) {
            for (std::size_t i = 1; i < expected.size(); ++i) {
                if (goesFirst(expected[i], expected[i - 1])) expected[i].swap(expected[i - 1]);
            }
        }
        Com_SortStringList(names, false);
        ASSERT_EQ(names, expected);
    }
}

TEST_F(Listings, NameEachModificationOnce) {
    disk.write("base/twice/description.txt", std::string(300, 'd'));
    installArchive("home/twice/a.pk3", {{"x"}});
    // No archive and no "pk3dir", so this folder is not named as a modification.
    disk.write("home/bare/notes.txt", "");
    disk.write("steam/unpacked/a.pk3dir/x", "");
    disk.write("steam/unpacked/description.txt", "");

    std::vector<char> buffer(400, '#');
    EXPECT_EQ(FS_ListIntoBuffer("$ModList", "", buffer), 2);
    // "twice" lies in two roots and is named once, with its description cut to 259 characters. The
    // empty description of "unpacked" is replaced by the folder's name.
    EXPECT_THAT(std::string(buffer.begin(), buffer.end()),
                testing::StartsWith("twice\0"s + std::string(259, 'd') + "\0unpacked\0unpacked\0#"s));
    // The entry takes 5 + 1 + 259 + 1 = 266 bytes. It is left out at 268 and fits at 269.
    EXPECT_EQ(FS_BuildModList(std::span(buffer).first(268)), 0);
    EXPECT_EQ(FS_BuildModList(std::span(buffer).first(269)), 1);
}

}  // namespace
