// The conditions of "if" and "elif": comparisons joined by "||" and "&&", from left to right without precedence.
#include <compare>

#include "renderer/gl/driver.h"
#include "renderer/shader/script/parser.h"

namespace {

// The quotes decide how the text is read: a quoted operand is a string and a bare one a number. So
// "0" in quotes is true, as it is not empty, while a bare 0 is false.
struct Operand {
    FixedString<MAX_STRING_CHARS> text;
    bool quoted = false;

    bool isTrue() const { return quoted ? !text.empty() : ParseInt(text) != 0; }
};

struct Token {
    std::string_view text;
    comTokenKind_t kind;
};

// The kind is copied out because the next scan overwrites the one in the cursor.
Token NextToken(ShaderReader& in) {
    const std::string_view text = Com_ScanTypedToken(in.cursor, false);
    return {text, in.cursor.tokenKind};
}

// The two screen sizes come from the driver's configuration; other names are looked up as console
// variables.
FixedString<MAX_CVAR_VALUE_STRING> VariableText(std::string_view name) {
    if (EqualsNoCase(name, "vid_width")) return Formatted<MAX_CVAR_VALUE_STRING>("%i", glConfig.vidWidth);
    if (EqualsNoCase(name, "vid_height")) return Formatted<MAX_CVAR_VALUE_STRING>("%i", glConfig.vidHeight);
    FixedString<MAX_CVAR_VALUE_STRING> text;
    engine.CvarCopyString(name, text);
    return text;
}

bool ReadOperand(ShaderReader& in, Operand& operand) {
    const Token token = NextToken(in);
    operand.quoted = token.kind == CTK_QUOTED;
    operand.text = token.text;
    // A quoted "$name" stays as written. An expanded variable still counts as bare, so it compares
    // as a number unless the other side is quoted.
    if (!operand.quoted && token.text.starts_with('$')) operand.text = VariableText(token.text.substr(1));
    return token.kind == CTK_WORD || token.kind == CTK_QUOTED;
}

// Relies on the comparison kinds standing together in the enum, from CTK_EQUAL to CTK_LESSEQ.
bool IsComparison(comTokenKind_t kind) { return kind >= CTK_EQUAL && kind <= CTK_LESSEQ; }

bool EndsComparison(comTokenKind_t kind) {
    return kind == CTK_OROR || kind == CTK_ANDAND || kind == CTK_RPAREN || kind == CTK_NEWLINE || kind == CTK_END;
}

// One quoted side is enough to compare as text, with case. Bare 10 is greater than 9, but "10" is
// less than "9", since '1' comes before '9'.
bool Compare(const Operand& left, comTokenKind_t comparison, const Operand& right) {
    const std::strong_ordering order = left.quoted || right.quoted ? left.text.view() <=> right.text.view()
                                                                   : ParseInt(left.text) <=> ParseInt(right.text);
    switch (comparison) {
        case CTK_EQUAL: return std::is_eq(order);
        case CTK_NOTEQUAL: return std::is_neq(order);
        case CTK_GREATER: return std::is_gt(order);
        case CTK_GREATEREQ: return std::is_gteq(order);
        case CTK_LESS: return std::is_lt(order);
        default: return std::is_lteq(order);
    }
}

/// Reads the token after the comparison too, whose kind stays in the cursor.
bool ParseComparison(ShaderReader& in, bool& holds) {
    Operand left;
    if (!ReadOperand(in, left)) return in.warn("WARNING: expecting lvalue for condition in shader %s\n");
    const Token comparison = NextToken(in);
    // A lone operand is tested for truth. The token that ended it is already read, as the caller
    // expects.
    if (EndsComparison(comparison.kind)) {
        holds = left.isTrue();
        return true;
    }
    if (!IsComparison(comparison.kind)) {
        return in.warn("WARNING: unexpected operator '%s' for comparison in shader %s\n", comparison.text);
    }
    Operand right;
    if (!ReadOperand(in, right)) return in.warn("WARNING: expecting rvalue for condition in shader %s\n");
    holds = Compare(left, comparison.kind, right);
    NextToken(in);
    return true;
}

bool ParseComparisons(ShaderReader& in, bool& result) {
    if (NextToken(in).kind != CTK_LPAREN) return in.warn("WARNING: expecting '(' in '%s'\n");
    // Starting with "||" on a false result lets the first comparison go the same way as the
    // others. "1 || 0 && 0" gives (1 || 0) && 0, which is false. Nothing is cut short, since the
    // cursor must pass the whole condition.
    for (comTokenKind_t joint = CTK_OROR; joint != CTK_RPAREN; joint = in.cursor.tokenKind) {
        if (joint != CTK_OROR && joint != CTK_ANDAND) return in.warn("WARNING: expecting ')' in shader %s\n");
        bool holds = false;
        if (!ParseComparison(in, holds)) return false;
        result = joint == CTK_OROR ? result || holds : result && holds;
    }
    return true;
}

}  // namespace

// Null tells a condition that could not be read from one that is false.
std::optional<bool> R_ParseCondition(ShaderReader& in) {
    bool result = false;
    return ParseComparisons(in, result) ? std::optional(result) : std::nullopt;
}
