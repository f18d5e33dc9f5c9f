// Building one user command from the buttons, the mouse and the joystick.

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "base/rotation.h"
#include "client/input/buttons.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/input/mouse.h"
#include "client/input/variables.h"
#include "client/level.h"
#include "client/screen/debug_graph.h"
#include "client/state.h"
#include "core/error.h"

namespace {

/// These share their bits with action buttons 1, 4 and 11; the game module reads them there.
constexpr int32_t BUTTON_KEYS_CAPTURED = 0x2;
constexpr int32_t BUTTON_WALKING = 0x10;
constexpr int32_t BUTTON_ANY_KEY = 0x800;

constexpr float WALK_SPEED = 64;
constexpr float RUN_SPEED = 127;
constexpr float MAX_PITCH_CHANGE = 90;
constexpr float ANGLE_UNITS_PER_DEGREE = 65536.0f / 360;

enum JoystickAxis { JOY_SIDE, JOY_FORWARD, JOY_UP };

// With `cl_run` at 1 the speed button makes the player walk; at 0 it makes the player run. Any
// other value matches neither state and means running.
bool IsWalking() { return inputVars.run->integer == static_cast<int>(inputButtons.speed.active); }

/// The seconds of this frame that count for turning.
float TurningTime() {
    // A frame of 16 ms counts as 0.016 seconds, or as 0.024 with the speed button held and
    // `cl_anglespeedkey` at 1.5.
    const double seconds = 0.001 * cls.frametime;
    return static_cast<float>(inputButtons.speed.active ? seconds * inputVars.angleSpeedKey->value : seconds);
}

void AddMovement(int8_t& movement, float amount) {
    // The sum is limited before it is stored, since eight bits could not hold keys, mouse and
    // joystick together. As each call limits anew, the order of the sources can change the result.
    movement = Zx_ClampTo127(SaturatingCast(static_cast<float>(movement) + amount));
}

void TurnByKeys() {
    const float yawStep = inputVars.yawSpeed->value * TurningTime();
    const float pitchStep = inputVars.pitchSpeed->value * TurningTime();
    // With strafe held, MoveByKeys uses the left and right buttons for sidestepping instead, so
    // they must not turn the view as well.
    if (!inputButtons.strafe.active) {
        cl.viewAngles[YAW] -= yawStep * CL_KeyState(inputButtons.right);
        cl.viewAngles[YAW] += yawStep * CL_KeyState(inputButtons.left);
    }
    cl.viewAngles[PITCH] -= pitchStep * CL_KeyState(inputButtons.lookUp);
    cl.viewAngles[PITCH] += pitchStep * CL_KeyState(inputButtons.lookDown);
}

int32_t TakeButtonBits() {
    int32_t bits = IsWalking() ? BUTTON_WALKING : 0;
    for (int32_t bit = 1; inputButton_t & action : inputButtons.actions) {
        // A button pressed and released between two commands still sets its bit once. The exchange
        // stands first so that the flag is cleared even while the button is held.
        if (std::exchange(action.wasPressed, false) || action.active) bits |= bit;
        bit <<= 1;
    }
    if (Key_GetCaptureMask() != 0) return bits | BUTTON_KEYS_CAPTURED;
    return Key_IsAnyDown() ? bits | BUTTON_ANY_KEY : bits;
}

/// Truncates after each of the two buttons, as movement that was recorded or tuned on this engine expects.
float AlongAxis(inputButton_t& positive, inputButton_t& negative, float start = 0) {
    // Running with states of 0.5 and 0.3, 63.5 is cut to 63, then 24.9 to 24. A single truncation
    // at the end would give 25.
    const float speed = IsWalking() ? WALK_SPEED : RUN_SPEED;
    return std::trunc(std::trunc(speed * CL_KeyState(positive) + start) - speed * CL_KeyState(negative));
}

void MoveByKeys(usercmd_t& command) {
    // The strafing amount goes in as the start value, so it takes part in the truncation and is
    // limited together with the sidestep buttons.
    const float strafing = inputButtons.strafe.active ? AlongAxis(inputButtons.right, inputButtons.left) : 0;
    AddMovement(command.rightMove, AlongAxis(inputButtons.moveRight, inputButtons.moveLeft, strafing));
    AddMovement(command.upMove, AlongAxis(inputButtons.moveUp, inputButtons.moveDown));
    AddMovement(command.forwardMove, AlongAxis(inputButtons.forward, inputButtons.back));
}

void ApplyMouse(usercmd_t& command) {
    const MouseMotion motion = CL_TakeMouseMotion(inputButtons.frameMsec);
    const bool strafing = inputButtons.strafe.active;
    if (strafing) {
        AddMovement(command.rightMove, inputVars.mouseSide->value * motion.x);
    } else {
        // The motion already includes the sensitivity: 100 units at 0.022 lower the yaw by 2.2
        // degrees.
        cl.viewAngles[YAW] -= inputVars.mouseYaw->value * motion.x;
    }
    // Strafe wins over looking: while it is held, vertical motion walks forward or back even with
    // free look on.
    if (!strafing && (inputButtons.mouseLooking || inputVars.freeLook->enabled())) {
        cl.viewAngles[PITCH] += inputVars.mousePitch->value * motion.y;
    } else {
        AddMovement(command.forwardMove, -inputVars.mouseForward->value * motion.y);
    }
}

void ApplyJoystick(usercmd_t& command) {
    const auto axis = [](JoystickAxis which) { return static_cast<float>(cl.joyAxis[which]); };
    if (inputButtons.strafe.active) {
        AddMovement(command.rightMove, axis(JOY_SIDE));
    } else {
        cl.viewAngles[YAW] += axis(JOY_SIDE) * inputVars.yawSpeed->value * TurningTime();
    }
    // Unlike the mouse, the stick ignores `cl_freelook`; only the look button lets it change the
    // pitch.
    if (inputButtons.mouseLooking) {
        cl.viewAngles[PITCH] += axis(JOY_FORWARD) * inputVars.pitchSpeed->value * TurningTime();
    } else {
        AddMovement(command.forwardMove, axis(JOY_FORWARD));
    }
    AddMovement(command.upMove, axis(JOY_UP));
}

/// More than a quarter turn could wrap on its way to the server, and flip the view.
void LimitPitchChange(float oldPitch) {
    // Measured from the pitch at the start of the frame, so it bounds keys, mouse and joystick
    // together: from 10 degrees, the result lies between -80 and 100.
    cl.viewAngles[PITCH] = std::clamp(cl.viewAngles[PITCH], oldPitch - MAX_PITCH_CHANGE, oldPitch + MAX_PITCH_CHANGE);
}

void GraphTurning(Vec3 change) {
    if (inputVars.debugMove->integer == 1) SCR_DebugGraph(std::abs(change[YAW]));
    if (inputVars.debugMove->integer == 2) SCR_DebugGraph(std::abs(change[PITCH]));
}

int32_t AngleUnits(float degrees) {
    // 65536 units make a full circle, so the cast to 16 bits folds any number of turns into one:
    // 90 degrees give 16384, and -90 give 49152, the same as 270.
    return static_cast<uint16_t>(SaturatingCast<int64_t>(degrees * ANGLE_UNITS_PER_DEGREE));
}

}  // namespace

