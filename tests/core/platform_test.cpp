// The system services that the core stands on.

#include "platform/console_text.h"
#include "platform/files.h"
#include "platform/library.h"
#include "support/core_test.h"
#include "support/temp_directory.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using PlatformTest = CoreTest;

TEST_F(PlatformTest, ListsDirectories) {
    const TempDirectory folder;
    for (const char* name : {"b.pk3", "a.b.PK3", "c.pk3x", "sub/d.pk3", "dir.pk3/e"}) folder.write(name, "");
    const std::string path = folder.path();
    EXPECT_THAT(Sys_ScanDirectory(path, ".pk3", "", false), ElementsAre("a.b.PK3", "b.pk3"));
    EXPECT_THAT(Sys_ScanDirectory(path, ".pk?", "", false), ElementsAre("a.b.PK3", "b.pk3"));
    EXPECT_THAT(Sys_ScanDirectory(path, "", "", false), ElementsAre("c.pk3x", "b.pk3", "a.b.PK3"));
    EXPECT_THAT(Sys_ScanDirectory(path, ".pk3", "", true), ElementsAre("dir.pk3"));
    EXPECT_THAT(Sys_ScanDirectory(path, "/", "", false), UnorderedElementsAre("sub", "dir.pk3", ".", ".."));
    EXPECT_THAT(Sys_ScanDirectory(path, "", "*/d.", false), ElementsAre("\\sub\\d.pk3"));
}

TEST_F(PlatformTest, RefusesNamesThatMeanSomethingElse) {
    const TempDirectory folder;
    for (const char* name : {"x.dll.", "x.dll ", ""}) EXPECT_EQ(Sys_FileOpen(folder.path(name), "wb"), nullptr) << name;
    EXPECT_EQ(ErrorFrom([] { Sys_LoadLibrary("notes.txt"); }),
              FatalError("Sys_LoadLibrary: Unable to load library with 'txt' extension"));
    Sys_TakeSymbolFailures();
    EXPECT_EQ(Sys_LookupSymbol(Sys_LoadLibrary("missing.dll"), "vmMain"), nullptr);
    EXPECT_EQ(Sys_TakeSymbolFailures(), 1);
    EXPECT_EQ(Sys_TakeSymbolFailures(), 0);
}

TEST_F(PlatformTest, ConsoleTextHoldsBackItsLastLineBreak) {
    ConsoleTextConverter converter;
    EXPECT_EQ(converter.convert("a^1b\n"), "ab");
    EXPECT_EQ(converter.convert("x\r\ny\rz^"), "\r\nx\r\ny\r\nz^");
    EXPECT_EQ(converter.convert("lost" + std::string(8191, '\n')).size(), 2u * 8190);
    EXPECT_EQ(converter.convert(std::string(8191, '\n')).size(), 2u * 8191);
}

}  // namespace
