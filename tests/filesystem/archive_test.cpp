// Archives: reading them, their checksums, damage, and the cache.
#include <fstream>
#include <random>
#include <sstream>

#include "core/zone.h"
#include "filesystem/archive/cache.h"
#include "filesystem/archive/idle_ring.h"
#include "filesystem/installation_test.h"
#include "filesystem/listing.h"
#include "filesystem/references.h"
#include "filesystem/search/search_path.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr int32_t FOREIGN_FEED = 0x5EEDF00D;

std::string Foreign(const std::string& name) {
    std::ostringstream contents;
    contents << std::ifstream(FOREIGN_ARCHIVES "/" + name, std::ios::binary).rdbuf();
    return contents.str();
}

template <typename T>
void Patch(std::string& bytes, std::size_t offset, T value) {
    bytes.replace(offset, sizeof(T), AsText(BytesOf(value)));
}

class ForeignArchive : public InstallationTest, public testing::WithParamInterface<std::string> {
protected:
    ForeignArchive() { install("base/main/a.pk3", Foreign(GetParam() + ".pk3")); }
};

INSTANTIATE_TEST_SUITE_P(, ForeignArchive,
                         testing::Values("zip_stored", "zip_deflated", "zip_descriptors", "stored", "descriptors",
                                         "stub", "comment", "oddities"),
                         [](const auto& test) { return test.param; });

TEST_P(ForeignArchive, ReadsBackUnderRandomReadsAndSeeks) {
    coldStart();
    std::mt19937 random(7);
    for (const std::string name : {"noise.bin", "deep/words.bin", "zeros.bin", "one.bin", "empty.bin"}) {
        SCOPED_TRACE(name);
        const std::string expected = Foreign("plain/" + name);
        const auto size = static_cast<int32_t>(expected.size());
        const ScopedFile file(FS_FOpenFileRead(name, true));
        ASSERT_EQ(file.length(), size);
        ASSERT_TRUE(Contents(name) == expected);

        for (int32_t step = 0, position = 0; step < 30; ++step) {
            const auto origin = static_cast<fsSeekOrigin_t>(random() % 3);
            const int32_t target = static_cast<int32_t>(random() % (size + 200)) - 100;
            const int32_t offset = target - std::array{position, size, 0}[origin];
            ASSERT_EQ(FS_Seek(file.handle(), offset, origin), offset);
            position = std::clamp(target, 0, size);
            ASSERT_EQ(FS_TellHandle(file.handle()), position);

            const std::size_t count = random() % (step % 2 ? 100 : 90'000);
            ASSERT_TRUE(ReadText(file.handle(), count) == expected.substr(position, count));
            position = std::min<int32_t>(position + count, size);
        }
    }
}

TEST_P(ForeignArchive, HasTheIndependentChecksumsHoweverItWasLoaded) {
    const auto line = [] {
        const fsPak_t& pak = *FS_SearchedPaks().front();
        return '\n' + GetParam() + ' ' + std::to_string(pak.sum) + ' ' + std::to_string(pak.pureSum) + '\n';
    };
    const std::string expected = '\n' + Foreign("checksums.txt");

    coldStart(FOREIGN_FEED);
    EXPECT_THAT(expected, HasSubstr(line()));
    const FileList names = FS_ListFiltered("", "", "*", FSLIST_PACKS);
    const int32_t sum = FS_SearchedPaks().front()->sum;

    const int cached = GetParam() == "oddities" ? 0 : 1;  // Its configuration files' CRCs outnumber its entries.
    EXPECT_THAT(coldStart(1), HasSubstr("...found " + std::to_string(cached) + " cached paks\n"));
    EXPECT_EQ(fsCacheCounters.readed, 1 - cached);
    EXPECT_THAT(expected, Not(HasSubstr(line())));
    EXPECT_EQ(FS_SearchedPaks().front()->sum, sum);
    FS_Startup(FOREIGN_FEED);
    EXPECT_THAT(expected, HasSubstr(line()));
    EXPECT_EQ(FS_ListFiltered("", "", "*", FSLIST_PACKS), names);
    EXPECT_TRUE(Contents("deep/words.bin") == Foreign("plain/deep/words.bin"));

    MakeStampUnique(disk.path("base/main/a.pk3"));
    EXPECT_THAT(coldStart(FOREIGN_FEED), HasSubstr("...found 0 cached paks\n"));
    EXPECT_THAT(expected, HasSubstr(line()));
}

using Archives = InstallationTest;

TEST_F(Archives, LeaveOutTheUsersScriptsAndUnsupportedMethods) {
    install("base/main/odd.pk3", Foreign("oddities.pk3"));
    EXPECT_THAT(coldStart(), testing::AllOf(HasSubstr("^3odd|other.bin: unsupported compression method 12\n"),
                                            HasSubstr("5 files in 1 pk3 files\n")));
    for (const char* name : {"autoexec.cfg", "vxconfig.cfg", "other.bin"}) EXPECT_EQ(FS_FileLength(name), -1) << name;
}

TEST_F(Archives, HaveTheirLastEndRecordTakenEvenFromTheirComment) {
    std::string bytes = ZipArchive({{"x", "1"}, {"y", "2"}});
    const std::size_t end = bytes.rfind("PK\5\6");
    // The comment is a second end record: of the first entry alone, in a directory that runs on up to it.
    std::string pretender = bytes.substr(end);
    Patch(pretender, 8, std::array<uint16_t, 2>{1, 1});
    const uint32_t directorySize = ByteReader(AsBytes(pretender).subspan(12)).u32();
    Patch(pretender, 12, static_cast<uint32_t>(directorySize + pretender.size()));
    Patch(bytes, end + 20, static_cast<uint16_t>(pretender.size()));
    install("base/main/a.pk3", bytes + pretender);
    coldStart();
    EXPECT_EQ(Contents("x"), "1");
    EXPECT_EQ(FS_FileLength("y"), -1);
}

TEST_F(Archives, AreCachedByTheExactSpellingOfTheirPath) {
    // Windows takes the two for one file, other systems for two with the same contents.
    install("base/main/a.pk3", ZipArchive({{"x", "1"}}));
    install("base/main/A.pk3", ZipArchive({{"x", "1"}}));
    coldStart();
    const fsPak_t* lower = FS_LoadPak(FS_MakeOSPath(disk.path("base"), "main/a.pk3"));
    const fsPak_t* upper = FS_LoadPak(FS_MakeOSPath(disk.path("base"), "main/A.pk3"));
    ASSERT_TRUE(lower && upper);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower->sum, upper->sum);
}

