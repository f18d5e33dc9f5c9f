// Characters: skill blocks, the defaults they fall back to, blends between skills, the cache and the getters.
#include "botlib/fixtures/bot_test.h"

using testing::HasSubstr;

namespace {

// Holds a default file with skills 1, 4 and 5 and a character with only 1 and 4, so that reading
// an index tells which file and which block supplied it. Index 0 is set by the defaults alone.
class Character : public BotTest {
protected:
    Character() {
        host.files["botfiles/bots/default_c.c"] = R"(
            skill 1 { 0 "default one" 7 7 }
            skill 4 { 0 "default four" 7 7 }
            skill 5 { 0 "default five" 7 7 8 "five" }
        )";
        // Index 9 is a float at skill 1 but a string at skill 4, and index 10 exists at skill 1
        // only.
        host.files["botfiles/bots/ada_c.c"] = R"(
            skill 1 { 5 0.2 6 3 9 0.5 10 2.9 }
            skill 4 { 5 0.8 6 9 9 "text" }
        )";
        initialize();
    }

    std::string text(int handle, int index) {
        // The starting text stays visible when the getter refuses, so a refusal differs from an
        // empty string.
        std::array<char, 16> buffer{"untouched"};
        api.BotCharString(handle, index, buffer);
        return buffer.data();
    }
};

TEST_F(Character, SkillsBetweenLevelsBlendTheirFloats) {
    const int ada = api.BotCharacterLoad("bots/ada_c.c", 2.5f);
    ASSERT_NE(ada, 0);
    // 2.5 lies halfway from 1 to 4: 0.2 + 0.5 * (0.8 - 0.2) = 0.5.
    EXPECT_FLOAT_EQ(api.BotCharFloat(ada, 5), 0.5f);
    // Integers are not blended: the lower block's 3 stands, where a blend with 9 would give 6.
    EXPECT_EQ(api.BotCharInt(ada, 6), 3);
    EXPECT_EQ(text(ada, 0), "default one");
    host.takeOutput();

    // A float that is a string one level up is left out of the blend.
    EXPECT_EQ(api.BotCharFloat(ada, 9), 0);
    EXPECT_EQ(host.takeOutput(), "Error: characteristic 9 is not initialized\n");

    // Asked for again, it comes from the cache.
    EXPECT_EQ(api.BotCharacterLoad("bots/ada_c.c", 2.5f), ada);
    EXPECT_THAT(host.takeOutput(), HasSubstr("loaded cached skill 2.500000 from bots/ada_c.c\n"));
}

TEST_F(Character, SkillsOutsideTheRangeAreClampedAndMissingBlocksFallBackToTheDefaults) {
    const int low = api.BotCharacterLoad("bots/ada_c.c", 0.3f);
    EXPECT_EQ(api.BotCharInt(low, 6), 3);
    // The same handle shows that the cache goes by the clamped skill, 1, and not by the 0.3 asked
    // for.
    EXPECT_EQ(low, api.BotCharacterLoad("bots/ada_c.c", 1));

    host.takeOutput();
    const int high = api.BotCharacterLoad("bots/ada_c.c", 7);
    EXPECT_THAT(host.takeOutput(), HasSubstr("Warning: couldn't find skill 5 in bots/ada_c.c\n"));
    EXPECT_EQ(text(high, 0), "default five");
    EXPECT_EQ(text(high, 8), "five");
    // The default block replaces skill 5 as a whole; the 9 that ada has at skill 4 is not carried
    // up.
    EXPECT_EQ(api.BotCharInt(high, 6), 0);
}

TEST_F(Character, BlendingTwoFallbacksOfOneBlockKeepsTheLowerValues) {
    // Characters read their files when loaded, not at setup, so the default can still be replaced
    // here.
    host.files["botfiles/bots/default_c.c"] = "skill 1 { 0 \"default\" }";
    host.files["botfiles/bots/one_c.c"] = "skill 3 { 5 0.25 }";
    // 4.5 needs skills 4 and 5, which neither file has. Both ends fall back to the same values, so
    // the blend must leave 0.25 as it is.
    const int handle = api.BotCharacterLoad("bots/one_c.c", 4.5f);
    ASSERT_NE(handle, 0);
    EXPECT_FLOAT_EQ(api.BotCharFloat(handle, 5), 0.25f);
    EXPECT_EQ(text(handle, 0), "default");
}

