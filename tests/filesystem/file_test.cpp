// Handles, changes to the home path, and the names that must never reach the disk.
#include <functional>
#include <map>

#include "base/scope_guard.h"
#include "core/history.h"
#include "core/hunk.h"
#include "core/journal.h"
#include "filesystem/installation_test.h"
#include "filesystem/listing.h"
#include "filesystem/manage.h"
#include "filesystem/module_files.h"
#include "filesystem/names.h"
#include "filesystem/references.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using namespace std::string_literals;

// Every test here starts from one archive of two ten-byte entries, so an expected length of 10, or
// text such as "abcd", comes from this constructor. In "one" each digit equals its own offset, so
// the bytes that are read show the position they came from.
class Files : public InstallationTest {
protected:
    Files() {
        installArchive("base/main/a.pk3", {{"one", "0123456789", true}, {"two", "abcdefghij"}});
        coldStart();
    }
};

// Home files are written, appended to and read back. The text "first and 2" is 11 bytes long, and
// the seeks below are worked out from that.
TEST_F(Files, AreWrittenToTheHomePathAndReadBack) {
    FS_WriteFile("new/deep/x.txt", AsBytes("first"));
    {
        // The disk is read while this handle is still open, so the appended text has to arrive
        // without waiting for a close.
        const ScopedFile file(FSH_FOpenFile("new/deep/x.txt", FSOM_APPEND_FLUSH));
        FS_WriteFormatted(file.handle(), " %s %d", "and", 2);
        EXPECT_EQ(disk.read("home/main/new/deep/x.txt"), "first and 2");
    }
    const ScopedFile file(FS_Home_FOpenFileRead("new/deep/x.txt"));
    // Five back from the end of 11 bytes is offset 6. Asking for the size must not move the
    // position, so one step further gives 7, and "nd 2" is all that remains although 99 bytes are
    // asked for.
    EXPECT_EQ(FS_Seek(file.handle(), -5, FSSEEK_END), 0);
    EXPECT_EQ(FS_HandleFileSize(file.handle()), 11);
    EXPECT_EQ(FS_Seek(file.handle(), 1, FSSEEK_CURRENT), 0);
    EXPECT_EQ(FS_TellHandle(file.handle()), 7);
    EXPECT_EQ(ReadText(file.handle(), 99), "nd 2");
    EXPECT_EQ(FS_Seek(file.handle(), -1, FSSEEK_START), -1);

    EXPECT_TRUE(FS_HomeGameFileExists("new/deep/x.txt"));
    // This check looks in the home directory alone. The game has a default.cfg, but not there.
    EXPECT_FALSE(FS_HomeGameFileExists("default.cfg"));
    EXPECT_EQ(FS_FileLength("new/deep"), -1);
    // A handle opened for reading takes no bytes, and a folder cannot be opened as a file. Both
    // are reported as output rather than raised as errors, and the messages are expected in the
    // order of the calls.
    EXPECT_EQ(FS_Write(AsBytes("x"), file.handle()), 0);
    FS_WriteFile("new/deep", AsBytes("x"));
    EXPECT_EQ(TakeOutput(), "FS_Write: 0 bytes written\nFailed to open new/deep\n");
}

TEST_F(Files, BelowARootComeFromHomeThenBaseThenSteam) {
    // The roots are filled from the lowest priority to the highest, so each pass adds a file that
    // has to hide the one before it. Each file contains the name of its root, which tells which
    // one was opened.
    for (const char* root : {"steam", "base", "home"}) {
        disk.write(root + "/db.dat"s, root);
        const ScopedFile file(FS_SV_FOpenFileRead("db.dat"));
        EXPECT_EQ(ReadText(file.handle(), 9), root);
        // Opening falls back to the steam root, but this query does not count it, so it is false
        // on the first pass. The s suffix makes this a comparison of text instead of pointers.
        EXPECT_EQ(FS_SV_HasFile("db.dat"), root != "steam"s);
    }
}

TEST_F(Files, BelowTheBaseAreFoundFromAHomeThatDiffersInCaseAlone) {
    disk.write("base/db.dat", "base");
    // Where case matters, "BASE" is another folder that does not exist, so the base path must
    // still be searched and not be skipped as a repeat of the home path.
    Cvar_ForceSet("fs_homepath", disk.path("BASE"));
    const ScopedFile file(FS_SV_FOpenFileRead("db.dat"));
    EXPECT_EQ(ReadText(file.handle(), 9), "base");
}

