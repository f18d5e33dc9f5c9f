// What a restricted source may do with scripts, and the trust that a script has by where it lies.
#include <filesystem>
#include <map>

#include "core/command.h"
#include "core/file_services.h"
#include "filesystem/installation_test.h"
#include "filesystem/module_files.h"
#include "filesystem/names.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using namespace std::string_literals;

// A name is judged by what is left after the text from the first colon on and the trailing dots
// and spaces are gone: "x.cfg . :y.txt" becomes "x.cfg" and is a script, while "a:b.cfg" becomes
// "a" and is not. The ending must belong to the last part of the path, so a folder named "dir.cfg"
// does not count.
TEST(ScriptNames, EndInCfgAsTheSystemTrimsThem) {
    for (const char* name : {"autoexec.cfg", "sub\\Default.CFG", "deep/er/x.Cfg", ".cfg", "x.cfg.", "x.cfg . .",
                             "x.cfg:stream", "x.cfg:$DATA", "x.cfg . :y.txt", "AUTOEX~1.CFG"}) {
        EXPECT_TRUE(FS_IsScriptName(name)) << name;
    }
    for (const char* name :
         {"x.cfgx", "cfg", "x.txt", "x_cfg", "dir.cfg/y.txt", "dir.cfg\\y", "a:b.cfg", "x.cfg/", ""}) {
        EXPECT_FALSE(FS_IsScriptName(name)) << name;
    }
}

/// The player's scripts where a game keeps them, a game's own in archives of the base path, and one of an archive
/// that was downloaded into the home path.
class GuestFiles : public InstallationTest {
protected:
    // Everything is written before the cold start, so that the start finds both archives. The
    // loose files need no such order.
    GuestFiles() {
        disk.write("home/main/autoexec.cfg", "set rconPassword own\n");
        disk.write("home/main/vxconfig.cfg", "seta secret own\n");
        disk.write("home/main/written.cfg", "bind F2 \"rcon status\"\n");
        disk.write("home/main/notes.txt", "notes");
        installArchive("base/main/game.pk3", {{"game.cfg", "set fromGame \"echo game\""}, {"sub/x.cfg", "x"}});
        installArchive("home/main/download.pk3", {{"guest.cfg", "set fromGuest \"echo guest\""}});
        coldStart();
    }

    /// Every file below the roots, with its contents.
    std::map<std::string, std::optional<std::string>> files() const {
        std::map<std::string, std::optional<std::string>> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(disk.path())) {
            const std::string path = entry.path().lexically_relative(disk.path()).generic_string();
            // The archive cache is left out, so a change to it does not count as a change to the
            // player's files.
            if (entry.is_regular_file() && !path.ends_with("pk3cache.dat")) found[path] = disk.read(path);
        }
        return found;
    }

    // The variable must exist by now, since the result of the lookup is dereferenced.
    static CommandSource SourceOfValue(std::string_view variable) { return Cvar_RunSource(*Cvar_Find(variable)); }
};

TEST_F(GuestFiles, ARestrictedSourceWritesNoScriptInAnyFolderByAnyName) {
    // Taken before the scope begins and compared at its end, so a file that a refused call
    // created, emptied or extended would show.
    const auto before = files();
    {
        // Holds until the closing brace. What follows the block runs with the usual source again.
        const CommandSourceScope guest(CommandSource::Restricted);
        for (const std::string name : {"autoexec.cfg", "default.cfg", "vxconfig.cfg", "written.cfg", "sub/new.cfg",
                                       "AUTOEXEC.CFG", "autoexec.cfg:$DATA", "autoexec.cfg ."}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(FSH_FOpenFile(name, FSOM_WRITE));
            EXPECT_FALSE(FSH_FOpenFile(name, FSOM_APPEND_FLUSH));
            EXPECT_FALSE(FS_WriteFile(name, AsBytes("rcon status")));
            EXPECT_EQ(FS_SV_FOpenFileWrite("main/" + name), 0);
            EXPECT_EQ(FS_PipeOpenWrite({{"sort"}, "none", disk.path("home/main/log")}, name), 0);
            EXPECT_FALSE(FS_GameFileWritable(name));
            EXPECT_FALSE(FS_CheckGameFileWritable("Writer", name));
        }
        // The refused check does not report under the name its caller gave.
        EXPECT_EQ(TakeOutput().find("Writer:"), std::string::npos);
        EXPECT_EQ(files(), before);

        // Appending to a file that is no script stays allowed. The handle is closed at the end of
        // the block, before the contents are compared.
        const ScopedFile other(FSH_FOpenFile("notes.txt", FSOM_APPEND_FLUSH));
        FS_Write(AsBytes(" and more"), other.handle());
    }
    EXPECT_EQ(disk.read("home/main/notes.txt"), "notes and more");

    // The same name was refused inside the block, so it is the source that decides and not the
    // name alone.
    ASSERT_TRUE(FS_CheckGameFileWritable("Writer", "sub/new.cfg"));
    EXPECT_TRUE(FS_WriteFile("sub/new.cfg", AsBytes("echo mine")));
    EXPECT_EQ(disk.read("home/main/sub/new.cfg"), "echo mine");
}

