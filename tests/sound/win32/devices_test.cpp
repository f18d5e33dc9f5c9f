// The real back ends, with single methods of the system's objects replaced to provoke what real hardware can do.

#include "sound/win32/back_ends.h"
#include "sound/win32/com.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmsystem.h>

#include <dsound.h>

#include "sound/sound_test.h"
#include "sound/win32/wasapi_stream.h"

namespace {

using testing::HasSubstr;

/// Replaces one method for every object of a class, until the end of the scope.
class MethodPatch {
public:
    // An object begins with the address of its class's method table, so `slot` selects an entry
    // that its objects share. The table is write-protected, hence VirtualProtect. The page stays
    // writable afterwards, and the destructor relies on that to put the entry back.
    template <typename Replacement>
    MethodPatch(IUnknown* object, int slot, Replacement* replacement)
        : entry_(*reinterpret_cast<void***>(object) + slot), original_(*entry_) {
        DWORD protection = 0;
        VirtualProtect(entry_, sizeof(void*), PAGE_EXECUTE_READWRITE, &protection);
        *entry_ = reinterpret_cast<void*>(replacement);
    }
    ~MethodPatch() { *entry_ = original_; }

private:
    // Must stay declared before `original_`, whose initializer reads through it.
    void** entry_;
    void* original_;
};

class DeviceTest : public SoundTest {
protected:
    // Positions in the method tables, counted from 0 with the three methods of IUnknown first.
    // `Lock` is the ninth method that IDirectSoundBuffer adds, so its slot is 3 + 8 = 11.
    static constexpr int GET_DEFAULT_ENDPOINT = 4, REGISTER_CALLBACK = 6, IS_FORMAT_SUPPORTED = 7, LOCK = 11,
                         RESTORE = 20;

    DeviceTest() {
        CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, IID_PPV_ARGS(enumerator.GetAddressOf()));
        enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, endpoint.GetAddressOf());
    }
    // Members are destroyed after this body, so sound stops while COM and the pointers still
    // exist. `com` is declared before the pointers and therefore outlives them.
    ~DeviceTest() override { SND_Shutdown(); }

    // The fixture has already started sound, so it is shut down before the opener and the driver
    // change. SND_Init has to come after both.
    static std::string StartReal(const char* driver) {
        SND_Shutdown();
        openSoundDevice = Sys_OpenSoundDevice;
        Cvar_ForceSet("s_driver", driver);
        SND_Init();
        SND_BeginRegistration();
        return TakeOutput();
    }

    ComApartment com;  // So the engine finds COM already started.
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> endpoint;
};

TEST_F(DeviceTest, WasapiTakesTheClosestFormatOrLeavesItToDirectSound) {
    static DWORD offeredRate;
    // The engine creates a client of its own, out of the test's reach. Patching this one affects
    // that one too, because both use the same method table.
    ComPtr<IAudioClient> client;
    endpoint->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client.GetAddressOf()));
    const MethodPatch patch(
        client.Get(), IS_FORMAT_SUPPORTED, +[](void*, int, void*, WAVEFORMATEX** closest) {
            *closest = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
            **closest = {WAVE_FORMAT_IEEE_FLOAT, 1, offeredRate, 4 * offeredRate, 4, 32, 0};
            // Means that the requested format is not supported but the one in `closest` is.
            return S_FALSE;
        });
    offeredRate = 22050;
    EXPECT_THAT(StartReal("wasapi"), HasSubstr("Using WASAPI"));
    EXPECT_EQ(SND_OutputFormat(), (PcmFormat{22050, 4, 1}));
    offeredRate = 48000;
    EXPECT_THAT(StartReal("wasapi"), HasSubstr(Sys_IsWindows10OrLater() ? "Using WASAPI" : "Using DirectSound"));
}

TEST_F(DeviceTest, WasapiFollowsTheDeviceAndSurvivesItsLoss) {
    static IMMNotificationClient* watcher;
    const MethodPatch patch(
        enumerator.Get(), REGISTER_CALLBACK, +[](void*, IMMNotificationClient* client) {
            // The registration is not passed on to the system, so notifications reach the engine
            // from this test alone.
            watcher = client;
            return S_OK;
        });
    ASSERT_THAT(StartReal("wasapi"), HasSubstr("Using WASAPI"));
    LPWSTR id = nullptr;
    endpoint->GetId(&id);
    // A notice that carries another device's id must leave the stream running.
    watcher->OnDeviceStateChanged(L"another", DEVICE_STATE_UNPLUGGED);
    EXPECT_TRUE(wasapiRunning);
    watcher->OnDeviceStateChanged(TaskMemory<WCHAR>(id).get(), DEVICE_STATE_UNPLUGGED);
    EXPECT_FALSE(wasapiRunning);

    // The notice has stopped the stream; it takes the activation and an update to bring it back.
    SNDDMA_OnActivate();
    SND_Update(1);
    EXPECT_THAT(TakeOutput(), HasSubstr("restart due to device configuration changes"));
    EXPECT_TRUE(wasapiRunning);

    // Installed this late because the starts above need the real lookup. The replacement can leave
    // out the method's parameters on x64, where the caller cleans up the arguments.
    const MethodPatch gone(
        enumerator.Get(), GET_DEFAULT_ENDPOINT, +[] { return E_FAIL; });
    watcher->OnDefaultDeviceChanged(eRender, eMultimedia, nullptr);
    SND_Update(1);
    SND_Update(1);
    EXPECT_THAT(TakeOutput(), HasSubstr("GetDefaultAudioEndpoint() failed"));
    EXPECT_FALSE(SND_OutputFormat());
}

TEST_F(DeviceTest, DirectSoundRestoresALostBufferAndGivesUpOnABrokenOne) {
    ASSERT_THAT(StartReal("dsound"), HasSubstr("32768 samples"));
    ComPtr<IDirectSound> object;
    ComPtr<IDirectSoundBuffer> buffer;
    CoCreateInstance(CLSID_DirectSound8, nullptr, CLSCTX_ALL, IID_IDirectSound8,
                     reinterpret_cast<void**>(object.GetAddressOf()));
    // An object that comes from CoCreateInstance has to be initialized before use. Null selects
    // the default device.
    object->Initialize(nullptr);
    WAVEFORMATEX format = RequestedWaveFormat();
    const DSBUFFERDESC description{.dwSize = sizeof(description), .dwBufferBytes = 4096, .lpwfxFormat = &format};
    object->CreateSoundBuffer(&description, buffer.GetAddressOf(), nullptr);

    static HRESULT lockResult;
    static int restores;
    const MethodPatch lock(
        buffer.Get(), LOCK, +[] { return lockResult; });
    const MethodPatch restore(
        buffer.Get(), RESTORE, +[] { return ++restores, S_OK; });
    // Lock goes on reporting a lost buffer although Restore succeeds, so clearing has to stop
    // trying: after three restores it returns and leaves the device open.
    lockResult = DSERR_BUFFERLOST;
    SND_ClearBuffer();
    EXPECT_EQ(restores, 3);
    EXPECT_TRUE(SND_OutputFormat());

    lockResult = DSERR_INVALIDCALL;
    SND_Update(1);
    EXPECT_THAT(TakeOutput(), HasSubstr("Lock failed with error 'DSERR_INVALIDCALLS'"));
    EXPECT_FALSE(SND_OutputFormat());
    // The patch still covers the buffers of a new start, which fails for the same reason.
    EXPECT_THAT(StartReal("dsound"), HasSubstr("Sound initialization failed."));
}

}  // namespace
