// The fixture of the sound tests.
#pragma once

#include <random>

#include "core/cvar.h"
#include "platform/window_state.h"
#include "sound/fixtures/sound_rig.h"
#include "support/core_test.h"

class SoundTest : public CoreTest, public SoundRig {
protected:
    using Samples = std::vector<int16_t>;

    SoundTest() {
        sysWindowState = {};
        RunConsole("set s_volume 1; set s_musicvolume 1; set com_soundMegs 1; developer 1");
        start();
        TakeOutput();
    }

    Samples noise(std::size_t count) {
        Samples samples(count);
        for (int16_t& sample : samples) sample = static_cast<int16_t>(random_());
        return samples;
    }

    /// What a sample comes out as at an ear's volume, with `s_volume` 1.
    static double Scaled(double sample, double volume) { return sample * volume * 255 / 65536; }

private:
    std::mt19937 random_{7};
};
