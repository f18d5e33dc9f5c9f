// Numbers from text and from outside, read so that no value is undefined behaviour and both targets agree.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

/// Truncates towards zero. Values out of range give the nearest limit and NaN gives 0.
template <std::integral Integer = int32_t>
constexpr Integer SaturatingCast(double value) {
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    if (value > static_cast<double>(Limits::min())) return static_cast<Integer>(value);
    return value < 0 ? Limits::min() : 0;
}

/// Two's-complement arithmetic, for clocks, sequences and numbers that a peer or a module chose.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }
constexpr int32_t WrappingSub(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} - b); }
constexpr int32_t WrappingMul(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} * b); }

/// Whether `index` may be used on `count` elements.
constexpr bool IsIndex(int64_t index, int64_t count) { return index >= 0 && index < count; }

/// Whether the `count` elements from `first` on lie within `total`.
constexpr bool IsRange(int64_t first, int64_t count, int64_t total) {
    return first >= 0 && count >= 0 && first <= total && count <= total - first;
}

/// The next multiple of `step`.
template <std::integral Integer>
constexpr Integer RoundUp(Integer value, std::type_identity_t<Integer> step) {
    return (value + step - 1) / step * step;
}

constexpr uint16_t Zx_Swap16(uint16_t value) { return __builtin_bswap16(value); }
constexpr uint32_t Zx_Swap32(uint32_t value) { return __builtin_bswap32(value); }

/// The range of a user command's movement bytes.
constexpr int8_t Zx_ClampTo127(int value) {
    return static_cast<int8_t>(value < -127 ? -127 : value > 127 ? 127 : value);
}

/// NaN gives `max`.
constexpr float Com_LimitFloat(float min, float max, float value) {
    if (value < min) return min;
    return value < max ? value : max;
}

/// Whether the value is a whole number that fits an int.
constexpr bool Zx_isIntegral(float value) { return static_cast<double>(SaturatingCast(value)) == value; }

/// As `atoi`, wrapping beyond 32 bits: the decimal number that the text begins with, or 0.
int32_t ParseInt(std::string_view text);

/// As `atof`: the number that the text begins with, or 0. It may be infinite or NaN.
double ParseDouble(std::string_view text);

/// `ParseDouble` as a float, with 0 in place of an infinite or NaN result.
float Zx_atofFinite(std::string_view text);

/// Whether the whole text, which must not be empty, is one number.
bool Zx_isNumber(std::string_view text);