TEST_F(Files, ShowTheirSystemPathsForDebugging) {
    Cvar_ForceSet("fs_debug", "1");
    const std::string home = disk.path("home") + '\\';
    const std::string base = disk.path("base") + '\\';
    const PipeCommand command{{"none"}, "", disk.path("home/main/log")};
    // The order matters, because later entries use files left by earlier ones: "a/b" is written,
    // appended to and renamed to "c", which is then read, and "main/d" is opened before it becomes
    // "main/e". A read of "none" finds nothing and so lists all three roots in search order.
    const std::pair<std::function<void()>, std::string> CASES[] = {
        {[] { FS_WriteFile("a/b", {}); }, "FS_FOpenFileWrite: " + home + "main\\a\\b\n"},
        {[] { FS_CloseHandle(FS_FOpenFileAppend("a/b")); }, "FS_FOpenFileAppend: " + home + "main\\a\\b\n"},
        {[] { FS_Rename("a/b", "c"); }, "FS_Rename: " + home + "main\\a\\b --> " + home + "main\\c\n"},
        {[] { Contents("c"); }, "FS_FOpenFileRead: c (found in '" + disk.path("home") + "/main')\n"},
        {[] { Contents("ONE"); }, "FS_FOpenFileRead: one (found in '" + base + "main\\a.pk3')\n"},
        {[] { FS_CloseHandle(FS_Home_FOpenFileRead("c").handle); }, "FS_Home_FOpenFileRead: " + home + "main\\c\n"},
        {[] { FS_CloseHandle(FS_SV_FOpenFileWrite("main/d")); }, "FS_SV_FOpenFileWrite: " + home + "main\\d\n"},
        {[] { FS_SV_Rename("main/d", "main/e"); }, "FS_SV_Rename: " + home + "main\\d --> " + home + "main\\e\n"},
        {[] { FS_SV_FOpenFileRead("none"); },
         "FS_SV_FOpenFileRead (fs_homepath): " + home + "none\nFS_SV_FOpenFileRead (fs_basepath): " + base +
             "none\nFS_SV_FOpenFileRead (fs_steampath): " + disk.path("steam") + "\\none\n"},
        {[&] { FS_PipeClose(FS_PipeOpenWrite(command, "f")); }, "FS_PipeOpenWrite: " + home + "main\\f\n"},
    };
    for (const auto& [action, expected] : CASES) {
        action();
        // Taking the output also empties it, so each action is compared with its own messages
        // alone.
        EXPECT_EQ(TakeOutput(), expected);
    }
}

TEST_F(Files, TellWhichArchiveTheyCameFrom) {
    installArchive("base/main/b.pk3", {{"three", "3"}});
    FS_RestartCmd_f();
    // The index changes at every step, 1 for b.pk3, 0 for a.pk3 and -1 for a file outside the
    // archives, so a value left over from the open before would be noticed.
    for (const auto& [name, index] : {std::pair{"three", 1}, {"one", 0}, {"default.cfg", -1}}) {
        Contents(name);
        EXPECT_EQ(fsLastPakIndex, index) << name;
    }
}

// The second argument of the open call decides whether a handle gets a reader of its own (true) or
// uses the shared one (false). A later open on the shared reader takes it away from the handle
// that had it.
TEST_F(Files, ThatShareAReaderNeverGetEachOthersBytes) {
    const ScopedFile own(FS_FOpenFileRead("one", true));
    // Kept as a plain handle because it is closed in the middle of the test, to show that this
    // leaves the newer user of the shared reader alone.
    const fsHandle_t displaced = FS_FOpenFileRead("one", false).handle;
    const ScopedFile latest(FS_FOpenFileRead("two", false));
    const ScopedFile anotherOwn(FS_FOpenFileRead("one", true));

    // After "two" has taken over the reader, the older handle must give nothing. Reading on would
    // return bytes of "two" as if they were from "one".
    EXPECT_EQ(ReadText(displaced, 4), "");
    FS_CloseHandle(displaced);
    EXPECT_EQ(ReadText(latest.handle(), 4), "abcd");
    EXPECT_EQ(ReadText(own.handle(), 4), "0123");
}

