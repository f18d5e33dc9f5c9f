// Two ways to pass a function without allocating: a stored upward call, and a borrowed callback.
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

template <typename Signature>
class Hook;

/// A call from a lower folder into a higher one, filled in by app/. While unset it does nothing and returns
/// zero, so that the lower folder runs and is tested alone.
template <typename Result, typename... Args>
class Hook<Result(Args...)> {
public:
    constexpr Hook() = default;
    template <std::convertible_to<Result (*)(Args...)> Function>
    constexpr Hook(Function function) : function_(function) {}

    Result operator()(Args... args) const { return function_ ? function_(std::forward<Args>(args)...) : Result(); }
    explicit operator bool() const { return function_ != nullptr; }

private:
    Result (*function_)(Args...) = nullptr;
};

template <typename Signature>
class FunctionRef;

/// A lambda borrowed for the length of one call. Never store it.
template <typename Result, typename... Args>
class FunctionRef<Result(Args...)> {
public:
    template <typename Callable>
    requires std::is_class_v<Callable> && std::is_invocable_r_v<Result, const Callable&, Args...> FunctionRef(
        const Callable& callable)
        : callable_(std::addressof(callable)), invoke_([](const void* target, Args... args) -> Result {
              return (*static_cast<const Callable*>(target))(std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const { return invoke_(callable_, std::forward<Args>(args)...); }

private:
    const void* callable_;
    Result (*invoke_)(const void*, Args...);
};
