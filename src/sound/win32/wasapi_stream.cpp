/*
 * Plays the mixer's ring through an event-driven WASAPI client. `start` lays out the ring,
 * describes it in `dma` and creates a thread, then waits until that thread has either begun
 * playback or given up. From then on each signal of `bufferEvent_` makes the thread top up the
 * device's buffer, copying under `ringMutex_`, which `lock` and `unlock` hold for whoever writes
 * the ring. The destructor uses the same event to wake the thread and end it.
 */
#include "sound/win32/wasapi_stream.h"

#include "core/print.h"
#include "platform/win32/symbol.h"
#include "sound/win32/back_ends.h"

namespace {

constexpr SIZE_T INITIAL_STACK_BYTES = 4096;
// `REFERENCE_TIME` counts units of 100 nanoseconds, so a latency of 100000 is reported as 10 ms.
constexpr REFERENCE_TIME TICKS_PER_MSEC = 10000;

/// Schedules the calling thread as an audio thread while it lives, on systems that can.
class AudioPriority {
public:
    explicit AudioPriority(std::string& report) : library_(LoadLibraryA("avrt")) {
        const auto join = FindSymbol<HANDLE WINAPI(LPCWSTR, DWORD*)>(library_, "AvSetMmThreadCharacteristicsW");
        revert_ = FindSymbol<BOOL WINAPI(HANDLE)>(library_, "AvRevertMmThreadCharacteristics");
        if (join && revert_) {
            DWORD taskIndex = 0;
            task_ = join(L"Pro Audio", &taskIndex);
            // Only a refusal by the system stops playback. Without the library or its functions,
            // `refused_` stays false and the thread plays at ordinary priority.
            refused_ = task_ == nullptr;
            if (refused_) report += "^3WASAPI: thread priority setup failed\n";
        } else if (library_) {
            report += "^1WASAPI: failed to load avrt.dll\n";
        }
    }
    AudioPriority(const AudioPriority&) = delete;
    AudioPriority& operator=(const AudioPriority&) = delete;
    ~AudioPriority() {
        // Reverting comes first, because `revert_` points into the library that is then released.
        if (task_) revert_(task_);
        if (library_) FreeLibrary(library_);
    }

    bool refused() const { return refused_; }

private:
    HMODULE library_;
    BOOL(WINAPI* revert_)(HANDLE) = nullptr;
    HANDLE task_ = nullptr;
    bool refused_ = false;
};

// Auto-reset and initially unsignalled: each signal lets one wait through and is used up by it.
OwnedHandle NewEvent() { return OwnedHandle(CreateEventA(nullptr, FALSE, FALSE, nullptr)); }

}  // namespace

