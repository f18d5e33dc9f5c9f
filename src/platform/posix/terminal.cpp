#include "platform/posix/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "base/color_code.h"
#include "core/print.h"
#include "platform/console.h"
#include "platform/system.h"

namespace {

using InputText = FixedString<4096>;

constexpr int NO_INPUT = -1;  // `poll` ignores it.

int input = NO_INPUT;
volatile std::sig_atomic_t quitRequested = 0;
InputText unfinishedInput;

void ReadInput() {
    const std::span<char> room = unfinishedInput.buffer().subspan(unfinishedInput.length());
    const ssize_t count = read(input, room.data(), room.size() - 1);
    if (count < 0 && errno == EINTR) return;
    room[std::max<ssize_t>(count, 0)] = '\0';
    if (count > 0) return;
    input = NO_INPUT;
    if (!unfinishedInput.empty()) unfinishedInput += '\n';
}

bool InputIsReady(int msec) {
    pollfd watched{.fd = input, .events = POLLIN};
    return poll(&watched, 1, msec) > 0;
}

/// A line that fills the buffer counts as complete.
std::size_t CompleteLength(std::string_view typed) {
    if (Contains(typed, '\n')) return typed.rfind('\n') + 1;
    return typed.size() == InputText::capacity() ? typed.size() : 0;
}

}  // namespace

void Sys_AttachTerminal() {
    input = STDIN_FILENO;
    for (const int number : {SIGINT, SIGTERM}) std::signal(number, [](int) { quitRequested = 1; });
    std::signal(SIGPIPE, SIG_IGN);
}

bool Sys_WaitForTerminal(int msec) { return quitRequested || InputIsReady(msec) || quitRequested; }

bool Sys_TakeQuitRequest() {
    if (!quitRequested) return false;
    quitRequested = 0;
    return true;
}

void Sys_ConsolePrint(std::string_view text) {
    FixedString<MAX_PRINT_CHARS> copy(text);
    // Strangers choose some of the text, and a terminal obeys control characters.
    for (const char c : Zx_strStripColors(copy)) std::putchar(IsPrintable(c) || c == '\n' || c == '\t' ? c : '.');
    std::fflush(stdout);
}

std::optional<std::string_view> Sys_TakeConsoleLine() {
    if (input == NO_INPUT || !InputIsReady(0)) return std::nullopt;
    ReadInput();
    const std::string_view typed = unfinishedInput;
    const std::size_t complete = CompleteLength(typed);
    if (complete == 0) return std::nullopt;

    static InputText lines;
    lines = typed.substr(0, complete);
    unfinishedInput = typed.substr(complete);
    return lines;
}

void Sys_ShowConsole(int level, bool) {
    if (level < CONSOLE_HIDDEN || level > CONSOLE_MINIMIZED) {
        Sys_FatalError(Formatted<64>("Invalid visLevel %d sent to Sys_ShowConsole\n", level));
    }
}

void Sys_SetConsoleStatus(std::string_view) {}
