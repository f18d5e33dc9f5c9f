/*
 * Keeps one looping sound per entity, together with the entity's last known position, and turns
 * them into channels for the mixer. Adding, moving and stopping loops only changes the entries;
 * S_BuildLoopChannels then reads them all and merges loops of the same sound. It has to run again
 * after such changes or when the listener moves, and the span from S_LoopChannels shows the latest
 * build.
 */
#include "sound/playback/loops.h"

#include <bitset>

#include "api/game_state.h"
#include "core/error.h"
#include "sound/lifecycle.h"
#include "sound/mixer/clock.h"
#include "sound/samples/registry.h"
#include "sound/variables.h"

namespace {

constexpr int32_t REAL_LOOP_VOLUME = 90;
constexpr float MAX_DOPPLER_RATE = 50;

struct loopEntry_t {
    Vec3 origin;
    sfx_t* sound = nullptr;  // Null unless the loop plays.
    bool perFrame = false;
    float dopplerRate = 1;
};

// Indexed by entity number. The origin outlives the loop, since one-shot sounds that follow an
// entity read it too.
std::array<loopEntry_t, MAX_ENTITIES> entries;
std::array<soundChannel_t, MAX_CHANNELS> channels;
std::size_t channelCount = 0;

loopEntry_t& EntryOf(int32_t entity, const char* caller) {
    if (!IsIndex(entity, MAX_ENTITIES)) Com_RaiseError(ERR_DROP, "%s: bad entitynum %i", caller, entity);
    return entries[entity];
}

/// Null when the loop could not be started.
loopEntry_t* StartLoop(int32_t entity, Vec3 origin, sfxHandle_t handle, const char* caller) {
    if (!S_IsRunning()) return nullptr;
    loopEntry_t& entry = EntryOf(entity, caller);
    sfx_t* const sound = S_SoundToPlay(handle, caller);
    if (!sound) return nullptr;
    if (sound->length == 0) Com_RaiseError(ERR_DROP, "%s has length 0", sound->name);
    // Replaces the whole entry, so `perFrame` and the Doppler rate fall back to their defaults;
    // S_AddLoopingSound must set them afterwards.
    return &(entry = {origin, sound});
}

/// Only ever speeds a sound up.
float DopplerRate(Vec3 origin, Vec3 velocity) {
    // The negated comparison also turns away a velocity that is not a number. The listener's
    // entity is checked because it serves as an index below.
    if (!sndVars.doppler->enabled() || !(LengthSquared(velocity) > 0) || !IsIndex(listener.entity, MAX_ENTITIES))
        return 1;
    const Vec3 ears = entries[listener.entity].origin;
    // Compares squared distances after and before one step of the velocity. From 100 units to 1100
    // gives 121 * 0.01 = 1.21; the distance must grow more than tenfold to have an effect. A
    // source exactly at the ears gives infinity, which the cap turns into 50.
    const float rate = LengthSquared(origin + velocity - ears) * 0.01f / LengthSquared(origin - ears);
    return rate > 1 ? std::min(rate, MAX_DOPPLER_RATE) : 1;
}

void AddVolume(EarVolumes& total, const loopEntry_t& entry) {
    const EarVolumes volume = S_Spatialize(entry.origin, entry.perFrame ? MASTER_VOLUME : REAL_LOOP_VOLUME);
    total = {std::min(total.left + volume.left, 255), std::min(total.right + volume.right, 255)};
}

}  // namespace

void S_ResetLoops() {
    entries.fill({});
    channelCount = 0;
}

void S_AddLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle) {
    if (loopEntry_t* entry = StartLoop(entity, origin, handle, "S_AddLoopingSound")) {
        entry->perFrame = true;
        entry->dopplerRate = DopplerRate(origin, velocity);
    }
}

// These loops ignore velocity and last until they are stopped, replaced or cleared with `killAll`.
void S_AddRealLoopingSound(int32_t entity, Vec3 origin, Vec3, sfxHandle_t handle) {
    StartLoop(entity, origin, handle, "S_AddRealLoopingSound");
}

void S_StopLoopingSound(int32_t entity) { EntryOf(entity, "S_StopLoopingSound").sound = nullptr; }

void S_UpdateEntityPosition(int32_t entity, Vec3 origin) { EntryOf(entity, "S_UpdateEntityPosition").origin = origin; }

void S_ClearLoopingSounds(bool killAll) {
    for (loopEntry_t& entry : entries) {
        // Loops added per frame go at each clearing, so their owner must add them again to keep
        // them playing.
        if (entry.sound && (killAll || entry.perFrame || entry.sound->length == 0)) entry.sound = nullptr;
    }
    channelCount = 0;
}

Vec3 S_EntityOrigin(int32_t entity) { return entries[entity].origin; }

void S_BuildLoopChannels() {
    std::bitset<MAX_ENTITIES> merged;
    channelCount = 0;
    for (std::size_t first = 0; first < entries.size() && channelCount < channels.size(); ++first) {
        const loopEntry_t& entry = entries[first];
        if (!entry.sound || merged[first]) continue;
        entry.sound->lastUsed = soundTime;
        EarVolumes total;
        AddVolume(total, entry);
        for (std::size_t other = first + 1; other < entries.size(); ++other) {
            // Loops with a Doppler rate of their own are not in step and keep their own channel.
            // Say entities 5, 6 and 7 play one sound at rates 1, 2 and 1: 5 takes in 7, and the
            // mark stops 6 from counting 7 again.
            if (entries[other].sound != entry.sound || entries[other].dopplerRate != 1 || merged[other]) continue;
            merged[other] = true;
            AddVolume(total, entries[other]);
        }
        // Silent sounds use up none of the limited channels.
        if (!total.isSilent())
            channels[channelCount++] = {.sound = entry.sound, .volume = total, .dopplerRate = entry.dopplerRate};
    }
}

std::span<const soundChannel_t> S_LoopChannels() { return std::span(channels).first(channelCount); }
