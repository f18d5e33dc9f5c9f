/*
 * Translates motion, button states and wheel turns into queued mouse and key events. The callers
 * differ in how their source reports a change, but the button and wheel functions all end in key
 * events with a down flag. Only the alternating wheel keeps state between calls.
 */
#include "platform/input/mouse_events.h"

#include <cstdlib>

#include "api/keys.h"
#include "core/events.h"

namespace {

constexpr int BUTTON_COUNT = 5;

bool alternatingWheelDown = false;

int WheelKey(int notches) { return notches > 0 ? K_MWHEELUP : K_MWHEELDOWN; }

bool HasBit(uint32_t bits, int position) { return (bits >> position) & 1; }

}  // namespace

void IN_QueueMotion(int32_t time, DesktopPoint motion) {
    if (motion != DesktopPoint{}) Sys_QueEvent(time, SE_MOUSE, motion.x, motion.y);
}

void IN_QueueButtonChanges(int32_t time, uint32_t before, uint32_t after) {
    for (int button = 0; button < BUTTON_COUNT; ++button) {
        // The exclusive or leaves the buttons that changed: from 0b01 to 0b10, the first is
        // released and the second pressed.
        if (HasBit(before ^ after, button)) Sys_QueEvent(time, SE_KEY, K_MOUSE1 + button, HasBit(after, button));
    }
}

void IN_QueueButtonTransitions(int32_t time, uint32_t transitions) {
    for (int bit = 0; bit < 2 * BUTTON_COUNT; ++bit) {
        // Even bits are presses and odd ones releases, so bit 3 releases the second button.
        if (HasBit(transitions, bit)) Sys_QueEvent(time, SE_KEY, K_MOUSE1 + bit / 2, bit % 2 == 0);
    }
}

void IN_QueueWheelNotches(int32_t time, int notches) {
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        for (const bool down : {true, false}) Sys_QueEvent(time, SE_KEY, WheelKey(notches), down);
    }
}

int IN_StartedNotches(int wheelUnits) {
    // Rounds away from zero: 1 and 120 units give one notch, 121 give two, and -30 give -1.
    const int notches = (std::abs(wheelUnits) + WHEEL_NOTCH - 1) / WHEEL_NOTCH;
    return wheelUnits < 0 ? -notches : notches;
}

void IN_QueueAlternatingWheel(int32_t time, int notches) {
    // Flips once a call, not once a notch, so all notches of one call go the same way.
    if (notches != 0) alternatingWheelDown = !alternatingWheelDown;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        Sys_QueEvent(time, SE_KEY, WheelKey(notches), alternatingWheelDown);
    }
}