TEST_F(Archives, NormaliseNamesAndCutLongOnes) {
    installArchive("base/main/a.pk3",
                   {{"Maps\\Sub:Yard.BSP", "map"}, {std::string(300, 'n'), "long"}, {"sub/autoexec.cfg", "kept"}});
    coldStart();
    EXPECT_EQ(Contents("/MAPS/sub\\yard.bsp"), "map");
    EXPECT_EQ(Contents(std::string(255, 'n')), "long");
    EXPECT_EQ(Contents("sub/autoexec.cfg"), "kept");
}

TEST_F(Archives, HaveAPowerOfTwoOfBuckets) {
    for (const auto& [files, buckets] : {std::pair{1, 2}, {3, 4}, {4, 4}, {5000, 4096}}) {
        std::vector<ArchiveEntry> entries;
        for (int i = 0; i < files; ++i) entries.push_back({std::to_string(i), ""});
        installArchive("base/main/a.pk3", entries);
        coldStart();
        EXPECT_EQ(std::ssize(FS_SearchedPaks().front()->buckets), buckets);
        for (const ArchiveEntry& entry : entries) ASSERT_EQ(FS_FileLength(entry.name), 0);
    }
}

TEST_F(Archives, AreFoundWhereverTheEndRecordStraddlesTheSearchWindows) {
    for (int trailing = 1000; trailing < 1010; ++trailing) {
        install("base/main/a.pk3", ZipArchive({{"x", "data"}}) + std::string(trailing, ' '));
        coldStart();
        EXPECT_EQ(Contents("x"), "data") << trailing;
    }
}

/// An archive with the single entry "x", and ways to damage it.
struct Damaged {
    explicit Damaged(bool deflated) : bytes(ZipArchive({{"x", std::string(400, 'a') + "bcdefgh", deflated}})) {}

