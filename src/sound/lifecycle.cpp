/*
 * Starts, suspends, silences and stops the sound core, and publishes its functions as the table
 * that the front end calls. The core starts suspended, and `S_BeginRegistration` is what lets it
 * run. Whether it runs is worked out on each call from the suspension flag and the device, because
 * a device can be lost during any painting. Silencing goes through `S_ClearBuffer`, which drops
 * what is queued before it wipes the ring.
 */
#include "sound/lifecycle.h"

#include "core/engine_state.h"
#include "core/print.h"
#include "sound/device/device.h"
#include "sound/interface.h"
#include "sound/mixer/clock.h"
#include "sound/mixer/output.h"
#include "sound/playback/channels.h"
#include "sound/playback/listener.h"
#include "sound/playback/loops.h"
#include "sound/playback/music.h"
#include "sound/playback/raw_samples.h"
#include "sound/samples/pool.h"
#include "sound/samples/registry.h"
#include "sound/variables.h"

namespace {

bool suspended = true;

void S_ClearBuffer() {
    S_ResetLoops();
    S_ResetChannels();
    Com_DevPrint("Channel memory manager started\n");
    // Drops the queued raw samples, which would otherwise be mixed into the ring again after it is
    // silenced.
    rawSampleEnd = 0;
    SNDDMA_Paint([] { S_Silence(dma.buffer); });
}

void S_Shutdown() {
    // With the device closed first, `S_IsRunning` is already false while the sounds are forgotten.
    SNDDMA_Shutdown();
    S_ForgetSounds();
    if (IsEnabled(comVars.dedicated)) S_ReleaseSampleMemory();
}

void S_SuspendSounds() {
    // The ring has to be silenced, since `S_Update` paints nothing while suspended and the device
    // would go on repeating the old contents.
    S_StopAll();
    suspended = true;
}

void S_BeginRegistration() {
    suspended = false;
    S_PrepareRegistry();
}

void S_SetListener(int32_t entity, Vec3 origin, const Mat3& axis) {
    // While the core is not running the listener keeps its last place.
    if (!S_IsRunning()) return;
    listener = {entity, origin, axis[1]};
    S_SpatializeChannels();
    S_BuildLoopChannels();
}

void PrintDevice() {
    Com_Print("%5d channels\n", dma.channels);
    Com_Print("%5d samples\n", dma.samples);
    Com_Print("%5d samplebits (%s)\n", dma.samplebits, dma.isFloat ? "float" : "int");
    Com_Print("%5d submission_chunk\n", dma.submission_chunk);
    Com_Print("%5d speed\n", dma.speed);
    Com_Print("%p dma buffer\n", dma.buffer.data());
    Com_Print("Using %s subsystem\n", dma.driverName);
    const auto music = S_BackgroundLoopName();
    music ? Com_Print("Background file: %s\n", *music) : Com_Print("No background file.\n");
}

void S_PrintInfo() {
    Com_Print("----- Sound Info -----\n");
    // Without a device the fields of `dma` are all zero and not worth printing.
    SNDDMA_IsOpen() ? PrintDevice() : Com_Print("sound system not started\n");
    Com_Print("----------------------\n");
}

// Designators must follow the order in which the struct declares its slots. One left out would
// compile and stay a default hook.
constexpr sndInterface_t FUNCTIONS{
    .Shutdown = S_Shutdown,
    .StartSound = S_StartSound,
    .StartLocalSound = S_StartLocalSound,
    .StartBackgroundTrack = S_StartBackgroundTrack,
    .StopBackgroundTrack = S_StopBackgroundTrack,
    .RawSamples = S_QueueRawSamples,
    .StopAll = S_StopAll,
    .ClearLoopingSounds = S_ClearLoopingSounds,
    .AddLoopingSound = S_AddLoopingSound,
    .AddRealLoopingSound = S_AddRealLoopingSound,
    .StopLoopingSound = S_StopLoopingSound,
    .SetListener = S_SetListener,
    .UpdateEntityPosition = S_UpdateEntityPosition,
    .Update = S_Update,
    .SuspendSounds = S_SuspendSounds,
    .BeginRegistration = S_BeginRegistration,
    .RegisterSound = S_RegisterSound,
    .ClearBuffer = S_ClearBuffer,
    .PrintInfo = S_PrintInfo,
    .PrintList = S_PrintList,
};

}  // namespace

bool S_Init(sndInterface_t& table) {
    // Comes before the device is opened, so the variables are registered even when there is none.
    S_RegisterVariables();
    if (!SNDDMA_Init()) return false;
    suspended = true;
    listener = {};
    S_ResetClock();
    // Works although the core is suspended, because painting needs only the device. It also serves
    // as the first trial of painting.
    S_StopAll();
    if (!SNDDMA_IsOpen()) return false;  // It failed as soon as it was painted.
    table = FUNCTIONS;
    return true;
}

bool S_IsRunning() { return !suspended && SNDDMA_IsOpen(); }

void S_StopAll() {
    S_StopBackgroundTrack();
    // The table offers this on its own too, and then the background track is not stopped.
    S_ClearBuffer();
}
