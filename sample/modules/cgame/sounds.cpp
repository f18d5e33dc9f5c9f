/*
 * Turns the differences between two snapshots into sounds. LoadSounds must run first, as it fills
 * the handles that the rest plays. PlayEvents then compares an older snapshot with a newer one:
 * the own player's events come from its event queue and hit counter, those of the others from
 * entities that are new or have changed. PlaceEars sets where the listener stands.
 */
#include "cgame/sounds.h"

#include "base/geometry.h"
#include "cgame/world.h"
#include "shared/motion.h"

namespace {

constexpr int32_t ANY_CHANNEL = 0;

/// By `PlayerEvent`.
constexpr std::array EVENT_SOUND_NAMES{
    "",
    "player/jump",
    "player/land",
    "weapon/fire",
    "menu/move",
    "item/pickup",
    "item/pickup",
    "player/pain",
    "player/death",
    "world/teleport",
    "player/jump",
};
// The names are found by the event's number, so a new event needs its name at the same position.
static_assert(EVENT_SOUND_NAMES.size() == EVENT_JUMP_PAD + 1);

constinit std::array<int32_t, EVENT_SOUND_NAMES.size()> eventSounds{};
int32_t hitSound = 0;
int32_t impactSound = 0;
int32_t moverSound = 0;

int32_t Register(std::string_view name) {
    return Syscall(cgameTrap_t::RegisterSound, Join("sound/", name, ".wav").c_str(), 0);
}

void PlayAt(Vec3 origin, int32_t entity, int32_t sound) {
    Syscall(cgameTrap_t::StartSound, &origin, entity, ANY_CHANNEL, sound);
}

void PlayEvent(Vec3 origin, int32_t entity, int32_t event) {
    // Keeps the index inside the table, and skips the empty name at 0.
    if (event > EVENT_NONE && event <= EVENT_JUMP_PAD) PlayAt(origin, entity, eventSounds[event]);
}

void PlayOwnEvents(const playerState_t& before, const playerState_t& after) {
    // The queue holds two events, so older ones are lost. The mask lets the count wrap: from 65535
    // to 0 is one new event. With the sequence at 7, slot 1 plays before slot 0, the older first.
    for (int32_t age = std::min((after.eventSequence - before.eventSequence) & 0xFFFF, 2); age > 0; --age) {
        PlayEvent(after.origin, after.clientNum, after.events[(after.eventSequence - age) & 1]);
    }
    if (after.persistant[PERSISTENT_HITS] > before.persistant[PERSISTENT_HITS]) {
        Syscall(cgameTrap_t::StartLocalSound, hitSound, ANY_CHANNEL);
    }
}

}  // namespace

void LoadSounds() {
    for (std::size_t event = EVENT_NONE + 1; event < eventSounds.size(); ++event)
        eventSounds[event] = Register(EVENT_SOUND_NAMES[event]);
    hitSound = Register("feedback/hit");
    impactSound = Register("weapon/impact");
    moverSound = Register("world/door");
    Syscall(cgameTrap_t::StartBackgroundTrack, "music/yard.wav", "");
}

void PlayEvents(const cgSnapshot_t& before, const cgSnapshot_t& after) {
    PlayOwnEvents(before.ps, after.ps);
    for (const entityState_t& entity : EntitiesOf(after)) {
        const entityState_t* old = FindEntity(before, entity.number);
        // Entity numbers are used again, so a changed time also marks a new beam.
        if (entity.eType == ENTITY_BEAM && (!old || old->time != entity.time)) {
            PlayAt(entity.origin2, entity.number, impactSound);
        } else if (entity.eType == ENTITY_BLAST && (!old || old->eType != ENTITY_BLAST || old->time != entity.time)) {
            PlayAt(entity.pos.trBase, entity.number, impactSound);
        } else if (entity.eType == ENTITY_PLAYER && old && old->event != entity.event) {
            // A player who just came into sight has no old state, and its last event is not played
            // late.
            PlayEvent(entity.pos.trBase, entity.number, EventKind(entity.event));
        } else if (entity.eType == ENTITY_MOVER && old && entity.pos.trType == MOTION_SLIDE && old->pos != entity.pos) {
            // Sounds as a slide starts or changes, not as it ends. The position is only the
            // model's shift, so the middle of its bounds is added to get the place.
            Bounds box;
            const int32_t model = Syscall(cgameTrap_t::RegisterModel, Join("*", entity.modelindex).c_str());
            Syscall(cgameTrap_t::ModelBounds, model, &box.mins, &box.maxs);
            PlayAt(entity.pos.trBase + 0.5f * (box.mins + box.maxs), entity.number, moverSound);
        }
    }
}

void PlaceEars(int32_t client, Vec3 origin, const Mat3& axis) {
    Syscall(cgameTrap_t::SetListener, client, &origin, &axis, 0);
}