TEST_F(Files, RaiseErrorsWhenHandlesAreMisusedOrRunOut) {
    const auto write = [](fsHandle_t handle) { return ErrorFrom([&] { FS_Write(AsBytes("x"), handle); }); };
    // This takes handle 1 and keeps it to the end. So 2 is a valid number with nothing open, and
    // 64 lies just beyond the last one, 63.
    const fsHandle_t inArchive = FS_FOpenFileRead("one", true).handle;
    EXPECT_EQ(write(inArchive), DropError("FS_FileForHandle: can't get FILE on zip file"));
    EXPECT_EQ(write(2), DropError("FS_FileForHandle: NULL"));
    EXPECT_EQ(write(64), DropError("FS_FileForHandle: out of range"));
    EXPECT_EQ(ErrorFrom([&] { FS_Seek(inArchive, 0, fsSeekOrigin_t{3}); }), FatalError("Bad origin in FS_Seek"));
    EXPECT_EQ(ErrorFrom([] { FSH_FOpenFile("one", fsOpenMode_t{4}); }), FatalError("FSH_FOpenFile: bad mode 4"));
    EXPECT_EQ(ErrorFrom([] { FS_ReadFile(""); }), FatalError("FS_ReadFile with empty name"));

    FS_WriteFile("kept.txt", AsBytes("kept"));
    // Handles are given out from the lowest free number. With 1 still held, this loop takes 2 to
    // 63 and leaves none.
    for (fsHandle_t expected = 2; expected < 64; ++expected) ASSERT_EQ(FS_FOpenFileRead("two", true).handle, expected);
    const RaisedError noneFree = DropError("FS_HandleForFile: none free");
    EXPECT_EQ(ErrorFrom([] { FS_FOpenFileRead("one", true); }), noneFree);
    EXPECT_EQ(ErrorFrom([] { FS_FOpenFileRead("default.cfg", true); }), noneFree);
    // The open must fail before it empties the existing file. The last line of the test checks
    // that the contents are still there, once closing handle 20 has made room for reading them.
    EXPECT_EQ(ErrorFrom([] { FS_FOpenFileWrite("kept.txt"); }), noneFree);
    FS_CloseHandle(20);
    EXPECT_EQ(Contents("kept.txt"), "kept");
}

TEST_F(Files, ReadWholeAreTerminatedAndGiveTheirMemoryBack) {
    const int freeSpace = Hunk_FreeSpace();
    FileBuffer first = FS_ReadFile("one");
    FileBuffer second = FS_ReadFile("readme.txt");
    // The comparison reads up to a null character, so it holds only if the buffer is terminated
    // right after the ten bytes of the file.
    EXPECT_STREQ(first.text().data(), "0123456789");
    EXPECT_TRUE(second);
    EXPECT_EQ(FS_OutstandingLoads(), 2);
    // The older buffer is released first, so getting all the memory back must not depend on
    // releasing in reverse order.
    first.reset();
    second.reset();
    EXPECT_EQ(Hunk_FreeSpace(), freeSpace);
}

TEST_F(Files, OfConfigurationReplayFromTheJournal) {
    // The same calls run once while recording and once while replaying. The journal data holds no
    // file names, so replay depends on the calls coming in the same order.
    const auto session = [](journalMode_t mode) {
        Cvar_ForceSetInt("journal", mode);
        Com_OpenJournal();
        EXPECT_EQ(FS_ReadFileLength("a.cfg"), 8);
        EXPECT_EQ(Contents("missing.cfg"), std::nullopt);
        EXPECT_EQ(Contents("two"), "abcdefghij");
        EXPECT_EQ(Contents("a.cfg"), "recorded");
        EXPECT_EQ(FS_ReadFileLength("missing.cfg"), -1);
    };
    disk.write("home/main/a.cfg", "recorded");
    session(JOURNAL_RECORD);
    // Each of the four .cfg calls leaves one entry, a four-byte length with the lowest byte first
    // and then the data, if any: 8 for the length query, 0 for the missing file, 8 with
    // "recorded", and 0 again. The read of "two" leaves no entry, as it is not a .cfg file.
    EXPECT_EQ(disk.read("home/main/journaldata.dat"), "\10\0\0\0\0\0\0\0\10\0\0\0recorded\0\0\0\0"s);
    Com_CloseJournal();

    // Both files now differ from what was recorded, so the replay passes only if its answers come
    // from the journal and not from the disk.
    disk.write("home/main/a.cfg", "changed since");
    disk.write("home/main/missing.cfg", "there now");
    session(JOURNAL_REPLAY);
    // The four entries are used up by now. A further read finds nothing, although a.cfg is on the
    // disk.
    EXPECT_EQ(Contents("a.cfg"), std::nullopt);
    Com_CloseJournal();

    // The entry promises 8 bytes but only 3 follow. A short read like this ends in a fatal error
    // instead of a partial file. The journal variable still asks for replay from the session
    // before.
    disk.write("home/main/journaldata.dat", "\10\0\0\0cut"s);
    Com_OpenJournal();
    EXPECT_EQ(ErrorFrom([] { FS_ReadFile("a.cfg"); }), FatalError("Read from journalDataFile failed"));
}

