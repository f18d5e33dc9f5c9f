/*
 * Finds a bot's opponent, judges whether its health allows a stand, and sends weapon, view and
 * attack to the bot input. ChooseEnemy has to run first in a think step: AimAndFire dereferences
 * the enemy it leaves in the bot, and counts the reaction delay from the time it stores beside it.
 * Sight is a trace from the bot's eye to the other player's origin.
 */
#include "game/bots/fighting.h"

#include "shared/angles.h"
#include "shared/movement.h"

namespace {

constexpr float SIGHT_RANGE = 2000;
constexpr float HEARING_RANGE = 300;  // Within it, an enemy is noticed from behind.
constexpr float FIRING_COSINE = 0.99f;

/// The view takes a think step to get where it is sent, and the enemy moves on meanwhile.
constexpr float LEAD_SECONDS = 0.05f;

bool CanHit(const Bot& bot, const Player& other) {
    if (&other == bot.player || !other.isAlive()) return false;
    const traceResult_t hit = Trace(EyeOf(bot.state()), {}, other.state.origin, bot.number(), CFLAG_SOLID);
    return hit.moveFraction == 1;
}

const Player* NearestInView(const Bot& bot) {
    const Vec3 facing = ViewAxes(bot.state().viewangles).forward;
    const Player* nearest = nullptr;
    float range = SIGHT_RANGE;
    for (const Player& other : level.players) {
        const Vec3 way = other.state.origin - bot.state().origin;
        const float distance = Length(way);
        const bool isNoticed = distance < HEARING_RANGE || Dot(way, facing) > 0;
        // The range shrinks to the nearest player so far, and the costly trace comes last. Someone
        // 250 units behind the bot is noticed, someone 350 units behind is not.
        if (distance >= range || !isNoticed || !CanHit(bot, other)) continue;
        nearest = &other;
        range = distance;
    }
    return nearest;
}

/// Up to `degrees` either way.
float Tremble(float degrees) { return degrees * static_cast<float>(RandomIndex(201) - 100) / 100; }

}  // namespace

void ChooseEnemy(Bot& bot) {
    const auto inventory = bot.inventory();
    const int32_t weapon = Syscall(gameTrap_t::BotBestFightWeapon, bot.weaponState, inventory.data());
    Syscall(gameTrap_t::BotInputSetWeapon, bot.number(), weapon);
    // Leaving early keeps the seen time, so the reaction delay runs on. Without an enemy the time
    // is renewed in each step, and the delay starts when one is found.
    if (weapon && bot.enemy && CanHit(bot, *bot.enemy)) return;
    bot.enemy = weapon ? NearestInView(bot) : nullptr;
    bot.enemySeenTime = level.time;
}

bool StandsItsGround(const Bot& bot) {
    const int32_t lost = MAX_HEALTH - bot.state().stats[STAT_HEALTH];
    // With an aggression of 0.4 the bot stays until it has lost 40 percent of MAX_HEALTH.
    return static_cast<float>(lost) < bot.temperament.aggression * MAX_HEALTH;
}

void AimAndFire(const Bot& bot) {
    const playerState_t& enemy = bot.enemy->state;
    const Vec3 drift = enemy.velocity - bot.state().velocity;
    const Vec3 way = Normalized(enemy.origin + LEAD_SECONDS * drift - EyeOf(bot.state()));
    const float error = bot.temperament.aimError;
    const Vec3 angles = AnglesOf(way) + Vec3{Tremble(error), Tremble(error), 0};
    Syscall(gameTrap_t::BotInputSetView, bot.number(), &angles);

    const bool hasReacted = level.time - bot.enemySeenTime >= bot.temperament.reactionMsec;
    // This tests the present view against the true direction, not the trembling angles just sent.
    // A cosine of 0.99 allows about 8 degrees.
    if (hasReacted && Dot(way, ViewAxes(bot.state().viewangles).forward) > FIRING_COSINE) {
        Syscall(gameTrap_t::BotInputAttack, bot.number());
    }
}
