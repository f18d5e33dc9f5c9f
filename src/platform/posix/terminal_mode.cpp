#include "platform/posix/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>

namespace {

// Those whose default ends the process. Whoever handled them before, such as a sanitizer, still does after us.
constexpr std::array FATAL_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};

int terminal = -1;
termios original{};
volatile std::sig_atomic_t rawWanted = 0;   // From entering until leaving.
volatile std::sig_atomic_t rawApplied = 0;  // Not while stopped, or continued in the background.
std::array<struct sigaction, FATAL_SIGNALS.size()> previousActions{};

bool InForeground() { return tcgetpgrp(terminal) == getpgrp(); }

bool ApplyRaw() {
    termios raw = original;
    raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    // Control and S would stop the output, and the server with it at its next print.
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawApplied = tcsetattr(terminal, TCSADRAIN, &raw) == 0;
    return rawApplied;
}

/// Async-signal-safe, as everything that the handlers call.
void ApplyOriginal() {
    if (!rawApplied) return;
    if (terminalLineShown) (void)!write(STDOUT_FILENO, TERMINAL_ERASE_LINE.data(), TERMINAL_ERASE_LINE.size());
    terminalLineShown = 0;
    // A process in the background may change the settings only while it ignores this signal.
    sigset_t backgroundWrite;
    sigset_t before;
    sigemptyset(&backgroundWrite);
    sigaddset(&backgroundWrite, SIGTTOU);
    sigprocmask(SIG_BLOCK, &backgroundWrite, &before);
    tcsetattr(terminal, TCSADRAIN, &original);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    rawApplied = 0;
}

void PassOn(int number, siginfo_t* info, void*) {
    ApplyOriginal();
    const auto index = std::distance(FATAL_SIGNALS.begin(), std::ranges::find(FATAL_SIGNALS, number));
    sigaction(number, &previousActions[index], nullptr);
    // A fault strikes again when the handler returns. Any other signal must be sent again: one that a process sent has
    // a code of 0 or below, and the terminal's quit key too is sent by the system, with a positive code.
    if (info->si_code <= 0 || number == SIGQUIT) raise(number);
}

/// After a stop, when the shell gave the terminal back.
void TakeLineBack() {
    if (rawWanted && !rawApplied && InForeground() && ApplyRaw()) terminalRedrawWanted = 1;
}

void Stop(int) {
    const int savedErrno = errno;
    ApplyOriginal();
    struct sigaction stopping {};
    struct sigaction own {};
    stopping.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stopping, &own);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &own, nullptr);
    TakeLineBack();  // A process whose group has no shell to continue it is not stopped at all.
    errno = savedErrno;
}

void Continue(int) {
    const int savedErrno = errno;
    TakeLineBack();
    errno = savedErrno;
}

void Install(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigaction(number, &action, nullptr);
}

void InstallHandlers() {
    for (std::size_t index = 0; index < FATAL_SIGNALS.size(); ++index) {
        struct sigaction action {};
        action.sa_sigaction = PassOn;
        action.sa_flags = SA_SIGINFO;
        sigaction(FATAL_SIGNALS[index], &action, &previousActions[index]);
    }
    Install(SIGTSTP, Stop);
    Install(SIGCONT, Continue);
}

}  // namespace

bool Sys_EnterRawMode(int terminalDescriptor) {
    terminal = terminalDescriptor;
    if (!isatty(terminal) || !InForeground() || tcgetattr(terminal, &original) != 0 || !ApplyRaw()) return false;
    rawWanted = 1;
    InstallHandlers();
    return true;
}

void Sys_LeaveRawMode() {
    rawWanted = 0;
    ApplyOriginal();
}
