#include "platform/posix/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/color_code.h"
#include "core/console_line.h"
#include "core/print.h"
#include "platform/console.h"
#include "platform/posix/terminal_keys.h"
#include "platform/posix/terminal_line.h"
#include "platform/posix/terminal_mode.h"
#include "platform/system.h"

namespace {

using InputText = FixedString<4096>;

constexpr int NO_INPUT = -1;  // `poll` ignores it.

int input = NO_INPUT;
bool editing = false;  // The terminal's line is the engine's to draw.
volatile std::sig_atomic_t quitRequested = 0;
InputText unfinishedInput;

bool InputIsReady(int msec) {
    pollfd watched{.fd = input, .events = POLLIN};
    return poll(&watched, 1, msec) > 0;
}

/// What one read brings; an empty view once the input has ended.
std::string_view Read(std::span<char> room) {
    ssize_t count = 0;
    do {
        count = read(input, room.data(), room.size());
    } while (count < 0 && errno == EINTR);
    if (count <= 0) input = NO_INPUT;
    return {room.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))};
}

/// A line that fills the buffer counts as complete.
std::size_t CompleteLength(std::string_view typed) {
    if (Contains(typed, '\n')) return typed.rfind('\n') + 1;
    return typed.size() == InputText::capacity() ? typed.size() : 0;
}

std::optional<std::string_view> TakeReadLines() {
    const std::span<char> room = unfinishedInput.buffer().subspan(unfinishedInput.length());
    const std::size_t count = Read(room.first(room.size() - 1)).size();
    room[count] = '\0';
    if (input == NO_INPUT && !unfinishedInput.empty()) unfinishedInput += '\n';

    const std::string_view typed = unfinishedInput;
    const std::size_t complete = CompleteLength(typed);
    if (complete == 0) return std::nullopt;
    static InputText lines;
    lines = typed.substr(0, complete);
    unfinishedInput = typed.substr(complete);
    return lines;
}

std::optional<std::string_view> TakeTypedLines() {
    std::array<char, TerminalKeyReader::MAX_READ> bytes;
    if (const std::string_view typed = Read(bytes); !typed.empty()) TerminalLine_Type(typed);
    return Com_TakeSubmittedLines();
}

void RequestQuit(int) { quitRequested = 1; }

bool IsIgnored(int number) {
    struct sigaction current {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void Sys_AttachTerminal() {
    input = STDIN_FILENO;
    // A server started with "nohup", or in the background of a script, keeps running as asked.
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        if (!IsIgnored(number)) std::signal(number, RequestQuit);
    }
    std::signal(SIGPIPE, SIG_IGN);
    editing = isatty(STDOUT_FILENO) && Sys_EnterRawMode(STDIN_FILENO);
    if (editing) std::atexit(Sys_ReleaseTerminal);
}

bool Sys_WaitForTerminal(int msec) {
    return quitRequested || terminalRedrawWanted || InputIsReady(msec) || quitRequested;
}

bool Sys_TakeQuitRequest() {
    if (!quitRequested) return false;
    quitRequested = 0;
    return true;
}

void Sys_ReleaseTerminal() {
    if (!std::exchange(editing, false)) return;
    TerminalLine_Release();
    Sys_LeaveRawMode();
}

void Sys_ConsolePrint(std::string_view text) {
    FixedString<MAX_PRINT_CHARS> copy(text);
    // Strangers choose some of the text, and a terminal obeys control characters.
    std::span<char> shown = copy.buffer().first(Zx_strStripColors(copy).size());
    for (char& c : shown) c = IsPrintable(c) || c == '\n' || c == '\t' ? c : '.';
    const std::string_view safe(shown.data(), shown.size());
    if (editing) return TerminalLine_Print(safe);
    std::fwrite(safe.data(), 1, safe.size(), stdout);
    std::fflush(stdout);
}

std::optional<std::string_view> Sys_TakeConsoleLine() {
    if (editing && std::exchange(terminalRedrawWanted, 0)) TerminalLine_Redraw();
    if (input == NO_INPUT || !InputIsReady(0)) return editing ? Com_TakeSubmittedLines() : std::nullopt;
    return editing ? TakeTypedLines() : TakeReadLines();
}

void Sys_ShowConsole(int level, bool) {
    if (level < CONSOLE_HIDDEN || level > CONSOLE_MINIMIZED) {
        Sys_FatalError(Formatted<64>("Invalid visLevel %d sent to Sys_ShowConsole\n", level));
    }
}

void Sys_SetConsoleStatus(std::string_view) {}
