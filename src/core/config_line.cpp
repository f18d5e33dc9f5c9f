/*
 * Builds one line of the configuration file, a command with one quoted argument, and records
 * whether it would read back as written. The caller is expected to pass the result to
 * `Com_RefusesConfigLine`, which reports a fault and tells whether to give the line up.
 */
#include "core/config_line.h"

#include <algorithm>

#include "base/text.h"
#include "core/print.h"

namespace {

constexpr std::string_view LINE_END = "\r\n";

/// In the argument, inside quotes, only these end the word or the line. In front of it, a comment's opening and ';'
/// do too.
constexpr std::string_view ENDS_A_QUOTED_WORD = "\"\r\n";

// The command is written outside quotes, where a ';' or a comment mark would cut it short.
bool IsSafeCommand(std::string_view command) {
    return !ContainsAnyOf(command, ";\"\r\n") && !Contains(command, "//") && !Contains(command, "/*");
}

}  // namespace

// `argument` must be the one that the line was built with. For `seta x` and `ab` the text has 13
// characters, 11 of them not the argument's, which leaves `MAX_CONFIG_LINE` - 11. The minimum
// gives 0 when the rest alone is too long.
std::size_t ConfigLine::argumentRoom(std::string_view argument) const {
    const std::size_t rest = text.size() - argument.size();
    return MAX_CONFIG_LINE - std::min(rest, MAX_CONFIG_LINE);
}

ConfigLine Com_ConfigLine(CommandSource source, std::string_view command, std::string_view argument) {
    ConfigLine line;
    if (source == CommandSource::Restricted) line.text.append(RESTRICTED_COMMAND).append(" ");
    line.text.append(command).append(" \"").append(argument).append("\"").append(LINE_END);
    // The limit covers the prefix, the quotes and the line end too. Length is tested first, so a
    // line with both faults counts as too long. The text is filled in even when a fault is set.
    if (line.text.size() > MAX_CONFIG_LINE) {
        line.fault = ConfigLineFault::TooLong;
    } else if (!IsSafeCommand(command) || ContainsAnyOf(argument, ENDS_A_QUOTED_WORD)) {
        line.fault = ConfigLineFault::Unsafe;
    }
    return line;
}

bool Com_RefusesConfigLine(const ConfigLine& line, std::string_view argument, std::string_view refusal,
                           std::string_view kind) {
    switch (line.fault) {
        case ConfigLineFault::None: return false;
        case ConfigLineFault::Unsafe:
            Com_Print("^3%s: the configuration cannot keep a quote or a line break in a %s.\n", refusal, kind);
            return true;
        case ConfigLineFault::TooLong:
            Com_Print("^3%s: the %s has %i characters, and the configuration can keep %i.\n", refusal, kind,
                      argument.size(), line.argumentRoom(argument));
            return true;
    }
    // A value outside the enumeration counts as a refusal.
    return true;
}
