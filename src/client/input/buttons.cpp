/*
 * Turns "+" and "-" commands into the fraction of a frame for which each button was held. Press
 * and release events record key codes and times in `inputButtons`. In each frame
 * CL_BeginInputFrame has to set the frame's length before CL_KeyState divides the held time by it
 * and starts counting anew. One handler serves all the named buttons, and finds the right one by
 * the command's own name.
 */
#include "client/input/buttons.h"

#include <algorithm>

#include "base/number.h"
#include "base/rotation.h"
#include "base/text.h"
#include "client/input/variables.h"
#include "client/level.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/engine_state.h"
#include "core/print.h"

namespace {

constexpr int32_t TYPED_AT_CONSOLE = -1;
constexpr uint32_t MAX_FRAME_MSEC = 200;

struct NamedButton {
    std::string_view name;
    inputButton_t& button;
};

// "attack" is the same button as "button0", so keys bound to either share its two places.
constexpr NamedButton NAMED_BUTTONS[]{
    {"forward", inputButtons.forward},     {"back", inputButtons.back},     {"moveleft", inputButtons.moveLeft},
    {"moveright", inputButtons.moveRight}, {"moveup", inputButtons.moveUp}, {"movedown", inputButtons.moveDown},
    {"left", inputButtons.left},           {"right", inputButtons.right},   {"lookup", inputButtons.lookUp},
    {"lookdown", inputButtons.lookDown},   {"strafe", inputButtons.strafe}, {"speed", inputButtons.speed},
    {"attack", inputButtons.actions[0]},
};

void ForEachButton(FunctionRef<void(std::string_view name, inputButton_t& button)> visit) {
    for (const NamedButton& named : NAMED_BUTTONS) visit(named.name, named.button);
    for (int number = 0; inputButton_t & action : inputButtons.actions)
        visit(Formatted<16>("button%d", number++), action);
}

/// A binding passes the key and the time of its event as the command's arguments.
void IN_KeyDown(inputButton_t& button) {
    const int32_t key = Cmd_Arg(1).empty() ? TYPED_AT_CONSOLE : ParseInt(Cmd_Arg(1));
    if (std::ranges::count(button.keys, key) != 0) return;
    const auto place = std::ranges::find(button.keys, 0);
    // The third key isn't stored, so its release finds no place and can't let the button go.
    if (place == button.keys.end()) return Com_Print("Three keys down for a button!\n");
    *place = key;

    // A second key leaves `downTime` alone, so overlapping presses count as one.
    if (std::exchange(button.active, true)) return;
    button.downTime = ParseInt(Cmd_Arg(2));
    button.wasPressed = true;
}

void IN_KeyUp(inputButton_t& button) {
    // Typed without a key, the command frees the button whatever holds it.
    if (Cmd_Arg(1).empty()) {
        button.keys = {};
        button.active = false;
        return;
    }
    const auto place = std::ranges::find(button.keys, ParseInt(Cmd_Arg(1)));
    // A key that parses as 0 would match a free place, so it is turned away.
    if (place == button.keys.end() || *place == 0) return;
    *place = 0;
    if (button.keys[0] != 0 || button.keys[1] != 0) return;

    button.active = false;
    const int32_t upTime = ParseInt(Cmd_Arg(2));
    // A release without a time, as Key_ReleaseAll sends, counts as half a frame: 8 ms when the
    // frame has 16.
    const int32_t held = upTime != 0 ? WrappingSub(upTime, button.downTime) : inputButtons.frameMsec / 2;
    button.heldMsec = WrappingAdd(button.heldMsec, held);
}

void IN_Button_f() {
    const std::string_view command = Cmd_Arg(0);
    ForEachButton([&](std::string_view name, inputButton_t& button) {
        if (EqualsNoCase(name, command.substr(1))) command.front() == '+' ? IN_KeyDown(button) : IN_KeyUp(button);
    });
}

void ForEachButtonCommand(void (*visit)(std::string_view command)) {
    ForEachButton([&](std::string_view name, inputButton_t&) {
        for (const char sign : {'+', '-'}) visit(Formatted<16>("%c%s", sign, name));
    });
}

void IN_CenterView_f() {
    // 65536 units make a full turn. A delta of 8192 is 45 degrees, so the pitch becomes -45 and
    // the two cancel out.
    cl.viewAngles[PITCH] = static_cast<float>(-(cl.snap.ps.delta_angles[PITCH] * (360.0 / 65536)));
}

void IN_MouseLookDown_f() { inputButtons.mouseLooking = true; }

void IN_MouseLookUp_f() {
    inputButtons.mouseLooking = false;
    if (!inputVars.freeLook->enabled()) IN_CenterView_f();
}

constexpr CommandDefinition VIEW_COMMANDS[]{
    {"centerview", IN_CenterView_f},
    {"+mlook", IN_MouseLookDown_f},
    {"-mlook", IN_MouseLookUp_f},
};

}  // namespace

void CL_AddButtonCommands() {
    inputButtons = {};
    ForEachButtonCommand([](std::string_view command) { Cmd_AddCommand(command, IN_Button_f); });
    Cmd_AddCommands(VIEW_COMMANDS);
}

void CL_RemoveButtonCommands() {
    ForEachButtonCommand(Cmd_DeleteCommand);
    Cmd_DeleteCommands(VIEW_COMMANDS);
}

void CL_BeginInputFrame() {
    const int32_t elapsed =
        WrappingSub(com_frameEventTime, std::exchange(inputButtons.lastFrameTime, com_frameEventTime));
    // Must not be 0, since CL_KeyState divides by it. As an unsigned number a negative difference
    // is huge, so -5 gives 200 just as 250 does.
    inputButtons.frameMsec = static_cast<int32_t>(std::clamp(static_cast<uint32_t>(elapsed), 1u, MAX_FRAME_MSEC));
}

float CL_KeyState(inputButton_t& button) {
    int32_t msec = std::exchange(button.heldMsec, 0);
    if (button.active) {
        // Moving `downTime` to now keeps a later release from counting this part again. Pressed at
        // 1005 and read at 1020 in a frame of 20 ms, the button gives 15 / 20, or 0.75.
        const int32_t since = std::exchange(button.downTime, com_frameEventTime);
        msec = since != 0 ? WrappingAdd(msec, WrappingSub(com_frameEventTime, since)) : com_frameEventTime;
    }
    return std::clamp(static_cast<float>(msec) / static_cast<float>(inputButtons.frameMsec), 0.0f, 1.0f);
}
