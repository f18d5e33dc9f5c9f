/*
 * Starts the engine's core for a test and gathers what it prints in one string. The print hook
 * appends to that string, and TakeOutput hands it over and leaves it empty. RunConsole and
 * ErrorFrom build on this to turn console commands and raised errors into plain values that a test
 * can compare.
 */
#include "support/core_fixture.h"

#include <cstdlib>
#include <iostream>

#include "core/command.h"
#include "core/command_buffer.h"
#include "core/completion.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/events.h"
#include "core/file_services.h"
#include "core/hunk.h"
#include "core/start.h"
#include "core/zone.h"

namespace {

/// Keeps a fuzzer that never takes its output from running out of memory.
constexpr std::size_t MAX_KEPT_OUTPUT = 8 << 20;

std::string output;

// The size is checked before appending, so the string can pass the limit by one text before it is
// emptied.
void Capture(std::string_view text) {
    if (output.size() > MAX_KEPT_OUTPUT) output.clear();
    output += text;
}

}  // namespace

void StartCore(int hunkMegabytes) {
    // Hooks are reset first, so that startup calls none left by an earlier test. The output is
    // cleared last, which hides the startup messages.
    printHooks = {.toSystemConsole = Capture};
    commandHooks = {};
    completionHooks = {};
    eventHooks = {};
    hunkHooks = {};
    coreFiles = {};

    Com_InitCore();
    Z_InitMainZone(4);
    Cmd_RegisterBuiltins();
    Com_RegisterBootVariables();
    Com_RegisterDedicatedVariable();
    Hunk_Init(hunkMegabytes);
    Com_RegisterFrameVariables();
    output.clear();
}

std::string TakeOutput() { return std::exchange(output, {}); }

std::ostream& operator<<(std::ostream& out, const RaisedError& error) {
    return out << "error of kind " << static_cast<int>(error.kind) << ": " << error.text;
}

std::optional<RaisedError> ErrorFrom(FunctionRef<void()> action) {
    try {
        action();
        // Exceptions other than EngineError pass through to the caller.
        return std::nullopt;
    } catch (const EngineError& error) {
        Com_ForgetErrors();
        return RaisedError{error.kind, std::string(Com_ErrorText())};
    }
}

bool Drops(FunctionRef<void()> action) {
    const std::optional<RaisedError> error = ErrorFrom(action);
    if (error && error->kind == ERR_FATAL) {
        // Printed first because abort ends the process without returning to the fuzzer.
        std::cerr << *error << '\n';
        std::abort();
    }
    return error.has_value();
}

std::string RunConsole(std::string_view text) {
    output.clear();
    Cbuf_AddText(text);
    Cbuf_Run();
    return TakeOutput();
}