TEST_F(GuestFiles, ARestrictedSourceIsToldWhatItMayNotWrite) {
    const CommandSourceScope guest(CommandSource::Restricted);
    FS_WriteFile("autoexec.cfg", AsBytes("rcon status"));
    EXPECT_FALSE(FS_CheckGameFileWritable("Writer", "sub/Mine.CFG"));
    // The first two lines come from the write, which reports the refusal and then the failed open.
    // The check adds just the refusal, with the name as the caller spelled it.
    EXPECT_EQ(TakeOutput(),
              "^3Restricted source tried to write \"autoexec.cfg\"\nFailed to open autoexec.cfg\n"
              "^3Restricted source tried to write \"sub/Mine.CFG\"\n");
}

TEST_F(GuestFiles, ARestrictedSourceReadsNoScriptOutsideAnArchive) {
    {
        const CommandSourceScope guest(CommandSource::Restricted);
        // "default.cfg" lies loose in the base path and is refused like the player's own scripts,
        // so what counts is being outside an archive, not the root. Neither case nor a leading
        // slash gets round this.
        for (const char* name :
             {"autoexec.cfg", "vxconfig.cfg", "written.cfg", "default.cfg", "AutoExec.CFG", "/vxconfig.cfg"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(FSH_FOpenFile(name, FSOM_READ));
            EXPECT_EQ(FS_OwnerOpen(name, nullptr, FSOM_READ, FSOWNER_CGAME), -1);
            // Starts as -1, so that the 0 found afterwards proves that the failed open wrote to
            // it.
            fsHandle_t handle = -1;
            EXPECT_EQ(FS_OwnerOpen(name, &handle, FSOM_READ, FSOWNER_UI), -1);
            EXPECT_EQ(handle, 0);
        }
        EXPECT_THAT(TakeOutput(), HasSubstr("^3Restricted source tried to read \"autoexec.cfg\"\n"));
        // No refused open left a handle behind.
        EXPECT_EQ(RunConsole("lsof\n"), "");

        // A game's scripts, and the player's other files.
        EXPECT_EQ(FS_OwnerOpen("game.cfg", nullptr, FSOM_READ, FSOWNER_UI), 24);
        // The downloaded "guest.cfg" may be read as well. Its place in the home path affects the
        // trust it runs with, not whether it can be read.
        for (const char* name : {"game.cfg", "sub/x.cfg", "guest.cfg", "notes.txt"}) {
            EXPECT_TRUE(ScopedFile(FSH_FOpenFile(name, FSOM_READ))) << name;
        }
        EXPECT_EQ(TakeOutput(), "");
    }
    const ScopedFile own(FSH_FOpenFile("autoexec.cfg", FSOM_READ));
    EXPECT_EQ(ReadText(own.handle(), 99), "set rconPassword own\n");
}

TEST_F(GuestFiles, OfArchivesInTheHomePathRunRestrictedAndOthersTrusted) {
    // Written after the start and still found by "exec", since loose files are looked up on disk.
    disk.write("home/main/own.cfg", "set fromOwn \"echo own\"\n");
    RunConsole("exec game.cfg\nexec guest.cfg\nexec own.cfg\n");
    EXPECT_EQ(SourceOfValue("fromGame"), CommandSource::Trusted);
    EXPECT_EQ(SourceOfValue("fromGuest"), CommandSource::Restricted);
    EXPECT_EQ(SourceOfValue("fromOwn"), CommandSource::Trusted);
    EXPECT_EQ(coreFiles.readScript("guest.cfg"),
              (CoreScript{"set fromGuest \"echo guest\"", CommandSource::Restricted}));
}

TEST_F(GuestFiles, OfArchivesInAHomeThatIsTheBaseRunRestricted) {
    Cvar_ForceSet("fs_homepath", disk.path("base"));
    // The start makes the new home path count. Now "base/main/game.pk3" lies in the home path too,
    // and that is enough to make its script restricted, while the loose "default.cfg" beside it
    // stays trusted.
    coldStart();
    RunConsole("exec game.cfg\n");
    EXPECT_EQ(SourceOfValue("fromGame"), CommandSource::Restricted);
    EXPECT_EQ(coreFiles.readScript("default.cfg"), (CoreScript{"// The defaults.\n", CommandSource::Trusted}));
}

}  // namespace
