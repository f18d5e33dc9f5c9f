// The sound system's front end. While the system is off every call does nothing and returns 0.
// All times count frames of output, one sample for each channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "base/function.h"
#include "base/rotation.h"

/// 0 is the default sound, which also stands for any that failed to load.
using sfxHandle_t = int32_t;

/// The entity channel of the interface's own sounds.
constexpr int32_t SOUND_CHANNEL_LOCAL = 6;

/// While video is captured, the clock advances by one video frame at each update instead of following the device.
struct CaptureClock {
    float framesPerSecond = 0;
    float carriedFraction = 0;
    int32_t captureEnd = 0;
};

struct SoundHooks {
    /// The running capture's clock, which the client clears when one starts; null while there is none.
    Hook<CaptureClock*()> captureClock;
    /// Receives the mixed output, in the format of `SND_OutputFormat`.
    Hook<void(Bytes samples)> captureAudio;
};
inline SoundHooks soundHooks;

/// Interleaved samples: 8-bit unsigned, 16-bit signed or, from a device only, 32-bit float.
struct PcmFormat {
    int32_t rate = 0;
    int32_t width = 0;  // Bytes in a sample.
    int32_t channels = 0;

    int32_t frameSize() const { return width * channels; }
    /// Whether a file or a film in this format can be played.
    bool isPlayable() const { return rate > 0 && (width == 1 || width == 2) && (channels == 1 || channels == 2); }
    bool operator==(const PcmFormat&) const = default;
};

/// Starts the output device unless `s_initsound` is 0. Nothing plays before `SND_BeginRegistration`.
void SND_Init();
void SND_Shutdown();

/// What the device plays; none while there is no device.
std::optional<PcmFormat> SND_OutputFormat();

/// Tells the device that the game window became active or inactive.
void SNDDMA_OnActivate();

/// Silences everything until the next `SND_BeginRegistration`, while the hunk is cleared.
void SND_SuspendSounds();
void SND_BeginRegistration();

/// Loads the sound unless it is known already.
sfxHandle_t SND_RegisterSound(std::string_view name);

/// Plays a sound once: at `origin`, or following the entity.
void SND_StartSound(std::optional<Vec3> origin, int32_t entity, int32_t entityChannel, sfxHandle_t handle);
void SND_StartLocalSound(sfxHandle_t handle, int32_t entityChannel);

/// Each entity has one loop. The first kind lasts until the next clearing, a real one until it is stopped.
void SND_AddLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle);
void SND_AddRealLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle);
void SND_StopLoopingSound(int32_t entity);
void SND_ClearLoopingSounds(bool killAll);

void SND_UpdateEntityPosition(int32_t entity, Vec3 origin);

/// Moves the ears, and works out anew how loud everything is in each. The axis points forward, left and up.
void SND_SetListener(int32_t entity, Vec3 origin, const Mat3& axis);

/// Plays `intro` once and then `loop`, or `intro` again when that is empty. An empty `intro` stops the music.
void SND_StartBackgroundTrack(std::string_view intro, std::string_view loop);
void SND_StopBackgroundTrack();

/// Queues samples behind those queued before.
void SND_RawSamples(const PcmFormat& format, Bytes samples, float volume);

/// Drops the queued samples, so that the next ones play at once.
void SND_RestartRawSamples();

/// Advances the clock and mixes ahead of it. `msec` is the real length of the frame.
void SND_Update(int msec);

/// Stops every sound; the first stops the music too.
void SND_StopAll();
void SND_ClearBuffer();
