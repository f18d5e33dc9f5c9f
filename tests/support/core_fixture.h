// A running core with its output captured, for tests, benchmarks and fuzzers of anything above it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "base/error.h"
#include "base/function.h"

/// Starts the core afresh: empty zones and hunk, only the engine's own variables and commands, no hooks.
/// Shut down whatever holds zone or hunk memory before the next call.
void StartCore(int hunkMegabytes = 64);

/// Everything printed since the last call.
std::string TakeOutput();

struct RaisedError {
    errorKind_t kind;
    std::string text;

    bool operator==(const RaisedError&) const = default;
};
std::ostream& operator<<(std::ostream& out, const RaisedError& error);

inline RaisedError DropError(std::string text) { return {ERR_DROP, std::move(text)}; }
inline RaisedError FatalError(std::string text) { return {ERR_FATAL, std::move(text)}; }

/// Runs `action` and returns the error that it raised, if any, leaving the core ready to go on.
std::optional<RaisedError> ErrorFrom(FunctionRef<void()> action);

/// The same for fuzzers: true after an error that the engine survives. A fatal one aborts.
bool Drops(FunctionRef<void()> action);

/// Runs console text to its end and returns what it printed.
std::string RunConsole(std::string_view text);
