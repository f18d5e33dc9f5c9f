// Tells the address sanitizer which bytes of the zone and the hunk are in use. Does nothing in other builds.
#pragma once

#include <cstddef>

#ifdef VEXOR_POISON_MEMORY
#include <sanitizer/asan_interface.h>

inline void Poison(const void* start, std::size_t size) { __asan_poison_memory_region(start, size); }
inline void Unpoison(const void* start, std::size_t size) { __asan_unpoison_memory_region(start, size); }
#else
inline void Poison(const void*, std::size_t) {}
inline void Unpoison(const void*, std::size_t) {}
#endif
