// WASAPI in shared mode on the default device, which it follows when the user changes or unplugs it.

#include "sound/win32/back_ends.h"
#include "sound/win32/wasapi_stream.h"

#include <mmdeviceapi.h>

#include "core/print.h"

namespace {

// Set by the watcher's callbacks and by onActivate(). The restart itself happens in position(), on
// the thread that calls it, so a callback never tears down the device that it reports on.
std::atomic<bool> restartRequested = false;

/// Called on a thread of the system's, which may outlast its registration: so there is one, and it is never freed.
class EndpointWatcher final : public IMMNotificationClient {
public:
    // Stores a copy of the id, under the lock because OnDeviceStateChanged reads it on another
    // thread.
    void watch(std::wstring_view deviceId) {
        const std::scoped_lock lock(mutex_);
        deviceId_ = deviceId;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID kind, void** out) override {
        const bool known = kind == __uuidof(IUnknown) || kind == __uuidof(IMMNotificationClient);
        *out = known ? this : nullptr;
        if (known) AddRef();
        return known ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR deviceId, DWORD state) override {
        const std::scoped_lock lock(mutex_);
        // Events come for every endpoint in the system; those for devices other than the watched
        // one are ignored.
        if (!deviceId || deviceId_ != deviceId) return S_OK;
        if (state == DEVICE_STATE_ACTIVE) {
            restartRequested = true;
        } else {
            // Nothing can be played on the device now, so no restart is requested. onActivate()
            // requests one later if this is still false.
            wasapiRunning = false;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
        // Windows reports each role separately. This filter matches the role that
        // activateDefaultDevice() asks for, so one change does not count several times.
        if (flow == eRender && role == eMultimedia) restartRequested = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

private:
    std::atomic<ULONG> references_ = 1;
    std::mutex mutex_;
    std::wstring deviceId_;
};

EndpointWatcher& watcher = *new EndpointWatcher;

OfferedFormat Describe(const WAVEFORMATEXTENSIBLE& wave) {
    // The sub-formats that have an old format tag carry it as their first field.
    const WAVEFORMATEX& format = wave.Format;
    // Shared-mode devices often describe 32-bit float this way: the extensible tag outside and tag
    // 3, WAVE_FORMAT_IEEE_FLOAT, in `Data1`. `SubFormat` has no meaning under any other tag.
    const DWORD tag = format.wFormatTag == WAVE_FORMAT_EXTENSIBLE ? wave.SubFormat.Data1 : format.wFormatTag;
    const SampleEncoding encoding = tag == WAVE_FORMAT_PCM          ? SampleEncoding::Integer
                                    : tag == WAVE_FORMAT_IEEE_FLOAT ? SampleEncoding::Float
                                                                    : SampleEncoding::Other;
    return {static_cast<int32_t>(format.nSamplesPerSec), format.wBitsPerSample, format.nChannels, encoding};
}

/// The requested format, or the closest that the device has.
std::optional<WAVEFORMATEXTENSIBLE> AskForFormat(IAudioClient& client) {
    WAVEFORMATEXTENSIBLE wave{.Format = RequestedWaveFormat()};
    WAVEFORMATEX* answer = nullptr;
    const HRESULT result = client.IsFormatSupported(AUDCLNT_SHAREMODE_SHARED, &wave.Format, &answer);
    // Owns the system's block from here on, so it is freed on each return path.
    const TaskMemory<WAVEFORMATEX> closest(answer);
    // Compared with S_OK itself, because S_FALSE also counts as success and means that only a
    // close match exists.
    if (result == S_OK) return wave;
    if (!closest) {
        Com_Print("^3WASAPI: desired format is not supported\n");
        return std::nullopt;
    }
    // The extensible form is longer than WAVEFORMATEX, and copying only the short part would lose
    // `SubFormat`. The plain form is copied alone, because its block need not reach that far.
    if (closest->wFormatTag == WAVE_FORMAT_EXTENSIBLE) return *reinterpret_cast<WAVEFORMATEXTENSIBLE*>(answer);
    wave.Format = *closest;
    return wave;
}

void PrintPeriod(IAudioClient& client) {
    REFERENCE_TIME period = 0;  // In units of 100 ns.
    client.GetDevicePeriod(&period, nullptr);
    // Prints whole milliseconds and one decimal, cut off rather than rounded: 101587 units give
    // 10.1.
    Com_DevPrint("WASAPI buffer duration: %i.%i millisecons\n", period / 10000, period / 1000 % 10);
}

/// Returns the format that the client will be fed.
std::optional<PcmFormat> InitializeClient(IAudioClient& client) {
    auto wave = AskForFormat(client);
    const auto wantedRate = static_cast<int32_t>(RequestedWaveFormat().nSamplesPerSec);
    const auto format =
        wave ? WASAPI_AcceptFormat(Describe(*wave), wantedRate, Sys_IsWindows10OrLater()) : std::nullopt;
    // Covers both a device that named no format and a format that WASAPI_AcceptFormat refused.
    if (!format) return std::nullopt;

    DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK;
    // The client is opened at the wanted rate even if the device named another. The byte rate must
    // follow: for 8-byte frames offered at 48000 Hz and a wanted 22050, it becomes 176400.
    if (Describe(*wave).rate != wantedRate) {
        flags |= AUDCLNT_STREAMFLAGS_RATEADJUST;
        wave->Format.nSamplesPerSec = wantedRate;
        wave->Format.nAvgBytesPerSec = wantedRate * wave->Format.nBlockAlign;
    }
    PrintPeriod(client);
    // Event-driven streams in shared mode must pass 0 for both durations.
    if (SUCCEEDED(client.Initialize(AUDCLNT_SHAREMODE_SHARED, flags, 0, 0, &wave->Format, nullptr))) return format;
    Com_Print("^3WASAPI: Initialize() failed\n");
    return std::nullopt;
}

class WasapiDevice : public SoundDevice {
public:
    ~WasapiDevice() override { WASAPI_Shutdown(); }

    bool WASAPI_Init() {
        // Cleared before the setup starts, so that a change arriving during the setup stays
        // recorded and causes another restart.
        restartRequested = false;
        const ComPtr<IAudioClient> client = activateDefaultDevice();
        const auto format = client ? InitializeClient(*client.Get()) : std::nullopt;
        if (!format) return false;
        stream_ = std::make_unique<WasapiStream>();
        return stream_->start(client, *format);
    }

    std::optional<int32_t> position() override {
        if (restartRequested) {
            // Must come before WASAPI_Init(), which registers the watcher with a new enumerator:
            // the old registration can be removed only through the old one.
            WASAPI_Shutdown();
            Com_DevPrint("WASAPI: restart due to device configuration changes\n");
            if (!WASAPI_Init()) return std::nullopt;
        }
        // Scaled by the channel count to give samples, the unit that the DirectSound device
        // reports too.
        return stream_->readPosition() * dma.channels;
    }

    bool beginPainting() override {
        dma.buffer = stream_->lock();
        return true;
    }

    void endPainting() override { stream_->unlock(); }

    bool onActivate() override {
        // Only requests the restart; the next position() call carries it out.
        if (!wasapiRunning) restartRequested = true;
        return true;
    }

private:
    bool watchEndpoints() {
        if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                    IID_PPV_ARGS(enumerator_.GetAddressOf())))) {
            return Fail("^3WASAPI: CoCreateInstance() failed\n");
        }
        // Remembered so that WASAPI_Shutdown() unregisters only what was registered, and only
        // once.
        watching_ = SUCCEEDED(enumerator_->RegisterEndpointNotificationCallback(&watcher));
        return watching_ || Fail("^3WASAPI: RegisterEndpointNotificationCallback() failed\n");
    }

