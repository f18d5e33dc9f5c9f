/*
 * Turns a weapon script into a table indexed by weapon number. Each weapon goes straight to the
 * slot of its number, while projectiles gather in a temporary list. The two are joined by name
 * only after the whole file is read, so a weapon may stand before its projectile. The first
 * failure ends the reading, and then the half-filled table is released instead of returned.
 */
#include "botlib/ai/weapons/config.h"

#include "base/scope_guard.h"
#include "botlib/script/structure.h"

namespace {

using ProjectileList = BotRecordList<bot_projectile_info_t>;

// Each row ties a script keyword to a byte offset. The reader gets the weapon as plain bytes, so
// the compiler cannot notice a row whose type or array length differs from its member. `valid` and
// `projectile` have no row because ReadWeapon and LinkProjectile set them.
constexpr fieldDef_t WEAPON_FIELDS[] = {
    {"number", offsetof(bot_weapon_info_t, number), FIELD_INT},
    {"name", offsetof(bot_weapon_info_t, name), FIELD_STRING},
    {"model", offsetof(bot_weapon_info_t, model), FIELD_STRING},
    {"level", offsetof(bot_weapon_info_t, level), FIELD_INT},
    {"weaponindex", offsetof(bot_weapon_info_t, weaponIndex), FIELD_INT},
    {"flags", offsetof(bot_weapon_info_t, flags), FIELD_INT},
    {"projectile", offsetof(bot_weapon_info_t, projectileName), FIELD_STRING},
    {"numprojectiles", offsetof(bot_weapon_info_t, projectileCount), FIELD_INT},
    {"hspread", offsetof(bot_weapon_info_t, horizontalSpread), FIELD_FLOAT},
    {"vspread", offsetof(bot_weapon_info_t, verticalSpread), FIELD_FLOAT},
    {"speed", offsetof(bot_weapon_info_t, speed), FIELD_FLOAT},
    {"acceleration", offsetof(bot_weapon_info_t, acceleration), FIELD_FLOAT},
    {"recoil", offsetof(bot_weapon_info_t, recoil), FIELD_FLOAT | FIELD_ARRAY, 3},
    {"offset", offsetof(bot_weapon_info_t, offset), FIELD_FLOAT | FIELD_ARRAY, 3},
    {"angleoffset", offsetof(bot_weapon_info_t, angleOffset), FIELD_FLOAT | FIELD_ARRAY, 3},
    {"extrazvelocity", offsetof(bot_weapon_info_t, extraUpwardVelocity), FIELD_FLOAT},
    {"ammoamount", offsetof(bot_weapon_info_t, ammoAmount), FIELD_INT},
    {"ammoindex", offsetof(bot_weapon_info_t, ammoIndex), FIELD_INT},
    {"activate", offsetof(bot_weapon_info_t, activateTime), FIELD_FLOAT},
    {"reload", offsetof(bot_weapon_info_t, reloadTime), FIELD_FLOAT},
    {"spinup", offsetof(bot_weapon_info_t, spinUpTime), FIELD_FLOAT},
    {"spindown", offsetof(bot_weapon_info_t, spinDownTime), FIELD_FLOAT},
};

// The "name" here is what a weapon's "projectile" text must equal for the two to be linked.
constexpr fieldDef_t PROJECTILE_FIELDS[] = {
    {"name", offsetof(bot_projectile_info_t, name), FIELD_STRING},
    {"model", offsetof(bot_projectile_info_t, model), FIELD_STRING},
    {"flags", offsetof(bot_projectile_info_t, flags), FIELD_INT},
    {"gravity", offsetof(bot_projectile_info_t, gravity), FIELD_FLOAT},
    {"damage", offsetof(bot_projectile_info_t, damage), FIELD_INT},
    {"radius", offsetof(bot_projectile_info_t, radius), FIELD_FLOAT},
    {"visdamage", offsetof(bot_projectile_info_t, visibleDamage), FIELD_INT},
    {"damagetype", offsetof(bot_projectile_info_t, damageType), FIELD_INT},
    {"healthinc", offsetof(bot_projectile_info_t, healthIncrease), FIELD_INT},
    {"push", offsetof(bot_projectile_info_t, push), FIELD_FLOAT},
    {"detonation", offsetof(bot_projectile_info_t, detonation), FIELD_FLOAT},
    {"bounce", offsetof(bot_projectile_info_t, bounce), FIELD_FLOAT},
    {"bouncefric", offsetof(bot_projectile_info_t, bounceFriction), FIELD_FLOAT},
    {"bouncestop", offsetof(bot_projectile_info_t, bounceStop), FIELD_FLOAT},
};

// The result is always false, so a caller can report and fail in one return statement.
template <typename... Args>
bool Refuse(FormatString<Args...> format, const Args&... args) {
    BotPrint(BOTPRINT_ERROR, format, args...);
    return false;
}

bool ReadWeapon(precompSource_t& source, std::string_view fileName, bot_weapon_config_t& weapons) {
    bot_weapon_info_t weapon{.valid = true};
    if (!Struct_ReadStructure(source, {sizeof(weapon), WEAPON_FIELDS}, MutableBytesOf(weapon))) return false;
    // The list does not check its index, so this must come before the store. With 32 slots,
    // numbers 0 to 31 pass and 32 is refused. The size is the full room only because
    // ReadDefinitions has called fill().
    if (!IsIndex(weapon.number, weapons.size())) {
        return Refuse("weapon info number %d out of range in %s\n", weapon.number, fileName);
    }
    // A later definition with the same number replaces the earlier one without a message.
    weapons[weapon.number] = weapon;
    return true;
}

bool ReadProjectile(precompSource_t& source, std::string_view fileName, ProjectileList& projectiles) {
    // pushBack writes without looking at the room, so a full list has to be refused first. Size
    // and capacity are equal here, which is why the size can serve as the limit in the message.
    if (projectiles.full()) return Refuse("more than %d projectiles defined in %s\n", projectiles.size(), fileName);
    bot_projectile_info_t projectile{};
    if (!Struct_ReadStructure(source, {sizeof(projectile), PROJECTILE_FIELDS}, MutableBytesOf(projectile)))
        return false;
    // Duplicate names are both kept, and the search in LinkProjectile then finds the earlier one.
    projectiles.pushBack(projectile);
    return true;
}

bool LinkProjectile(bot_weapon_info_t& weapon, const ProjectileList& projectiles, std::string_view fileName) {
    // The name is tested first because the messages below identify the weapon by it.
    if (weapon.name.empty()) return Refuse("weapon %d has no name in %s\n", weapon.number, fileName);
    if (weapon.projectileName.empty()) return Refuse("weapon %s has no projectile in %s\n", weapon.name, fileName);
    const auto* projectile = projectiles.find([&](const auto& each) { return each.name == weapon.projectileName; });
    if (!projectile) return Refuse("weapon %s uses undefined projectile in %s\n", weapon.name, fileName);
    // This has to be a copy, since the projectile list is gone once ReadDefinitions returns.
    weapon.projectile = *projectile;
    return true;
}

bool ReadDefinitions(std::string_view fileName, bot_weapon_config_t& weapons) {
    ProjectileList projectiles;
    // The list has no destructor that frees its room, so the guard does it for each return below.
    // The weapons are left to the caller, who keeps them on success.
    const ScopeGuard releaseProjectiles([&] { projectiles.release(); });
    if (!weapons.reserve("max_weaponinfo", "32") || !projectiles.reserve("max_projectileinfo", "32")) return false;
    // Every number below the limit now has a cleared slot, so definitions may come in any order
    // and leave gaps.
    weapons.fill();

    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return false;
    while (const auto keyword = Precomp_ReadToken(*source)) {
        if (keyword->text == "weaponinfo") {
            if (!ReadWeapon(*source, fileName, weapons)) return false;
        } else if (keyword->text == "projectileinfo") {
            if (!ReadProjectile(*source, fileName, projectiles)) return false;
        } else {
            return Refuse("unknown definition %s in %s\n", keyword->text, fileName);
        }
    }
    // The test also does the linking, slot by slot, and stops at the first weapon that fails.
    // Slots that no definition filled pass untouched.
    return std::ranges::all_of(weapons, [&](bot_weapon_info_t& weapon) {
        return !weapon.valid || LinkProjectile(weapon, projectiles, fileName);
    });
}

}  // namespace

std::optional<bot_weapon_config_t> BotWeaponConfigRead(std::string_view fileName) {
    bot_weapon_config_t weapons;
    if (!ReadDefinitions(fileName, weapons)) {
        weapons.release();
        return std::nullopt;
    }
    if (weapons.size() == 0) BotPrint(BOTPRINT_WARNING, "no weapon info loaded\n");
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    // Only the view of the room is handed over, not a second room, so a single holder may release
    // it.
    return weapons;
}
