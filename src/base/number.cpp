/*
 * Turns text into numbers, with integers read digit by digit and real numbers left to `strtod`.
 */
#include "base/number.h"

#include <cmath>
#include <cstdlib>

#include "base/limits.h"
#include "base/text.h"

namespace {

struct Reading {
    double value;
    std::size_t length;
};

Reading ReadDouble(std::string_view text) {
    std::array<char, MAX_STRING_CHARS> terminated;
    // `strtod` needs a terminator, which a view need not have.
    Zx_strncpyz(terminated, text);
    char* end = nullptr;
    const double value = std::strtod(terminated.data(), &end);
    return {value, static_cast<std::size_t>(end - terminated.data())};
}

}  // namespace

int32_t ParseInt(std::string_view text) {
    text = Com_SkipOverSet(text, " \t\n\v\f\r");
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    // Unsigned, so that long numbers wrap without undefined behaviour: "4294967295" gives -1.
    uint32_t value = 0;
    for (std::size_t i = 0; IsDigit(CharAt(text, i)); ++i) value = value * 10 + (text[i] - '0');
    return static_cast<int32_t>(negative ? 0 - value : value);
}

double ParseDouble(std::string_view text) { return ReadDouble(text).value; }

float Zx_atofFinite(std::string_view text) {
    const auto value = static_cast<float>(ParseDouble(text));
    // Tested after the narrowing, because a finite double such as 1e300 is too large for a float.
    return std::isfinite(value) ? value : 0.0f;
}

// "12abc" fails with 2 of 5 characters read. Leading spaces pass, as `strtod` skips them, but
// trailing ones do not.
bool Zx_isNumber(std::string_view text) { return !text.empty() && ReadDouble(text).length == text.size(); }
