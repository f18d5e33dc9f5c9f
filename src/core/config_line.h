// The lines of the configuration file, each written so that running it at the next start gives back the binding or
// the value that it was written from, with the restriction of whoever set it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/limits.h"
#include "core/command.h"

/// The longest line, its line end included, that the configuration writes. Without its line end it is shorter than
/// the longest command that runs.
constexpr std::size_t MAX_CONFIG_LINE = MAX_STRING_CHARS;

/// Why no line gives a setting back.
enum class ConfigLineFault : uint8_t {
    None,
    Unsafe,   // A quote or a line break would end the word or the line early, and what followed would run apart.
    TooLong,  // Longer than `MAX_CONFIG_LINE`.
};

struct ConfigLine {
    std::string text;  // With its line end; written only when there is no fault.
    ConfigLineFault fault = ConfigLineFault::None;

    /// The most characters that the argument could have had in this line.
    std::size_t argumentRoom(std::string_view argument) const;
};

/// The line that runs `command` with `argument` as one quoted word, as written by `source`. The command is a name
/// with the words that come before the argument, such as "bind F1" or "seta name".
ConfigLine Com_ConfigLine(CommandSource source, std::string_view command, std::string_view argument);

/// Prints why the setting that `line` was built for is not kept, when it has a fault, and returns whether it has one.
/// `refusal` says what was not done ("F6 was not bound"), and `kind` names the argument ("binding", "value").
bool Com_RefusesConfigLine(const ConfigLine& line, std::string_view argument, std::string_view refusal,
                           std::string_view kind);