    template <typename T>
    Damaged& local(std::size_t offset, T value) {
        Patch(bytes, offset, value);
        return *this;
    }
    template <typename T>
    Damaged& directory(std::size_t offset, T value) {
        return local(bytes.rfind("PK\1\2") + offset, value);
    }
    template <typename T>
    Damaged& end(std::size_t offset, T value) {
        return local(bytes.rfind("PK\5\6") + offset, value);
    }
    /// A field that the directory repeats, two bytes further on.
    template <typename T>
    Damaged& both(std::size_t localOffset, T value) {
        return local(localOffset, value).directory(localOffset + 2, value);
    }

    std::string bytes;
};

TEST_F(Archives, NeverPassDamageOffAsAFile) {
    enum Outcome { LeftOut, OpenFails, ReadFails, ReadFailsAsBadArchive };
    const std::tuple<const char*, std::string, Outcome> CASES[] = {
        {"empty file", "", LeftOut},
        {"no entries", ZipArchive({}), LeftOut},
        {"cut short", Damaged(false).bytes.substr(0, 490), LeftOut},
        {"second disk", Damaged(false).end(4, uint16_t{1}).bytes, LeftOut},
        {"counts differ", Damaged(false).end(8, uint16_t{2}).bytes, LeftOut},
        {"directory beyond its end", Damaged(false).end(16, 0xFFFFFFF0).bytes, LeftOut},
        {"directory signature", Damaged(false).directory(0, 0).bytes, LeftOut},
        {"local signature", Damaged(false).local(0, 0).bytes, OpenFails},
        {"local header beyond the file", Damaged(false).directory(42, 0xFFFFFFFF).bytes, OpenFails},
        {"methods differ", Damaged(true).local(8, uint16_t{0}).bytes, OpenFails},
        {"CRCs differ", Damaged(true).local(14, 1).bytes, OpenFails},
        {"name lengths differ", Damaged(false).local(26, uint16_t{2}).bytes, OpenFails},
        {"encrypted", Damaged(false).both(6, uint16_t{1}).bytes, OpenFails},
        {"no room for a terminator", Damaged(true).both(22, INT32_MAX).bytes, OpenFails},
        {"negative size", Damaged(true).both(22, 0x80000000).bytes, OpenFails},
        {"stored data runs out", Damaged(false).both(22, 408).bytes, ReadFailsAsBadArchive},
        {"stream ends early", Damaged(true).both(22, 408).bytes, ReadFailsAsBadArchive},
        {"stream is cut", Damaged(true).both(18, 6).bytes, ReadFailsAsBadArchive},
        {"stream is invalid", Damaged(true).local(31, uint8_t{0xFF}).bytes, ReadFails},
        {"data beyond the file", Damaged(false).both(18, 900).both(22, 900).bytes, ReadFails},
    };
    for (const auto& [what, bytes, outcome] : CASES) {
        SCOPED_TRACE(what);
        install("base/main/a.pk3", bytes);
        coldStart();
        EXPECT_EQ(FS_SearchedPaks().size(), outcome == LeftOut ? 0 : 1);
        EXPECT_EQ(Contents("x"), std::nullopt);
        EXPECT_EQ(TakeOutput(), outcome == OpenFails ? "^1Error opening a@x\n" : "");
        EXPECT_EQ(RunConsole("lsof\n"), "");
        EXPECT_EQ(FS_OutstandingLoads(), 0);

        const ScopedFile file(FS_FOpenFileRead("x", true));
        ASSERT_EQ(static_cast<bool>(file), outcome >= ReadFails);
        if (!file) continue;
        std::array<uint8_t, 1000> buffer;
        const int32_t result = FS_Read(buffer, file.handle());
        EXPECT_TRUE(outcome == ReadFails ? result < 0 : result == -103) << result;
        EXPECT_EQ(FS_Read(std::span(buffer).first(1), file.handle()), result);
    }
}

TEST_F(Archives, AreReadWithoutCheckingTheirCrcs) {
    // Existing game data relies on this.
    install("base/main/a.pk3", Damaged(true).both(14, 0x12345678).bytes);
    coldStart();
    EXPECT_EQ(Contents("x"), std::string(400, 'a') + "bcdefgh");
}

