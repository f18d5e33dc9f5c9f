// Building and reading text, without the library that the engine has for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_string.h"
#include "base/limits.h"
#include "base/vec3.h"

using Text = FixedString<MAX_STRING_CHARS>;

inline void Append(Text& text, std::string_view part) { text += part; }
void Append(Text& text, int32_t number);

/// Texts and integers, one after another.
template <typename... Parts>
Text Join(const Parts&... parts) {
    Text text;
    (Append(text, parts), ...);
    return text;
}

/// The decimal number that the text begins with, or 0.
float ReadNumber(std::string_view text);

/// Three numbers with blanks between them.
Vec3 ReadVector(std::string_view text);

/// The key's value in a "\key\value" string, or an empty text.
std::string_view InfoValue(std::string_view info, std::string_view key);
