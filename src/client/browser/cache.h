// The file that keeps the global list and the favourites between runs.
#pragma once

/// A missing or damaged file leaves both lists empty.
void CL_LoadServerCache();

void CL_SaveServerCache();