TEST_F(Character, GettersConvertTowardsZeroAndBoundOrRefuse) {
    const int ada = api.BotCharacterLoad("bots/ada_c.c", 1);
    host.takeOutput();
    EXPECT_EQ(api.BotCharInt(ada, 10), 2);
    EXPECT_FLOAT_EQ(api.BotCharFloat(ada, 6), 3);
    EXPECT_EQ(api.BotCharIntBounded(ada, 6, 4, 8), 4);
    EXPECT_FLOAT_EQ(api.BotCharFloatBounded(ada, 5, 0, 0.1f), 0.1f);
    // Clamping into valid bounds prints nothing; the calls below, which are refused, print one
    // message each, in this order.
    EXPECT_EQ(host.takeOutput(), "");

    EXPECT_EQ(api.BotCharIntBounded(ada, 6, 5, 3), 0);
    EXPECT_FLOAT_EQ(api.BotCharFloatBounded(ada, 5, 1, 0), 0);
    EXPECT_EQ(text(ada, 6), "untouched");
    EXPECT_EQ(api.BotCharInt(ada, 0), 0);
    // Indexes run from 0 to 79, so 80 and -1 are the nearest ones outside.
    EXPECT_EQ(api.BotCharInt(ada, 80), 0);
    EXPECT_EQ(api.BotCharInt(ada, -1), 0);
    EXPECT_EQ(api.BotCharInt(129, 0), 0);
    // Handle 100 is within the table but holds no character, unlike 129, which is beyond its 128
    // places.
    EXPECT_EQ(api.BotCharInt(100, 0), 0);
    EXPECT_EQ(host.takeOutput(),
              "Error: cannot bound characteristic 6 between 5 and 3\n"
              "Error: cannot bound characteristic 5 between 1.000000 and 0.000000\n"
              "Error: characteristic 6 is not a string\n"
              "Error: characteristic 0 is not an integer\n"
              "Error: characteristic 80 does not exist\n"
              "Error: characteristic -1 does not exist\n"
              "Fatal: character handle 129 out of range\n"
              "Fatal: invalid character 100\n");
}

TEST_F(Character, TheCacheCountsHoldersAndEvictsTheLongestUnused) {
    const int ada = api.BotCharacterLoad("bots/ada_c.c", 4);
    EXPECT_EQ(api.BotCharacterLoad("bots/ada_c.c", 4), ada);
    api.BotCharacterRelease(ada);
    // Two loads need two releases. With one holder left, the 128 characters below would not fit.
    api.BotCharacterRelease(ada);

    // The default at skill 1 and 127 held characters fill the table.
    std::vector<int> held;
    for (int file = 0; file < 127; ++file) {
        const std::string name = "bots/c" + std::to_string(file) + ".c";
        host.files["botfiles/" + name] = "skill 1 { 1 " + std::to_string(file) + " }";
        // The clock moves so that no two characters share a time of last use.
        host.milliseconds += 10;
        held.push_back(api.BotCharacterLoad(name, 1));
        ASSERT_NE(held.back(), 0) << file;
    }
    host.files["botfiles/bots/late.c"] = "skill 1 { 1 1000 }";
    // With every place held, a load fails rather than evict a character in use.
    EXPECT_EQ(api.BotCharacterLoad("bots/late.c", 1), 0);

    host.milliseconds += 10;
    api.BotCharacterRelease(held[5]);
    host.milliseconds += 10;
    api.BotCharacterRelease(held[2]);
    const int late = api.BotCharacterLoad("bots/late.c", 1);
    // held[5] was released first, so it goes, although held[2] was loaded earlier.
    EXPECT_EQ(late, held[5]);
    EXPECT_EQ(api.BotCharInt(late, 1), 1000);
    EXPECT_EQ(api.BotCharInt(held[2], 1), 2);
}

TEST_F(Character, BadFilesGiveTheirMessageAndNoCharacter) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"level 1 { }", "unknown definition level"},
        {"skill 1 { x 1 }", "expected integer index, found x"},
        {"skill 1 { 80 1 }", "characteristic index out of range [0, 80]"},
        {"skill 1 { 3 1 3 2 }", "characteristic 3 already initialized"},
        {"skill 1 { 3 { }", "expected integer, float or string, found {"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        host.files["botfiles/bots/bad_c.c"] = test.file;
        // The default is broken too, or the fallback would supply a character.
        host.files["botfiles/bots/default_c.c"] = test.file;
        // Each round reuses the same names, so an earlier round must not answer from the cache.
        api.BotLibSetVar("bot_reloadcharacters", "1");
        EXPECT_EQ(api.BotCharacterLoad("bots/bad_c.c", 1), 0);
        const std::string output = host.takeOutput();
        EXPECT_THAT(output, HasSubstr(test.message));
        EXPECT_THAT(output, HasSubstr("Warning: couldn't load any skill from bots/bad_c.c\n"));
    }
    EXPECT_EQ(api.BotCharacterLoad("bots/absent_c.c", 1), 0);
    EXPECT_THAT(host.takeOutput(), HasSubstr("Error: counldn't load bots/absent_c.c\n"));
}

}  // namespace
