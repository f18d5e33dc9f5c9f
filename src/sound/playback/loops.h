// Looping sounds, one for each entity. All loops of one sound are in step, so they share a channel.
#pragma once

#include "sound/playback/channels.h"

void S_ResetLoops();

/// A bad entity number is a drop error in each.
void S_AddLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle);
void S_AddRealLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle);
void S_StopLoopingSound(int32_t entity);
void S_UpdateEntityPosition(int32_t entity, Vec3 origin);

void S_ClearLoopingSounds(bool killAll);

/// Where the entity, whose number must be valid, was last said to be.
Vec3 S_EntityOrigin(int32_t entity);

/// Turns the audible loops into channels for the listener.
void S_BuildLoopChannels();
std::span<const soundChannel_t> S_LoopChannels();
