#include "core/console_line.h"

#include <utility>

#include "base/text.h"
#include "core/edit_line.h"
#include "core/history.h"
#include "core/print.h"
#include "platform/console.h"

namespace {

using TypedText = FixedString<MAX_EDIT_LINE>;

TypedText typedLines;

}  // namespace

void Com_SubmitConsoleLine(editLine_t& line) {
    CmdHistory_Add(line);
    typedLines += Com_SkipOverSet(line.buffer, "\\/");
    typedLines.truncate(TypedText::capacity() - 1);
    typedLines += '\n';
    Sys_ConsolePrint(Formatted<MAX_PRINT_CHARS>("]%s\n", line.buffer));
    EditLine_Clear(line);
}

std::optional<std::string_view> Com_TakeSubmittedLines() {
    static TypedText taken;
    if (typedLines.empty()) return std::nullopt;
    taken = std::exchange(typedLines, {});
    return taken;
}