void CL_InitInput() {
    CL_AddButtonCommands();
    CL_RegisterInputVariables();
}

void CL_ShutdownInput() { CL_RemoveButtonCommands(); }

void CL_JoystickEvent(int axis, int value) {
    if (!IsIndex(axis, MAX_JOYSTICK_AXES)) Com_RaiseError(ERR_DROP, "CL_JoystickEvent: bad axis %i", axis);
    // Replaces the old value rather than adding to it, so a stick held still keeps acting on each
    // command until its next event.
    cl.joyAxis[axis] = value;
}

void CL_CreateNewCommands() {
    CL_BeginInputFrame();
    const Vec3 oldAngles = cl.viewAngles;
    usercmd_t command{.serverTime = cl.serverTime, .weapon = static_cast<uint8_t>(cl.cgameWeapon)};

    // Whatever turns the view must come before LimitPitchChange, and the angles are put into the
    // command only after that.
    TurnByKeys();
    command.buttons = TakeButtonBits();
    MoveByKeys(command);
    ApplyMouse(command);
    ApplyJoystick(command);
    LimitPitchChange(oldAngles[PITCH]);
    GraphTurning(cl.viewAngles - oldAngles);

    command.angles = {AngleUnits(cl.viewAngles[PITCH]), AngleUnits(cl.viewAngles[YAW]),
                      AngleUnits(cl.viewAngles[ROLL])};
    // The number moves on before the command is stored, so `cl.userCmdNumber` names a finished
    // command whenever a packet is written.
    cl.userCmdNumber = WrappingAdd(cl.userCmdNumber, 1);
    cl.userCmds[cl.userCmdNumber] = command;
}
