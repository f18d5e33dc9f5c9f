/*
 * Owns the one open device and passes calls on to it, answering false or none while there is none.
 * Each failure that the device reports ends in `SNDDMA_Shutdown`, which also clears `dma`, so the
 * pointer and the description go together. Painting is bracketed by a begin and an end, and a
 * failure to begin stops the whole sound system.
 */
#include "sound/device/device.h"

#include "base/scope_guard.h"
#include "core/print.h"

namespace {

/// Not a smart pointer: closing prints and waits for a thread, which a static destructor is too late for.
SoundDevice* device = nullptr;

bool SNDDMA_BeginPainting() {
    if (!device) return false;
    if (device->beginPainting()) return true;
    SNDDMA_Shutdown();  // First, because shutting the system down paints once more.
    SND_Shutdown();
    return false;
}

void SNDDMA_EndPainting() {
    if (device) device->endPainting();
}

}  // namespace

void SNDDMA_Describe(const char* driverName, const PcmFormat& format, int32_t frames) {
    // Assigning the whole struct also empties `buffer`. Stereo at 16 bits with 1024 frames gives
    // 2048 samples.
    dma = {
        .channels = format.channels,
        .samples = frames * format.channels,
        .frames = frames,
        .submission_chunk = 1,
        .samplebits = format.width * 8,
        .isFloat = format.width == sizeof(float),
        .speed = format.rate,
        .driverName = driverName,
    };
}

bool SNDDMA_Init() {
    device = openSoundDevice().release();
    if (!device) dma = {};
    return device != nullptr;
}

void SNDDMA_Shutdown() {
    if (!device) return;
    Com_DevPrint("Shutting down sound system\n");
    // The pointer is null before the destructor runs; `dma` is cleared only after it.
    delete std::exchange(device, nullptr);
    dma = {};
}

bool SNDDMA_IsOpen() { return device != nullptr; }

std::optional<int32_t> SNDDMA_GetPosition() {
    const auto position = device ? device->position() : std::nullopt;
    if (!position) SNDDMA_Shutdown();
    return position;
}

void SNDDMA_Paint(FunctionRef<void()> paint) {
    if (!SNDDMA_BeginPainting()) return;
    const ScopeGuard end(SNDDMA_EndPainting);
    // With an empty ring `paint` is skipped, but `endPainting` still runs.
    if (!dma.buffer.empty()) paint();
}

void SNDDMA_OnActivate() {
    if (device && !device->onActivate()) SNDDMA_Shutdown();
}

std::optional<PcmFormat> SND_OutputFormat() { return device ? std::optional(dma.format()) : std::nullopt; }
