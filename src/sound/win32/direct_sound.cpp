// DirectSound: the ring is a looping secondary buffer, locked whole for each mix.

#include "sound/win32/back_ends.h"
#include "sound/win32/com.h"

#include <initguid.h>
#include <mmsystem.h>

#include <dsound.h>

#include "core/print.h"
#include "platform/window_state.h"

namespace {

// Holds 16384 frames of 4 bytes, about 0.74 seconds at 22050 Hz.
constexpr DWORD RING_BYTES = 65536;
constexpr int LOCK_ATTEMPTS = 3;

const char* LockErrorName(HRESULT error) {
    switch (error) {
        case DSERR_INVALIDCALL: return "DSERR_INVALIDCALLS";
        case DSERR_PRIOLEVELNEEDED: return "DSERR_PRIOLEVELNEEDED";
        case DSERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
        default: return "unknown";
    }
}

class DirectSoundDevice : public SoundDevice {
public:
    // Also cleans up after an open() that stopped halfway, so both pointers are checked. The
    // members release the buffer and the object after this body has run.
    ~DirectSoundDevice() override {
        if (!object_) return;
        Com_DevPrint("Destroying DS buffers\n");
        Com_DevPrint("...setting NORMAL coop level\n");
        // Needs the object, so it has to happen before the members are released.
        cooperate(DSSCL_NORMAL);
        if (ring_) {
            Com_DevPrint("...stopping and releasing sound buffer\n");
            ring_->Stop();
        }
        Com_DevPrint("...releasing DS object\n");
    }

    // Runs the steps in order of dependence: object, cooperative level, buffer, playback. On
    // failure it returns at once and leaves the cleanup to the destructor.
    bool open() {
        Com_Print("Initializing DirectSound\n");
        if (!createObject()) return Fail("failed\n");
        Com_DevPrint("ok\n");
        Com_DevPrint("...setting DSSCL_PRIORITY coop level: ");
        if (!cooperate(DSSCL_PRIORITY)) return Fail("failed\n");
        Com_DevPrint("ok\n");

        WAVEFORMATEX format = RequestedWaveFormat();
        if (!createRing(format)) return Fail("failed\n");
        if (FAILED(ring_->Play(0, 0, DSBPLAY_LOOPING))) return Fail("*** Looped sound play failed ***\n");
        DSBCAPS capabilities{.dwSize = sizeof(capabilities)};
        if (FAILED(ring_->GetCaps(&capabilities))) return Fail("*** GetCaps failed ***\n");

        // The size comes from the buffer itself, since position() and Lock() must agree with what
        // was really created.
        ringBytes_ = capabilities.dwBufferBytes;
        const PcmFormat played{static_cast<int32_t>(format.nSamplesPerSec), sizeof(int16_t), format.nChannels};
        // The last argument is in frames: 65536 bytes / 4 = 16384.
        SNDDMA_Describe("DirectSound", played, static_cast<int32_t>(ringBytes_) / played.frameSize());
        return true;
    }

    /// The write cursor: what lies before it is already on its way to the speakers.
    std::optional<int32_t> position() override {
        ring_->GetCurrentPosition(nullptr, &writeCursor_);
        // Counts single samples, not frames: byte 1000 is sample 500, which in stereo belongs to
        // frame 250. The remainder keeps the result inside the ring.
        return static_cast<int32_t>(writeCursor_ % ringBytes_ / sizeof(int16_t));
    }

    // Points `dma.buffer` at the locked ring until endPainting() takes it back. A lost buffer is
    // restored and locked again, up to three times; any other error gives up at once.
    bool beginPainting() override {
        keepPlaying();
        for (int attempt = 0; attempt < LOCK_ATTEMPTS; ++attempt) {
            void* start = nullptr;
            DWORD size = 0;
            // Locking from offset 0 for the full length never wraps, so the second pair of
            // pointers is not needed.
            const HRESULT result = ring_->Lock(0, ringBytes_, &start, &size, nullptr, nullptr, 0);
            if (SUCCEEDED(result)) {
                dma.buffer = {static_cast<uint8_t*>(start), size};
                break;
            }
            if (result != DSERR_BUFFERLOST) {
                Com_Print("SNDDMA_BeginPainting: Lock failed with error '%s'\n", LockErrorName(result));
                return false;
            }
            ring_->Restore();
        }
        return true;
    }

