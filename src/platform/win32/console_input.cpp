/*
 * Turns a plain edit control into a command line by catching its keys before the control sees
 * them. History and completion work on an `editLine_t` that is read from the field and written
 * back. Enter submits the line; if that is refused, the line stays in the field with `lineHeld`
 * set, until `Sys_TakeConsoleLine` has taken the waiting lines and submits it again.
 */
#include "platform/win32/console_input.h"

#include "core/completion.h"
#include "core/console_line.h"
#include "core/history.h"
#include "platform/console.h"
#include "platform/win32/console_output.h"
#include "platform/win32/messages.h"

namespace {

constexpr WPARAM CONTROL_L = 12;

// The control's former procedure, which gets every message not handled here.
WNDPROC editProc = nullptr;
HWND inputField = nullptr;
bool lineHeld = false;  // The field's line found no room: it waits in the field, and the keys after it in the queue.

bool ControlIsHeld() { return GetKeyState(VK_CONTROL) < 0; }

editLine_t LineIn(HWND field) {
    editLine_t line;
    GetWindowTextA(field, line.buffer.buffer().data(), MAX_EDIT_LINE);
    // The high word is the end of the selection. It is limited to the length of the text that was
    // read.
    line.cursor = std::min<int>(HIWORD(SendMessageA(field, EM_GETSEL, 0, 0)), line.length());
    return line;
}

// Writing the text back resets the caret, so the cursor is set again afterwards. A selection is
// lost.
template <typename Change>
void EditLineIn(HWND field, Change change) {
    editLine_t line = LineIn(field);
    change(line);
    SetWindowTextA(field, line.buffer.c_str());
    SendMessageA(field, EM_SETSEL, line.cursor, line.cursor);
}

void SubmitLineIn(HWND field) {
    EditLineIn(field, [](editLine_t& line) { lineHeld = !Com_SubmitConsoleLine(line); });
}

// True keeps the character from the edit control, which would otherwise act on it as well.
bool HandleCharacter(HWND field, WPARAM character) {
    switch (character) {
        case '\r': SubmitLineIn(field); return true;
        case '\t': EditLineIn(field, EditLine_AutoComplete); return true;
        case CONTROL_L: ConsoleOutput_Clear(); return true;
        default: return false;
    }
}

bool HandleKey(HWND field, WPARAM key) {
    switch (key) {
        case VK_UP: EditLineIn(field, CmdHistory_Prev); return true;
        case VK_DOWN: EditLineIn(field, CmdHistory_Next); return true;
        case VK_PRIOR: ConsoleOutput_Scroll(-1, ControlIsHeld()); return true;
        case VK_NEXT: ConsoleOutput_Scroll(1, ControlIsHeld()); return true;
        default: return false;
    }
}

LRESULT InputProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // The field can go before the console does, when a fatal error replaces it. Clearing both
        // keeps `Sys_TakeConsoleLine` from submitting out of a destroyed window.
        inputField = nullptr;
        lineHeld = false;
    }
    if (message == WM_MOUSEWHEEL) {
        // Turning the wheel away from the user is positive, but scrolling up is negative: a delta
        // of 240 gives -2. A delta smaller than one notch gives 0.
        ConsoleOutput_Scroll(-GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, ControlIsHeld());
        return 0;
    }
    const bool handled = message == WM_CONTEXTMENU || (message == WM_CHAR && HandleCharacter(field, wParam)) ||
                         (message == WM_KEYDOWN && HandleKey(field, wParam));
    return handled ? 0 : CallWindowProcA(editProc, field, message, wParam, lParam);
}

}  // namespace

void ConsoleInput_Attach(HWND field) {
    inputField = field;
    const WNDPROC ownProc = GuardedWindowProc<InputProc>;
    editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownProc)));
    // One character more than a console line runs, so that a line that the field cut short is refused.
    SendMessageA(field, EM_SETLIMITTEXT, MAX_CONSOLE_LINE + 1, 0);
}

bool ConsoleInput_HoldsKeys() { return lineHeld; }

std::optional<std::string_view> Sys_TakeConsoleLine() {
    // The lines are taken first, because that makes the room which the held line needs.
    const std::optional<std::string_view> lines = Com_TakeSubmittedLines();
    if (lineHeld) SubmitLineIn(inputField);  // It finds room now, and goes with the next lines.
    return lines;
}
