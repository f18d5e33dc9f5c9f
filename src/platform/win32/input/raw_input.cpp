/*
 * Takes the mouse's motion from Windows raw input, through three user32 functions that are looked
 * up at run time. IN_StartRawInput fills the shared function pointers and must have returned true
 * before anything else here is called, because the others use them unchecked. Registering then
 * routes the mouse to the game window, and IN_ReadRawMouse unpacks the input handles that come of
 * it.
 */
#include "platform/win32/input/raw_input.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/print.h"
#include "platform/win32/symbol.h"
#include "platform/win32/window/game_window.h"

namespace {

constexpr USHORT GENERIC_DESKTOP_PAGE = 1;
constexpr USHORT MOUSE_USAGE = 2;
constexpr UINT RAW_INPUT_FAILED = static_cast<UINT>(-1);

decltype(&GetRegisteredRawInputDevices) listDevices = nullptr;
decltype(&RegisterRawInputDevices) registerDevices = nullptr;
decltype(&GetRawInputData) readInput = nullptr;

bool Register(DWORD flags, HWND target) {
    const RAWINPUTDEVICE mouse{GENERIC_DESKTOP_PAGE, MOUSE_USAGE, flags, target};
    return registerDevices(&mouse, 1, sizeof(mouse));
}

bool IsOwnMouse(const RAWINPUTDEVICE& device) {
    return device.usUsagePage == GENERIC_DESKTOP_PAGE && device.usUsage == MOUSE_USAGE &&
           device.hwndTarget == GameWindow();
}

}  // namespace

bool IN_StartRawInput() {
    const HMODULE user = GetModuleHandleA("user32.dll");
    listDevices = FindSymbol<decltype(GetRegisteredRawInputDevices)>(user, "GetRegisteredRawInputDevices");
    registerDevices = FindSymbol<decltype(RegisterRawInputDevices)>(user, "RegisterRawInputDevices");
    readInput = FindSymbol<decltype(GetRawInputData)>(user, "GetRawInputData");
    if (!listDevices || !registerDevices || !readInput) return false;
    Com_DevPrint("Raw mouse input initialized.\n");
    return true;
}

bool IN_RegisterRawMouse() {
    std::array<RAWINPUTDEVICE, 32> devices{};
    UINT capacity = devices.size();
    // Goes in as room for 32 entries; with more devices registered than that, the call fails.
    const UINT count = listDevices(devices.data(), &capacity, sizeof(RAWINPUTDEVICE));
    if (count == RAW_INPUT_FAILED) {
        Com_Print("^3Error getting registered raw input devices\n");
        return false;
    }
    // A registration for this very window is left alone. One that names another window does not
    // count, and is replaced below.
    if (std::ranges::any_of(std::span(devices).first(count), IsOwnMouse)) return true;
    if (Register(RIDEV_NOLEGACY, GameWindow())) return true;
    Com_Print("^3Error registering raw input device\n");
    return false;
}

void IN_UnregisterRawMouse() {
    // Windows accepts RIDEV_REMOVE only with a null target, so no window is named here.
    if (!Register(RIDEV_REMOVE, nullptr)) Com_Print("^3Error removing raw input device\n");
}

std::optional<RAWMOUSE> IN_ReadRawMouse(HRAWINPUT input) {
    RAWINPUT record{};
    UINT size = sizeof(record);
    // A record too large for RAWINPUT, as another kind of device may send, fails here and so
    // counts as no mouse.
    if (readInput(input, RID_INPUT, &record, &size, sizeof(record.header)) == RAW_INPUT_FAILED) return std::nullopt;
    if (record.header.dwType != RIM_TYPEMOUSE || (record.data.mouse.usFlags & MOUSE_MOVE_ABSOLUTE)) return std::nullopt;
    return record.data.mouse;
}
