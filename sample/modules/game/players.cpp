/*
 * Takes players from connecting, through entering, moving and respawning, to dropping out. Once
 * they are in the world, their own commands drive them: each applies movement, then touches and
 * the weapon, or for the dead a possible return. The player state is the source, and the body
 * entity that others see and hit is filled from it, so a change to the state has to be followed by
 * publishing.
 */
#include "game/players.h"

#include <algorithm>

#include "game/bots/driver.h"
#include "game/combat.h"
#include "shared/motion.h"
#include "shared/movement.h"

namespace {

constexpr int32_t STARTING_AMMO = 20;

/// A dead player who does not fire to return is returned after this much longer.
constexpr int32_t FORCED_RESPAWN_MSEC = 3000;

/// How far a client's clock may stray from the level's. Running ahead for good would be running faster.
constexpr int32_t MAX_LEAD_MSEC = 200;
constexpr int32_t MAX_LAG_MSEC = 1000;

constexpr Surroundings WORLD{Trace, Contents};

Bounds BoxAt(Vec3 origin) { return Shifted(PlayerBox(0), origin); }

/// One at random: a vacant one if there is any. Null in a map that has none.
const Entity* ChooseStart() {
    const Entity* chosen = nullptr;
    // Below the lowest possible merit of 0, so that an occupied start is still better than none.
    int32_t bestMerit = -1;
    for (const Entity& start : AllEntities()) {
        if (!start.isStart) continue;
        constexpr int32_t LUCK = 1024;
        // A vacant start keeps 1024 to 2047, while an occupied one falls to 0 to 1023: 1324
        // becomes 300, and more occupants leave it at 300. Vacant ones thus always win, and luck
        // decides among equals.
        int32_t merit = LUCK + RandomIndex(LUCK);
        ForEachPlayerIn(BoxAt(start.linkOrigin), [&](Player&) { merit %= LUCK; });
        if (merit <= bestMerit) continue;
        bestMerit = merit;
        chosen = &start;
    }
    return chosen;
}

void Respawn(Player& player) {
    const Entity* start = ChooseStart();
    playerState_t& state = player.state;
    // Clears the dead flag before PlacePlayer publishes the body, which would otherwise get no
    // contents. The toggle is kept because its change is what matters, and PlacePlayer flips it.
    state.eFlags &= FLAG_TELEPORT_TOGGLE;
    state.stats[STAT_HEALTH] = MAX_HEALTH;
    state.stats[STAT_WEAPONS] = 1 << WEAPON_BEAM;
    state.weapon = WEAPON_BEAM;
    state.weaponTime = RELOAD_MSEC;
    state.ammo[WEAPON_BEAM] = STARTING_AMMO;
    state.ammo[WEAPON_ROCKET_LAUNCHER] = 0;
    PlacePlayer(player, start ? start->linkOrigin : Vec3{}, start ? start->s.angles : Vec3{});
}

void ReadName(Player& player) {
    player.name = InfoValue(Userinfo(player.number()), "name");
    if (player.name.empty()) player.name = "Player";
}

/// Sends every client the change, if there is one.
void PublishNameAndScore(const Player& player) {
    const int32_t score = player.state.persistant[PERSISTENT_SCORE];
    SetConfigstring(CONFIG_FIRST_PLAYER + player.number(), Join("\\name\\", player.name, "\\score\\", score));
}

void TouchEntities(Player& player) {
    // Taken once, so the remaining entities are tested against this place even if a touch moves
    // the player elsewhere.
    const Bounds box = Shifted(PlayerBox(player.state.eFlags), player.state.origin);
    std::array<int32_t, MAX_LEVEL_ENTITIES> found;
    for (const int32_t number : EntitiesInBox(box, found)) {
        Entity& entity = level.entities[number];
        if (entity.touch && Touches(box, entity)) entity.touch(entity, player);
    }
}

}  // namespace

