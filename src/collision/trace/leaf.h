// Traces against the brushes and patches that one leaf or model lists. Each is looked at once in a trace.
#pragma once

#include "collision/map/records.h"
#include "collision/trace/sweep.h"

/// Shortens the move to the first of them that it meets.
void CM_SweepLeaf(traceSweep_t& sweep, const cmLeaf_t& leaf);

/// Marks the trace as all solid when the shape at its start reaches into one of them.
void CM_TestLeaf(traceSweep_t& sweep, const cmLeaf_t& leaf);
