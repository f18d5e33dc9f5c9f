// The channels that play sounds once.
#pragma once

#include <span>

#include "sound/playback/listener.h"
#include "sound/samples/sfx.h"
#include "sound/sound.h"

constexpr int MAX_CHANNELS = 96;

struct soundChannel_t {
    sfx_t* sound = nullptr;  // Null while the channel is free.
    int32_t startTime = 0;
    std::optional<int32_t> firstSample;  // None until the next update places the sound.
    int32_t entity = 0;
    int32_t entityChannel = 0;
    std::optional<Vec3> origin;  // None to follow the entity.
    EarVolumes volume;
    float dopplerRate = 1;  // Above 1 only for loops.
};

std::span<const soundChannel_t> S_Channels();
void S_ResetChannels();

void S_StartSound(std::optional<Vec3> origin, int32_t entity, int32_t entityChannel, sfxHandle_t handle);
void S_StartLocalSound(sfxHandle_t handle, int32_t entityChannel);

/// Works the volumes out anew for the listener.
void S_SpatializeChannels();

/// Places new sounds at `paintedTime`, and frees the channels whose sounds the device has played to their end.
void S_AdvanceChannels();

/// For `s_show` 2.
void S_PrintChannels();