TEST_F(Files, OfTheConsoleHistoryAreMissingSilentlyAtFirstButNotLater) {
    // The reset makes the next step back through the history load the file again, so every call
    // shows what a first use prints.
    const auto firstBrowse = [] {
        CmdHistory_Reset();
        editLine_t line;
        CmdHistory_Prev(line);
        return TakeOutput();
    };
    EXPECT_EQ(firstBrowse(), "");
    // A folder of that name exists but cannot be read as a file, which is reported, unlike a file
    // that is simply absent.
    std::filesystem::create_directories(disk.path("home/main/vxhistory"));
    EXPECT_EQ(firstBrowse(), "Couldn't read vxhistory.\n");
    std::filesystem::remove(disk.path("home/main/vxhistory"));
    disk.write("home/main/vxhistory", std::string(16800, ' '));
    EXPECT_EQ(firstBrowse(), "Couldn't read vxhistory.\n");
    disk.write("home/main/vxhistory", "4 1 4 echo ");
    CmdHistory_Reset();
    editLine_t line;
    EXPECT_TRUE(CmdHistory_Prev(line) && line.buffer == "echo");
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(Files, OfOneModuleAreNothingToAnother) {
    // Starting from -1 shows that a failed open sets the handle to 0 and does not leave it
    // untouched.
    fsHandle_t reading = -1;
    fsHandle_t writing = -1;
    EXPECT_EQ(FS_OwnerOpen("none", &reading, FSOM_READ, FSOWNER_GAME), -1);
    EXPECT_EQ(reading, 0);
    // Without a place for the handle, a read open only reports the length and a write open is
    // refused. Neither keeps a handle, as the numbers 1 and 2 in the list further down show.
    EXPECT_EQ(FS_OwnerOpen("one", nullptr, FSOM_READ, FSOWNER_GAME), 10);
    EXPECT_EQ(FS_OwnerOpen("log.txt", nullptr, FSOM_WRITE, FSOWNER_GAME), -1);
    EXPECT_EQ(FS_OwnerOpen("one", &reading, FSOM_READ, FSOWNER_GAME), 10);
    EXPECT_EQ(FS_OwnerOpen("log.txt", &writing, FSOM_WRITE, FSOWNER_GAME), 0);
    const ScopedFile engines(FS_FOpenFileRead("two", false));

    std::array<uint8_t, 4> buffer{};
    // The other module tries the owner's two handles, one of the engine's, and numbers that are
    // unused or out of range. None may raise an error or have an effect.
    for (const fsHandle_t handle : {reading, writing, engines.handle(), 0, -1, 9, 64, INT32_MAX}) {
        EXPECT_EQ(FS_OwnerRead(buffer, handle, FSOWNER_UI), 0);
        EXPECT_EQ(FS_OwnerSeek(handle, 2, FSSEEK_START, FSOWNER_UI), -1);
        FS_OwnerWrite(AsBytes("intruder"), handle, FSOWNER_UI);
        FS_OwnerClose(handle, FSOWNER_UI);
    }
    EXPECT_EQ(RunConsole("lsof\n"), " 1 QA one\n 2 QA log.txt\n 3 SY two\n");
    // Moving 2 on from the current position gives 2, so the other module's seek did not count. Had
    // it worked, the result would be 4.
    EXPECT_EQ(FS_OwnerSeek(reading, 2, FSSEEK_CURRENT, FSOWNER_GAME), 2);
    EXPECT_EQ(FS_OwnerRead(buffer, reading, FSOWNER_GAME), 4);
    EXPECT_EQ(AsText(buffer), "2345");
    FS_OwnerWrite(AsBytes("owner"), writing, FSOWNER_GAME);

    // Handles left open by one module are closed with a message for each, while the engine's
    // handle 3 stays open. The log then holds "owner" alone, so nothing of "intruder" was written.
    FS_CloseOwnerHandles(FSOWNER_GAME);
    EXPECT_EQ(TakeOutput(), "^3QA:1:one leaked filehandle\n^3QA:2:log.txt leaked filehandle\n");
    EXPECT_EQ(RunConsole("lsof\n"), " 3 SY two\n");
    EXPECT_EQ(disk.read("home/main/log.txt"), "owner");
}

TEST_F(Files, CanBePipedToAProgram) {
    // Both systems have a program that passes matching lines on, under different names.
    const bool isWindows = std::filesystem::path::preferred_separator == '\\';
    for (const bool closedByTeardown : {false, true}) {
        // Under Wine the output of a program that has ended stays open for a moment, so each run has its own.
        const std::string name = "videos/out"s + (closedByTeardown ? '1' : '0');
        // The program passes on lines with an "e", which "frame" has, and its output goes to the
        // file that is read below.
        const PipeCommand command{{isWindows ? "find" : "grep"}, "e", disk.path("home/main/" + name)};
        const fsHandle_t pipe = FS_PipeOpenWrite(command, name);
        ASSERT_NE(pipe, 0);
        FS_WriteFormatted(pipe, "frame %d\r\n", closedByTeardown);
        // The output is read right after this, so both ways of closing have to wait until the
        // program has finished. Teardown comes in the last pass, after which no further pipe is
        // opened.
        closedByTeardown ? FS_Teardown(true) : FS_PipeClose(pipe);
        EXPECT_THAT(disk.read("home/main/" + name).value(), HasSubstr(closedByTeardown ? "frame 1" : "frame 0"));
    }
}

TEST_F(Files, AreRenamedAndRemoved) {
    {
        const ScopedFile download(FS_SV_FOpenFileWrite("mod/map.pk3.tmp"));
        FS_Write(AsBytes("archive"), download.handle());
        // The temporary closes at the end of the statement, and the download at the end of the
        // block, so no handle is open on the file when it is renamed.
        EXPECT_TRUE(ScopedFile(FS_SV_FOpenFileWrite("mod/written.pk3")));
    }
    FS_SV_Rename("mod/map.pk3.tmp", "mod/map.pk3");
    EXPECT_EQ(TakeOutput(), "");
    // The target folders do not exist yet. The output shows that the file is copied in this case,
    // and the source must still be gone afterwards.
    FS_SV_Rename("mod/map.pk3", "main/new/folder/map.pk3");
    EXPECT_THAT(TakeOutput(), testing::StartsWith("copy "));
    FS_Rename("new/folder/map.pk3", "readme.txt");
    EXPECT_EQ(disk.read("home/main/readme.txt"), "archive");
    for (const char* gone : {"home/mod/map.pk3.tmp", "home/mod/map.pk3", "home/main/new/folder/map.pk3"}) {
        EXPECT_EQ(disk.read(gone), std::nullopt) << gone;
    }

    FS_HomeRemove("readme.txt");
    EXPECT_EQ(disk.read("home/main/readme.txt"), std::nullopt);
    disk.write("home/mod/old.pk3", "");
    // This removal takes a full system path and accepts archives, whereas FS_HomeRemove refuses a
    // .pk3 name.
    FS_Remove(FS_MakeOSPath(FS_HomeOrBasePath(), "mod/old.pk3"));
    EXPECT_EQ(disk.read("home/mod/old.pk3"), std::nullopt);
}

TEST_F(Files, SurviveARenameThatFails) {
    disk.write("home/main/demo", "precious");
    disk.write("home/main/journal.dat", "events");
    // None of these renames can succeed: a file stands where a folder is needed, the source is
    // missing, the source is also the target, or the target is empty. "demo" must survive each
    // one, so the target may not be deleted before the source is known to be a different, existing
    // file.
    FS_Rename("demo", "readme.txt/below/a/file");
    FS_Rename("missing", "demo");
    FS_Rename("demo", "demo");
    FS_Rename("demo", "");
    {
        const ScopedFile inUse(FS_Home_FOpenFileRead("demo"));
        FS_Rename("demo", "demo");
    }
    // The folder "new" is missing, so a plain rename will not do, and copying refuses journal
    // files. The source must then not be removed.
    FS_Rename("journal.dat", "new/journal.dat");
    EXPECT_THAT(TakeOutput(), HasSubstr("Ignoring journal files\n"));
    EXPECT_EQ(disk.read("home/main/demo"), "precious");
    EXPECT_EQ(disk.read("home/main/journal.dat"), "events");
}

TEST(WriteExtension, RefusesCodeAndMaybeArchives) {
    // An empty second string means the name is allowed. Only the end of the last path part counts,
    // in any case of letters: "a.SO.1" is refused as "so1", but "a.so.12", "a.dll.txt" and "dll"
    // without a dot pass.
    const std::pair<const char*, const char*> CASES[] = {
        {"a.DLL", "dll"},  {"a.b.exe", "exe"}, {".so", "so"},   {"a.dylib", "dylib"}, {"vm/a.Zvm", "zvm"},
        {"a.SO.1", "so1"}, {"a.PK3", "pk3"},   {"a.so.12", ""}, {"so.1", ""},         {"dll", ""},
        {"a.dll.txt", ""}, {"a.dll/b", ""},    {"", ""},
    };
    for (const auto& [name, expected] : CASES) {
        RefusedExtension refused;
        EXPECT_EQ(FS_WriteExtensionAllowed(name, false, &refused), *expected == '\0') << name;
        EXPECT_EQ(refused.view(), expected);
        // The flag lets .pk3 through and changes nothing for the other extensions.
        EXPECT_EQ(FS_WriteExtensionAllowed(name, true), *expected == '\0' || expected == "pk3"s) << name;
    }
}

/// Files that no call may read, change or add to.
class Canaries : public InstallationTest {
protected:
    // Each file contains its own path, so contents that were moved or mixed up show at once. The
    // secrets lie outside the game directory, at the places the traversals would reach, and the
    // archive holds an entry that itself has such a name. The snapshot comes after the start, so
    // whatever the start writes is already part of it.
    Canaries() {
        for (const char* path : {"secret.txt", "home/secret.txt", "base/secret.txt", "home/main/sub/x.txt",
                                 "home/main/code.dll", "home/main/kept.pk3", "home/main/mine.txt"}) {
            disk.write(path, path);
        }
        installArchive("base/main/a.pk3", {{"../secret.txt", "smuggled"}});
        coldStart();
        before = snapshot();
    }
    // Every test of this fixture is checked here without asking for it. A test that changes files
    // on purpose has to take a new snapshot before it ends.
    ~Canaries() override { EXPECT_EQ(snapshot(), before); }

    // Folders are kept with no value, so a folder that a refused call creates is noticed too.
    // Paths are relative and use forward slashes on every system.
    std::map<std::string, std::optional<std::string>> snapshot() const {
        std::map<std::string, std::optional<std::string>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(disk.path())) {
            const std::string path = entry.path().lexically_relative(disk.path()).generic_string();
            files[path] = entry.is_directory() ? std::nullopt : disk.read(path);
        }
        return files;
    }

    std::map<std::string, std::optional<std::string>> before;
};

