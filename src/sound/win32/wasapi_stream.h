// The thread that feeds an audio client from the mixer's ring.
#pragma once

#include "sound/win32/com.h"

#include <audioclient.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>

#include "sound/device/negotiation.h"

/// Set while the thread plays. Clearing it, from any thread, ends the thread at its next wake-up.
inline std::atomic<bool> wasapiRunning = false;

class WasapiStream {
public:
    /// Ends the thread.
    ~WasapiStream();

    /// Takes an initialised client, describes the ring in `dma` and starts the thread. False after saying why not.
    bool start(const ComPtr<IAudioClient>& client, const PcmFormat& format);

    /// The next frame that the device will get.
    int32_t readPosition() const { return readPosition_; }

    /// Keeps the thread off the ring between the two.
    MutableBytes lock();
    void unlock();

private:
    static DWORD WINAPI WASAPI_MixerThread(void* stream);
    bool startThread();
    bool startPlayback();
    void play();
    void copyFromRing(MutableBytes out);

    OwnedHandle bufferEvent_;
    ComPtr<IAudioClient> client_;
    ComPtr<IAudioRenderClient> renderer_;
    UINT32 deviceFrames_ = 0;
    std::size_t frameSize_ = 0;

    std::mutex ringMutex_;
    alignas(float) std::array<uint8_t, MAX_RING_BYTES> storage_{};
    MutableBytes ring_;
    std::atomic<int32_t> readPosition_ = 0;

    OwnedHandle thread_;
    OwnedHandle startEvent_;
    std::string startReport_;  // Only the main thread may print, so the new one leaves its messages here.
};
