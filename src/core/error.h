// Raising an error. It is recorded here and thrown; the recovery point in app/ shuts things down after unwinding.
#pragma once

#include <string_view>

#include "base/error.h"
#include "core/print.h"

/// Set from the raising of an error until recovery ends. Work that could raise another is skipped meanwhile.
inline bool com_inErrorHandler = false;

/// Set once the program is ending over a fatal error.
inline bool com_fatalShutdown = false;

/// Records the error and returns what to throw, for handlers that cannot throw where they stand.
[[nodiscard]] EngineError Com_RecordError(errorKind_t kind, std::string_view text);

/// The message begins with the name of the function that found the problem.
template <typename... Args>
[[noreturn]] void Com_RaiseError(errorKind_t kind, FormatString<Args...> format, const Args&... args) {
    throw Com_RecordError(kind, Formatted<MAX_PRINT_CHARS>(format, args...));
}

/// The text of the latest error.
std::string_view Com_ErrorText();

/// Forgets the errors so far, so that the next one neither is recursive nor counts towards a burst.
void Com_ForgetErrors();
