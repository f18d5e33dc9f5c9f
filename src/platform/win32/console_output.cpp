/*
 * Gathers prints in `pending` and writes them to an edit control from a timer, or sooner when the
 * buffer would overflow. `textLength` follows the control's contents, so each write knows where
 * the end is and when older text must go. `ConsoleOutput_Attach` must run before anything is
 * printed, since `Sys_ConsolePrint` drops text while there is no output area.
 */
#include "platform/win32/console_output.h"

#include <cstdlib>
#include <utility>

#include "base/fixed_string.h"
#include "platform/console.h"
#include "platform/console_text.h"

namespace {

constexpr int WANTED_TEXT_LIMIT = 65536;
constexpr std::size_t MAX_PENDING = 8190;
constexpr UINT_PTR FLUSH_TIMER = 1;
constexpr UINT WATCHED_FLUSH_MSEC = 25;
constexpr UINT UNWATCHED_FLUSH_MSEC = 100;
constexpr WPARAM CONTROL_C = 3;

HWND outputArea = nullptr;
HWND inputField = nullptr;
WNDPROC editProc = nullptr;
LRESULT textLength = 0;
LRESULT textLimit = 0;

/// An edit control redraws for every insertion, so prints are gathered and written a few times a second.
ConsoleTextConverter converter;
FixedString<MAX_PENDING + 2> pending;
bool timerRunning = false;
UINT flushInterval = WATCHED_FLUSH_MSEC;

LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(outputArea, message, wParam, lParam);
}

// Equal positions insert, and 0 to -1 replaces everything. The FALSE keeps the change out of the
// control's undo buffer.
void Replace(LRESULT from, LRESULT to, const char* text) {
    Send(EM_SETSEL, from, to);
    Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void DropOlderHalf() {
    const LRESULT lines = Send(EM_GETLINECOUNT);
    Replace(0, lines < 4 ? -1 : Send(EM_LINEINDEX, lines / 2), "");
    // Asked anew, since the number of characters removed is not known here.
    textLength = GetWindowTextLengthA(outputArea);
}

/// `text` is terminated.
void Write(std::string_view text) {
    while (textLength > 0 && textLength + std::ssize(text) >= textLimit) DropOlderHalf();
    Replace(textLength, textLength, text.data());
    Send(EM_SCROLLCARET);
    textLength += std::ssize(text);
}

void Flush() {
    if (!pending.empty()) Write(pending);
    pending.clear();
}

void CALLBACK OnFlushTimer(HWND, UINT, UINT_PTR, DWORD) {
    // The timer stops only at a tick that finds nothing to write, so steady printing does not
    // restart it for every flush.
    timerRunning = !pending.empty();
    if (!timerRunning) KillTimer(outputArea, FLUSH_TIMER);
    Flush();
}

LRESULT CALLBACK OutputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONTEXTMENU) return 0;
    // Ctrl+C stays with the output area, so that selected text can be copied. Other characters
    // move the focus to the input field and are passed on, so the first one typed is not lost.
    if (message != WM_CHAR || wParam == CONTROL_C) return CallWindowProcA(editProc, window, message, wParam, lParam);
    SetFocus(inputField);
    return SendMessageA(inputField, message, wParam, lParam);
}

}  // namespace

void ConsoleOutput_Attach(HWND area, HWND input) {
    outputArea = area;
    inputField = input;
    editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(area, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OutputProc)));
    Send(EM_SETLIMITTEXT, WANTED_TEXT_LIMIT);
    // Read back because the control may settle on another limit than the one wanted.
    textLimit = Send(EM_GETLIMITTEXT);
}

void ConsoleOutput_Detach() { outputArea = nullptr; }

// A running timer keeps its interval; the new one applies when a print next starts the timer.
void ConsoleOutput_SetWatched(bool watched) { flushInterval = watched ? WATCHED_FLUSH_MSEC : UNWATCHED_FLUSH_MSEC; }

void ConsoleOutput_Scroll(int count, bool byPage) {
    const WPARAM up = byPage ? SB_PAGEUP : SB_LINEUP;
    const WPARAM down = byPage ? SB_PAGEDOWN : SB_LINEDOWN;
    for (int i = 0; i < std::abs(count); ++i) Send(EM_SCROLL, count < 0 ? up : down);
}

void ConsoleOutput_ScrollToEnd() { Send(WM_VSCROLL, SB_BOTTOM); }

void ConsoleOutput_Clear() {
    SetWindowTextA(outputArea, "");
    textLength = 0;
    // Otherwise text printed before the clearing would appear at the next tick.
    pending.clear();
    converter.forgetOwedBreak();
}

void ConsoleOutput_CopyAll() {
    // Brings in the gathered text, which the copy would otherwise miss. The last step puts the
    // caret back at the end and removes the selection.
    Flush();
    Send(EM_SETSEL, 0, -1);
    Send(WM_COPY);
    Send(EM_SETSEL, textLength, textLength);
}

void Sys_ConsolePrint(std::string_view text) {
    if (!outputArea) return;
    const std::string_view converted = converter.convert(text);
    // With 8000 characters waiting, another 300 would pass 8190, so the 8000 are written first.
    // That also keeps the order when a text too long for the buffer is written directly on the
    // next line.
    if (pending.length() + converted.size() > MAX_PENDING) Flush();
    if (converted.size() > MAX_PENDING) return Write(converted);
    pending += converted;
    // Only the first print after a pause starts the timer. Setting it again on each print would
    // put the flush off for as long as printing went on.
    if (!std::exchange(timerRunning, true)) SetTimer(outputArea, FLUSH_TIMER, flushInterval, OnFlushTimer);
}
