// Passes a system call on to a function whose parameters come in the same order, each read as its type demands.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "base/function.h"
#include "base/geometry.h"
#include "vm/syscall_args.h"

/// Reads a parameter of this type from the arguments at `next`, and moves on past them. Specialise it for a type that
/// modules pass in a way of its own. This general form is for numbers, and for records that the module points to.
template <typename T>
struct ModuleArgument {
    static T take(const SyscallArgs& args, int& next) {
        if constexpr (std::is_same_v<T, float>) {
            return args.real(next++);
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return static_cast<T>(args.integer(next++));
        } else {
            return args.read<T>(next++);
        }
    }
};

/// The function gets a copy of what it only reads, and writes straight into the module.
template <typename T>
struct ModuleArgument<const T&> : ModuleArgument<T> {};

template <typename T>
struct ModuleArgument<T&> {
    static T& take(const SyscallArgs& args, int& next) { return args.record<T>(next++); }
};

/// A pointer and an optional may be null.
template <typename T>
struct ModuleArgument<T*> {
    static T* take(const SyscallArgs& args, int& next) { return args.optionalRecord<std::remove_const_t<T>>(next++); }
};

template <typename T>
struct ModuleArgument<std::optional<T>> {
    static std::optional<T> take(const SyscallArgs& args, int& next) {
        if (!args.isNull(next)) return ModuleArgument<T>::take(args, next);
        ++next;
        return std::nullopt;
    }
};

template <>
struct ModuleArgument<std::string_view> {
    static std::string_view take(const SyscallArgs& args, int& next) { return args.text(next++); }
};

/// A pointer, then a count.
template <typename T>
struct ModuleArgument<std::span<T>> {
    static std::span<T> take(const SyscallArgs& args, int& next) {
        next += 2;
        return args.array<std::remove_const_t<T>>(next - 2, args.integer(next - 1));
    }
};

/// A pointer to the mins, then one to the maxs.
template <>
struct ModuleArgument<Bounds> {
    static Bounds take(const SyscallArgs& args, int& next) {
        return {args.read<Vec3>(next++), args.read<Vec3>(next++)};
    }
};

namespace forward_detail {

template <typename Result, typename... Parameters>
int64_t Call([[maybe_unused]] const SyscallArgs& args, const auto& function) {
    [[maybe_unused]] int next = 1;
    // Unlike the arguments of a call, those in braces are evaluated from left to right.
    std::tuple<decltype(ModuleArgument<Parameters>::take(args, next))...> values{
        ModuleArgument<Parameters>::take(args, next)...};
    if constexpr (std::is_void_v<Result>) {
        std::apply(function, values);
        return 0;
    } else if constexpr (std::is_same_v<Result, float>) {
        return FloatResult(std::apply(function, values));
    } else {
        return static_cast<int64_t>(std::apply(function, values));
    }
}

}  // namespace forward_detail

/// Checks all arguments, calls the function, and returns its result, or 0 when it has none.
template <typename Result, typename... Parameters>
int64_t ForwardSyscall(const SyscallArgs& args, Result (*function)(Parameters...)) {
    return forward_detail::Call<Result, Parameters...>(args, function);
}

template <typename Result, typename... Parameters>
int64_t ForwardSyscall(const SyscallArgs& args, Hook<Result(Parameters...)> function) {
    return forward_detail::Call<Result, Parameters...>(args, function);
}
