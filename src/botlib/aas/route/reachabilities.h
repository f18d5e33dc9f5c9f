// Looking the stored reachabilities up by number.
#pragma once

#include "botlib/aas/records.h"

/// Zeros for a number out of range, and until the world is initialized.
aas_reachability_t AAS_ReachRecord(int reachability);

/// The area's reachability after this one; 0 starts the list and ends it.
int AAS_NextAreaReachability(int area, int reachability);

/// The same among the rides on the elevator or bobbing platform with this model.
int AAS_NextMoverReach(int reachability, int model);