void ConnectPlayer(Player& player, bool isBot, bool announce) {
    Unlink(BodyOf(player));
    // Replaces the whole record, so score, name and stocks of an earlier player are gone. Only the
    // number is carried over, since it ties the record to its body.
    player = {.state = {.clientNum = player.number()}, .connected = true, .isBot = isBot};
    BodyOf(player).serverFlags = isBot ? SVF_BOTCLIENT : 0;
    ReadName(player);
    if (announce) PublishNameAndScore(player);
}

void EnterPlayer(Player& player) {
    // Set before Respawn, as publishing skips a player who is not in the world.
    player.inWorld = true;
    player.command = LatestUsercmd(player.number());
    // Without this, the first command would seem to cover all the time since zero.
    player.state.commandTime = level.time;
    Respawn(player);
    PublishNameAndScore(player);  // Unless it waited for this, the clients know it already.
    SendCommand(EVERY_CLIENT, "print", player.name, "^7 entered the game\n");
}

void DropPlayer(Player& player) {
    ReleaseBot(player);
    player.connected = player.inWorld = false;
    Unlink(BodyOf(player));
    SetConfigstring(CONFIG_FIRST_PLAYER + player.number(), {});
}

void AnnouncePlayer(Player& player) {
    ReadName(player);
    PublishNameAndScore(player);
}

void RunPlayerCommand(Player& player) {
    if (!player.inWorld) return;
    // A reference to the stored command, so the clamped time below is kept in it as well.
    usercmd_t& command = player.command = LatestUsercmd(player.number());
    // At level time 10000, a command for 10900 counts as 10200, and one for 8000 as 9000.
    command.serverTime = std::clamp(command.serverTime, level.time - MAX_LAG_MSEC, level.time + MAX_LEAD_MSEC);
    const int32_t msec = command.serverTime - player.state.commandTime;
    // A repeated or outdated command covers no new time and is dropped here.
    if (msec <= 0) return;

    MovePlayer(player.state, command, WORLD);
    if (player.isAlive()) {
        TouchEntities(player);
        RunWeapon(player, msec);
    } else if (level.time >= player.respawnTime + (command.buttons & BUTTON_ATTACK ? 0 : FORCED_RESPAWN_MSEC)) {
        Respawn(player);
    }
    PublishPlayer(player);
}

void PlacePlayer(Player& player, Vec3 origin, Vec3 angles) {
    playerState_t& state = player.state;
    // Clears the destination, at the arriving player's credit, so that two bodies do not end up in
    // one another. The player is left out because a short move may overlap their own old body.
    ForEachPlayerIn(BoxAt(origin), [&](Player& other) {
        if (&other != &player) Hurt(other, player, MAX_HEALTH);
    });
    state.origin = origin;
    state.velocity = {};
    state.groundEntityNum = ENTITY_NONE;
    // Flipped instead of set, so that two placements in a row both show as a change.
    state.eFlags ^= FLAG_TELEPORT_TOGGLE;
    TurnPlayer(state, player.command, angles);
    AddEvent(state, EVENT_APPEAR);
    PublishPlayer(player);
}

void PublishPlayer(const Player& player) {
    // Any command sent to the clients may have been one too many for this one, and dropped it.
    if (!player.inWorld) return;
    const playerState_t& state = player.state;
    Entity& body = BodyOf(player);
    body.s.eType = ENTITY_PLAYER;
    body.s.clientNum = player.number();
    body.s.eFlags = state.eFlags;
    body.s.pos = {.trType = MOTION_PLAYER, .trBase = state.origin, .trDelta = state.velocity};
    body.s.apos = {.trType = MOTION_PLAYER, .trBase = state.viewangles};
    body.s.groundEntityNum = state.groundEntityNum;
    body.s.weapon = state.weapon;
    body.s.event = EntityEventOf(state);

    const Bounds box = PlayerBox(state.eFlags);
    body.boundsMin = box.mins;
    body.boundsMax = box.maxs;
    // With no contents, the bodies of the dead stop neither players nor shots.
    body.contentMask = player.isAlive() ? CFLAG_ENTITYBOX : 0;
    body.linkOrigin = state.origin;
    // Last, because linking files the body under the bounds and origin set above.
    Link(body);
}
