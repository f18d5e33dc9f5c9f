// The weapon config and the choice of a weapon to fight with.
#include "botlib/fixtures/bot_test.h"

using testing::HasSubstr;

namespace {

// The weapons stand out of number order and number 4 is left out, so a weapon has to be found by
// its number and not by its place in the file. Both projectiles come after the weapons that use
// them, and three weapons share "beam".
constexpr const char* CONFIG = R"(
    weaponinfo { number 3 name "Nailer" projectile "nail" speed 900 ammoindex 2 }
    weaponinfo { number 1 name "Beam" projectile "beam" }
    weaponinfo { number 2 name "Spare" projectile "beam" }
    weaponinfo { number 5 name "Unweighted" projectile "beam" }
    projectileinfo { name "beam" damage 35 }
    projectileinfo { name "nail" damage 9 gravity 0.5 }
)";

class Weapons : public BotTest {
protected:
    // The file must be in place before initialize(), because the weapon config is read during
    // setup. The state is made last, as it needs a running library.
    void start(std::string config = CONFIG) {
        host.files["botfiles/weapons.c"] = std::move(config);
        initialize();
        state = api.BotNewWeaponState();
    }

    int state = 0;
};

TEST_F(Weapons, InfoIsCopiedWithItsProjectileEvenOneDefinedLater) {
    start();
    bot_weapon_info_t info{};
    api.BotWeaponInfo(state, 3, info);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.number, 3);
    EXPECT_EQ(info.name.view(), "Nailer");
    EXPECT_EQ(info.speed, 900);
    EXPECT_EQ(info.ammoIndex, 2);
    EXPECT_EQ(info.projectile.name.view(), "nail");
    EXPECT_EQ(info.projectile.damage, 9);
    EXPECT_FLOAT_EQ(info.projectile.gravity, 0.5f);

    // Number 31 is in range but has no weapon, so the call overwrites info with an invalid entry
    // and prints nothing. Numbers 0 and 32 are refused before info is touched, which is why the 77
    // set in between survives both calls.
    api.BotWeaponInfo(state, 31, info);
    EXPECT_FALSE(info.valid);
    info.number = 77;
    api.BotWeaponInfo(state, 0, info);
    api.BotWeaponInfo(state, 32, info);
    EXPECT_EQ(info.number, 77);
    EXPECT_EQ(host.takeOutput(), "Error: weapon number out of range\nError: weapon number out of range\n");
    // The state handle has its own range check, with a fatal message where a bad weapon number
    // gives an error.
    api.BotWeaponInfo(65, 1, info);
    EXPECT_EQ(host.takeOutput(), "Fatal: weapon state handle 65 out of range\n");
}

TEST_F(Weapons, TheBestWeaponIsTheHighestWeightAndTheLowestOfEquals) {
    start();
    // "Nailer" depends on inventory slot 2: a stock of 0 is below case 1 and weighs 0, while 5
    // reaches the default and weighs 60. "Unknown" names no weapon in CONFIG, so its 500 must not
    // win, and weapon 5 has no weight here at all.
    host.files["botfiles/ww.c"] = R"(
        weight "Nailer" switch (2) { case 1: return 0; default: return 60; }
        weight "Beam" return 40;
        weight "Spare" return 40;
        weight "Unknown" return 500;
    )";
    ASSERT_EQ(api.BotReadWeaponWeights(state, "ww.c"), BOTERR_NONE);
    // With an empty stock, weapons 1 and 2 tie at 40 and the lower number wins. With 5 in slot 2,
    // weapon 3 wins with 60 against 40.
    const struct {
        std::array<int32_t, 3> inventory;
        int expected;
    } cases[] = {{{0, 0, 0}, 1}, {{0, 0, 5}, 3}};
    for (const auto& test : cases) {
        EXPECT_EQ(api.BotBestFightWeapon(state, test.inventory), test.expected);
    }

    // A weapon needs a weight above 0 to be chosen. The answer 0 means none, as weapon numbers
    // start at 1.
    host.files["botfiles/none.c"] = R"(weight "Beam" return 0; weight "Nailer" return 0;)";
    ASSERT_EQ(api.BotReadWeaponWeights(state, "none.c"), BOTERR_NONE);
    EXPECT_EQ(api.BotBestFightWeapon(state, std::array<int32_t, 3>{}), 0);

    EXPECT_EQ(api.BotReadWeaponWeights(state, "absent.c"), BOTERR_WEAPON_WEIGHTS);
    EXPECT_THAT(host.takeOutput(), HasSubstr("Fatal: couldn't load weapon config absent.c\n"));
    EXPECT_EQ(api.BotBestFightWeapon(state, std::array<int32_t, 3>{}), 0);
    EXPECT_EQ(api.BotReadWeaponWeights(9, "ww.c"), BOTERR_WEAPON_WEIGHTS);
    EXPECT_EQ(host.takeOutput(), "Fatal: invalid weapon state 9\n");
}

TEST_F(Weapons, BadConfigsFailTheSetup) {
    // Each config holds one mistake that its message names, apart from the first, where the
    // projectile is undefined too but the number is reported.
    const struct {
        const char* config;
        const char* message;
    } cases[] = {
        {R"(weaponinfo { number 40 name "a" projectile "p" })", "weapon info number 40 out of range in weapons.c\n"},
        {R"(weaponinfo { number 1 projectile "p" } projectileinfo { name "p" })",
         "weapon 1 has no name in weapons.c\n"},
        {R"(weaponinfo { number 1 name "a" })", "weapon a has no projectile in weapons.c\n"},
        {R"(weaponinfo { number 1 name "a" projectile "q" })", "weapon a uses undefined projectile in weapons.c\n"},
        {R"(gun { })", "unknown definition gun in weapons.c\n"},
        {R"(projectileinfo { name "p" } projectileinfo { name "q" })",
         "more than 1 projectiles defined in weapons.c\n"},
    };
    // One slot is enough for the first five cases, which define at most one projectile, and makes
    // the second projectile of the last case one too many.
    api.BotLibSetVar("max_projectileinfo", "1");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.config);
        host.files["botfiles/weapons.c"] = test.config;
        EXPECT_EQ(api.BotLibInitialize(), BOTERR_WEAPON_CONFIG);
        const std::string output = host.takeOutput();
        EXPECT_THAT(output, HasSubstr(test.message));
        EXPECT_THAT(output, HasSubstr("Fatal: couldn't load the weapon config\n"));
    }
}

TEST_F(Weapons, NoSlotsLoadWithAWarningAndRefuseEveryNumber) {
    // The limit has to be set before setup, which sizes the table by it. With no slots even number
    // 1 is out of range.
    api.BotLibSetVar("max_weaponinfo", "0");
    host.files["botfiles/weapons.c"] = "";
    ASSERT_EQ(api.BotLibInitialize(), BOTERR_NONE);
    EXPECT_THAT(host.takeOutput(), HasSubstr("Warning: no weapon info loaded\n"));
    bot_weapon_info_t info{};
    api.BotWeaponInfo(api.BotNewWeaponState(), 1, info);
    EXPECT_EQ(host.takeOutput(), "Error: weapon number out of range\n");
}

TEST_F(Weapons, AbsurdSlotCountsFailTheSetup) {
    // The value is far beyond what 32 bits hold. Only the failure is required, not a particular
    // error code.
    api.BotLibSetVar("max_weaponinfo", "99999999999999");
    EXPECT_NE(api.BotLibInitialize(), BOTERR_NONE);
    host.takeOutput();
}

}  // namespace
