/*
 * Writes integers into bounded text digit by digit, and reads numbers, vectors and info string
 * values out of views that are used up piece by piece.
 */
#include "shared/text.h"

#include "base/text.h"

namespace {

void AppendDigits(Text& text, uint32_t number) {
    if (number >= 10) AppendDigits(text, number / 10);
    text += static_cast<char>('0' + number % 10);
}

}  // namespace

void Append(Text& text, int32_t number) {
    if (number < 0) text += '-';
    // Negating in unsigned arithmetic keeps the lowest value valid: -2147483648 becomes
    // 2147483648, which int32_t cannot hold.
    AppendDigits(text, number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number));
}

float ReadNumber(std::string_view text) {
    // Players choose some of these texts, and more digits could make a number that fits no integer.
    constexpr std::size_t MAX_DIGITS = 9;
    const bool negative = text.starts_with('-');
    float value = 0;
    float scale = 1;
    bool inFraction = false;
    // The limit counts the point as well as the digits. For "-12.5", value reaches 125 and scale
    // 10, which gives -12.5.
    for (const char c : TextFrom(text, negative ? 1 : 0).substr(0, MAX_DIGITS)) {
        if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (IsDigit(c)) {
            value = value * 10 + static_cast<float>(c - '0');
            if (inFraction) scale *= 10;
        } else {
            break;
        }
    }
    return (negative ? -value : value) / scale;
}

Vec3 ReadVector(std::string_view text) {
    // Braces evaluate left to right, so each TakeUntil goes on where the last one stopped.
    return {ReadNumber(TakeUntil(text, ' ')), ReadNumber(TakeUntil(text, ' ')), ReadNumber(TakeUntil(text, ' '))};
}

std::string_view InfoValue(std::string_view info, std::string_view key) {
    if (info.starts_with('\\')) info.remove_prefix(1);
    while (!info.empty()) {
        const std::string_view name = TakeUntil(info, '\\');
        const std::string_view value = TakeUntil(info, '\\');
        if (name == key) return value;
    }
    return {};
}
