// Any file can be loaded, played, looped and streamed as music.

#include "core/cvar.h"
#include "sound/fixtures/sound_rig.h"
#include "sound/samples/registry.h"
#include "support/core_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once, and in this order: the core must be up before the cvar is set, and the rig comes
    // last.
    static SoundRig rig = [] {
        StartCore();
        Cvar_UserSet("com_soundMegs", "1");
        return SoundRig();
    }();
    rig.start({11025, 2, 2}, 512);
    // Written before the sound is registered by the same name, so each input replaces the last
    // one's file.
    rig.files.write("input.wav", AsText({data, size}));

    const sfxHandle_t sound = SND_RegisterSound("input.wav");
    SND_StartLocalSound(sound, 0);
    // A sound with no samples is not looped.
    if (S_Sounds()[sound].length > 0) SND_AddLoopingSound(1, {1, 0, 0}, {30, 0, 0}, sound);
    SND_SetListener(0, {}, Mat3_Identity());
    SND_StartBackgroundTrack("input.wav", "");
    rig.play(2, 1);
    return 0;
}
