#include "platform/posix/terminal_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/format.h"
#include "base/text.h"
#include "core/completion.h"
#include "core/console_line.h"
#include "core/history.h"
#include "core/print.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminal_mode.h"

namespace {

using enum TerminalKeyKind;

constexpr std::string_view CLEAR_SCREEN = "\x1b[H\x1b[2J";
constexpr std::string_view PROMPT = "]";
constexpr int ASSUMED_COLUMNS = 80;

editLine_t line;
bool lineCut = false;  // A typed character found no room, and the line has stayed at the limit since.
TerminalKeyReader keys;
FixedString<MAX_PRINT_CHARS> heldOutput;

/// Keys read after a line that the console could not take yet, which wait for its next turn.
std::array<TerminalKey, TerminalKeyReader::MAX_KEYS> heldKeys;
std::size_t heldStart = 0;
std::size_t heldEnd = 0;

void Write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

int Columns() {
    winsize size{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : ASSUMED_COLUMNS;
}

/// The terminal wraps at its last column, so the line stays clear of it.
void FitLineTo(int columns) {
    line.cursor = std::clamp(line.cursor, 0, line.length());
    line.widthInChars = std::max(columns - static_cast<int>(PROMPT.size()) - 1, 1);
    // A recalled line may bring the scroll of a wider terminal: show as much text as fits.
    line.scroll = std::clamp(line.scroll, 0, std::max(line.length() + 1 - line.widthInChars, 0));
    EditLine_ScrollToCursor(line);
}

void Draw() {
    FitLineTo(Columns());
    FixedString<MAX_EDIT_LINE> shown(line.buffer.view().substr(line.scroll, line.widthInChars));
    for (char& c : shown.buffer().first(shown.length())) c = IsPrintable(c) ? c : '.';
    const int cursorColumn = static_cast<int>(PROMPT.size()) + line.cursor - line.scroll;
    Write(Formatted<2 * MAX_EDIT_LINE>("\r%s%s\x1b[K\r\x1b[%dC", PROMPT, shown, cursorColumn));
    terminalLineShown = 1;
}

void Erase() {
    if (terminalLineShown) Write(TERMINAL_ERASE_LINE);
    terminalLineShown = 0;
}

/// Writes the lines that the text completes and holds back the rest.
void WriteFinishedLines(std::string_view text) {
    if (const std::size_t lastBreak = text.rfind('\n'); lastBreak != std::string_view::npos) {
        Write(heldOutput);
        Write(text.substr(0, lastBreak + 1));
        heldOutput = text.substr(lastBreak + 1);
    } else if (heldOutput.length() + text.size() <= heldOutput.capacity()) {
        heldOutput += text;
    } else {  // Longer than any print: no better place for a break.
        Write(heldOutput);
        Write(text);
        Write("\n");
        heldOutput.clear();
    }
}

/// False when the line must wait until the console has handed over those before it.
bool Finish() {
    if (std::exchange(lineCut, false)) {
        EditLine_Clear(line);
        Com_RefuseConsoleLine();
        return true;
    }
    // Cleared first, so that the line is drawn empty under its echo.
    editLine_t finished = std::exchange(line, {.widthInChars = line.widthInChars});
    if (Com_SubmitConsoleLine(finished)) return true;
    line = finished;
    return false;
}

/// A whole new line replaces one that was cut.
void Replace(bool (*recall)(editLine_t&)) {
    recall(line);
    lineCut = false;
}

/// False when the key must wait for the console's next turn.
bool Apply(TerminalKey key) {
    line.cursor = std::clamp(line.cursor, 0, line.length());  // A recalled line may bring any.
    switch (key.kind) {
        case Character: lineCut |= !EditLine_Type(line, key.character, false); break;
        case Enter: return Finish();
        case Tab: EditLine_AutoComplete(line); break;
        case Backspace: EditLine_EraseBackwards(line); break;
        case Delete: EditLine_EraseForwards(line); break;
        case Left: line.cursor = std::max(line.cursor - 1, 0); break;
        case Right: line.cursor = std::min(line.cursor + 1, line.length()); break;
        case WordLeft: line.cursor = EditLine_WordLeft(line.buffer, line.cursor); break;
        case WordRight: line.cursor = EditLine_WordRight(line.buffer, line.cursor); break;
        case Home: line.cursor = 0; break;
        case End: line.cursor = line.length(); break;
        case Up: Replace(CmdHistory_Prev); break;
        case Down: Replace(CmdHistory_Next); break;
        case ClearLine:
            EditLine_Clear(line);
            lineCut = false;
            break;
        case ClearScreen:
            Erase();
            Write(CLEAR_SCREEN);
            break;
    }
    // Once edited below the limit, the line says what the user means, as it shows.
    lineCut &= line.length() >= MAX_TYPED_LENGTH;
    return true;
}

}  // namespace

void TerminalLine_Print(std::string_view text) {
    Erase();
    WriteFinishedLines(text);
    Draw();
    std::fflush(stdout);
}

void TerminalLine_Type(std::string_view bytes) {
    heldStart = heldEnd = 0;
    keys.read(bytes, [](TerminalKey key) { heldKeys[heldEnd++] = key; });
    TerminalLine_TypeHeldKeys();
}

bool TerminalLine_HoldsKeys() { return heldStart < heldEnd; }

void TerminalLine_TypeHeldKeys() {
    while (heldStart < heldEnd && Apply(heldKeys[heldStart])) ++heldStart;
    Draw();
    std::fflush(stdout);
}

void TerminalLine_Redraw() {
    Draw();
    std::fflush(stdout);
}

void TerminalLine_Release() {
    Erase();
    Write(heldOutput);
    heldOutput.clear();
    std::fflush(stdout);
}
