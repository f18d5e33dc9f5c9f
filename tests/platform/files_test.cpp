// Whether two paths lead to one directory, on the disk of a test.
#include "platform/files.h"

#include "support/core_test.h"
#include "support/temp_directory.h"

namespace {

// Compares pairs of paths below a temporary directory in which a/b and a/b/file are made, and
// expects them to match when they name one directory, even one that does not exist yet. Spelling
// must not matter: dots, doubled or trailing separators, backslashes and steps through a missing
// directory are resolved first. A path that is a file, or runs through one, matches nothing, not
// even itself.
TEST(Directories, AreTheSameByWhereTheyAreOrWouldBeMadeNotByTheirNames) {
    const TempDirectory disk;
    disk.write("a/b/file", "");
    // Asked of the system itself, not of the code under test.
    const bool caseIsIgnored = std::filesystem::exists(disk.path("A/B"));
    // Two answers are kept because "a/B" is "a/b" on some disks and another directory on others.
    struct Case {
        const char* first;
        const char* second;
        bool same;
        bool sameWhereCaseIsIgnored;
    };
    // Worked example: "a/missing/../../b" climbs twice and lands beside "a", so it is not "a/b",
    // while "a/missing/new/.." is "a/missing" and not "a/new".
    const Case CASES[] = {
        {"a/b", "a/b", true, true},
        {"a/b", "a\\b\\", true, true},
        {"a/b", "a/./b//", true, true},
        {"a/b", "a/b/../b", true, true},
        {"a/b", "A/B", false, true},
        {"a/b", "a", false, false},
        {"a/new", "a/new", true, true},  // Neither is there yet.
        {"a/new", "a/./new/", true, true},
        {"a/new", "a/b/../new", true, true},
        {"a/new", "a/NEW", false, true},
        {"a/new", "A/new", false, true},
        {"a/new/deeper", "a/new/deeper", true, true},
        {"a/new/deeper", "a/new/other", false, false},
        {"a/new", "a/b/new", false, false},
        {"a/new", "a/b", false, false},
        {"a/b", "a/missing/../b", true, true},  // Making "missing" would lead back out of it.
        {"a/b", "a/missing/deeper/../../b/", true, true},
        {"a/b", "a/missing/../B", false, true},
        {"a", "a/missing/..", true, true},
        {"a/new", "a/missing/../new", true, true},
        {"a/b/new", "a/missing/./../b/new", true, true},
        {"a/new", "a/missing/../b/../new", true, true},
        {"a/b", "a/missing/../../b", false, false},
        {"a/b", "a/b/missing/..", true, true},
        {"a/new", "a/missing/new/..", false, false},
        {"a/new", "a/missing/../b/new", false, false},
        {"a/b/file", "a/b/file", false, false},  // A file is no directory.
        {"a/b/file/below", "a/b/file/below", false, false},
    };
    for (const auto& [first, second, same, sameWhereCaseIsIgnored] : CASES) {
        const bool expected = caseIsIgnored ? sameWhereCaseIsIgnored : same;
        // Asked both ways round, since the answer must not depend on which path comes first.
        EXPECT_EQ(Sys_SameDirectory(disk.path(first), disk.path(second)), expected) << first << " " << second;
        EXPECT_EQ(Sys_SameDirectory(disk.path(second), disk.path(first)), expected) << second << " " << first;
    }
}

}  // namespace
