// Counts what this program takes from the general heap.
#pragma once

#include <cstdint>

/// Calls of `operator new` so far.
inline int64_t heapAllocations = 0;
