#include "platform/posix/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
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

using PipedText = FixedString<4096>;

constexpr int NO_INPUT = -1;  // `poll` ignores it.

int input = NO_INPUT;
bool editing = false;  // The terminal's line is the engine's to draw.
volatile std::sig_atomic_t quitRequested = 0;
PipedText pipedText;             // Read and not yet handed over.
bool refusingPipedLine = false;  // The line being read is too long to run.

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

/// Reads more of a pipe's text when it holds no whole line. At its end, an unfinished line counts as finished.
void ReadPipedText() {
    if (Contains(pipedText, '\n') || input == NO_INPUT || !InputIsReady(0)) return;
    const std::span<char> room = pipedText.buffer().subspan(pipedText.length());
    const std::span<char> read = room.first(Read(room.first(room.size() - 1)).size());
    // The text would end at a NUL. A terminal drops that key and keeps what follows, and so does the pipe.
    room[std::remove(read.begin(), read.end(), '\0') - read.begin()] = '\0';
    if (input == NO_INPUT && (refusingPipedLine || !pipedText.empty())) pipedText += '\n';
}

/// False when the line must wait for the console's next turn.
bool SubmitPipedLine(std::string_view line) {
    if (!std::exchange(refusingPipedLine, false)) return Com_SubmitPipedLine(line);
    Com_RefuseConsoleLine();
    return true;
}

/// Hands over the finished lines that the console takes now, and returns the rest.
std::string_view SubmitFinishedLines(std::string_view text) {
    for (std::size_t end = 0; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        if (!SubmitPipedLine(text.substr(0, end))) break;
    }
    return text;
}

std::optional<std::string_view> TakePipedLines() {
    ReadPipedText();
    std::string_view rest = SubmitFinishedLines(pipedText);
    if (!Contains(rest, '\n') && rest.size() > MAX_CONSOLE_LINE) {
        refusingPipedLine = true;  // What is left of it is dropped as it comes.
        rest = {};
    }
    pipedText = rest;
    return Com_TakeSubmittedLines();
}

/// Reads as much as the console takes at once, and no more once a line must wait: the rest stays in the terminal.
std::optional<std::string_view> TakeTypedLines() {
    if (TerminalLine_HoldsKeys()) TerminalLine_TypeHeldKeys();
    for (std::size_t count = 0;
         count < MAX_SUBMITTED_TEXT && !TerminalLine_HoldsKeys() && input != NO_INPUT && InputIsReady(0);) {
        std::array<char, TerminalKeyReader::MAX_READ> bytes;
        const std::string_view typed = Read(bytes);
        if (typed.empty()) break;
        TerminalLine_Type(typed);
        count += typed.size();
    }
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
    return editing ? TakeTypedLines() : TakePipedLines();
}

void Sys_ShowConsole(int level, bool) {
    if (level < CONSOLE_HIDDEN || level > CONSOLE_MINIMIZED) {
        Sys_FatalError(Formatted<64>("Invalid visLevel %d sent to Sys_ShowConsole\n", level));
    }
}

void Sys_SetConsoleStatus(std::string_view) {}
