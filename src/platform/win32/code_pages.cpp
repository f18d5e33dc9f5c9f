/*
 * Hands out memory for generated code, writable at first and executable but no longer writable
 * once sealed. Write all the code before sealing.
 */
#include "platform/code_pages.h"

#include <windows.h>

MutableBytes Sys_AllocateCodePages(std::size_t size) {
    void* pages = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    return pages ? MutableBytes(static_cast<uint8_t*>(pages), size) : MutableBytes();
}

bool Sys_SealCodePages(MutableBytes pages) {
    DWORD previous = 0;
    // The flush keeps the processor from running stale instructions from these addresses.
    return VirtualProtect(pages.data(), pages.size(), PAGE_EXECUTE_READ, &previous) &&
           FlushInstructionCache(GetCurrentProcess(), pages.data(), pages.size());
}

// `MEM_RELEASE` demands size 0 and the address that `VirtualAlloc` returned.
void Sys_FreeCodePages(MutableBytes pages) { VirtualFree(pages.data(), 0, MEM_RELEASE); }