OSPath InHomeGame(std::string_view name) { return FS_MakeOSPath(FS_HomeOrBasePath(), "", name); }

/// One way of changing a file of the game directory.
struct Change {
    // The name expected in the fatal error, which can differ from the function that is called:
    // renames are refused under the name FS_Remove.
    const char* operation;
    // True where .pk3 names are accepted, so the test of forbidden names leaves that extension
    // out.
    bool allowsArchives;
    void (*attempt)(const std::string& name);
};

// Renames and copies appear twice, with the tested name once as the source and once as the target,
// because either side could harm a file. The entries for remove and copy hand over a finished
// system path, so those functions must check it themselves.
const Change CHANGES[] = {
    {"FS_FOpenFileWrite", false, [](const std::string& name) { FS_WriteFile(name, AsBytes("x")); }},
    {"FS_FOpenFileAppend", false, [](const std::string& name) { EXPECT_FALSE(FSH_FOpenFile(name, FSOM_APPEND)); }},
    {"FS_PipeOpenWrite", false,
     [](const std::string& name) {
         EXPECT_EQ(FS_PipeOpenWrite({{"sort"}, "none", std::string(InHomeGame("log"))}, name), 0);
     }},
    {"FS_HomeRemove", false, [](const std::string& name) { FS_HomeRemove(name); }},
    {"FS_SV_FOpenFileWrite", true, [](const std::string& name) { EXPECT_EQ(FS_SV_FOpenFileWrite("main/" + name), 0); }},
    {"FS_Remove", true, [](const std::string& name) { FS_Remove(InHomeGame(name)); }},
    {"FS_Remove", true, [](const std::string& name) { FS_Rename(name, "stolen.txt"); }},
    {"FS_Remove", true, [](const std::string& name) { FS_Rename("mine.txt", name); }},
    {"FS_Remove", true, [](const std::string& name) { FS_SV_Rename("main/" + name, "stolen.txt"); }},
    {"FS_Remove", true, [](const std::string& name) { FS_SV_Rename("main/mine.txt", "main/" + name); }},
    {"FS_Copyfiles", true, [](const std::string& name) { FS_Copyfiles(InHomeGame(name), InHomeGame("stolen.txt")); }},
    {"FS_Copyfiles", true, [](const std::string& name) { FS_Copyfiles(InHomeGame("mine.txt"), InHomeGame(name)); }},
};

