/*
 * Runs a fixed set of one-shot channels, with a stack of pointers to those that are free. Starting
 * a sound first weeds out redundant starts, then pops a free channel or steals an old one and
 * overwrites it. Later updates set its volume for the listener, give it a place in output time,
 * and release it once it has been heard. The stack is empty until S_ResetChannels fills it, so
 * that has to run before the first start.
 */
#include "sound/playback/channels.h"

#include "api/game_state.h"
#include "core/error.h"
#include "sound/lifecycle.h"
#include "sound/mixer/clock.h"
#include "sound/playback/loops.h"
#include "sound/samples/registry.h"
#include "sound/variables.h"

namespace {

/// Others' sounds on this entity channel are never cut off.
constexpr int32_t PROTECTED_ENTITY_CHANNEL = 7;

/// In frames of output, although the message speaks of milliseconds.
constexpr int32_t DOUBLE_START_LIMIT = 20;

// Compared with the copies already playing, before the new one is added: with 8 playing a ninth
// still starts, and with 9 a tenth does not.
constexpr int MAX_COPIES = 8;
constexpr int MAX_LISTENER_COPIES = 16;

std::array<soundChannel_t, MAX_CHANNELS> channels;
// Only the first `freeCount` entries mean anything.
std::array<soundChannel_t*, MAX_CHANNELS> freeChannels;  // A stack.
std::size_t freeCount = 0;

// Clearing makes the sound null, which is how the other loops know a free channel. Releasing a
// channel twice would put it on the stack twice, and two sounds would then share it.
void Release(soundChannel_t& channel) {
    channel = {};
    freeChannels[freeCount++] = &channel;
}

/// Whether the entity already plays this sound too recently or too often for another start to be heard as one.
bool IsRedundant(int32_t entity, sfx_t& sound) {
    int copies = 0;
    int32_t youngest = INT32_MAX;
    for (const soundChannel_t& channel : channels) {
        if (channel.entity != entity || channel.sound != &sound) continue;
        ++copies;
        // Times wrap round, so they are compared by their wrapped difference and never directly.
        youngest = std::min(youngest, WrappingSub(soundTime, channel.startTime));
    }
    const int allowed = entity == listener.entity ? MAX_LISTENER_COPIES : MAX_COPIES;
    // A repeat at the same moment is dropped without a message, but still counts as a use of the
    // sound. For the world it falls to the next test, which refuses it with a message.
    if (youngest == 0 && entity != ENTITY_WORLD) {
        sound.lastUsed = soundTime;
    } else if (youngest < DOUBLE_START_LIMIT) {
        Com_DevPrint("^3S_StartSound: Double start (%d ms < 20 ms) for %s\n", youngest, sound.name);
    } else if (copies > allowed) {
        Com_DevPrint("^3S_StartSound: %s hit the concurrent channels limit (%d)\n", sound.name, allowed);
    } else {
        return false;
    }
    return true;
}

/// Null when no eligible channel started before now.
soundChannel_t* Oldest(FunctionRef<bool(const soundChannel_t&)> isEligible) {
    soundChannel_t* oldest = nullptr;
    for (soundChannel_t& channel : channels) {
        // Starting the bound at the present leaves out channels begun at this very moment. Among
        // equally old ones the first in the array wins.
        const int32_t bound = oldest ? oldest->startTime : soundTime;
        if (isEligible(channel) && WrappingSub(channel.startTime, bound) < 0) oldest = &channel;
    }
    return oldest;
}

// Tries the entity's own oldest sound, then anybody's, sparing the listener's and the protected
// channel in both. Only when the first channel in the array belongs to the listener may any older
// sound go, those included. Null means that the new sound is not played.
soundChannel_t* ChannelToSteal(int32_t entity) {
    const auto isExpendable = [](const soundChannel_t& channel) {
        return channel.entity != listener.entity && channel.entityChannel != PROTECTED_ENTITY_CHANNEL;
    };
    if (auto* own =
            Oldest([&](const soundChannel_t& channel) { return channel.entity == entity && isExpendable(channel); })) {
        return own;
    }
    if (auto* other = Oldest(isExpendable)) return other;
    return channels.front().entity == listener.entity ? Oldest([](const soundChannel_t&) { return true; }) : nullptr;
}

soundChannel_t* TakeChannel(int32_t entity, const sfx_t& sound) {
    // A stolen channel never passes through the stack; the caller simply writes over it.
    if (freeCount > 0) return freeChannels[--freeCount];
    soundChannel_t* const stolen = ChannelToSteal(entity);
    if (stolen) {
        Com_DevPrint("^3S_StartSound: No more channels free for %s, dropping earliest sound: %s\n", sound.name,
                     stolen->sound->name);
    } else {
        Com_DevPrint("^3S_StartSound: No more channels free for %s\n", sound.name);
    }
    return stolen;
}

}  // namespace

