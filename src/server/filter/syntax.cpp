/*
 * Turns rule text into a tree of nodes and back. The parser's methods call each other down the
 * nesting: a list reads drops and conditions, and a condition reads its value and then the list it
 * governs. On success each leaves the parser on the first token it did not use. The writer puts
 * the children of every condition in braces, so a chain read from one line comes back as nested
 * sections.
 */
#include "server/filter/syntax.h"

#include <algorithm>

#include "base/number.h"
#include "base/script_tokenizer.h"
#include "base/text.h"

namespace {

constexpr std::size_t MAX_KEY_LENGTH = 255;
// A longer reason is cut to this length.
constexpr std::size_t MAX_REASON_LENGTH = 999;
// A longer run of digits is kept as text.
constexpr std::size_t MAX_INTEGER_DIGITS = 24;

/// Every walk over the rules recurses as deep as they nest.
constexpr int MAX_DEPTH = 256;

struct Operator {
    FilterOp op;
    comTokenKind_t token;
    std::string_view text;
};

// Drop has no entry, since it is written as a word. The texts end in a space because the value
// follows them directly.
constexpr Operator OPERATORS[] = {
    {FilterOp::Wildcard, CTK_STAR, "* "},
    {FilterOp::Equal, CTK_EQUAL, "== "},
    {FilterOp::NotEqual, CTK_NOTEQUAL, "!= "},
    {FilterOp::Less, CTK_LESS, "< "},
    {FilterOp::LessOrEqual, CTK_LESSEQ, "<= "},
    {FilterOp::Greater, CTK_GREATER, "> "},
    {FilterOp::GreaterOrEqual, CTK_GREATEREQ, ">= "},
};

// Takes "-5" and "5000", but neither "-" nor "+5" nor "1.5".
bool IsIntegerLiteral(std::string_view word) {
    if (word.starts_with('-')) word.remove_prefix(1);
    return !word.empty() && word.size() <= MAX_INTEGER_DIGITS && std::ranges::all_of(word, IsDigit);
}

/// What ends a list, besides the end of the text.
enum class ListKind { File, Section, Chain };

/// Stands on one token at a time. A node joins its list at once, so that freeing the whole frees all after an error.
class Parser {
public:
    /// `whole` is the kind of the outermost list: a file's, or a console line's chain.
    Parser(std::string_view name, std::string_view text, ListKind whole)
        : state_(Com_ParseBegin(name, text)), whole_(whole) {
        advance();
    }

    std::optional<FilterList> parse() {
        FilterNode* first = nullptr;
        const bool isGood = parseList(first, whole_, 0);
        // Takes ownership before the result is looked at, so a half-built tree is freed when the
        // parse fails.
        FilterList list(first);
        return isGood ? std::optional(std::move(list)) : std::nullopt;
    }

private:
    void advance() {
        token_ = Com_ScanTypedToken(state_, false);
        // The flag speaks of one token only; parseDrop sets it anew after its last advance.
        closesSection_ = false;
    }
    bool at(comTokenKind_t kind) const { return state_.tokenKind == kind; }
    bool at(std::string_view mark) const { return at(CTK_PUNCT) && token_ == mark; }
    bool atLineEnd() const { return at(CTK_NEWLINE) || at(CTK_END); }

    void skipLineBreaks() {
        while (at(CTK_NEWLINE)) advance();
    }

    template <typename... Args>
    bool fail(FormatString<Args...> format, const Args&... args) const {
        Com_ParseReportError(state_, format, args...);
        return false;
    }

    // `first` stays null until a rule is linked, and only a file may end in that state: an empty
    // section or chain is an error.
    bool parseList(FilterNode*& first, ListKind kind, int depth) {
        if (depth > MAX_DEPTH) return fail("rules nest too deeply");
        for (FilterNode** link = &first;; link = &(*link)->next) {
            if (kind != ListKind::Chain) skipLineBreaks();
            const bool mayEnd = first || kind == ListKind::File;
            // A file's end closes what it left open. A console line's does not: a quote that took in the brace, or a
            // brace forgotten, would be saved as a rule that nobody wrote.
            const bool endCloses = kind != ListKind::Section || whole_ == ListKind::File;
            // The line break stays, since it ends the chains around this one too.
            if (mayEnd && atLineEnd() && endCloses) return true;
            if (mayEnd && kind == ListKind::Section && at("}")) break;
            // The brace stays for the section, which every chain on its line ends with.
            if (kind == ListKind::Chain && closesSection_) return true;
            if (at(CTK_NEWLINE)) return fail("unexpected newline");
            if (!at(CTK_WORD)) return fail("unexpected key/action '%s'", token_);
            if (!(EqualsNoCase(token_, "drop") ? parseDrop(*link) : parseCondition(*link, depth))) return false;
        }
        // Only a section's own "}" leads here. The other endings return with their token unread,
        // for the lists around them.
        advance();
        return true;
    }

