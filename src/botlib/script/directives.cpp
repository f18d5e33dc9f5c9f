/*
 * Runs the directives of a script. RunDirective reads the name after the sign, finds it in the
 * table for that sign and calls the handler stored there. The handlers work by changing the
 * source: conditionals push and pop its conditions, an include puts another script on its stack,
 * and the evaluating directives put their result back as tokens to be read next. A handler's false
 * travels straight back to the caller.
 */
#include "botlib/script/directives.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/text.h"
#include "botlib/script/defines.h"
#include "botlib/script/expression.h"

namespace {

/// Far more than any honest file needs: a few files that each include the next one twice would be read for years.
constexpr int MAX_INCLUDES = 4096;

// A value of 0 starts a skipped section and any other value a section that is read. If the
// expression is faulty, no condition is pushed.
bool If(precompSource_t& source) {
    const auto value = Precomp_Evaluate(source, EvalMode::Integer);
    if (value) Precomp_PushCondition(source, false, *value == 0);
    return value.has_value();
}

bool SkipUnlessDefinedIs(precompSource_t& source, bool wanted) {
    const auto name = Precomp_ReadLineToken(source);
    if (!name) return Precomp_Error(source, "#ifdef without name");
    if (name->type != TOKEN_NAME) {
        Precomp_UnreadToken(source, *name);
        return Precomp_Error(source, "expected name after #ifdef, found %s", name->text);
    }
    // Skips when the answer differs from the wanted one. With X defined, "#ifdef X" compares true
    // with true and reads on, while "#ifndef X" compares true with false and skips.
    Precomp_PushCondition(source, false, source.defines.contains(name->text) != wanted);
    return true;
}

bool IfDefined(precompSource_t& source) { return SkipUnlessDefinedIs(source, true); }
bool IfNotDefined(precompSource_t& source) { return SkipUnlessDefinedIs(source, false); }

bool ElseIf(precompSource_t& source) {
    // Popping before If pushes again keeps one condition for the whole chain, so a single "#endif"
    // closes it. Whether the popped branch was read is not considered: after "#if 1", the section
    // of an "#elif 1" is read too.
    const auto previous = Precomp_PopCondition(source);
    if (!previous || previous->isElse) return Precomp_Error(source, "misplaced #elif");
    return If(source);
}

bool Else(precompSource_t& source) {
    const auto previous = Precomp_PopCondition(source);
    if (!previous) return Precomp_Error(source, "misplaced #else");
    if (previous->isElse) return Precomp_Error(source, "#else after #else");
    // The flag marks this condition as an else, which is how a second "#else" or a later "#elif"
    // is recognised. The skip is the reverse of the last branch's: after "#if 1" and "#elif 0",
    // the "#else" section is read.
    Precomp_PushCondition(source, true, !previous->skip);
    return true;
}

bool EndIf(precompSource_t& source) {
    if (!Precomp_PopCondition(source)) return Precomp_Error(source, "misplaced #endif");
    return true;
}

/// Each run of slashes of either kind becomes one backslash.
std::string ConvertPath(std::string_view path) {
    // For example, "a//b/c" becomes a, b and c with one backslash between neighbours; the second
    // slash is dropped because the result already ends in one.
    std::string converted;
    for (const char c : path) {
        if (c != '/' && c != '\\') {
            converted += c;
        } else if (!converted.ends_with('\\')) {
            converted += '\\';
        }
    }
    return converted;
}

/// Reads on from the "<".
std::optional<std::string> ReadBracketedName(precompSource_t& source) {
    GamePath name;
    auto token = Precomp_ReadLineToken(source);
    // The name arrives as several tokens, such as "a", "." and "h", and is joined without the
    // spaces that stood between them. If the line ends before the ">", what was gathered so far is
    // still used.
    for (; token && token->punctuation() != PUNCT_GREATER; token = Precomp_ReadLineToken(source)) name += token->text;
    if (!token) Precomp_Warning(source, "#include missing trailing >");
    if (name.empty()) return Precomp_Error(source, "#include without file name between < >");
    return ConvertPath(name);
}

std::optional<std::string> ReadIncludedName(precompSource_t& source) {
    // This read can run on into the next line, so a token that crossed a line is not accepted as
    // the name.
    if (const auto token = Precomp_ReadSourceToken(source); token && token->linesCrossed == 0) {
        if (token->type == TOKEN_STRING) return ConvertPath(Lex_StripDoubleQuotes(token->text));
        if (token->punctuation() == PUNCT_LESS) return ReadBracketedName(source);
    }
    return Precomp_Error(source, "#include without file name");
}

bool Include(precompSource_t& source) {
    const auto name = ReadIncludedName(source);
    if (!name) return false;
    if (source.includeCount == MAX_INCLUDES) {
        // Marks the source itself as given up, since failing this one include would not stop the
        // others.
        source.abandoned = true;
        return Precomp_Error(source, "more than %d includes", MAX_INCLUDES);
    }
    auto script = Lex_LoadScriptFile(*name, source.baseFolder);
    if (!script) return Precomp_Error(source, "file %s not found", *name);

    // Counted before the recursion test, so a refused recursive include uses up one of the allowed
    // number as well. A file that was not found does not.
    ++source.includeCount;
    const auto hasThatName = [&](const OpenScript& open) { return EqualsNoCase(open.text.fileName, *name); };
    if (std::ranges::any_of(source.scripts, hasThatName)) {
        // The script is left out, but the directive still succeeds and reading goes on after it.
        Precomp_Error(source, "%s recursively included", *name);
    } else {
        source.scripts.push_back({std::move(*script), source.includeCount});
    }
    return true;
}

bool Line(precompSource_t& source) { return Precomp_Error(source, "#line directive not supported"); }

bool Error(precompSource_t& source) {
    // Reports one token, so a message of several words must be in quotes. With nothing left to
    // read, the text is empty.
    const scriptToken_t token = Precomp_ReadSourceToken(source).value_or(scriptToken_t{});
    return Precomp_Error(source, "#error directive: %s", token.text);
}

// The rest of the line is read and thrown away, as its words would otherwise turn up among the
// script's tokens.
bool Pragma(precompSource_t& source) {
    Precomp_Warning(source, "#pragma directive not supported");
    while (Precomp_ReadLineToken(source)) continue;
    return true;
}

/// Numbers have no sign, so a negative result is two tokens.
void PushResult(precompSource_t& source, double value, EvalMode mode) {
    const bool isInteger = mode == EvalMode::Integer;
    const double magnitude = std::abs(value);
    // Unsigned, because the lowest 32-bit integer has the magnitude 2147483648, one more than a
    // signed integer can hold.
    const auto whole = SaturatingCast<uint32_t>(magnitude);
    const int line = Precomp_TopScript(source).line;
    Precomp_UnreadToken(
        source, {.text = std::string(isInteger ? Formatted<64>("%d", whole) : Formatted<64>("%1.2f", magnitude)),
                 .type = TOKEN_NUMBER,
                 .subtype = NUMBER_DECIMAL | NUMBER_LONG | (isInteger ? NUMBER_INTEGER : NUMBER_FLOAT),
                 .intValue = whole,
                 .floatValue = static_cast<float>(magnitude),
                 .line = line});
    // Unread after the number so that it is read before it: -3 comes back as "-" and then "3".
    if (value < 0)
        Precomp_UnreadToken(source, {.text = "-", .type = TOKEN_PUNCTUATION, .subtype = PUNCT_MINUS, .line = line});
}

// The evaluator and mode are template arguments, so each combination is a plain function that fits
// Directive::run.
template <std::optional<double> (*evaluate)(precompSource_t&, EvalMode), EvalMode mode>
bool Eval(precompSource_t& source) {
    const auto value = evaluate(source, mode);
    if (value) PushResult(source, *value, mode);
    return value.has_value();
}

enum class WhileSkipping { Runs, Ignored };

struct Directive {
    std::string_view name;
    bool (*run)(precompSource_t& source);
    WhileSkipping whileSkipping = WhileSkipping::Runs;
};

// Conditionals have to run inside a skipped section as well; otherwise the "#endif" of an inner
// "#if" would close the outer one.
constexpr Directive HASH_DIRECTIVES[] = {
    {"if", If},
    {"ifdef", IfDefined},
    {"ifndef", IfNotDefined},
    {"elif", ElseIf},
    {"else", Else},
    {"endif", EndIf},
    {"include", Include, WhileSkipping::Ignored},
    {"define", Precomp_Define, WhileSkipping::Ignored},
    {"undef", Precomp_Undefine, WhileSkipping::Ignored},
    {"line", Line},
    {"error", Error},
    {"pragma", Pragma},
    {"eval", Eval<Precomp_Evaluate, EvalMode::Integer>},
    {"evalfloat", Eval<Precomp_Evaluate, EvalMode::Float>},
};

constexpr Directive DOLLAR_DIRECTIVES[] = {
    {"evalint", Eval<Precomp_DollarEvaluate, EvalMode::Integer>},
    {"evalfloat", Eval<Precomp_DollarEvaluate, EvalMode::Float>},
};

bool RunDirective(precompSource_t& source, char sign, std::span<const Directive> directives) {
    const auto name = Precomp_ReadSourceToken(source);
    if (!name) return Precomp_Error(source, "found %c without name", sign);
    // The name belongs to the next line, so it is put back and that line stays whole.
    if (name->linesCrossed > 0) {
        Precomp_UnreadToken(source, *name);
        return Precomp_Error(source, "found %c at end of line", sign);
    }
    const auto directive = std::ranges::find(directives, name->text, &Directive::name);
    if (directive == directives.end()) {
        // After "$" the unknown word goes back to be read as an ordinary token; after "#" it is
        // dropped.
        if (sign == '$') Precomp_UnreadToken(source, *name);
        return Precomp_Error(source, "unknown precompiler directive %s", name->text);
    }
    // Returns before the directive's operands are read, which leaves them in the source for the
    // caller.
    if (Precomp_IsSkipping(source) && directive->whileSkipping == WhileSkipping::Ignored) return true;
    return directive->run(source);
}

}  // namespace

bool Precomp_RunHashDirective(precompSource_t& source) { return RunDirective(source, '#', HASH_DIRECTIVES); }
bool Precomp_RunDollarDirective(precompSource_t& source) { return RunDirective(source, '$', DOLLAR_DIRECTIVES); }
