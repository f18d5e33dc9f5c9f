#include "sound/mixer/clock.h"

#include "core/events.h"
#include "sound/device/device.h"
#include "sound/lifecycle.h"
#include "sound/mixer/mixer.h"
#include "sound/playback/channels.h"
#include "sound/playback/music.h"
#include "sound/playback/raw_samples.h"
#include "sound/variables.h"

namespace {

/// The clock starts again from here, some hours in, long before it would overflow.
constexpr int32_t CLOCK_LIMIT = 0x40000000;

/// A device that takes more than this at a time is painted from a whole chunk ahead.
constexpr int32_t LARGE_CHUNK = 255;

constexpr double MIN_AHEAD_SECONDS_PER_MSEC = 0.0015;

struct Clock {
    int32_t wraps = 0;
    int32_t lastPosition = 0;
    int32_t lastMixedTime = -1;
    std::optional<int32_t> lastUpdateMsec;
};
Clock state;

int32_t FramesIn(float seconds) { return SaturatingCast(static_cast<float>(dma.speed) * seconds); }

void FollowCapture(CaptureClock& capture) {
    const float rate = Com_LimitFloat(1, 1000, capture.framesPerSecond);
    const float framesPerUpdate = std::max(static_cast<float>(dma.speed) / rate, 1.0f);
    const float due = capture.carriedFraction + framesPerUpdate;
    soundTime = WrappingAdd(soundTime, static_cast<int32_t>(due));
    capture.carriedFraction = due - std::trunc(due);
    paintedTime = WrappingAdd(soundTime, FramesIn(sndVars.mixOffset->value));
    capture.captureEnd = WrappingAdd(paintedTime, static_cast<int32_t>(framesPerUpdate + capture.carriedFraction));
}

void FollowDevice() {
    const auto position = SNDDMA_GetPosition();
    if (!position) return;
    if (*position < std::exchange(state.lastPosition, *position)) {
        ++state.wraps;
        if (paintedTime > CLOCK_LIMIT) {
            state.wraps = 0;
            S_StopAll();
            if (!SNDDMA_IsOpen()) return;
        }
    }
    const int32_t now = WrappingAdd(WrappingMul(state.wraps, dma.frames), *position / dma.channels);
    // After a capture or a change of device the clock can step back, which would leave the queue far ahead.
    if (WrappingSub(now, std::exchange(soundTime, now)) < 0) rawSampleEnd = 0;
    const bool hasLargeChunks = dma.submission_chunk > LARGE_CHUNK;
    paintedTime = WrappingAdd(soundTime, hasLargeChunks ? dma.submission_chunk : FramesIn(sndVars.mixOffset->value));
}

/// Enough to last until the next update if that comes half as late again, within one ring.
int32_t FramesToMix(int32_t frameMsec) {
    const int64_t ahead =
        std::max(SaturatingCast(frameMsec * MIN_AHEAD_SECONDS_PER_MSEC * dma.speed), FramesIn(sndVars.mixAhead->value));
    return static_cast<int32_t>(
        std::min<int64_t>(RoundUp(paintedTime + ahead, dma.submission_chunk) - paintedTime, dma.frames));
}

}  // namespace

void S_ResetClock() {
    state = {};
    soundTime = paintedTime = 0;
}

void S_Update(int msec) {
    if (!S_IsRunning()) return;
    if (sndVars.show->integer == 2) S_PrintChannels();
    const int32_t now = Com_EventClock();
    CaptureClock* const capture = soundHooks.captureClock();
    capture ? FollowCapture(*capture) : FollowDevice();
    if (!S_IsRunning() || soundTime == std::exchange(state.lastMixedTime, soundTime)) return;

    S_AdvanceChannels();
    S_UpdateMusic();
    int32_t frames = FramesToMix(std::max(msec, WrappingSub(now, state.lastUpdateMsec.value_or(now))));
    // A video frame needs all its sound, however far ahead that is.
    if (capture) frames = std::max(frames, WrappingSub(capture->captureEnd, paintedTime));
    SNDDMA_Paint([&] { S_Mix(frames, capture); });
    state.lastUpdateMsec = now;
}
