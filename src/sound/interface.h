// The table through which the front end reaches the sound core. "sound/sound.h" describes each function.
#pragma once

#include "sound/sound.h"

struct sndInterface_t {
    Hook<void()> Shutdown;
    Hook<void(std::optional<Vec3> origin, int32_t entity, int32_t entityChannel, sfxHandle_t handle)> StartSound;
    Hook<void(sfxHandle_t handle, int32_t entityChannel)> StartLocalSound;
    Hook<void(std::string_view intro, std::string_view loop)> StartBackgroundTrack;
    Hook<void()> StopBackgroundTrack;
    Hook<void(const PcmFormat& format, Bytes samples, float volume)> RawSamples;
    Hook<void()> StopAll;
    Hook<void(bool killAll)> ClearLoopingSounds;
    Hook<void(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle)> AddLoopingSound;
    Hook<void(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle)> AddRealLoopingSound;
    Hook<void(int32_t entity)> StopLoopingSound;
    Hook<void(int32_t entity, Vec3 origin, const Mat3& axis)> SetListener;
    Hook<void(int32_t entity, Vec3 origin)> UpdateEntityPosition;
    Hook<void(int msec)> Update;
    Hook<void()> SuspendSounds;
    Hook<void()> BeginRegistration;
    Hook<sfxHandle_t(std::string_view name)> RegisterSound;
    Hook<void()> ClearBuffer;
    Hook<void()> PrintInfo;
    Hook<void()> PrintList;
};

/// Starts the device and the core, and fills every slot. False, with `table` untouched, when there is no device.
bool S_Init(sndInterface_t& table);
