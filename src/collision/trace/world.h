// Finds the leafs of the world's tree that a trace must look at.
#pragma once

#include "collision/trace/sweep.h"

/// Visits the leafs along the move from near to far, and stops once something nearer has been hit.
void CM_SweepWorld(traceSweep_t& sweep);

/// Tests the position against the leafs around it.
void CM_TestWorld(traceSweep_t& sweep);
