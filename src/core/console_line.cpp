#include "core/console_line.h"

#include <utility>

#include "base/text.h"
#include "core/history.h"
#include "core/print.h"
#include "platform/console.h"

namespace {

/// Room for several long lines, so that what a console hands over between two frames fits.
using SubmittedText = FixedString<8 * MAX_EDIT_LINE>;

SubmittedText submittedLines;

/// The console runs a line the same with or without the slashes that keep it from going out as chat.
std::string_view CommandIn(std::string_view line) { return Com_SkipOverSet(line, "\\/"); }

bool HasRoomFor(std::string_view command) {
    return submittedLines.length() + command.size() + 1 <= SubmittedText::capacity();
}

void Queue(std::string_view command) {
    submittedLines += command;
    submittedLines += '\n';
}

}  // namespace

bool Com_SubmitConsoleLine(editLine_t& line) {
    const std::string_view command = CommandIn(line.buffer);
    if (!HasRoomFor(command)) return false;
    Queue(command);
    CmdHistory_Add(line);
    Sys_ConsolePrint(Formatted<MAX_PRINT_CHARS>("]%s\n", line.buffer));
    EditLine_Clear(line);
    return true;
}

bool Com_SubmitPipedLine(std::string_view line) {
    const std::string_view command = CommandIn(line);
    if (!HasRoomFor(command)) return false;
    Queue(command);
    return true;
}

void Com_RefuseConsoleLine() {
    Com_Print("Console line not run: it is longer than %i characters.\n", MAX_CONSOLE_LINE);
}

std::optional<std::string_view> Com_TakeSubmittedLines() {
    static SubmittedText taken;
    if (submittedLines.empty()) return std::nullopt;
    taken = std::exchange(submittedLines, {});
    return taken;
}
