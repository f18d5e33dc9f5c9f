/*
 * Maps private pages as writable, then seals them as executable and no longer writable; a failed
 * mapping gives an empty range.
 */
#include "platform/code_pages.h"

#include <sys/mman.h>

MutableBytes Sys_AllocateCodePages(std::size_t size) {
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? MutableBytes() : MutableBytes(static_cast<uint8_t*>(pages), size);
}

bool Sys_SealCodePages(MutableBytes pages) { return mprotect(pages.data(), pages.size(), PROT_READ | PROT_EXEC) == 0; }

void Sys_FreeCodePages(MutableBytes pages) { munmap(pages.data(), pages.size()); }
