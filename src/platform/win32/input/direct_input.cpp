/*
 * Reads the system mouse through a DirectInput object and its device, both held for the whole
 * file. A start opens them and a stop releases them. Each reading first drains the buffered button
 * and wheel entries into the event queue and then takes the motion from the device's state.
 * Acquiring, unacquiring and reading use the device directly, so they need a start that succeeded.
 */
#include "platform/win32/input/direct_input.h"

#define DIRECTINPUT_VERSION 0x0300
#include <dinput.h>

#include <cstddef>

#include "api/keys.h"
#include "base/number.h"
#include "core/events.h"
#include "core/print.h"
#include "platform/input/mouse_events.h"
#include "platform/system.h"
#include "platform/win32/symbol.h"
#include "platform/win32/window/game_window.h"

namespace {

constexpr DWORD BUFFERED_ENTRIES = 64;
constexpr DWORD WHEEL_OFFSET = offsetof(DIMOUSESTATE, lZ);
constexpr DWORD BUTTONS_OFFSET = offsetof(DIMOUSESTATE, rgbButtons);
constexpr DWORD BUTTON_COUNT = sizeof(DIMOUSESTATE::rgbButtons);
constexpr DWORD BUTTON_DOWN = 0x80;

IDirectInputA* directInput = nullptr;
IDirectInputDeviceA* mouse = nullptr;

/// Returns what went wrong, or null.
const char* OpenMouse() {
    // Loaded once and never freed, so the function found in it stays valid across restarts. A
    // failed load is remembered as well.
    static const HMODULE library = LoadLibraryA("dinput.dll");
    if (!library) return "Couldn't load dinput.dll\n";
    const auto create = FindSymbol<decltype(DirectInputCreateA)>(library, "DirectInputCreateA");
    if (!create) return "Couldn't get DI proc addr\n";
    if (FAILED(create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, &directInput, nullptr))) {
        return "iDirectInputCreate failed\n";
    }
    if (FAILED(directInput->CreateDevice(GUID_SysMouse, &mouse, nullptr))) return "Couldn't open DI mouse device\n";
    if (FAILED(mouse->SetDataFormat(&c_dfDIMouse))) return "Couldn't set DI mouse format\n";
    // In this mode the system takes the device away when the window leaves the foreground, which
    // is why a reading has to expect a lost mouse.
    if (FAILED(mouse->SetCooperativeLevel(GameWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
        return "Couldn't set DI coop level\n";
    }
    // A buffer has to be asked for, as a device has none by default and GetDeviceData would then
    // yield no entries.
    const DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, BUFFERED_ENTRIES};
    return FAILED(mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph)) ? "Couldn't set DI buffersize\n" : nullptr;
}

/// The device stamps its entries with the system's clock, which starts long before the engine's.
int32_t EngineTime(DWORD stamp) { return WrappingSub(Sys_ElapsedMsec(), static_cast<int32_t>(GetTickCount() - stamp)); }

void QueueEntry(const DIDEVICEOBJECTDATA& entry) {
    // With the engine's clock at 5000, an entry stamped 30 ms ago gets 4970. The unsigned
    // difference of the ticks stays right when the system's counter wraps.
    const int32_t time = EngineTime(entry.dwTimeStamp);
    const auto value = static_cast<int32_t>(entry.dwData);
    // Only the direction counts: 120 and 240 both give 1, and -120 gives -1.
    if (entry.dwOfs == WHEEL_OFFSET) IN_QueueWheelNotches(time, (value > 0) - (value < 0));
    // Unsigned, so one test rejects offsets on both sides: the X axis at 0 less 12 wraps to
    // 0xFFFFFFF4, while offset 13 becomes button 1.
    if (const DWORD button = entry.dwOfs - BUTTONS_OFFSET; button < BUTTON_COUNT) {
        Sys_QueEvent(time, SE_KEY, K_MOUSE1 + static_cast<int>(button), (entry.dwData & BUTTON_DOWN) != 0);
    }
}

/// False when the mouse had been lost.
bool QueueBufferedEntries() {
    while (true) {
        DIDEVICEOBJECTDATA entry{};
        // Room for one entry going in, and the number delivered coming out; 0 means that the
        // buffer is empty.
        DWORD count = 1;
        const HRESULT result = mouse->GetDeviceData(sizeof(entry), &entry, &count, 0);
        if (result == DIERR_INPUTLOST || result == DIERR_NOTACQUIRED) return false;
        // Other failures end the loop too, or it would never stop.
        if (FAILED(result) || count == 0) return true;
        QueueEntry(entry);
    }
}

}  // namespace

bool IN_StartDirectInput() {
    Com_DevPrint("Initializing DirectInput...\n");
    // Releases what an earlier start opened, so a restart does not leak it.
    IN_StopDirectInput();
    if (const char* const failure = OpenMouse()) {
        Com_DevPrint("%s", failure);
        IN_StopDirectInput();
        return false;
    }
    // The first reading only acquires the device, and the second drops what it had gathered.
    IN_ReadDirectInput();
    IN_ReadDirectInput();
    Com_DevPrint("DirectInput initialized.\n");
    return true;
}

void IN_StopDirectInput() {
    // Nulling the pointers makes a repeated stop harmless, also after a start that failed halfway.
    if (mouse) std::exchange(mouse, nullptr)->Release();
    if (directInput) std::exchange(directInput, nullptr)->Release();
}

bool IN_AcquireDirectInput() { return SUCCEEDED(mouse->Acquire()) || IN_StartDirectInput(); }

void IN_UnacquireDirectInput() { mouse->Unacquire(); }

DesktopPoint IN_ReadDirectInput() {
    if (!QueueBufferedEntries()) {
        // Motion from before the loss is given up, and the next call reads normally.
        mouse->Acquire();
        return {};
    }
    DIMOUSESTATE state{};
    return SUCCEEDED(mouse->GetDeviceState(sizeof(state), &state)) ? DesktopPoint{state.lX, state.lY} : DesktopPoint{};
}
