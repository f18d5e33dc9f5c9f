// A module that a test plays itself. It is real bytecode with a real data segment, so every check applies to it.
// Link `relay_support`, and install the file `RELAY_IMAGE` under the name of the module.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vm/syscall_args.h"

class RelayedModule {
public:
    /// How much `reserve` gives out before it starts over. It lies at the start of the arena.
    static constexpr int32_t SCRATCH_BYTES = 128 * 1024;

    RelayedModule(vmKind_t kind, SyscallHandler dispatcher) : kind_(kind), dispatcher_(dispatcher) {}
    RelayedModule(const RelayedModule&) = delete;
    RelayedModule& operator=(const RelayedModule&) = delete;

    vmInstance_t& vm() const;

    /// Room in the module for the arguments of system calls. Each returns its address.
    int32_t reserve(int32_t size);
    int32_t put(std::string_view text);
    template <PlainRecord T>
    requires(!std::is_array_v<T>) int32_t put(const T& record) {
        const int32_t address = reserve(sizeof(T));
        at<T>(address) = record;
        return address;
    }

    template <PlainRecord T>
    T& at(int32_t address) {
        return ModuleMemory(vm()).record<T>(address);
    }
    std::string_view textAt(int32_t address) const { return ModuleMemory(vm()).text(address); }

    /// Makes a system call. Numbers are passed as they are; texts and records are `put`, and passed by address.
    template <typename... Args>
    int32_t trap(auto number, const Args&... args) {
        return dispatch({word(number), word(args)...});
    }
    int32_t dispatch(const SyscallValues& values);

protected:
    /// The module's memory that is the test's to use. Every relayed call tells it.
    int32_t arena_ = 0;

private:
    template <typename T>
    int32_t word(const T& value) {
        if constexpr (std::is_same_v<T, float>) {
            return std::bit_cast<int32_t>(value);
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return static_cast<int32_t>(value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return put(std::string_view(value));
        } else {
            return put(value);
        }
    }

    vmKind_t kind_;
    SyscallHandler dispatcher_;
    int32_t reserved_ = 0;
};
