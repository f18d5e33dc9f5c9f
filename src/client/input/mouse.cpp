/*
 * Turns raw mouse counts into motion for whoever has the input. While the UI or the client-game
 * module captures it, each event goes straight to that module; otherwise it adds up in the slot
 * that `cl.mouseSlot` selects. CL_TakeMouseMotion reads the slots, flips to the other one and
 * clears it, then applies acceleration and sensitivity. The flip leaves the last total in place
 * for the filter to average with.
 */
#include "client/input/mouse.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"
#include "client/cgame/module.h"
#include "client/input/input.h"
#include "client/input/key_events.h"
#include "client/input/variables.h"
#include "client/level.h"
#include "client/ui/module.h"
#include "core/print.h"

namespace {

constexpr float MIN_ACCEL_OFFSET = 0.001f;

/// What was too little to move the menu's pointer by a whole unit.
MouseMotion menuRemainder;

// At a sensitivity of 0.4, three events of one count give 0, 0 and 1 steps: the remainder grows to
// 0.4 and 0.8, then 1.2 leaves 0.2. `modf` keeps the sign, so motion the other way carries over as
// well.
int32_t MenuSteps(int counts, float& remainder) {
    float whole = 0;
    remainder = std::modf(static_cast<float>(counts) * inputVars.menuSensitivity->value + remainder, &whole);
    return SaturatingCast(whole);
}

float Sample(const std::array<int32_t, 2>& slots) {
    // Widened before adding, since two full slots could overflow 32 bits.
    if (inputVars.mouseFilter->enabled()) return static_cast<float>(int64_t{slots[0]} + slots[1]) * 0.5f;
    return static_cast<float>(slots[cl.mouseSlot]);
}

MouseMotion TakeSample() {
    const MouseMotion sample{Sample(cl.mouseX), Sample(cl.mouseY)};
    cl.mouseSlot ^= 1;
    cl.mouseX[cl.mouseSlot] = 0;
    cl.mouseY[cl.mouseSlot] = 0;
    return sample;
}

MouseMotion operator*(MouseMotion motion, float factor) { return {motion.x * factor, motion.y * factor}; }

/// The sensitivity grows with the speed.
MouseMotion AccelerateLinearly(MouseMotion motion, int frameMsec) {
    // Counts per millisecond: 3 and 4 counts in 10 ms make 0.5. With an acceleration of 2 and a
    // sensitivity of 5, the factor is then 6.
    const auto rate = static_cast<float>(std::sqrt(double{motion.x * motion.x + motion.y * motion.y}) / frameMsec);
    const float sensitivity = inputVars.mouseAccel->value * rate + inputVars.sensitivity->value;
    if (inputVars.showMouseRate->enabled()) Com_Print("rate: %f, accelSensitivity: %f\n", rate, sensitivity);
    return motion * sensitivity;
}

/// Each axis gains a power of its own speed, in units of the offset.
MouseMotion AccelerateByPower(MouseMotion motion, int frameMsec) {
    const float offset = std::max(inputVars.mouseAccelOffset->value, MIN_ACCEL_OFFSET);
    const auto rateOf = [&](float counts) { return std::abs(counts) / static_cast<float>(frameMsec); };
    const auto powerOf = [&](float counts) {
        return static_cast<float>(std::pow(double{rateOf(counts) / offset}, double{inputVars.mouseAccel->value}));
    };
    // A negative exponent would send an axis that stands still to infinity.
    const auto boost = [&](float counts) {
        // With an offset of 5 and an exponent of 2, 100 counts in 10 ms are a rate of 10, twice
        // the offset; 2 squared times 5 adds 20, giving 120 before sensitivity.
        return counts != 0 ? counts + std::copysign(powerOf(counts), counts) * offset : 0;
    };
    if (inputVars.showMouseRate->enabled()) {
        Com_Print("ratex: %f, ratey: %f, powx: %f, powy: %f\n", rateOf(motion.x), rateOf(motion.y), powerOf(motion.x),
                  powerOf(motion.y));
    }
    return MouseMotion{boost(motion.x), boost(motion.y)} * inputVars.sensitivity->value;
}

MouseMotion Accelerate(MouseMotion motion, int frameMsec) {
    if (inputVars.mouseAccel->value == 0) return motion * inputVars.sensitivity->value;
    return inputVars.mouseAccelStyle->enabled() ? AccelerateByPower(motion, frameMsec)
                                                : AccelerateLinearly(motion, frameMsec);
}

}  // namespace

void CL_MouseMotionEvent(int dx, int dy) {
    if (Key_IsCaptured(KEYCAPTURE_UI)) {
        CL_CallUI(UIVM_MOUSE_EVENT, MenuSteps(dx, menuRemainder.x), MenuSteps(dy, menuRemainder.y));
    } else if (Key_IsCaptured(KEYCAPTURE_CGAME)) {
        CL_CallCGame(CGAMEVM_MOUSE_EVENT, dx, dy);
    } else {
        cl.mouseX[cl.mouseSlot] = WrappingAdd(cl.mouseX[cl.mouseSlot], dx);
        cl.mouseY[cl.mouseSlot] = WrappingAdd(cl.mouseY[cl.mouseSlot], dy);
    }
}

MouseMotion CL_TakeMouseMotion(int frameMsec) {
    const MouseMotion sample = TakeSample();
    // The slots have been flipped by now even when nothing moved, so old motion leaves the filter.
    if (sample.x == 0 && sample.y == 0) return {};
    return Accelerate(sample, frameMsec) * cl.cgameSensitivity;
}
