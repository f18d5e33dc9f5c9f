#include "game/combat.h"

#include <algorithm>

#include "game/bots/driver.h"
#include "game/players.h"
#include "shared/angles.h"
#include "shared/motion.h"
#include "shared/movement.h"

namespace {

constexpr float BEAM_RANGE = 8192;
constexpr int32_t BEAM_DAMAGE = 35;
constexpr int32_t RESPAWN_MSEC = 1000;

constexpr float ROCKET_SPEED = 900;
constexpr int32_t ROCKET_RELOAD_MSEC = 800;
constexpr int32_t ROCKET_FLIGHT_MSEC = 2500;
// A rocket starts as far out as it flies in this time, so that one fired at the floor bursts at the shooter's feet.
constexpr int32_t ROCKET_HEAD_START_MSEC = 80;
constexpr std::size_t MAX_ROCKETS = 32;  // In flight, or bursting, at once on a level.

// A blast does this much at its centre, half a point less for each unit away, and half of that to its shooter. Each
// point of it sends the player this many units a second faster away from the centre.
constexpr float BLAST_DAMAGE = 120;
constexpr float BLAST_PUSH_PER_POINT = 8;

constinit Variable fragLimit;

/// A beam has faded before its owner can fire again, so each player needs one.
constinit std::array<Entity*, MAX_CLIENTS> beams{};
static_assert(BEAM_VISIBLE_MSEC < RELOAD_MSEC);

/// Only a level that has a rocket launcher has them.
constinit std::array<Entity*, MAX_ROCKETS> rockets{};
constinit bool hasRockets = false;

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

void Burst(Entity& rocket, Vec3 point) {
    Player& shooter = level.players[rocket.s.otherEntityNum];
    rocket.s.eType = ENTITY_BLAST;
    rocket.s.time = level.time;
    rocket.wakeTime = level.time + BLAST_VISIBLE_MSEC;
    PlaceEntity(rocket, point);
    constexpr float REACH = 2 * BLAST_DAMAGE;
    ForEachPlayerIn({point - Splat(REACH), point + Splat(REACH)}, [&](Player& victim) {
        const Vec3 centre = victim.state.origin;
        float damage = BLAST_DAMAGE - Distance(point, centre) / 2;
        if (damage <= 0 || Trace(point, {}, centre, ENTITY_NONE, CFLAG_SOLID).moveFraction < 1) return;
        if (&victim == &shooter) damage /= 2;
        victim.state.velocity += BLAST_PUSH_PER_POINT * damage * Normalized(centre - point);
        Hurt(victim, shooter, static_cast<int32_t>(damage));
    });
}

/// A rocket flies on until it meets something, and a blast fades.
void FlyOrFade(Entity& rocket) {
    if (!rocket.isLinked) return;
    if (rocket.s.eType == ENTITY_BLAST) {
        if (level.time >= rocket.wakeTime) Unlink(rocket);
        return;
    }
    const Vec3 next = PositionAt(rocket.s.pos, level.time);
    const traceResult_t hit =
        Trace(rocket.linkOrigin, {}, next, rocket.s.otherEntityNum, CFLAG_SOLID | CFLAG_ENTITYBOX);
    if (hit.moveFraction < 1 || level.time - rocket.s.pos.trTime > ROCKET_FLIGHT_MSEC) {
        return Burst(rocket, hit.endPos);
    }
    rocket.linkOrigin = next;
    Link(rocket);
}

/// One that is free, or else the one that has flown longest, which bursts where it is.
Entity& FreeRocket() {
    Entity* oldest = rockets.front();
    for (Entity* rocket : rockets) {
        if (!rocket->isLinked) return *rocket;
        if (rocket->s.eType == ENTITY_ROCKET &&
            (oldest->s.eType != ENTITY_ROCKET || rocket->s.pos.trTime < oldest->s.pos.trTime)) {
            oldest = rocket;
        }
    }
    if (oldest->s.eType == ENTITY_ROCKET) Burst(*oldest, oldest->linkOrigin);
    Unlink(*oldest);
    return *oldest;
}

void Launch(Player& shooter) {
    PrepareRockets();
    Entity& rocket = FreeRocket();
    const Vec3 eye = EyeOf(shooter.state);
    rocket.s.eType = ENTITY_ROCKET;
    rocket.s.otherEntityNum = shooter.number();
    rocket.s.pos = {.trType = MOTION_FLIGHT,
                    .trTime = level.time - ROCKET_HEAD_START_MSEC,
                    .trBase = eye,
                    .trDelta = ROCKET_SPEED * ViewAxes(shooter.state.viewangles).forward};
    rocket.linkOrigin = eye;
    Link(rocket);
    AddEvent(shooter.state, EVENT_FIRE);
    FlyOrFade(rocket);
}

bool Holds(const playerState_t& state, int32_t weapon) {
    return weapon > 0 && weapon < 32 && (state.stats[STAT_WEAPONS] & (1 << weapon));
}

void Score(Player& player, int32_t points) {
    player.state.persistant[PERSISTENT_SCORE] += points;
    if (player.connected) AnnouncePlayer(player);
}

int32_t ScoreOf(const Player& player) { return player.state.persistant[PERSISTENT_SCORE]; }

/// Null while nobody plays, or while two or more share the most points.
const Player* SoleLeader() {
    const Player* leader = nullptr;
    bool isShared = false;
    for (const Player& player : level.players) {
        if (!player.connected) continue;
        if (leader && ScoreOf(player) == ScoreOf(*leader)) isShared = true;
        if (leader && ScoreOf(player) <= ScoreOf(*leader)) continue;
        leader = &player;
        isShared = false;
    }
    return isShared ? nullptr : leader;
}

}  // namespace

void InitCombat() {
    hasRockets = false;
    fragLimit.attach("fraglimit", "20", CVAR_SERVERINFO);
    for (Entity*& beam : beams) {
        beam = NewEntity();
        beam->s.eType = ENTITY_BEAM;
        beam->serverFlags = SVF_SENDALWAYS;
        beam->think = FadeWhenDue;
    }
}

void EndMatchAtLimit() {
    const int32_t limit = fragLimit.read().integer;
    if (level.won || limit <= 0) return;
    const Player* leader = SoleLeader();
    if (!leader || ScoreOf(*leader) < limit) return;
    level.won = true;
    SendCommand(EVERY_CLIENT, "print", leader->name, "^7 wins\n");
    RunCommand(EXEC_APPEND, "map_restart 5\n");
}

void PrepareRockets() {
    if (hasRockets) return;
    hasRockets = true;
    for (Entity*& rocket : rockets) {
        rocket = NewEntity();
        rocket->s.eType = ENTITY_ROCKET;
        rocket->serverFlags = SVF_SENDALWAYS;
        rocket->think = FlyOrFade;
    }
}

void RunWeapon(Player& player, int32_t msec) {
    playerState_t& state = player.state;
    state.weaponTime = std::max(state.weaponTime - msec, 0);
    if (state.weaponTime > 0) return;
    if (Holds(state, player.command.weapon)) state.weapon = player.command.weapon;
    if (!(player.command.buttons & BUTTON_ATTACK)) return;
    const bool isRocket = state.weapon == WEAPON_ROCKET_LAUNCHER;
    state.weaponTime = isRocket ? ROCKET_RELOAD_MSEC : RELOAD_MSEC;
    if (state.ammo[state.weapon] == 0) return AddEvent(state, EVENT_NO_AMMO);
    --state.ammo[state.weapon];
    isRocket ? Launch(player) : Fire(player);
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