    // Returns a null client on failure, after printing the reason.
    ComPtr<IAudioClient> activateDefaultDevice() {
        ComPtr<IMMDevice> endpoint;
        ComPtr<IAudioClient> client;
        // Watching starts before the default device is looked up, so a change between the two
        // steps is not missed.
        if (!watchEndpoints()) return client;
        if (FAILED(enumerator_->GetDefaultAudioEndpoint(eRender, eMultimedia, endpoint.GetAddressOf()))) {
            Com_Print("^3WASAPI: GetDefaultAudioEndpoint() failed\n");
            return client;
        }
        // The system's string is freed at the end of this statement, after watch() has copied it.
        // Without an id, a change of default device still leads to a restart.
        if (LPWSTR id = nullptr; SUCCEEDED(endpoint->GetId(&id))) watcher.watch(TaskMemory<WCHAR>(id).get());
        if (FAILED(endpoint->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                      reinterpret_cast<void**>(client.GetAddressOf())))) {
            Com_Print("^3WASAPI: audio client activation failed\n");
        }
        return client;
    }

    // Works from any stage of a partial start, since each step accepts that its part was never set
    // up. The enumerator goes last because unregistering needs it.
    void WASAPI_Shutdown() {
        if (std::exchange(watching_, false)) enumerator_->UnregisterEndpointNotificationCallback(&watcher);
        watcher.watch(L"");
        stream_.reset();
        enumerator_.Reset();
    }

    ComApartment com_;
    ComPtr<IMMDeviceEnumerator> enumerator_;
    bool watching_ = false;
    std::unique_ptr<WasapiStream> stream_;
};

}  // namespace

std::unique_ptr<SoundDevice> WASAPI_Open() {
    auto device = std::make_unique<WasapiDevice>();
    // A device that fails to start is destroyed here, and Sys_OpenSoundDevice then turns to
    // DirectSound.
    return device->WASAPI_Init() ? std::move(device) : nullptr;
}
