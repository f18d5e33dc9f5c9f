#include "app/command_line.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/limits.h"
#include "base/number.h"
#include "base/text.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/cvar_commands.h"
#include "core/engine_state.h"
#include "core/print.h"

namespace {

constexpr std::size_t MAX_LINES = 32;

FixedString<MAX_STRING_CHARS> com_cmdLineText;

/// A line that has been dealt with is emptied.
std::vector<std::string_view> com_cmdLineLines;

/// The lines that the limits left out, blank ones not counted.
int com_cmdLineLeftOut = 0;

/// The line that gives `com_cmdLineRconPassword`. It is taken once there is a console to say why it may be refused.
std::string_view com_cmdLinePasswordLine;

/// The length without the blanks at the end, which are no part of a command.
std::size_t UsedLength(std::string_view line) {
    const auto last = std::ranges::find_if(line.rbegin(), line.rend(), [](char c) { return c > ' '; });
    return static_cast<std::size_t>(line.rend() - last);
}

/// Where each line begins and ends in the text. What precedes the first separator is no line.
std::vector<std::pair<std::size_t, std::size_t>> LineBounds(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> bounds;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!Contains(quoted ? "\r\n" : "+\r\n", text[i])) continue;
        if (!bounds.empty()) bounds.back().second = i;
        bounds.emplace_back(i + 1, text.size());
    }
    return bounds;
}

/// A command runs only whole: one that `com_cmdLineText` would cut, or that lies beyond the last line there is room
/// for, is left out, and so is every line after it.
void Com_SplitCommandLine(std::string_view whole) {
    com_cmdLineText = whole;
    const std::string_view kept = com_cmdLineText;
    com_cmdLineLines.clear();
    com_cmdLineLeftOut = 0;
    for (const auto& [start, end] : LineBounds(whole)) {
        const std::string_view line = whole.substr(start, end - start);
        const bool fits =
            com_cmdLineLeftOut == 0 && com_cmdLineLines.size() < MAX_LINES && start + UsedLength(line) <= kept.size();
        if (fits) {
            com_cmdLineLines.push_back(TextFrom(kept, start).substr(0, line.size()));
        } else if (UsedLength(line) > 0) {
            ++com_cmdLineLeftOut;
        }
    }
}

/// Returns whether the tokenized line has served its purpose.
bool TakeEarlyOption(std::string_view line, ConsoleOptions& console) {
    const bool isSet = StartsWithNoCase(Cmd_Arg(0), "set");
    const std::string_view name = Cmd_Arg(isSet ? 1 : 0);
    const int value = isSet ? 2 : 1;
    if (EqualsNoCase(name, "vid_xpos")) console.x = ParseInt(Cmd_Arg(value));
    if (EqualsNoCase(name, "vid_ypos")) console.y = ParseInt(Cmd_Arg(value));

    if (EqualsNoCase(name, "cl_title")) {
        com_gameWindowTitle = Cmd_JoinArgs(value);
    } else if (EqualsNoCase(name, "con_title")) {
        console.title = Cmd_JoinArgs(value);
    } else if (isSet && EqualsNoCase(name, "rconPassword2")) {
        com_cmdLinePasswordLine = line;
    } else {
        return false;
    }
    return true;
}

/// The password is its one word after the name.
void TakeRemoteConsolePassword() {
    Cmd_Tokenize(std::exchange(com_cmdLinePasswordLine, {}));
    if (!Cvar_RefusesUnwrittenSecret(Cmd_Arg(1), 2, 1)) com_cmdLineRconPassword = Cmd_Arg(2);
}

/// Calls `each` with the variable and the value of every "set" line. A line that would set a secret to other than
/// it wrote is refused and emptied, so that it is refused once.
void ForEachStartupSet(FunctionRef<void(std::string_view name, std::string_view value)> each) {
    if (!com_cmdLinePasswordLine.empty()) TakeRemoteConsolePassword();
    for (std::string_view& line : com_cmdLineLines) {
        Cmd_Tokenize(line);
        if (!EqualsNoCase(Cmd_Arg(0), "set")) continue;
        if (Cvar_RefusesUnwrittenSecret(Cmd_Arg(1), 2)) {
            line = "";
        } else {
            each(Cmd_Arg(1), Cmd_JoinArgs(2));
        }
    }
}

}  // namespace

ConsoleOptions Com_PreScanCommandLine(std::string_view text) {
    Com_SplitCommandLine(text);
    com_cmdLinePasswordLine = {};
    com_cmdLineRconPassword.clear();
    ConsoleOptions console;
    for (std::string_view& line : com_cmdLineLines) {
        Cmd_Tokenize(line);
        if (TakeEarlyOption(line, console)) line = "";
    }
    return console;
}

void Com_ReportLeftOutCommands() {
    if (com_cmdLineLeftOut == 0) return;
    Com_Print(
        "^3WARNING: the command line holds at most %i characters and %i commands, so its last %i command%s "
        "did not run.\n",
        com_cmdLineText.capacity(), MAX_LINES, com_cmdLineLeftOut, com_cmdLineLeftOut == 1 ? "" : "s");
}

bool Com_CheckSafeMode() {
    for (std::string_view& line : com_cmdLineLines) {
        Cmd_Tokenize(line);
        if (!EqualsNoCase(Cmd_Arg(0), "safe") && !EqualsNoCase(Cmd_Arg(0), "cvar_restart")) continue;
        line = "";
        return true;
    }
    return false;
}

void Com_ApplyStartupSets(std::string_view onlyName) {
    Com_ApplyStartupSetsWhere([&](std::string_view name) { return onlyName.empty() || EqualsNoCase(name, onlyName); });
}

void Com_ApplyStartupSetsWhere(FunctionRef<bool(std::string_view name)> applies) {
    ForEachStartupSet([&](std::string_view name, std::string_view value) {
        if (applies(name)) Cvar_UserSet(name, value);
    });
}

void Com_QueueStartupSetsWhere(FunctionRef<bool(std::string_view name)> applies) {
    ForEachStartupSet([&](std::string_view name, std::string_view value) {
        if (!applies(name)) return;
        // No word holds a quote, so quoted, a ';' or a comment mark stays in the value as the line had it.
        Cbuf_AddText(Formatted<MAX_STRING_CHARS>("set \"%s\" \"%s\"", name, value));
        Cbuf_AddText("\n");
    });
}

bool Com_QueueStartupCommands() {
    bool queued = false;
    for (const std::string_view line : com_cmdLineLines) {
        if (line.empty() || StartsWithNoCase(line, "set ")) continue;
        Cbuf_AddText(line);
        Cbuf_AddText("\n");
        queued = true;
    }
    return queued;
}
