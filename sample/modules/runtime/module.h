// What joins a module to the engine, the same in a native library and in bytecode.
//
// A module may use the engine's "api/" and "base/" headers and the standard library's, as far as they need no linking.
// Bytecode has no doubles, no heap and no constructors that run at start.
#pragma once

#include <cstdint>
#include <type_traits>

/// The module's entry, which each module defines. A pointer that it returns must outlast the call.
intptr_t ModuleMain(int32_t call, int32_t first, int32_t second, int32_t third);

namespace runtime_detail {

#ifdef __wasm__
/// The translator turns each call of this import into a system call.
template <typename... Words>
[[clang::import_module("env"), clang::import_name("syscall")]] intptr_t engine(intptr_t number, Words... words);
#else
inline intptr_t (*engine)(intptr_t number, ...) = nullptr;
#endif

template <typename T>
intptr_t Word(T value) {
    static_assert(!std::is_same_v<T, double>, "system calls take floats");
    if constexpr (std::is_same_v<T, float>) {
        return __builtin_bit_cast(int32_t, value);
    } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
        return reinterpret_cast<intptr_t>(value);
    } else {
        return static_cast<int32_t>(value);
    }
}

}  // namespace runtime_detail

template <typename Trap>
constexpr int32_t CallNumber(Trap call) {
    return static_cast<int32_t>(call);
}

/// Makes a system call with integers, enumerators, floats and pointers as its arguments.
template <typename Number, typename... Args>
int32_t Syscall(Number number, Args... args) {
    using namespace runtime_detail;
    return static_cast<int32_t>(engine(Word(number), Word(args)...));
}

/// The same for a call whose result is a float.
template <typename Number, typename... Args>
float FloatSyscall(Number number, Args... args) {
    return __builtin_bit_cast(float, Syscall(number, args...));
}
