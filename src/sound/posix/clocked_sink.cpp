// The headless build's device: it plays nothing, at the right speed.

#include <array>

#include "platform/system.h"
#include "sound/device/device.h"
#include "sound/variables.h"

namespace {

class ClockedSink : public SoundDevice {
public:
    ClockedSink() { SNDDMA_Describe("clocked sink", {S_RequestedRate(), sizeof(int16_t), CHANNELS}, FRAMES); }

    // Counts single samples, not frames: after 1000 ms at 22050 Hz it is 22050 % 16384 = 5666
    // frames, so 11332.
    std::optional<int32_t> position() override {
        // The unsigned cast keeps the elapsed time right when the difference goes negative, and 64
        // bits leave room for the multiplication by the speed.
        const uint64_t msec = static_cast<uint32_t>(WrappingSub(Sys_ElapsedMsec(), start_));
        return static_cast<int32_t>(msec * dma.speed / 1000 % FRAMES * CHANNELS);
    }

    bool beginPainting() override {
        dma.buffer = MutableBytesOf(ring_);
        return true;
    }

private:
    static constexpr std::size_t CHANNELS = 2;
    static constexpr std::size_t FRAMES = 16384;

    int32_t start_ = Sys_ElapsedMsec();
    std::array<int16_t, FRAMES * CHANNELS> ring_{};
};

}  // namespace

std::unique_ptr<SoundDevice> Sys_OpenSoundDevice() { return std::make_unique<ClockedSink>(); }
