#include "core/console_line.h"

#include <utility>

#include "base/text.h"
#include "core/history.h"
#include "core/print.h"
#include "platform/console.h"

namespace {

using SubmittedText = FixedString<MAX_SUBMITTED_TEXT + 1>;

SubmittedText submittedLines;
bool lineHeld = false;  // The last line submitted found no room, and its console keeps it.

/// The console runs a line the same with or without the slashes that keep it from going out as chat.
std::string_view CommandIn(std::string_view line) { return Com_SkipOverSet(line, "\\/"); }

/// False when the line does not fit beside those not yet taken.
bool Queue(std::string_view command) {
    lineHeld = submittedLines.length() + command.size() + 1 > SubmittedText::capacity();
    if (lineHeld) return false;
    submittedLines += command;
    submittedLines += '\n';
    return true;
}

/// True when the line is too long to run, which the user is told.
bool Refuses(std::string_view line) {
    lineHeld = false;
    if (line.size() <= MAX_CONSOLE_LINE) return false;
    Com_RefuseConsoleLine();
    return true;
}

}  // namespace

bool Com_SubmitConsoleLine(editLine_t& line) {
    if (!Refuses(line.buffer)) {
        if (!Queue(CommandIn(line.buffer))) return false;
        CmdHistory_Add(line);
        Sys_ConsolePrint(Formatted<MAX_PRINT_CHARS>("]%s\n", line.buffer));
    }
    EditLine_Clear(line);
    return true;
}

bool Com_SubmitPipedLine(std::string_view line) { return Refuses(line) || Queue(CommandIn(line)); }

void Com_RefuseConsoleLine() {
    Com_Print("Console line not run: it is longer than %i characters.\n", MAX_CONSOLE_LINE);
}

std::optional<std::string_view> Com_TakeSubmittedLines() {
    static SubmittedText taken;
    if (submittedLines.empty()) return std::nullopt;
    taken = std::exchange(submittedLines, {});
    return taken;
}

bool Com_ConsoleLinesWait() { return lineHeld || !submittedLines.empty(); }
