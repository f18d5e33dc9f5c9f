/*
 * Scores the configured weapons with a bot's own weights and picks the best. One weapon table
 * serves all states, while each state keeps a weight file and the index of the weight for each
 * slot of that table. Setup therefore has to come before the weights are read. Without a table or
 * a weight file, the choice is 0.
 */
#include "botlib/ai/weapons/weapons.h"

#include "botlib/ai/state_table.h"
#include "botlib/ai/weapons/config.h"
#include "botlib/ai/weights/evaluation.h"

namespace {

struct bot_weapon_state_t {
    BoundWeights weights;
};

BotStateTable<bot_weapon_state_t> states{"weapon state handle %d out of range\n", "invalid weapon state %d\n"};
std::optional<bot_weapon_config_t> config;

bot_weapon_state_t* BotWeaponStateGet(int handle) { return states.find(handle); }

void ReleaseConfig() {
    // Resetting the optional alone would lose the room without freeing it.
    if (config) config->release();
    config.reset();
}

}  // namespace

botlibError_t BotWeaponAISetup() {
    ReleaseConfig();
    config = BotWeaponConfigRead(GamePath(BotVar_EnsureText("weaponconfig", "weapons.c")));
    if (config) return BOTERR_NONE;
    BotPrint(BOTPRINT_FATAL, "couldn't load the weapon config\n");
    return BOTERR_WEAPON_CONFIG;
}

void BotWeaponAIShutdown() {
    ReleaseConfig();
    states.clear();
}

int BotNewWeaponState() { return states.create(); }
void BotDeleteWeaponState(int handle) { states.destroy(handle); }

botlibError_t BotReadWeaponWeights(int handle, std::string_view fileName) {
    bot_weapon_state_t* state = BotWeaponStateGet(handle);
    if (!state) return BOTERR_WEAPON_WEIGHTS;

    BoundWeights& weights = state->weights;
    BotWeightFileFree(weights);
    weights.file = BotWeightFileLoad(fileName);
    if (!weights.file) {
        BotPrint(BOTPRINT_FATAL, "couldn't load weapon config %s\n", fileName);
        return BOTERR_WEAPON_WEIGHTS;
    }
    if (!config) return BOTERR_WEAPON_CONFIG;
    // Slots without a weapon get an entry too, so that an entry's position equals the weapon
    // number by which BotBestFightWeapon looks it up.
    for (const auto& weapon : *config) weights.indexes.push_back(BotWeightIndex(*weights.file, weapon.name));
    return BOTERR_NONE;
}

int BotBestFightWeapon(int handle, BotInventory inventory) {
    const bot_weapon_state_t* state = BotWeaponStateGet(handle);
    if (!state || !config || !state->weights.file) return 0;
    const bot_weight_file_t& file = *state->weights.file;
    // The evaluation reads the inventory without checking its indexes.
    if (!BotWeightsFitInventory(file, inventory)) return 0;

    int best = 0;
    float bestValue = 0;
    for (const bot_weapon_info_t& weapon : *config) {
        const auto index = state->weights.indexFor(weapon.number);
        if (!weapon.valid || !index) continue;
        const float value = BotWeightEvaluate(inventory, file, *index);
        // An equal value does not replace the best: if weapons 3 and 5 both weigh 40, the result
        // is 3.
        if (value > bestValue) {
            best = weapon.number;
            bestValue = value;
        }
    }
    return best;
}

void BotWeaponInfo(int handle, int number, bot_weapon_info_t& info) {
    if (!config) return;
    if (number < 1 || number >= config->size()) return BotPrint(BOTPRINT_ERROR, "weapon number out of range\n");
    // A number in range but without a definition yields a cleared record, so callers must look at
    // `valid`.
    if (BotWeaponStateGet(handle)) info = (*config)[number];
}