TEST_F(Archives, OutliveRestartsAndChangesWhileSomethingUsesThem) {
    installArchive("base/main/a.pk3", {{"x", "base"}});
    installArchive("base/mod/b.pk3", {{"y", "modded", true}});
    Cvar_ForceSet("fs_game", "mod");
    coldStart();
    const int64_t bothLoaded = Z_BytesInUse(TAG_PACK);
    const OpenedFile file = FS_FOpenFileRead("y", false);

    Cvar_ForceSet("fs_game", "");
    FS_RestartCmd_f();
    EXPECT_EQ(Contents("y"), std::nullopt);
    EXPECT_EQ(ReadText(file.handle, 10), "modded");
    FS_CloseHandle(file.handle);
    const int64_t oneLoaded = Z_BytesInUse(TAG_PACK);
    EXPECT_LT(oneLoaded, bothLoaded);

    // Asking for the checksum loads the changed archive, while the search path and a handle still hold the old record.
    const OpenedFile held = FS_FOpenFileRead("x", true);
    MakeStampUnique(disk.path("base/main/a.pk3"));
    sumOf("base", "main/a.pk3");
    EXPECT_GT(Z_BytesInUse(TAG_PACK), oneLoaded);
    EXPECT_EQ(Contents("x"), "base");
    FS_RestartCmd_f();
    EXPECT_EQ(ReadText(held.handle, 10), "base");
    FS_CloseHandle(held.handle);
    EXPECT_EQ(Z_BytesInUse(TAG_PACK), oneLoaded);

    FS_Reset();
    for (const zoneTag_t tag : {TAG_PACK, TAG_SEARCH_PATH, TAG_SEARCH_PACK}) EXPECT_EQ(Z_BytesInUse(tag), 0);
}

TEST_F(Archives, KeepOnlyTheLatestIdleReadersOpen) {
    const auto nameOf = [](int number) { return std::to_string(1000 + number); };
    for (int i = 0; i < MAX_IDLE_PAKS + 6; ++i) {
        disk.write("base/main/" + nameOf(i) + ".pk3", ZipArchive({{nameOf(i), nameOf(i)}}));
    }
    const auto openReaders = [] { return std::ranges::count_if(FS_SearchedPaks(), &fsPak_t::reader); };
    coldStart();
    EXPECT_EQ(openReaders(), MAX_IDLE_PAKS);
    EXPECT_EQ(FS_SearchedPaks().back()->reader, nullptr);

    const ScopedFile busy(FS_FOpenFileRead(nameOf(0), false));
    FS_RestartCmd_f();
    for (int i = 1; i < MAX_IDLE_PAKS + 6; ++i) ASSERT_EQ(Contents(nameOf(i)), nameOf(i));
    EXPECT_EQ(openReaders(), MAX_IDLE_PAKS + 1);
    EXPECT_EQ(ReadText(busy.handle(), 9), nameOf(0));
}

class CacheFile : public InstallationTest {
protected:
    /// The first record is of "b.pk3", which has more CRCs than entries.
    CacheFile() {
        installArchive("base/main/a.pk3", {{"a", "1"}});
        installArchive("base/main/b.pk3", {{"autoexec.cfg", "2"}, {"B", "33"}, {"c", "44"}, {"empty", ""}});
        coldStart();
        intact = cache();
        pathLength = ByteReader(AsBytes(intact).subspan(4)).i32();
    }

    std::string cache() const { return disk.read("home/pk3cache.dat").value(); }
    std::size_t namesAt() const { return 44 + pathLength; }
    std::size_t entriesAt() const { return namesAt() + 24; }

    std::string patched(std::size_t offset, int32_t value) const {
        std::string bytes = intact;
        Patch(bytes, offset, value);
        return bytes;
    }

    std::string intact;
    int32_t pathLength;
};

