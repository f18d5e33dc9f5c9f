/*
 * Fills the buffer in one system call; when that fails, each byte is the low one of a clock-seeded
 * std::rand value.
 */
#include "core/random.h"

#include <cstdlib>
#include <ctime>

#include "core/print.h"
#include "platform/system.h"

void Com_RandomBytes(MutableBytes buffer) {
    if (Sys_SecureRandomBytes(buffer)) return;
    Com_Print("^3Com_RandomBytes: using weak randomization\n");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::ranges::generate(buffer, [] { return static_cast<uint8_t>(std::rand()); });
}