std::span<const soundChannel_t> S_Channels() { return channels; }

void S_ResetChannels() {
    freeCount = 0;
    std::ranges::for_each(channels, Release);
}

void S_StartSound(std::optional<Vec3> origin, int32_t entity, int32_t entityChannel, sfxHandle_t handle) {
    if (!S_IsRunning()) return;
    // Without an origin the entity's number is later used as an index by S_EntityOrigin, which
    // does not check it. With a fixed origin any number will do.
    if (!origin && !IsIndex(entity, MAX_ENTITIES)) Com_RaiseError(ERR_DROP, "S_StartSound: bad entitynum %i", entity);
    sfx_t* const sound = S_SoundToPlay(handle, "S_StartSound");
    if (!sound) return;
    if (sndVars.show->integer == 1) Com_Print("%i : %s\n", paintedTime, sound->name);
    if (IsRedundant(entity, *sound)) return;

    sound->lastUsed = soundTime;
    // The channel has full volume until it is next spatialized, and no first sample until
    // S_AdvanceChannels places it.
    if (soundChannel_t* channel = TakeChannel(entity, *sound)) {
        *channel = {sound, soundTime, std::nullopt, entity, entityChannel, origin, {MASTER_VOLUME, MASTER_VOLUME}};
    }
}

// The sound belongs to the listener's entity, so S_SpatializeChannels keeps it at full volume in
// both ears.
void S_StartLocalSound(sfxHandle_t handle, int32_t entityChannel) {
    if (S_IsRunning() && S_SoundToPlay(handle, "S_StartLocalSound")) {
        S_StartSound(std::nullopt, listener.entity, entityChannel, handle);
    }
}

void S_SpatializeChannels() {
    for (soundChannel_t& channel : channels) {
        if (!channel.sound) continue;
        channel.volume =
            channel.entity == listener.entity
                ? EarVolumes{MASTER_VOLUME, MASTER_VOLUME}
                : S_Spatialize(channel.origin ? *channel.origin : S_EntityOrigin(channel.entity), MASTER_VOLUME);
    }
}

void S_AdvanceChannels() {
    for (soundChannel_t& channel : channels) {
        if (!channel.sound) continue;
        if (!channel.firstSample) {
            // Frames before `paintedTime` are already mixed, so this is the earliest place where
            // the sound can be heard whole.
            channel.firstSample = paintedTime;
        } else if (WrappingSub(soundTime, *channel.firstSample) >= channel.sound->length) {
            // Measured against what has been played, not what has been mixed: a sound of 500
            // frames placed at 1000 is freed once `soundTime` reaches 1500.
            Release(channel);
        }
    }
}

void S_PrintChannels() {
    int count = 0;
    for (const soundChannel_t& channel : channels) {
        if (!channel.sound || channel.volume.isSilent()) continue;
        Com_Print("%d %d %s\n", channel.volume.left, channel.volume.right, channel.sound->name);
        ++count;
    }
    Com_Print("----(%i)---- painted: %i\n", count, paintedTime);
}