TEST_F(CacheFile, HasTheFixedLayout) {
    const std::string path = disk.path("base") + "\\main\\b.pk3";
    const ArchiveStamp stamp = FS_StampOf(path).value();
    ByteReader file(AsBytes(intact));
    EXPECT_THAT(file.bytes(4), ElementsAre(0x00, 0x00, 0x5C, 0x37));
    EXPECT_THAT((file.read<std::array<uint32_t, 5>>()), ElementsAre((path.size() + 4) & ~3U, 24, 3, 4, 0));
    EXPECT_EQ(file.i64(), stamp.ctime);
    EXPECT_EQ(file.i64(), stamp.mtime);
    EXPECT_EQ(file.i32(), std::ssize(*disk.read("base/main/b.pk3")));
    EXPECT_EQ(file.text(pathLength), path);

    ByteReader names(file.bytes(24));
    names.seek(file.u32());
    EXPECT_EQ(names.text(2), "b");
    EXPECT_EQ(file.u32(), 2);
    const std::string archive = *disk.read("base/main/b.pk3");
    EXPECT_EQ(file.u32(), archive.find("PK\1\2", archive.find("PK\1\2") + 1));
    file.skip(2 * 12);
    EXPECT_EQ(file.u32(), 0x1AD5BE0D);  // The CRC-32 of "2".

    EXPECT_THAT(coldStart(), HasSubstr("...found 2 cached paks\n"));
}

TEST_F(CacheFile, IsRebuiltWhenDamaged) {
    const std::string sums = FS_PakChecksumList();
    std::vector<std::string> damaged{"", intact.substr(0, 30), intact.substr(0, intact.size() - 1), patched(0, 1)};
    for (const std::size_t count : {4, 8, 12, 16, 20}) {
        for (const int32_t value : {-4, INT32_MIN, INT32_MAX - 3}) damaged.push_back(patched(count, value));
    }
    damaged.push_back(patched(4, 0));                 // No path.
    damaged.push_back(patched(16, 0));                // No room for the feed.
    damaged.push_back(patched(namesAt() - 4, -1));    // The path has no end.
    damaged.push_back(patched(entriesAt() - 4, -1));  // The last name has no end.
    damaged.push_back(patched(entriesAt(), 24));      // A name begins just beyond the pool.
    damaged.push_back(patched(entriesAt(), -1));      // A name begins far beyond it.
    std::string extraCrc = patched(16, 5);            // More CRCs than entries, with the room that they take.
    extraCrc.insert(entriesAt() + 3 * 12 + 3 * 4, 4, '\7');
    damaged.push_back(extraCrc);

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        disk.write("home/pk3cache.dat", damaged[i]);
        coldStart();
        EXPECT_EQ(FS_PakChecksumList(), sums);
        EXPECT_EQ(Contents("b"), "33");
        EXPECT_EQ(cache(), intact);
    }
}

TEST_F(CacheFile, LeavesOutAnArchiveWithMoreCrcsThanEntriesAndKeepsTheRest) {
    installArchive("base/main/c.pk3", {{"autoexec.cfg", "x"}, {"y", "y"}});
    std::filesystem::remove(disk.path("home/pk3cache.dat"));
    coldStart();
    const std::string written = cache();
    EXPECT_THAT(written, Not(HasSubstr("c.pk3")));
    EXPECT_THAT(coldStart(), HasSubstr("...found 2 cached paks\n"));
    EXPECT_EQ(cache(), written);
    EXPECT_EQ(Contents("y"), "y");
}

TEST_F(CacheFile, CannotPassOneEntryOffAsAnother) {
    const int32_t positionOfC = ByteReader(AsBytes(intact).subspan(entriesAt() + 12 + 8)).i32();
    disk.write("home/pk3cache.dat", patched(entriesAt() + 8, positionOfC));
    coldStart();
    EXPECT_EQ(Contents("b"), std::nullopt);
}

TEST_F(CacheFile, IsRewrittenAfterMoreThanSevenChanges) {
    Cvar_ForceSet("developer", "1");
    FS_Reset();
    std::filesystem::remove(disk.path("base/main/a.pk3"));
    for (int i = 0; i < 6; ++i) installArchive("base/main/n" + std::to_string(i) + ".pk3", {{"n", "n"}});
    EXPECT_THAT(coldStart(), Not(HasSubstr("synced")));
    EXPECT_EQ(cache(), intact);

    installArchive("base/main/n6.pk3", {{"n", "n"}});
    EXPECT_THAT(coldStart(), HasSubstr("synced FS cache on readed=7, released=0, skipped=1\n"));
    EXPECT_THAT(coldStart(), HasSubstr("...found 8 cached paks\n"));
}

}  // namespace
