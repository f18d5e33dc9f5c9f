// Queuing what each kind of mouse source reports as the engine's events. A time of 0 means now.
#pragma once

#include <cstdint>

#include "platform/window/placement.h"

/// The wheel units of one notch.
constexpr int WHEEL_NOTCH = 120;

/// Queues nothing for a mouse that stood still.
void IN_QueueMotion(int32_t time, DesktopPoint motion);

/// Each has a bit for every button that is held: left, right, middle, and the two extra ones.
void IN_QueueButtonChanges(int32_t time, uint32_t before, uint32_t after);

/// `transitions` has two bits for each of those buttons: pressed, then released.
void IN_QueueButtonTransitions(int32_t time, uint32_t transitions);

/// A press and a release for each notch; positive is away from the user.
void IN_QueueWheelNotches(int32_t time, int notches);

/// Counts a notch that was only begun as a whole one, for wheels that turn smoothly.
int IN_StartedNotches(int wheelUnits);

/// For drivers that report every notch twice: one call gives the presses, and the next the releases.
void IN_QueueAlternatingWheel(int32_t time, int notches);
