/*
 * Fixes the length of each captured frame by the video's frame rate instead of the time that
 * passed, and carries the fraction of a millisecond over to the next frame.
 */
#include "client/capture/pacing.h"

#include "base/number.h"
#include "client/capture/capture.h"
#include "client/connection/connection.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/engine_state.h"

namespace {

constexpr float LEAST_TIMESCALE = 0.0001f;

float VideoFrameMsec() {
    const float timescale = comVars.timescale->value;
    if (timescale <= LEAST_TIMESCALE) return 1;
    // The cap keeps a frame at 1 msec or more. A rate of 25 at timescale 0.5 gives 1000 / 50 = 20.
    return 1000 / std::min(clVars.aviFrameRate->value / timescale, 1000.0f);
}

}  // namespace

int CL_PaceCapturedFrame(int msec) {
    const bool wanted = cls.state == CONNSTATE_IN_GAME || clVars.forceAviDemo->enabled();
    if (!CL_AviIsRecording() || msec == 0 || !wanted) return msec;

    CL_AviCaptureFrame();
    const float due = VideoFrameMsec() + clConn.videoFrameRemainder;
    // At 60 frames per second, a first frame due 16.67 msec leaves 0.67, so the next is due 17.33.
    clConn.videoFrameRemainder = due - std::trunc(due);
    return SaturatingCast(due);
}

CaptureClock* CL_CaptureClock() {
    if (!CL_AviIsRecording()) return nullptr;
    clConn.captureClock.framesPerSecond = clVars.aviFrameRate->value;
    return &clConn.captureClock;
}
