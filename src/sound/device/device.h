// The output device: a ring of samples that the mixer paints ahead of the place being played.
#pragma once

#include <memory>

#include "sound/sound.h"

/// All zero while there is no device.
struct sndDma_t {
    int32_t channels = 0;
    int32_t samples = 0;  // In the ring: frames times channels.
    int32_t frames = 0;
    int32_t submission_chunk = 0;  // The mixer paints in multiples of this many frames.
    int32_t samplebits = 0;
    bool isFloat = false;
    int32_t speed = 0;
    MutableBytes buffer;  // Only to be touched while painting.
    const char* driverName = "";

    PcmFormat format() const { return {speed, samplebits / 8, channels}; }
};
inline sndDma_t dma;

/// Describes a ring of `frames` in `dma`. Samples of four bytes are floats.
void SNDDMA_Describe(const char* driverName, const PcmFormat& format, int32_t frames);

/// One kind of output. It describes itself in `dma` when it opens, and closes when destroyed.
/// Each function that can fail returns false or none when the device is lost for good.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    /// The place being played, in samples from the start of the ring.
    virtual std::optional<int32_t> position() = 0;

    /// Sets `dma.buffer`, or leaves it empty when the ring cannot be had just now.
    virtual bool beginPainting() = 0;
    virtual void endPainting() {}

    virtual bool onActivate() { return true; }
};

/// The best device that this system has; null when there is none.
std::unique_ptr<SoundDevice> Sys_OpenSoundDevice();

/// What `SNDDMA_Init` opens. Tests put a scripted device here.
inline std::unique_ptr<SoundDevice> (*openSoundDevice)() = Sys_OpenSoundDevice;

bool SNDDMA_Init();
void SNDDMA_Shutdown();
bool SNDDMA_IsOpen();

/// None when the device turns out to be lost, which closes it.
std::optional<int32_t> SNDDMA_GetPosition();

/// Calls `paint` while `dma.buffer` may be written, if it can be. A device that fails takes the sound system down.
void SNDDMA_Paint(FunctionRef<void()> paint);
