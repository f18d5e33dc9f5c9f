/*
 * Replaces the program's global new and delete with counted malloc and plain free.
 */
#include "heap_count.h"

#include <cstdlib>
#include <new>

int64_t heapAllocations = 0;

void* operator new(std::size_t size) {
    ++heapAllocations;
    // malloc(0) may return null without having failed.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
