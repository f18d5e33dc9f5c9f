#include "game/combat.h"

#include <algorithm>

#include "game/bots/driver.h"
#include "game/players.h"
#include "shared/angles.h"
#include "shared/movement.h"

namespace {

constexpr float BEAM_RANGE = 8192;
constexpr int32_t BEAM_DAMAGE = 35;
constexpr int32_t RESPAWN_MSEC = 1000;

constinit Variable fragLimit;

/// A beam has faded before its owner can fire again, so each player needs one.
constinit std::array<Entity*, MAX_CLIENTS> beams{};
static_assert(BEAM_VISIBLE_MSEC < RELOAD_MSEC);

void FadeWhenDue(Entity& beam) {
    if (beam.isLinked && level.time >= beam.wakeTime) Unlink(beam);
}

void ShowBeam(const Player& shooter, Vec3 from, const traceResult_t& hit) {
    Entity& beam = *beams[shooter.number()];
    beam.s.time = level.time;
    beam.s.origin = from;
    beam.s.origin2 = hit.endPos;
    beam.s.otherEntityNum = shooter.number();
    beam.s.otherEntityNum2 = hit.hitEntity;
    beam.wakeTime = level.time + BEAM_VISIBLE_MSEC;
    PlaceEntity(beam, from);
}

void Fire(Player& shooter) {
    const Vec3 eye = EyeOf(shooter.state);
    const Vec3 end = eye + BEAM_RANGE * ViewAxes(shooter.state.viewangles).forward;
    const traceResult_t hit = Trace(eye, {}, end, shooter.number(), CFLAG_SOLID | CFLAG_ENTITYBOX);
    AddEvent(shooter.state, EVENT_FIRE);
    ShowBeam(shooter, eye, hit);
    if (hit.hitEntity >= MAX_CLIENTS) return;
    ++shooter.state.persistant[PERSISTENT_HITS];
    Hurt(level.players[hit.hitEntity], shooter, BEAM_DAMAGE);
}

void Score(Player& player, int32_t points) {
    const int32_t score = player.state.persistant[PERSISTENT_SCORE] += points;
    if (player.connected) AnnouncePlayer(player);
    const int32_t limit = fragLimit.read().integer;
    if (level.won || limit <= 0 || score < limit) return;
    level.won = true;
    SendCommand(EVERY_CLIENT, "print", player.name, "^7 wins\n");
    RunCommand(EXEC_APPEND, "map_restart 5\n");
}

}  // namespace

void InitCombat() {
    fragLimit.attach("fraglimit", "20", CVAR_SERVERINFO);
    for (Entity*& beam : beams) {
        beam = NewEntity();
        beam->s.eType = ENTITY_BEAM;
        beam->serverFlags = SVF_SENDALWAYS;
        beam->think = FadeWhenDue;
    }
}

void RunWeapon(Player& player, int32_t msec) {
    playerState_t& state = player.state;
    state.weaponTime = std::max(state.weaponTime - msec, 0);
    if (state.weaponTime > 0 || !(player.command.buttons & BUTTON_ATTACK)) return;
    state.weaponTime = RELOAD_MSEC;
    if (state.ammo[WEAPON_BEAM] == 0) return AddEvent(state, EVENT_NO_AMMO);
    --state.ammo[WEAPON_BEAM];
    Fire(player);
}

void Hurt(Player& victim, Player& attacker, int32_t damage) {
    if (!victim.isAlive()) return;
    int32_t& health = victim.state.stats[STAT_HEALTH];
    health = std::max(health - damage, 0);
    AddEvent(victim.state, health > 0 ? EVENT_PAIN : EVENT_DEATH);
    if (health == 0) victim.state.eFlags |= FLAG_DEAD;
    PublishPlayer(victim);
    if (health > 0) return;

    victim.respawnTime = level.time + RESPAWN_MSEC;
    const bool suicide = &victim == &attacker;
    SendCommand(EVERY_CLIENT, "print", victim.name, suicide ? Join("^7 gave up") : Join("^7 fell to ", attacker.name),
                "\n");
    if (!suicide) TellBotsOfKill(victim, attacker);
    Score(attacker, suicide ? -1 : 1);
}
