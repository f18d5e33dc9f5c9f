// An open source of the precompiler: a stack of scripts, with the tokens, defines and conditions in force.
// Readers of files want precompiler.h; the functions here are for the precompiler's own stages.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "botlib/script/lexer.h"

struct precompDefine_t {
    std::vector<std::string> parameters;
    TokenList body;
};

using DefineTable = std::map<std::string, precompDefine_t, std::less<>>;

struct OpenScript {
    scriptText_t text;
    int serial = 0;  // Its place in the order of inclusion; 0 for the source's own file.
};

/// An open conditional section.
struct condFrame_t {
    bool isElse;
    bool skip;
    int scriptSerial;  // Only this script may close it.
};

struct precompSource_t {
    GamePath baseFolder;              // The one in force when the source was opened; its includes come from there.
    std::vector<OpenScript> scripts;  // Never empty. The innermost include is last.
    int includeCount = 0;
    TokenList pending;  // Read before the scripts, from the back.
    DefineTable defines;
    std::vector<condFrame_t> conditions;
    int skipCount = 0;  // The conditions that skip.
    scriptToken_t lastToken;

    /// The work that defines have caused since a script last gave a token. Defines that name each other never end,
    /// so beyond a limit the source is abandoned and gives no more tokens.
    int expansionWork = 0;
    bool abandoned = false;
};

/// A source that reads `script`, with no defines.
precompSource_t Precomp_MakeSource(scriptText_t script);

inline const scriptText_t& Precomp_TopScript(const precompSource_t& source) { return source.scripts.back().text; }

/// Prints an error with the file and line being read.
template <typename... Args>
ScriptFailure Precomp_Error(const precompSource_t& source, FormatString<Args...> format, const Args&... args) {
    return Lex_Error(Precomp_TopScript(source), format, args...);
}

template <typename... Args>
void Precomp_Warning(const precompSource_t& source, FormatString<Args...> format, const Args&... args) {
    Lex_Warning(Precomp_TopScript(source), format, args...);
}

/// The next token as written: no directive is run and no define expanded.
std::optional<scriptToken_t> Precomp_ReadSourceToken(precompSource_t& source);

/// The same, but none when the line has ended. A backslash continues the line.
std::optional<scriptToken_t> Precomp_ReadLineToken(precompSource_t& source);

/// Makes the token the next one to be read.
inline void Precomp_UnreadToken(precompSource_t& source, scriptToken_t token) {
    source.pending.push_back(std::move(token));
}

inline bool Precomp_IsSkipping(const precompSource_t& source) { return source.skipCount > 0; }
void Precomp_PushCondition(precompSource_t& source, bool isElse, bool skip);

/// None when the script being read has no open condition on top.
std::optional<condFrame_t> Precomp_PopCondition(precompSource_t& source);
