// Splits a script's text into tokens. Bot files are read through the precompiler, which builds on this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/botlib_host.h"
#include "base/format.h"
#include "botlib/script/token.h"

constexpr int SCRIPT_NOERRORS = 0x1;  // They are not printed, but still fail the read.
constexpr int SCRIPT_NOWARNINGS = 0x2;
constexpr int SCRIPT_NOSTRINGJOIN = 0x4;  // Neighbouring strings stay apart.
constexpr int SCRIPT_NOESCAPES = 0x8;     // A backslash in a string is an ordinary character.

/// A text and how far it has been read.
struct scriptText_t {
    std::string fileName;  // As given, without the base folder.
    std::string text;      // Without NULs.
    std::size_t cursor = 0;
    int line = 1;
    int flags = 0;
    std::optional<scriptToken_t> unreadToken;
};

/// The folder in which script files are looked for; it may be empty.
void Lex_SetBaseFolder(std::string_view path);
std::string_view Lex_BaseFolder();

/// None, without a message, when the file cannot be opened.
std::optional<scriptText_t> Lex_LoadScriptFile(std::string_view name, std::string_view folder = Lex_BaseFolder());

/// A script over a copy of the text, as far as its first NUL.
scriptText_t Lex_LoadScriptMemory(std::string_view text, std::string_view name);

inline void Lex_SetScriptFlags(scriptText_t& script, int flags) { script.flags = flags; }
inline bool Lex_EndOfScript(const scriptText_t& script) { return script.cursor >= script.text.size(); }

/// None at the end of the text, or after reporting an error.
std::optional<scriptToken_t> Lex_ReadToken(scriptText_t& script);

/// The next read gives this token again.
inline void Lex_UnreadToken(scriptText_t& script, scriptToken_t token) { script.unreadToken = std::move(token); }

/// Reads a token and reports an error unless it is of the type; see `Lex_TypeMismatch` for `flags`.
std::optional<scriptToken_t> Lex_ExpectTokenType(scriptText_t& script, scriptTokenType_t type, int32_t flags = 0);

/// Prints an error or a warning with the script's name and current line, unless the script's flags forbid it.
void Lex_Report(const scriptText_t& script, botlib_print_type kind, std::string_view message);

template <typename... Args>
ScriptFailure Lex_Error(const scriptText_t& script, FormatString<Args...> format, const Args&... args) {
    Lex_Report(script, BOTPRINT_ERROR, Formatted<MAX_TOKEN>(format, args...));
    return {};
}

template <typename... Args>
void Lex_Warning(const scriptText_t& script, FormatString<Args...> format, const Args&... args) {
    Lex_Report(script, BOTPRINT_WARNING, Formatted<MAX_TOKEN>(format, args...));
}
