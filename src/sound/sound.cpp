/*
 * Passes the public sound calls on to a table of functions that S_Init fills. SND_Init registers
 * the variables first and then, if sound is enabled, starts the codecs, the console commands and
 * the table. SND_Shutdown empties the table again, after which the forwarding calls do nothing.
 * The console commands go through the same table.
 */
#include "sound/sound.h"

#include "core/command.h"
#include "core/command_args.h"
#include "core/error.h"
#include "sound/files/codec.h"
#include "sound/interface.h"
#include "sound/variables.h"

namespace {

/// Empty while the system is off.
sndInterface_t core;

void SND_Play_f() {
    // Without this check a disabled system would still print the usage text.
    if (!core.RegisterSound) return;
    if (Cmd_ArgCount() < 2) return Com_Print("Usage: play <sound filename> [sound filename] [sound filename] ...\n");
    for (int i = 1; i < Cmd_ArgCount(); ++i) {
        // Handle 0 is also the answer for a file that failed to load, so it is skipped rather than
        // played as the default sound.
        if (const sfxHandle_t handle = core.RegisterSound(Cmd_Arg(i)))
            core.StartLocalSound(handle, SOUND_CHANNEL_LOCAL);
    }
}

void SND_Music_f() {
    if (!core.StartBackgroundTrack) return;
    // The count includes the command's own name: 2 means one file, 3 an intro and a loop.
    if (Cmd_ArgCount() != 2 && Cmd_ArgCount() != 3) return Com_Print("Usage: music <musicfile> [loopfile]\n");
    core.StartBackgroundTrack(Cmd_Arg(1), Cmd_Arg(2));
}

void SND_StopMusic_f() { core.StopBackgroundTrack(); }
void SND_PrintList() { core.PrintList(); }
void SND_PrintInfo() { core.PrintInfo(); }

// Used both to add and to delete the commands, so the two cannot drift apart.
constexpr CommandDefinition COMMANDS[]{
    {"play", SND_Play_f},      {"music", SND_Music_f},  {"stopmusic", SND_StopMusic_f},
    {"s_list", SND_PrintList}, {"s_stop", SND_StopAll}, {"s_info", SND_PrintInfo},
};

// Views the table as 20 pointer-sized slots and looks for a null one. std::bit_cast needs equal
// sizes, so a slot added to sndInterface_t stops the build until the 20 is raised.
bool IsComplete(const sndInterface_t& table) {
    const auto slots = std::bit_cast<std::array<uintptr_t, 20>>(table);
    return std::ranges::count(slots, uintptr_t{0}) == 0;
}

void StartCore() {
    Codec_Init();
    // Added before S_Init, so the commands exist even when that fails.
    Cmd_AddCommands(COMMANDS);
    if (!S_Init(core)) return Com_Print("Sound initialization failed.\n");
    if (!IsComplete(core)) Com_RaiseError(ERR_FATAL, "Sound interface invalid");
    SND_PrintInfo();
    Com_Print("Sound initialization successful.\n");
}

}  // namespace

void SND_Init() {
    Com_Print("------ Initializing Sound ------\n");
    // Must come first: `sndVars.initSound` is null until its variable is registered.
    SND_RegisterVariables();
    sndVars.initSound->enabled() ? StartCore() : Com_Print("Sound disabled.\n");
    Com_Print("--------------------------------\n");
}

void SND_Shutdown() {
    // Both calls go through the table, so it can be emptied only after them.
    core.StopAll();
    core.Shutdown();
    core = {};
    Cmd_DeleteCommands(COMMANDS);
    Codec_Shutdown();
}

sfxHandle_t SND_RegisterSound(std::string_view name) {
    // An empty name is reported here and never reaches the core, whether or not the system is on.
    if (!name.empty()) return core.RegisterSound(name);
    Com_Print("NULL sound\n");
    return 0;
}

void SND_StartSound(std::optional<Vec3> origin, int32_t entity, int32_t entityChannel, sfxHandle_t handle) {
    core.StartSound(origin, entity, entityChannel, handle);
}

void SND_AddLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle) {
    core.AddLoopingSound(entity, origin, velocity, handle);
}

void SND_AddRealLoopingSound(int32_t entity, Vec3 origin, Vec3 velocity, sfxHandle_t handle) {
    core.AddRealLoopingSound(entity, origin, velocity, handle);
}

void SND_SuspendSounds() { core.SuspendSounds(); }
void SND_BeginRegistration() { core.BeginRegistration(); }
void SND_StartLocalSound(sfxHandle_t handle, int32_t entityChannel) { core.StartLocalSound(handle, entityChannel); }
void SND_StopLoopingSound(int32_t entity) { core.StopLoopingSound(entity); }
void SND_ClearLoopingSounds(bool killAll) { core.ClearLoopingSounds(killAll); }
void SND_UpdateEntityPosition(int32_t entity, Vec3 origin) { core.UpdateEntityPosition(entity, origin); }
void SND_SetListener(int32_t entity, Vec3 origin, const Mat3& axis) { core.SetListener(entity, origin, axis); }
void SND_StartBackgroundTrack(std::string_view intro, std::string_view loop) { core.StartBackgroundTrack(intro, loop); }
void SND_StopBackgroundTrack() { core.StopBackgroundTrack(); }
void SND_RawSamples(const PcmFormat& format, Bytes samples, float volume) { core.RawSamples(format, samples, volume); }
void SND_Update(int msec) { core.Update(msec); }
void SND_StopAll() { core.StopAll(); }
void SND_ClearBuffer() { core.ClearBuffer(); }