    void endPainting() override {
        // The buffer is empty when no lock succeeded, and then there is nothing to unlock.
        const MutableBytes locked = std::exchange(dma.buffer, {});
        if (!locked.empty()) ring_->Unlock(locked.data(), static_cast<DWORD>(locked.size()), nullptr, 0);
    }

    bool onActivate() override { return cooperate(DSSCL_PRIORITY) || Fail("sound SetCooperativeLevel failed\n"); }

private:
    bool createObject() {
        const auto create = [&](REFCLSID kind, REFIID version) {
            // IDirectSound8 derives from IDirectSound, so one pointer type can hold either
            // version.
            void** const out = reinterpret_cast<void**>(object_.GetAddressOf());
            return SUCCEEDED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, version, out));
        };
        isVersion8_ = create(CLSID_DirectSound8, IID_IDirectSound8);
        // An object made with CoCreateInstance must be initialized before use; null selects the
        // default playback device.
        return com_ && (isVersion8_ || create(CLSID_DirectSound, IID_IDirectSound)) &&
               SUCCEEDED(object_->Initialize(nullptr));
    }

    bool cooperate(DWORD level) {
        const auto window = static_cast<HWND>(sysWindowState.mainWindow);
        // DirectSound requires a window handle, so the desktop's stands in while there is no main
        // window.
        return SUCCEEDED(object_->SetCooperativeLevel(window ? window : GetDesktopWindow(), level));
    }

    // Tries a hardware buffer first and then a software one. If both fail, `ring_` stays null and
    // that is the result.
    bool createRing(WAVEFORMATEX& format) {
        const auto create = [&](DWORD location) {
            const DSBUFFERDESC description{
                .dwSize = sizeof(description),
                .dwFlags = location | DSBCAPS_GLOBALFOCUS | (isVersion8_ ? DSBCAPS_GETCURRENTPOSITION2 : 0),
                .dwBufferBytes = RING_BYTES,
                .lpwfxFormat = &format,
            };
            return SUCCEEDED(object_->CreateSoundBuffer(&description, ring_.GetAddressOf(), nullptr));
        };
        Com_DevPrint("...creating secondary buffer: ");
        if (create(DSBCAPS_LOCHARDWARE)) {
            Com_Print("locked hardware.  ok\n");
        } else if (create(DSBCAPS_LOCSOFTWARE)) {
            Com_DevPrint("forced to software.  ok\n");
        }
        return ring_;
    }

    // Called before each lock. A buffer that was lost has also stopped, so after Restore() it must
    // be started again.
    void keepPlaying() {
        // Starts at 0, so a query that fails without writing it leads to a Play() call.
        DWORD status = 0;
        if (FAILED(ring_->GetStatus(&status))) Com_Print("Couldn't get sound buffer status\n");
        if (status & DSBSTATUS_BUFFERLOST) ring_->Restore();
        if (!(status & DSBSTATUS_PLAYING)) ring_->Play(0, 0, DSBPLAY_LOOPING);
    }

    ComApartment com_;
    ComPtr<IDirectSound> object_;
    // Declared after `object_`, so the buffer is released before the object that created it.
    ComPtr<IDirectSoundBuffer> ring_;
    bool isVersion8_ = false;
    DWORD ringBytes_ = 0;
    DWORD writeCursor_ = 0;  // Stays where it was when a query fails.
};

}  // namespace

std::unique_ptr<SoundDevice> DSound_Init() {
    auto device = std::make_unique<DirectSoundDevice>();
    // On failure the device is destroyed here, which undoes the steps that had succeeded.
    return device->open() ? std::move(device) : nullptr;
}
