// Type-safe formatting in printf's notation. "%s" takes any text type and "%i" any integer or enumeration, so length
// modifiers are never needed. A format that does not fit its arguments fails to compile.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/fixed_string.h"

/// One argument of a format, with its type reduced to a kind.
struct FormatArg {
    enum class Kind { Integer, Real, Text, Pointer };

    template <typename T>
    static constexpr Kind KindOf() {
        if (std::is_integral_v<T> || std::is_enum_v<T>) return Kind::Integer;
        if (std::is_floating_point_v<T>) return Kind::Real;
        const bool isText =
            std::is_convertible_v<const T&, std::string_view> || std::is_convertible_v<const T&, std::span<const char>>;
        return isText ? Kind::Text : Kind::Pointer;
    }

    template <typename T>
    explicit FormatArg(const T& value) : kind(KindOf<T>()) {
        if constexpr (KindOf<T>() == Kind::Integer) {
            integer = static_cast<int64_t>(value);
            bits = sizeof(T) > sizeof(uint32_t) ? static_cast<uint64_t>(value) : static_cast<uint32_t>(value);
        } else if constexpr (KindOf<T>() == Kind::Real) {
            real = value;
        } else if constexpr (KindOf<T>() == Kind::Pointer) {
            bits = reinterpret_cast<uintptr_t>(static_cast<const void*>(value));
        } else if constexpr (std::is_pointer_v<T>) {
            text = value ? value : "(null)";
        } else if constexpr (std::is_array_v<T> || !std::is_convertible_v<const T&, std::string_view>) {
            text = TerminatedText(value);
        } else {
            text = value;
        }
    }

    Kind kind;
    int64_t integer = 0;
    uint64_t bits = 0;  // The integer as the unsigned conversions show it.
    double real = 0;
    std::string_view text;
};

namespace format_detail {

/// What may stand between a '%' and its conversion letter.
constexpr std::string_view MODIFIERS = "-+ #0123456789.*lhz";

/// Never defined: reaching it while checking a format is the compile error.
void FormatDoesNotFitItsArguments();

constexpr FormatArg::Kind KindFor(char conversion) {
    if (std::string_view("diuxXoc").find(conversion) != std::string_view::npos) return FormatArg::Kind::Integer;
    if (std::string_view("feEgG").find(conversion) != std::string_view::npos) return FormatArg::Kind::Real;
    return conversion == 's' ? FormatArg::Kind::Text : FormatArg::Kind::Pointer;
}

constexpr bool Fits(const char* format, std::span<const FormatArg::Kind> kinds) {
    std::size_t next = 0;
    const auto take = [&](FormatArg::Kind kind) { return next < kinds.size() && kinds[next++] == kind; };
    for (const char* c = format; *c; ++c) {
        if (*c != '%') continue;
        while (MODIFIERS.find(*++c) != std::string_view::npos) {
            if (*c == '*' && !take(FormatArg::Kind::Integer)) return false;
        }
        if (*c == '\0' || (*c != '%' && !take(KindFor(*c)))) return false;
    }
    return next == kinds.size();
}

template <typename... Args>
struct CheckedFormat {
    consteval CheckedFormat(const char* format) : text(format) {
        const std::array<FormatArg::Kind, sizeof...(Args)> kinds{FormatArg::KindOf<Args>()...};
        if (!Fits(format, kinds)) FormatDoesNotFitItsArguments();
    }
    const char* text;
};

}  // namespace format_detail

/// A constant format, checked against `Args` at compile time. Outside text can never become one.
template <typename... Args>
using FormatString = format_detail::CheckedFormat<std::type_identity_t<Args>...>;

/// A format with its arguments, for the functions behind the formatting templates. It borrows the arguments.
struct FormatRequest {
    const char* format;
    std::initializer_list<FormatArg> args;
};

/// Formats as much as fits, always terminated, and returns the length of the whole text.
std::size_t FormatInto(std::span<char> buffer, const FormatRequest& request);

/// Formats as much as fits. Returns the length, or the buffer's size when the text was cut.
int Zx_vsnprintfz(std::span<char> buffer, const FormatRequest& request);

/// The workers of the templates below.
int Com_vsprintf(std::span<char> buffer, const FormatRequest& request);
std::string_view Com_vFormatTemp(const FormatRequest& request);

/// Formats into `buffer`, which may also be an argument, with a warning when the text is cut. Returns its length.
template <typename... Args>
int Com_sprintf(std::span<char> buffer, FormatString<Args...> format, const Args&... args) {
    return Com_vsprintf(buffer, {format.text, {FormatArg(args)...}});
}

/// Formats into one of two static buffers used in turn: the result lasts until the next call but one.
template <typename... Args>
std::string_view Com_FormatTemp(FormatString<Args...> format, const Args&... args) {
    return Com_vFormatTemp({format.text, {FormatArg(args)...}});
}

/// Formats into a new string of `Size` bytes, silently cut.
template <std::size_t Size, typename... Args>
FixedString<Size> Formatted(FormatString<Args...> format, const Args&... args) {
    FixedString<Size> text;
    FormatInto(text, {format.text, {FormatArg(args)...}});
    return text;
}
