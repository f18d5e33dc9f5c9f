/*
 * Supplies the precompiler's raw tokens, from the pending ones first and then from the innermost
 * script. When a script gives no more, its includer goes on where it stopped. Conditions carry the
 * serial of the script that opened them, so each is closed within that script.
 */
#include "botlib/script/source.h"

namespace {

void CloseForgottenConditions(precompSource_t& source) {
    while (Precomp_PopCondition(source)) Precomp_Warning(source, "missing #endif");
}

/// An error in an included script skips the rest of that script only.
std::optional<scriptToken_t> ReadFromScripts(precompSource_t& source) {
    for (;; source.scripts.pop_back()) {
        scriptText_t& script = source.scripts.back().text;
        if (auto token = Lex_ReadToken(script)) return token;
        if (Lex_EndOfScript(script)) CloseForgottenConditions(source);
        // The outermost script is never removed, so there is still a file and line to report.
        if (source.scripts.size() == 1) return std::nullopt;
    }
}

}  // namespace

precompSource_t Precomp_MakeSource(scriptText_t script) {
    precompSource_t source{.baseFolder = GamePath(Lex_BaseFolder())};
    source.scripts.push_back({std::move(script)});
    return source;
}

std::optional<scriptToken_t> Precomp_ReadSourceToken(precompSource_t& source) {
    if (source.abandoned) return std::nullopt;
    if (source.pending.empty()) {
        // With nothing pending, earlier expansions are used up and the count of their work starts
        // afresh.
        source.expansionWork = 0;
        return ReadFromScripts(source);
    }
    scriptToken_t token = std::move(source.pending.back());
    source.pending.pop_back();
    return token;
}

std::optional<scriptToken_t> Precomp_ReadLineToken(precompSource_t& source) {
    for (int allowedCrossings = 0;; allowedCrossings = 1) {
        auto token = Precomp_ReadSourceToken(source);
        if (token && token->linesCrossed > allowedCrossings) {
            // The token keeps its count of crossed lines, so another line read would stop at it
            // again.
            Precomp_UnreadToken(source, std::move(*token));
            return std::nullopt;
        }
        // A backslash allows one newline before the token after it; a blank line in between makes
        // two and ends the line.
        if (!token || token->punctuation() != PUNCT_BACKSLASH) return token;
    }
}

void Precomp_PushCondition(precompSource_t& source, bool isElse, bool skip) {
    source.conditions.push_back({isElse, skip, source.scripts.back().serial});
    // Adds 1 or 0. Counting lets an inner section close while an outer one still skips.
    source.skipCount += skip;
}

std::optional<condFrame_t> Precomp_PopCondition(precompSource_t& source) {
    if (source.conditions.empty()) return std::nullopt;
    const condFrame_t top = source.conditions.back();
    if (top.scriptSerial != source.scripts.back().serial) return std::nullopt;
    source.conditions.pop_back();
    source.skipCount -= top.skip;
    return top;
}