const std::string TRAVERSALS[] = {"../secret.txt",  "..\\secret.txt", "../../secret.txt", "sub/../../secret.txt",
                                  "/../secret.txt", "../new/new.txt", "mine.txt::$DATA"};

TEST_F(Canaries, AreNotFoundOrListedThroughTraversal) {
    for (const std::string& name : TRAVERSALS) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FS_ReadFile(name));
        EXPECT_EQ(FS_FileLength(name), -1);
        EXPECT_FALSE(FS_Home_FOpenFileRead(name));
        EXPECT_FALSE(FS_HomeGameFileExists(name));
        EXPECT_FALSE(FS_SV_FOpenFileRead("main/" + name));
        EXPECT_FALSE(FS_SV_HasFile("main/" + name));
        EXPECT_FALSE(FS_PakContainingFile(name));
    }
    // The padding is exactly 512 characters long, 4 and then 254 times 2, so a copy cut off at 514
    // would lose the final "x" and end in "..". The directory with an embedded null would likewise
    // become ".." when read as a C string.
    std::string cutToParent = "sub/";
    while (cutToParent.size() < 512) cutToParent += "./";
    for (const std::string& directory : {".."s, "../"s, "..\\"s, "sub/../.."s, "..\0x"s, cutToParent + "..x"}) {
        EXPECT_THAT(FS_ListFilesInDir(directory, ".txt"), IsEmpty()) << directory;
    }
}