    bool parseDrop(FilterNode*& link) {
        FilterNode drop;
        advance();
        if (at(CTK_QUOTED)) {
            drop.keyText = token_.substr(0, MAX_REASON_LENGTH);
            advance();
        } else if (!atLineEnd() && !at("}")) {
            return fail("unexpected '%s'", token_);
        }
        // In `tld "YY" { name "Ann" drop }` the chain after "Ann" ends at this flag, and the
        // section then consumes the brace.
        closesSection_ = openSections_ > 0 && at("}");
        link = Filter_NewNode(drop);
        return true;
    }

    bool parseCondition(FilterNode*& link, int depth) {
        FixedString<MAX_KEY_LENGTH + 1> key(token_);
        FilterNode condition;
        // The condition views the local `key` until Filter_NewNode copies the text. The key is
        // lowered before the comparisons, so "Date" is a date too.
        condition.keyText = Zx_strToLower(key);
        condition.isDate = key == "date";
        condition.isName = key == "fname";
        advance();

        const Operator* written = std::ranges::find(OPERATORS, state_.tokenKind, &Operator::token);
        // Without a written operator the default holds, and the current token is already the
        // value.
        condition.op = written == std::end(OPERATORS) ? condition.defaultOp() : written->op;
        if (written != std::end(OPERATORS)) advance();
        if (!parseValue(condition)) return false;
        link = Filter_NewNode(condition);
        return parseGoverned(link->child, depth + 1);
    }

    bool parseValue(FilterNode& condition) {
        condition.isQuoted = at(CTK_QUOTED);
        if (!condition.isQuoted) {
            // A wildcard takes quoted values only, so `ip * 5` fails.
            if (!at(CTK_WORD) || condition.op == FilterOp::Wildcard) {
                return fail("expecting value for key '%s' instead of '%s'", condition.keyText, token_);
            }
            if (condition.isDate) return fail("expecting quoted string with 'date' key");
            if (condition.isName) return fail("expecting quoted string with 'fname' key");
        }
        // Quotes keep digits as text: "5000" in quotes goes to `value`, a bare 5000 to `integer`.
        condition.isText = condition.isQuoted || !IsIntegerLiteral(token_);
        condition.isCvar = Filter_NamesCvar(token_);
        if (condition.isText) {
            condition.value = token_;
        } else {
            condition.integer = ParseInt(token_);
        }
        advance();
        return true;
    }

    bool parseGoverned(FilterNode*& first, int depth) {
        // A word on the same line starts a chain, which makes the next condition or drop the child
        // of this one. Otherwise a brace must follow, and it may stand on a later line.
        if (at(CTK_WORD)) return parseList(first, ListKind::Chain, depth);
        skipLineBreaks();
        if (!at("{")) return fail("expecting new section/action node");
        advance();
        ++openSections_;
        const bool isGood = parseList(first, ListKind::Section, depth);
        --openSections_;
        return isGood;
    }

    comParseState state_;
    const ListKind whole_;
    std::string_view token_;
    int openSections_ = 0;
    /// Whether the current token is a "}" right after a drop, inside a section.
    bool closesSection_ = false;
};

void WriteQuoted(std::string& out, std::string_view text) { out.append("\"").append(text).append("\""); }

void WriteCondition(std::string& out, const FilterNode& node) {
    out.append(node.keyText).append(" ");
    // The search finds an entry for every condition, as drops do not come here. A date with Less
    // is written without its sign.
    if (node.op != node.defaultOp()) out += std::ranges::find(OPERATORS, node.op, &Operator::op)->text;
    if (node.isQuoted) {
        WriteQuoted(out, node.value);
    } else {
        out += node.isText ? node.value : Com_FormatTemp("%i", node.integer);
    }
}

void WriteList(std::string& out, const FilterNode* list, std::size_t depth) {
    // Empty before the first node written, so line breaks stand between nodes and none ends the
    // text.
    std::string_view separator;
    for (const FilterNode* node = list; node; node = node->next) {
        // This leaves out all that is below the node as well.
        if (node->isDeleted) continue;
        out.append(separator).append(depth, '\t');
        separator = "\n";
        if (node->isDrop()) {
            out += "drop";
            if (!node->keyText.empty()) WriteQuoted(out += ' ', node->keyText);
        } else {
            WriteCondition(out, *node);
            WriteList(out += " {\n", node->child, depth + 1);
            out.append("\n").append(depth, '\t').append("}");
        }
    }
}

}  // namespace

std::optional<FilterList> Filter_ParseFile(std::string_view name, std::string_view text) {
    return Parser(name, text, ListKind::File).parse();
}

FilterList Filter_ParseCommand(std::string_view text) {
    return Parser("command", text, ListKind::Chain).parse().value_or(nullptr);
}

std::string Filter_ToText(const FilterNode* list) {
    std::string text;
    WriteList(text, list, 0);
    return text;
}
