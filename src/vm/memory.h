// The engine's only way into a module's memory.
//
// For a bytecode module, whatever is not wholly inside the data segment is a drop error. A native module is trusted
// with its addresses. For both, a null address is a drop error unless nothing is asked of it. Views and references
// point into the module, which may change what they show whenever it runs.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "vm/instance.h"

/// A drop error unless the bytes lie inside the data segment and end before its end. Native modules always pass.
void VM_ValidateRange(const vmInstance_t& vm, int64_t address, int64_t length);
void VM_ValidateRangePair(const vmInstance_t& vm, int64_t first, int64_t second, int64_t length);

class ModuleMemory {
public:
    explicit ModuleMemory(const vmInstance_t& vm) : vm_(vm) {}

    /// The engine's address for the module's, null for 0. Nothing about the bytes behind it is checked.
    uint8_t* translate(int64_t address) const;

    /// Text whose terminator lies inside the segment. The view's `data()` is terminated.
    std::string_view text(int64_t address) const;

    /// The same cut to `limit` characters, with no need for a terminator beyond them.
    std::string_view text(int64_t address, int64_t limit) const;

    /// A buffer whose length the module chose. A negative one is out of range; for a native module it is empty.
    MutableBytes bytes(int64_t address, int64_t length) const;

    /// As `bytes`, for `count` records. A misaligned array is a drop error.
    template <PlainRecord T>
    std::span<T> array(int64_t address, int64_t count) const {
        const MutableBytes all = bytes(address, std::clamp<int64_t>(count, -1, UINT32_MAX) * int64_t{sizeof(T)});
        if (all.empty()) return {};
        return {static_cast<T*>(Aligned(all.data(), alignof(T))), all.size() / sizeof(T)};
    }

    /// A record in place. A misaligned one is a drop error; `read` and `write` take any address.
    template <PlainRecord T>
    T& record(int64_t address) const {
        return *static_cast<T*>(Aligned(recordBytes(address, sizeof(T)), alignof(T)));
    }

    template <PlainRecord T>
    T read(int64_t address) const {
        return ByteReader({recordBytes(address, sizeof(T)), sizeof(T)}).read<T>();
    }

    template <PlainRecord T>
    void write(int64_t address, const T& value) const {
        std::memmove(recordBytes(address, sizeof(T)), &value, sizeof(T));
    }

private:
    uint8_t* recordBytes(int64_t address, int64_t size) const;
    static void* Aligned(uint8_t* pointer, std::size_t alignment);

    const vmInstance_t& vm_;
};
