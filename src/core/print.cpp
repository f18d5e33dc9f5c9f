/*
 * Routes each print either into an open redirect's buffer or to the consoles and then the log.
 * While a redirect is flushing, prints bypass it, so a flush function can print without filling
 * the buffer being emptied.
 */
#include "core/print.h"

#include "base/scope_guard.h"
#include "base/text.h"
#include "core/engine_state.h"
#include "core/log_file.h"
#include "platform/console.h"

namespace {

struct Redirect {
    std::span<char> buffer;
    void (*flush)(std::string_view) = nullptr;
};

Redirect redirect;
bool redirectFlushing = false;  // The flush function's own prints take the normal path.

void FlushRedirect(const Redirect& target) {
    const ScopedValue flushing(redirectFlushing, true);
    target.flush(TerminatedText(target.buffer));
    target.buffer[0] = '\0';
}

void AppendToRedirect(std::string_view text) {
    // A copy, so that a flush that closes or replaces the redirect leaves this append with its
    // buffer.
    const Redirect target = redirect;
    // Equality flushes too, leaving room for the terminator: 6 characters plus 4 do not fit in 10
    // bytes.
    if (TerminatedText(target.buffer).size() + text.size() >= target.buffer.size()) FlushRedirect(target);
    Zx_strcat(target.buffer, text);
}

}  // namespace

void Com_PrintText(std::string_view text) {
    text = text.substr(0, MAX_PRINT_CHARS - 1);
    if (redirect.flush && !redirectFlushing) return AppendToRedirect(text);
    if (!IsEnabled(Com_EarlyVariable(comVars.dedicated, "dedicated"))) printHooks.toGameConsole(text);
    printHooks.toSystemConsole ? printHooks.toSystemConsole(text) : Sys_ConsolePrint(text);
    Com_WriteToLog(text);
}

bool Com_IsDeveloper() { return IsEnabled(comVars.developer); }

void Com_OpenPrintRedirect(std::span<char> buffer, void (*flush)(std::string_view text)) {
    if (buffer.empty() || !flush) return;
    redirect = {buffer, flush};
    buffer[0] = '\0';
}

void Com_ClosePrintRedirect() {
    // Cleared before the flush, so a second close does nothing.
    if (redirect.flush) FlushRedirect(std::exchange(redirect, {}));
}
