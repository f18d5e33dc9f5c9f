// Traces against the temporary capsule: the upright one that fits into `bounds`.
#pragma once

#include "collision/trace/sweep.h"

/// Shortens the move of a capsule or a box to where it meets the capsule.
void CM_SweepCapsule(traceSweep_t& sweep, const Bounds& bounds);

/// Marks the trace as all solid when its shape at the start reaches into the capsule.
void CM_TestCapsule(traceSweep_t& sweep, const Bounds& bounds);
