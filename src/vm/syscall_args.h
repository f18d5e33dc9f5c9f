// The typed, checked view of a system call's arguments, which all three dispatchers read through.
// Arguments count from 1. See "vm/memory.h" for what makes a pointer a drop error.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/text.h"
#include "vm/memory.h"

/// The call number, then 15 arguments, whether the call has that many or not.
using SyscallValues = std::array<int64_t, 16>;

/// A float as the result of a system call.
constexpr int64_t FloatResult(float value) { return std::bit_cast<int32_t>(value); }

class SyscallArgs {
public:
    SyscallArgs(const vmInstance_t& vm, const SyscallValues& values) : vm_(vm), values_(values) {}

    const vmInstance_t& vm() const { return vm_; }
    ModuleMemory memory() const { return ModuleMemory(vm_); }
    int32_t number() const { return integer(0); }

    int32_t integer(int index) const { return static_cast<int32_t>(values_[index]); }
    bool flag(int index) const { return integer(index) != 0; }
    float real(int index) const { return std::bit_cast<float>(integer(index)); }

    /// A pointer as the module knows it, to give back as a result or to pass to `memory()`.
    int64_t address(int index) const { return values_[index]; }
    bool isNull(int index) const { return address(index) == 0; }

    /// Terminated text.
    std::string_view text(int index) const { return memory().text(address(index)); }
    std::optional<std::string_view> optionalText(int index) const {
        return isNull(index) ? std::nullopt : std::optional(text(index));
    }

    /// A copy of a record.
    template <PlainRecord T>
    T read(int index) const {
        return memory().read<T>(address(index));
    }
    template <PlainRecord T>
    std::optional<T> readOptional(int index) const {
        return isNull(index) ? std::nullopt : std::optional(read<T>(index));
    }

    template <PlainRecord T>
    void write(int index, const T& value) const {
        memory().write(address(index), value);
    }
    template <PlainRecord T>
    void writeOptional(int index, const T& value) const {
        if (!isNull(index)) write(index, value);
    }

    /// A record in place, for one that is large, kept by the engine, or both read and written.
    template <PlainRecord T>
    T& record(int index) const {
        return memory().record<T>(address(index));
    }
    template <PlainRecord T>
    T* optionalRecord(int index) const {
        return isNull(index) ? nullptr : &record<T>(index);
    }

    /// Empty for a count of 0, whether the pointer is null or not.
    template <PlainRecord T>
    std::span<T> array(int index, int64_t count) const {
        return memory().array<T>(address(index), count);
    }
    template <PlainRecord T>
    std::span<T> optionalArray(int index, int64_t count) const {
        return isNull(index) ? std::span<T>() : array<T>(index, count);
    }

    /// The pointer at `index` with the size that follows it. Either may be empty.
    MutableBytes bytes(int index) const { return array<uint8_t>(index, integer(index + 1)); }
    std::span<char> buffer(int index) const { return array<char>(index, integer(index + 1)); }

    /// Copies as much as fits into `buffer(index)`, which may be nothing at all.
    void copyText(int index, std::string_view source) const {
        if (const std::span<char> out = buffer(index); !out.empty()) Zx_strncpyz(out, source);
    }

    /// Writes all of the text and a terminator, for calls that take no size.
    void writeText(int index, std::string_view source) const {
        Zx_strncpyz(array<char>(index, std::ssize(source) + 1), source);
    }

    /// Terminated text to edit in place, with room to grow to `capacity` bytes if it is shorter than that.
    std::span<char> editableText(int index, int64_t capacity = 0) const {
        return array<char>(index, std::max<int64_t>(std::ssize(text(index)) + 1, capacity));
    }

private:
    const vmInstance_t& vm_;
    const SyscallValues& values_;
};
