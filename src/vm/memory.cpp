/*
 * Turns the addresses a module passes into engine pointers and refuses those that do not fit. A
 * bytecode address is masked into the data segment, while a native one is already a pointer, so
 * range checks bind bytecode alone and the null check binds both. Failures leave through
 * Com_RaiseError, so callers get no error value to test.
 */
#include "vm/memory.h"

#include "core/error.h"

namespace {

[[noreturn]] void RaiseOutOfBounds() { Com_RaiseError(ERR_DROP, "program tried to bypass data segment bounds"); }

uint8_t* Required(uint8_t* pointer) {
    if (!pointer) Com_RaiseError(ERR_DROP, "program passed a null pointer to a system call");
    return pointer;
}

}  // namespace

void VM_ValidateRange(const vmInstance_t& vm, int64_t address, int64_t length) {
    if (!vm.isNative() && !IsRange(static_cast<uint32_t>(address), length, vm.dataMask)) RaiseOutOfBounds();
}

void VM_ValidateRangePair(const vmInstance_t& vm, int64_t first, int64_t second, int64_t length) {
    VM_ValidateRange(vm, first, length);
    VM_ValidateRange(vm, second, length);
}

uint8_t* ModuleMemory::translate(int64_t address) const {
    if (address == 0 || vm_.isNative()) return reinterpret_cast<uint8_t*>(address);
    return vm_.dataBase + (address & vm_.dataMask);
}

std::string_view ModuleMemory::text(int64_t address) const {
    if (vm_.isNative()) return reinterpret_cast<const char*>(Required(translate(address)));
    return text(address, INT64_MAX);
}

std::string_view ModuleMemory::text(int64_t address, int64_t limit) const {
    if (limit <= 0) return "";
    const uint8_t* start = Required(translate(address));
    // The search stops at the segment's end: with a dataMask of 0xFFFF, text at offset 0xFFF0 and
    // a limit of 100, `readable` is 16. Finding no terminator there is an error, whereas a limit
    // that fits simply cuts the text.
    const int64_t readable = vm_.isNative() ? limit : std::min(limit, vm_.dataBase + vm_.dataMask + 1 - start);
    const auto* terminator = static_cast<const uint8_t*>(std::memchr(start, '\0', readable));
    if (!terminator && readable < limit) RaiseOutOfBounds();
    return AsText(Bytes(start, terminator ? terminator : start + limit));
}

MutableBytes ModuleMemory::bytes(int64_t address, int64_t length) const {
    VM_ValidateRange(vm_, address, length);
    if (length <= 0) return {};
    return {Required(translate(address)), static_cast<std::size_t>(length)};
}

uint8_t* ModuleMemory::recordBytes(int64_t address, int64_t size) const {
    // Masked first, so the range tested is the one translate() will point to; only a record
    // crossing the segment's end is refused.
    VM_ValidateRange(vm_, address & vm_.dataMask, size);
    return Required(translate(address));
}

void* ModuleMemory::Aligned(uint8_t* pointer, std::size_t alignment) {
    if (reinterpret_cast<uintptr_t>(pointer) % alignment != 0) {
        Com_RaiseError(ERR_DROP, "program passed a misaligned pointer to a system call");
    }
    return pointer;
}
