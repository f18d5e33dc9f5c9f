/*
 * Handles keys for the console's input line and submits what was typed. A submitted line goes to
 * the command buffer, either as a command or wrapped in a chat command, then into the history,
 * after which the field is emptied. The width of the field is derived from inputColumns and the
 * clock displays, so it is worked out again whenever either may have changed.
 */
#include "client/console/prompt.h"

#include <algorithm>

#include "client/console/console.h"
#include "client/console/scrollback.h"
#include "client/console/variables.h"
#include "client/input/bindings.h"
#include "client/input/edit_field.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/cvar.h"
#include "core/history.h"

namespace {

// The corner text is a time of 8 characters, a date of 10 and a blank after each.
constexpr int TIME_AND_DATE_COLUMNS = 20;

int inputColumns = DEFAULT_CONSOLE_COLUMNS;

// With 78 columns and only the corner display, 58 are left.
int ColumnsBeside(int displays) {
    return inputColumns - (displays & TIME_BEFORE_PROMPT ? TIME_STAMP_COLUMNS : 0) -
           (displays & TIME_AND_DATE_IN_CORNER ? TIME_AND_DATE_COLUMNS : 0);
}

bool IsCommand(std::string_view line) { return line.starts_with('\\') || line.starts_with('/'); }

// Plain Enter speaks to everybody, Ctrl to the team, and Ctrl with Shift to the tracked player.
// The "cmd" in front hands the rest to the server without trying it as a local command.
FixedString<32> ChatCommand() {
    if (!Key_IsDown(K_CTRL)) return FixedString<32>("cmd say ");
    if (!Key_IsDown(K_SHIFT)) return FixedString<32>("cmd say_team ");
    // A server can set this variable, so its text must never reach the command buffer.
    return Formatted<32>("cmd tell %i ", Cvar_IntByName("zq_mp_TrackPlayerNum"));
}

void QueueLine(std::string_view prefix, std::string_view text) {
    Cbuf_AddText(Formatted<MAX_STRING_CHARS>("%s%s\n", prefix, text));
}

void SubmitLine() {
    FixedString<MAX_EDIT_LINE>& line = consoleField.buffer;
    if (line.empty()) return Com_Print("]\n");
    // Outside a game there is nobody to chat with, so a plain line is taken as a command: "quit"
    // becomes "\quit", and the history keeps it in that form.
    if (cls.state != CONNSTATE_IN_GAME && !IsCommand(line)) {
        line = Formatted<MAX_EDIT_LINE>("\\%s", line);
        // Moves along with the text, but not past the end if the line was already full.
        consoleField.cursor = std::min(consoleField.cursor + 1, consoleField.length());
    }
    if (IsCommand(line)) {
        // A line that began with "/" is echoed with a backslash too.
        Com_Print("]\\%s\n", Cvar_HideSecrets(TextFrom(line, 1)));  // The echo reaches the log too.
        QueueLine("", TextFrom(line, 1));
    } else {
        QueueLine(ChatCommand(), line);
    }
    // Must come before the field is cleared, or there would be nothing left to remember.
    CmdHistory_Add(consoleField);
    EditLine_Clear(consoleField);
    Con_UpdateInputWidth();
    if (cls.state == CONNSTATE_DISCONNECTED) SCR_UpdateScreen();  // The command may take long.
}

/// False for a key that has nothing to do with the history.
bool BrowseHistory(int key) {
    const bool ctrl = Key_IsDown(K_CTRL);
    const bool shift = Key_IsDown(K_SHIFT);
    if (key == K_UPARROW || key == K_KP_UPARROW || (ctrl && key == 'p') || (shift && key == K_MWHEELUP)) {
        CmdHistory_Prev(consoleField);
    } else if (key == K_DOWNARROW || key == K_KP_DOWNARROW || (ctrl && key == 'n') || (shift && key == K_MWHEELDOWN)) {
        CmdHistory_Next(consoleField);
    } else {
        return false;
    }
    Con_UpdateInputWidth();
    return true;
}

/// False for a key that does not scroll.
bool Scroll(int key) {
    const bool ctrl = Key_IsDown(K_CTRL);
    if (key == K_PGUP || key == K_MWHEELUP) {
        Con_PageUp(ctrl ? WHOLE_PAGE : 1);
    } else if (key == K_PGDN || key == K_MWHEELDOWN) {
        Con_PageDown(ctrl ? WHOLE_PAGE : 1);
    } else if (ctrl && (key == K_HOME || key == K_END)) {
        key == K_HOME ? Con_Top() : Con_Bottom();
    } else {
        return false;
    }
    return true;
}

}  // namespace

void Console_Key(int key) {
    if (key == 'l' && Key_IsDown(K_CTRL)) return Cbuf_AddText("clear\n");
    if (key == K_TAB) return EditLine_AutoComplete(consoleField);
    if (key == K_ENTER || key == K_KP_ENTER) return SubmitLine();
    // The history is asked first because it claims the wheel while Shift is held; Scroll would
    // take the wheel in any case. Keys that neither wants edit the line.
    if (!BrowseHistory(key) && !Scroll(key)) EditLine_KeyEvent(consoleField, key);
}

int Con_ShownTimeDisplays() {
    const int displays = conVars.timeDisplay->integer;
    // The displays are judged together: if the line would be too narrow beside all the chosen
    // ones, none is shown.
    return ColumnsBeside(displays) > MIN_CONSOLE_COLUMNS ? displays : 0;
}

void Con_UpdateInputWidth() { consoleField.widthInChars = ColumnsBeside(Con_ShownTimeDisplays()); }

void Con_SetInputColumns(int columns) {
    // With this lower bound and the test in Con_ShownTimeDisplays, the field does not become
    // narrower than MIN_CONSOLE_COLUMNS.
    inputColumns = std::max(columns, MIN_CONSOLE_COLUMNS);
    Con_UpdateInputWidth();
}
