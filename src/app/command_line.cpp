#include "app/command_line.h"

#include <vector>

#include "base/format.h"
#include "base/limits.h"
#include "base/number.h"
#include "base/text.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"

namespace {

constexpr std::size_t MAX_LINES = 32;

FixedString<MAX_STRING_CHARS> com_cmdLineText;

/// A line that has been dealt with is emptied.
std::vector<std::string_view> com_cmdLineLines;

/// What precedes the first separator is no line; the last possible line keeps all that follows it.
void Com_SplitCommandLine(std::string_view text) {
    com_cmdLineLines.clear();
    bool quoted = false;
    for (std::size_t i = 0; i < text.size() && com_cmdLineLines.size() < MAX_LINES; ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!Contains(quoted ? "\r\n" : "+\r\n", text[i])) continue;
        if (!com_cmdLineLines.empty()) com_cmdLineLines.back().remove_suffix(text.size() - i);
        com_cmdLineLines.push_back(text.substr(i + 1));
    }
}

/// Returns whether the tokenized line has served its purpose.
bool TakeEarlyOption(ConsoleOptions& console) {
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
        com_cmdLineRconPassword = Cmd_Arg(value);
    } else {
        return false;
    }
    return true;
}

/// Calls `each` with the variable and the value of every "set" line.
void ForEachStartupSet(FunctionRef<void(std::string_view name, std::string_view value)> each) {
    for (const std::string_view line : com_cmdLineLines) {
        Cmd_Tokenize(line);
        if (EqualsNoCase(Cmd_Arg(0), "set")) each(Cmd_Arg(1), Cmd_JoinArgs(2));
    }
}

}  // namespace

ConsoleOptions Com_PreScanCommandLine(std::string_view text) {
    com_cmdLineText = text;
    Com_SplitCommandLine(com_cmdLineText);
    ConsoleOptions console;
    for (std::string_view& line : com_cmdLineLines) {
        Cmd_Tokenize(line);
        if (TakeEarlyOption(console)) line = "";
    }
    return console;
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