WasapiStream::~WasapiStream() {
    if (!thread_) return;
    // The flag must be cleared before the signal, or the thread could wake, still see it set and
    // go back to waiting. The wait then keeps the members alive until the thread has stopped using
    // them.
    wasapiRunning = false;
    SetEvent(bufferEvent_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
}

bool WasapiStream::start(const ComPtr<IAudioClient>& client, const PcmFormat& format) {
    client_ = client;
    if (!(bufferEvent_ = NewEvent())) return Fail("^3WASAPI: CreateEvent( hEvent ) failed\n");
    if (FAILED(client_->GetBufferSize(&deviceFrames_))) return Fail("^3WASAPI: GetBufferSize() failed\n");
    Com_DevPrint("WASAPI buffer frame count: %i\n", deviceFrames_);

    const auto frames = WASAPI_RingFrames(deviceFrames_, format.frameSize());
    if (!frames) return false;
    frameSize_ = format.frameSize();
    ring_ = MutableBytes(storage_).first(*frames * frameSize_);
    // Eight-bit PCM is unsigned, with silence at its midpoint. For wider samples the zeros of
    // `storage_` already are silence.
    if (format.width == 1) std::ranges::fill(ring_, uint8_t{0x80});
    SNDDMA_Describe("WASAPI", format, *frames);
    dma.buffer = ring_;

    if (FAILED(client_->SetEventHandle(bufferEvent_.get()))) return Fail("^3WASAPI: SetEventHandle() failed\n");
    if (FAILED(client_->GetService(IID_PPV_ARGS(renderer_.GetAddressOf()))))
        return Fail("^3WASAPI: GetService() failed\n");
    return startThread();
}

MutableBytes WasapiStream::lock() {
    ringMutex_.lock();
    return ring_;
}

void WasapiStream::unlock() { ringMutex_.unlock(); }

bool WasapiStream::startThread() {
    if (!(startEvent_ = NewEvent())) return Fail("^3WASAPI: CreateEvent( hInited ) failed\n");
    thread_.reset(CreateThread(nullptr, INITIAL_STACK_BYTES, WASAPI_MixerThread, this, 0, nullptr));
    if (!thread_) return Fail("^3WASAPI: CreateThread() failed\n");
    // The thread writes to `startReport_` only before this signal, so it can be read afterwards
    // without a lock.
    WaitForSingleObject(startEvent_.get(), INFINITE);
    if (!startReport_.empty()) Com_PrintText(startReport_);
    return wasapiRunning || Fail("^3WASAPI: mixer thread startup failed\n");
}

DWORD WINAPI WasapiStream::WASAPI_MixerThread(void* stream) {
    auto& self = *static_cast<WasapiStream*>(stream);
    const AudioPriority priority(self.startReport_);
    const bool playing = !priority.refused() && self.startPlayback();
    // Stored before the signal, since `startThread` takes its result from this flag as soon as it
    // wakes.
    wasapiRunning = playing;
    SetEvent(self.startEvent_.get());
    if (playing) self.play();
    wasapiRunning = false;
    self.readPosition_ = 0;
    return 0;
}

bool WasapiStream::startPlayback() {
    const auto fail = [&](const char* message) {
        startReport_ += message;
        return false;
    };
    if (Com_IsDeveloper()) {
        REFERENCE_TIME latency = 0;
        if (FAILED(client_->GetStreamLatency(&latency))) return fail("^3WASAPI: GetStreamLatency() failed\n");
        startReport_ += Formatted<64>("^5WASAPI stream latency: %ims\n", latency / TICKS_PER_MSEC);
    }
    // Queues a full buffer of silence, so that the device has something to play until the first
    // wake-up. The flag makes WASAPI ignore the contents, hence the unused pointer.
    BYTE* unused = nullptr;
    if (FAILED(renderer_->GetBuffer(deviceFrames_, &unused))) return fail("^3WASAPI GetBuffer failed\n");
    if (FAILED(renderer_->ReleaseBuffer(deviceFrames_, AUDCLNT_BUFFERFLAGS_SILENT)))
        return fail("^3WASAPI ReleaseBuffer failed\n");
    return SUCCEEDED(client_->Start()) || fail("^3WASAPI playback start failed\n");
}

void WasapiStream::play() {
    while (WaitForSingleObject(bufferEvent_.get(), INFINITE) == WAIT_OBJECT_0 && wasapiRunning) {
        UINT32 queued = 0;
        // The padding is what the device has yet to play. With 1056 device frames and 480 queued,
        // 576 are requested; a full buffer just waits for the next event.
        if (FAILED(client_->GetCurrentPadding(&queued)) || queued >= deviceFrames_) continue;
        const UINT32 frames = deviceFrames_ - queued;
        BYTE* out = nullptr;
        if (FAILED(renderer_->GetBuffer(frames, &out))) continue;
        copyFromRing({out, frames * frameSize_});
        renderer_->ReleaseBuffer(frames, 0);
    }
    client_->Stop();
}

void WasapiStream::copyFromRing(MutableBytes out) {
    const std::scoped_lock lock(ringMutex_);
    // `out` must not be longer than the ring, as the copy wraps once at most. In a ring of 4096
    // bytes with 4-byte frames, position 1000 starts at byte 4000. A request for 400 bytes takes
    // 96 up to the end and 304 from the beginning, and the position becomes 76.
    const std::size_t start = readPosition_ * frameSize_;
    const std::size_t beforeWrap = std::min(out.size(), ring_.size() - start);
    std::ranges::copy(ring_.subspan(start, beforeWrap), out.begin());
    std::ranges::copy(ring_.first(out.size() - beforeWrap), out.begin() + beforeWrap);
    readPosition_ = static_cast<int32_t>((start + out.size()) % ring_.size() / frameSize_);
}