TEST_F(Canaries, AreNotChangedThroughTraversalOrTrimmedNames) {
    for (const Change& change : CHANGES) {
        SCOPED_TRACE(change.operation);
        // Nothing catches errors here: such names have to be turned down with a warning, not with
        // a fatal error.
        for (const std::string& name : TRAVERSALS) change.attempt(name);
        // Windows drops dots and spaces at the end of a name, so several of these would reach
        // code.dll although their extension does not look forbidden.
        for (const char* name :
             {"code.dll.", "code.dll ", "code.dll. .", "code.dll/", "code.dll/.", "new.dll.", ".."}) {
            change.attempt(name);
        }
    }
    EXPECT_THAT(TakeOutput(), HasSubstr("WARNING: refusing to create relative path \"" + disk.path("home") +
                                        "\\main\\..\\secret.txt\"\n"));
}

TEST_F(Canaries, AreNotChangedFromAHomeSpelledWithDotsOrColonsThatTakesEveryWriteBelowIt) {
    // Each spelling leads to "home", as the user may write it; "gone" is not there yet. Where the system allows a
    // name with "::", it is a folder of its own; on Windows "a:" is a drive.
    std::filesystem::create_directory(disk.path("x"));
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it must be put back however the test
    // ends, and before the fixture cleans up the folder that it points to.
    const ScopeGuard restore([&] { std::filesystem::current_path(workingDirectory); });
    std::filesystem::current_path(disk.path("x"));
    std::vector<std::string> homes{disk.path("home"), disk.path("x/../home"), disk.path("gone/../home"), "../home",
                                   "..\\x\\..\\home\\"};
    if (!std::filesystem::path("a::b").has_root_name()) {
        std::filesystem::create_directory(disk.path("a::b"));
        homes.push_back(disk.path("a::b/../home"));
    }
    for (const std::string& home : homes) {
        SCOPED_TRACE(home);
        // The path is set before the cold start, so that the file system starts with this
        // spelling.
        Cvar_ForceSet("fs_homepath", home);
        coldStart();
        // Ordinary writes must still work under each spelling. Otherwise the refusals further down
        // would prove nothing, since a home that refuses everything would pass as well.
        FS_WriteFile("screenshots/shot.tga", AsBytes("shot"));
        FS_Rename("screenshots/shot.tga", "shot.tga");
        FS_WriteFile("vxconfig.cfg", AsBytes("seta motto kept\n"));
        {
            const ScopedFile log(FSH_FOpenFile("zxconsole.log", FSOM_APPEND_FLUSH));
            const ScopedFile database(FS_SV_FOpenFileWrite("main/db.dat"));
            if (!log || !database) {
                ADD_FAILURE() << "The log or the database could not be made.";
                continue;
            }
            FS_WriteFormatted(log.handle(), "logged");
            FS_WriteFormatted(database.handle(), "kept");
        }
        EXPECT_EQ(disk.read("home/main/shot.tga"), "shot");
        EXPECT_EQ(disk.read("home/main/vxconfig.cfg"), "seta motto kept\n");
        EXPECT_EQ(disk.read("home/main/zxconsole.log"), "logged");
        EXPECT_EQ(disk.read("home/main/db.dat"), "kept");
        // Everything written is removed again, so that the next spelling cannot pass thanks to
        // files left by this one. The folder can be removed this way only because the rename
        // emptied it.
        for (const char* name : {"shot.tga", "vxconfig.cfg", "zxconsole.log", "db.dat"}) FS_HomeRemove(name);
        std::filesystem::remove(disk.path("home/main/screenshots"));
        EXPECT_THAT(TakeOutput(), Not(HasSubstr("refusing")));
        before = snapshot();

        for (const Change& change : CHANGES) {
            for (const std::string& name : TRAVERSALS) change.attempt(name);
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_THAT(TakeOutput(),
                    HasSubstr("WARNING: refusing to create relative path \"" + home + "\\main\\..\\secret.txt\"\n"));

        // Names that would lead from the top of the disk on their own are still below the game here.
        for (const char* name : {"/top.txt", "\\top.txt", "//server/share/x.txt"}) {
            FS_WriteFile(name, AsBytes("x"));
            // Whether such a name can be opened is left to the system. What is checked is where a
            // new file ends up.
            const ScopedFile file(FS_SV_FOpenFileWrite("main/"s + name));
            if (file) FS_WriteFormatted(file.handle(), "x");
        }
        for (const auto& file : snapshot()) {
            if (before.contains(file.first)) continue;
            EXPECT_TRUE(file.first.starts_with("home/main/")) << file.first;
            // The loop goes over a finished snapshot, so deleting does not disturb it, and an
            // entry that went with its parent folder is simply no longer there.
            std::filesystem::remove_all(disk.path(file.first));
        }
        TakeOutput();
    }
    // The test has made folders of its own, which the check in the destructor would otherwise
    // report. Each spelling has been compared before this point.
    before = snapshot();
}

TEST_F(Canaries, AreNotChangedUnderForbiddenNames) {
    // Some names hide the extension: a null ends the name early for the system, a colon leads to a
    // stream of new.dll, and in the long name a cut at 514 characters would leave ".dll" at the
    // end.
    const std::pair<std::string, std::string> FORBIDDEN[] = {
        {"code.dll", "dll"},       {"vm/new.ZVM", "zvm"},         {"new.so.1", "so1"},
        {"new.exe\0.txt"s, "exe"}, {"new.dll:stream.txt", "dll"}, {std::string(510, 'n') + ".dll.txt", "dll"},
        {"kept.pk3", "pk3"},
    };
    for (const Change& change : CHANGES) {
        for (const auto& forbidden : FORBIDDEN) {
            if (change.allowsArchives && forbidden.second == "pk3") continue;
            EXPECT_EQ(ErrorFrom([&] { change.attempt(forbidden.first); }),
                      FatalError(change.operation + ": Not allowed to manipulate '"s +
                                 InHomeGame(forbidden.first).c_str() + "' due to " + forbidden.second + " extension"));
        }
    }
}

TEST_F(Canaries, AreNamedBeforeAWriteThatWouldEndTheProgram) {
    // What a command or a module may be asked to write: each is refused as a plain write of its extension would be.
    const std::pair<std::string, std::string> NAMES[] = {
        {"x.dll:", "dll"},
        {"x.dll::$DATA", "dll"},
        {"a.zvm::x", "zvm"},
        {"x.pk3::", "pk3"},
        {"x.DLL: .", "dll"},
        {"code.dll", "dll"},
        {"new.so.1", "so1"},
        {"new.dll:stream.txt", "dll"},
        {"kept.pk3", "pk3"},
        {"../secret.txt", ""},
        {"code.dll.", ""},
        {"mine.txt::$DATA", ""},
        {"", ""},
    };
    for (const auto& [name, extension] : NAMES) {
        SCOPED_TRACE(name);
        // The initial text shows that the call always sets the result, also to empty when the
        // reason for refusing is not an extension.
        RefusedExtension refused("none");
        EXPECT_FALSE(FS_GameFileWritable(name, &refused));
        EXPECT_EQ(refused, extension);
        // Some compilers do not let a lambda capture a structured binding, so the name gets a
        // reference of its own.
        const std::string& written = name;
        // The advance check and the real write must agree: with an extension the write raises an
        // error, and without one it just returns no handle. The inner check is reached only in the
        // second case.
        EXPECT_EQ(ErrorFrom([&] { EXPECT_EQ(FS_FOpenFileWrite(written), 0); }).has_value(), !extension.empty());
    }
    // A forbidden extension in the middle of a name does no harm, and neither does a colon after a
    // part without one.
    for (const char* name : {"mine.cfg", "sub/new.cfg", "x.dll.cfg", "a:b.txt"}) {
        RefusedExtension refused("none");
        EXPECT_TRUE(FS_GameFileWritable(name, &refused)) << name;
        EXPECT_TRUE(refused.empty());
    }
    TakeOutput();
    EXPECT_FALSE(FS_CheckGameFileWritable("Writer", "x.dll:"));
    EXPECT_FALSE(FS_CheckGameFileWritable("Writer", "../secret.txt"));
    EXPECT_EQ(TakeOutput(), "Writer: Invalid filename extension: 'dll'.\nWriter: Invalid filename '../secret.txt'.\n");
}

}  // namespace
