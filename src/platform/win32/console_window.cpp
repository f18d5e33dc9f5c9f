/*
 * Builds and runs the console window: an output area, an input field, and a status bar that
 * carries the two buttons. `Sys_CreateConsole` makes the frame before the controls, which are
 * created without a size and placed by `LayOut`. Controls are looked up by id whenever they are
 * needed, so a missing one tells the window's state: once `Sys_ShowConsoleError` has run, the
 * error field exists and the input field does not. Closing, layout and painting all depend on
 * that.
 */
#include "platform/win32/console_window.h"

#include <windows.h>

#include <commctrl.h>

#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/events.h"
#include "platform/console.h"
#include "platform/system.h"
#include "platform/win32/console_input.h"
#include "platform/win32/console_output.h"
#include "platform/win32/messages.h"

namespace {

enum ControlId : int {
    COPY_BUTTON = 1,
    STATUS_BAR = 2,
    CLEAR_BUTTON = 3,
    ERROR_FIELD = 10,
    OUTPUT_AREA = 100,
    INPUT_FIELD = 101
};

constexpr const char* CLASS_NAME = "Vx WinConsole";
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr SIZE CLIENT_SIZE{600, 434};
constexpr POINT MIN_WINDOW_SIZE{277, 148};
constexpr int BUTTONS_WIDTH = 140;
constexpr int INPUT_HEIGHT = 16;
constexpr int ERROR_HEIGHT = 48;
constexpr int GAP = 2;
constexpr COLORREF BACKGROUND = 0x463C3C;
constexpr COLORREF ALARM = RGB(255, 0, 0);
constexpr COLORREF FOREGROUND = RGB(255, 255, 255);
constexpr UINT_PTR BLINK_TIMER = 1;
constexpr UINT BLINK_MSEC = 1000;

HWND console = nullptr;
HFONT textFont = nullptr;
WNDPROC statusBarProc = nullptr;
int visibility = CONSOLE_HIDDEN;
// Set by the latest `Sys_ShowConsole`. It decides whether closing the window ends the program or
// only hides the console.
bool quitsOnClose = false;
// Toggled by the blink timer and read when the error field is painted.
bool errorLit = true;

// The buttons are children of the status bar, so the bar is looked up first. Null when the control
// does not exist, which callers use as a test.
HWND Control(ControlId id) {
    return GetDlgItem(id == COPY_BUTTON || id == CLEAR_BUTTON ? Control(STATUS_BAR) : console, id);
}

void FocusInput() { SetFocus(Control(INPUT_FIELD)); }

// A width of 0 leaves the width to the system; any other asks for a fixed-pitch face. A negative
// height measures the characters, a positive one the whole cell.
HFONT MakeFont(const char* face, int height, int width) {
    return CreateFontA(height, width, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, width != 0 ? FF_MODERN | FIXED_PITCH : DEFAULT_PITCH,
                       face);
}

HWND AddControl(HWND parent, ControlId id, const char* kind, const char* text, DWORD style, HFONT font) {
    // For a child window, the menu argument carries the control's id.
    const HWND control = CreateWindowA(kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                       reinterpret_cast<HMENU>(INT_PTR{id}), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

/// Returns its height.
int LayOutStatusBar() {
    const HWND bar = Control(STATUS_BAR);
    // The bar places itself along the parent's bottom edge on this message, so its height is read
    // only afterwards.
    SendMessageA(bar, WM_SIZE, 0, 0);
    // The first part ends at 140 + 2 * 2 = 144, just past the buttons. The -1 extends the second
    // to the right edge.
    const std::array<int, 2> partEnds{BUTTONS_WIDTH + 2 * GAP, -1};
    SendMessageA(bar, SB_SETPARTS, partEnds.size(), reinterpret_cast<LPARAM>(partEnds.data()));
    RECT area{};
    GetClientRect(bar, &area);
    MoveWindow(Control(COPY_BUTTON), GAP, GAP, BUTTONS_WIDTH / 2, area.bottom - GAP, TRUE);
    MoveWindow(Control(CLEAR_BUTTON), GAP + BUTTONS_WIDTH / 2, GAP, BUTTONS_WIDTH / 2, area.bottom - GAP, TRUE);
    return area.bottom;
}

// Takes strips off the client area and leaves the rest to the output. With 434 rows and a bar 22
// high, 412 remain; the input field takes rows 396 to 411, and a gap of 2 leaves 394 for the
// output.
void LayOut() {
    RECT area{};
    GetClientRect(console, &area);
    area.bottom -= LayOutStatusBar();
    if (const HWND input = Control(INPUT_FIELD)) {
        MoveWindow(input, 0, area.bottom - INPUT_HEIGHT, area.right, INPUT_HEIGHT, TRUE);
        area.bottom -= INPUT_HEIGHT + GAP;
    }
    if (const HWND error = Control(ERROR_FIELD)) {
        MoveWindow(error, 0, 0, area.right, ERROR_HEIGHT, TRUE);
        area.top = ERROR_HEIGHT + GAP;
    }
    MoveWindow(Control(OUTPUT_AREA), 0, area.top, area.right, area.bottom - area.top, TRUE);
}

LRESULT PaintControl(HDC context, HWND control) {
    const COLORREF background = control == Control(ERROR_FIELD) && errorLit ? ALARM : BACKGROUND;
    SetTextColor(context, FOREGROUND);
    SetBkColor(context, background);
    SetDCBrushColor(context, background);
    // The stock brush takes the colour just set in this context, so there is no brush to create or
    // free.
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

void OnActivation(bool minimized) {
    FocusInput();
    if (!comVars.viewlog || IsEnabled(comVars.dedicated)) return;
    // Only the opposite state is changed: minimizing turns shown into minimized, and restoring
    // does the reverse. Any other value of "viewlog" stays.
    if (comVars.viewlog->integer == (minimized ? CONSOLE_SHOWN : CONSOLE_MINIMIZED)) {
        Cvar_ForceSetInt("viewlog", minimized ? CONSOLE_MINIMIZED : CONSOLE_SHOWN);
    }
}

void OnClose() {
    // A working dedicated server leaves through its own "quit" command. Once an error is being
    // handled or shown, that path is skipped and `quitsOnClose` decides.
    if (IsEnabled(comVars.dedicated) && !com_inErrorHandler && !Control(ERROR_FIELD))
        return Com_QueueConsoleText("quit");
    if (quitsOnClose) return PostQuitMessage(0);
    Sys_ShowConsole(CONSOLE_HIDDEN, false);
    Cvar_ForceSet("viewlog", "0");
}

/// The keyboard and the window's icon would open the system menu, whose modal loop stops the server.
bool OpensSystemMenu(WPARAM command) {
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing.
    const WPARAM kind = command & 0xFFF0;
    // The close command is compared whole, so that only the one that comes from the icon is
    // stopped and the close button still works.
    return kind == SC_KEYMENU || kind == SC_MOUSEMENU || command == (SC_CLOSE | HTSYSMENU);
}

LRESULT ConsoleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The high word is nonzero while the window is minimized.
        case WM_ACTIVATE: OnActivation(HIWORD(wParam) != 0); return 0;
        case WM_SETFOCUS: FocusInput(); return 0;
        case WM_SIZE: LayOut(); return 0;
        case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = MIN_WINDOW_SIZE; return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_ENDSESSION:
            if (wParam) platformHooks.quit();  // The process may be ended as soon as this returns.
            return 0;
        case WM_CTLCOLOREDIT:
        // A read-only edit control asks through the static message, so the output area gets its
        // colours here too.
        case WM_CTLCOLORSTATIC: return PaintControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        // The repaint makes the field ask for its colours again, and `PaintControl` then answers
        // with the other one.
        case WM_TIMER: errorLit = !errorLit; return InvalidateRect(Control(ERROR_FIELD), nullptr, TRUE);
        case WM_SYSCOMMAND:
            if (OpensSystemMenu(wParam)) return 0;
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Buttons report to their parent, which is the status bar, so their clicks arrive here and not in
// `ConsoleProc`. Focus then goes back to the input field, so that typing can continue.
LRESULT CALLBACK StatusBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) LOWORD(wParam) == COPY_BUTTON ? ConsoleOutput_CopyAll() : ConsoleOutput_Clear();
    if (message == WM_COMMAND || message == WM_LBUTTONDOWN) FocusInput();
    return CallWindowProcA(statusBarProc, bar, message, wParam, lParam);
}

RECT MonitorAreaFor(const ConsoleOptions& options) {
    POINT point{options.x.value_or(0), options.y.value_or(0)};
    // A position counts only when both coordinates are given. Otherwise the console opens on the
    // monitor with the cursor.
    if (!options.x || !options.y) GetCursorPos(&point);
    MONITORINFO monitor{.cbSize = sizeof(monitor)};
    if (GetMonitorInfoA(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcMonitor;
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

HWND CreateFrame(const ConsoleOptions& options) {
    const WNDCLASSA windowClass{
        .lpfnWndProc = GuardedWindowProc<ConsoleProc>,
        .hInstance = GetModuleHandleA(nullptr),
        .hIcon = LoadIconA(nullptr, IDI_APPLICATION),
        .hCursor = LoadCursorA(nullptr, IDC_ARROW),
        .hbrBackground = GetSysColorBrush(COLOR_BTNFACE),
        .lpszClassName = CLASS_NAME,
    };
    if (!RegisterClassA(&windowClass)) return nullptr;

    RECT frame{0, 0, CLIENT_SIZE.cx, CLIENT_SIZE.cy};
    // Grows the rectangle by the borders and title bar, so that the client area gets the wanted
    // size.
    AdjustWindowRect(&frame, WINDOW_STYLE, FALSE);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const RECT monitor = MonitorAreaFor(options);
    const auto title = options.title.empty() ? Formatted<256>("%s Console", ENGINE_NAME) : options.title;
    // Adding both edges accounts for where the monitor starts: for one from 1920 to 3840 and a
    // window 616 wide, (5760 - 616) / 2 = 2572, which is 652 from its left edge.
    return CreateWindowA(CLASS_NAME, title.c_str(), WINDOW_STYLE, (monitor.left + monitor.right - size.cx) / 2,
                         (monitor.top + monitor.bottom - size.cy) / 2, size.cx, size.cy, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

void AddControls() {
    // Registers the status bar's window class, without which the bar cannot be created.
    InitCommonControls();
    const HFONT labelFont = MakeFont("Tahoma", -11, 0);
    textFont = MakeFont("Terminal", 12, 8);

    const HWND bar = AddControl(console, STATUS_BAR, STATUSCLASSNAMEA, "", SBARS_SIZEGRIP | WS_CLIPCHILDREN, labelFont);
    statusBarProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusBarProc)));
    AddControl(bar, COPY_BUTTON, "BUTTON", "copy", BS_PUSHBUTTON, labelFont);
    AddControl(bar, CLEAR_BUTTON, "BUTTON", "clear", BS_PUSHBUTTON, labelFont);

    const HWND input = AddControl(console, INPUT_FIELD, "EDIT", "", ES_AUTOHSCROLL, textFont);
    const DWORD outputStyle = WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
    // The input field is made before the output area, which needs its handle to pass typed
    // characters on.
    ConsoleInput_Attach(input);
    ConsoleOutput_Attach(AddControl(console, OUTPUT_AREA, "EDIT", "", outputStyle, textFont), input);
}

}  // namespace

void Sys_CreateConsole(const ConsoleOptions& options) {
    // Set before the controls are added, since they take it as their parent and `Control` searches
    // in it.
    console = CreateFrame(options);
    if (!console) return;
    AddControls();
    LayOut();
    Sys_SetConsoleStatus("Server is not running");
    Sys_ShowConsole(CONSOLE_SHOWN, false);
    SetForegroundWindow(console);
    FocusInput();
}

void Sys_DestroyConsole() {
    // Comes first, so that prints from here on are dropped and do not reach a destroyed control.
    ConsoleOutput_Detach();
    // `console` is already null when the window's last messages arrive.
    if (console) DestroyWindow(std::exchange(console, nullptr));
}

// The level is an index into `COMMANDS`: 0 hides, 1 shows and 2 minimizes.
void Sys_ShowConsole(int level, bool quitOnClose) {
    constexpr std::array COMMANDS{SW_HIDE, SW_SHOWNORMAL, SW_MINIMIZE};
    // Stored before the early return, so a call with an unchanged level can still change what
    // closing does.
    quitsOnClose = quitOnClose;
    // The level is recorded even without a window, but only an existing console has it checked and
    // applied.
    if (std::exchange(visibility, level) == level || !console) return;
    if (!IsIndex(level, std::ssize(COMMANDS))) {
        Sys_FatalError(Formatted<64>("Invalid visLevel %d sent to Sys_ShowConsole\n", level));
    }
    ShowWindow(console, COMMANDS[level]);
    ConsoleOutput_SetWatched(level == CONSOLE_SHOWN);
    if (level == CONSOLE_SHOWN) ConsoleOutput_ScrollToEnd();
}

void Sys_SetConsoleStatus(std::string_view status) {
    // Part 0 lies under the buttons, so the text goes into the part to their right.
    constexpr WPARAM STATUS_PART = 1;
    const auto text = Formatted<256>(" %s", status);
    SendMessageA(Control(STATUS_BAR), SB_SETTEXTA, STATUS_PART, reinterpret_cast<LPARAM>(text.c_str()));
}

bool Sys_ShowConsoleError(std::string_view message) {
    // The first error stays: a later message is not shown, but the result is still true because
    // the console is displaying one. False means that there is no console to show it.
    if (!console || Control(ERROR_FIELD)) return console != nullptr;
    // No command can be entered after a fatal error. Destroying the field also drops a line that
    // was held in it.
    DestroyWindow(Control(INPUT_FIELD));
    EnableWindow(Control(CLEAR_BUTTON), FALSE);
    // Without `SS_NOPREFIX`, an ampersand in the message would vanish and underline the next
    // character.
    AddControl(console, ERROR_FIELD, "STATIC", FixedString<4096>(message).c_str(), SS_NOPREFIX, textFont);
    SetTimer(console, BLINK_TIMER, BLINK_MSEC, nullptr);
    // Gives the new field its place and lets the output area take over the input field's rows.
    LayOut();
    Sys_SetConsoleStatus("Fatal error occurred");
    return true;
}
