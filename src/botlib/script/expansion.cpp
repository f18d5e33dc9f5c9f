/*
 * Replaces one use of a define by tokens. An Expansion collects the arguments from the source,
 * copies the body with the arguments put in, joins the neighbours of each merge operator and hands
 * the result to the source's pending tokens. The order matters, since merging works on the
 * arguments' tokens and not on the parameters' names. The work is counted in the source rather
 * than in the object, so that expansions arising from one another share a single limit.
 */
#include "botlib/script/expansion.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::size_t MAX_DEFINE_PARAMETERS = 128;

/// How many tokens may come of one token of a script, counting every level of expansion.
constexpr int MAX_EXPANSION_WORK = 1 << 15;

/// One use of a define.
class Expansion {
public:
    // The name and the define are referred to, not copied, and must outlive the object. The
    // arguments start as empty lists, so one that is not given expands to nothing.
    Expansion(precompSource_t& source, std::string_view name, const precompDefine_t& define)
        : source_(source), name_(name), define_(define), arguments_(define.parameters.size()) {}

    bool run() {
        // A define without parameters reads nothing here, so a parenthesis after its name stays in
        // the source.
        if (!arguments_.empty() && !readArguments()) return false;
        // The extra 1 gives even an empty define a cost, so a long series of them also reaches the
        // limit.
        if (!spend(define_.body.size() + 1) || !substitute() || !mergeNeighbours()) return false;
        // Pending tokens are taken from the back, so they go in reversed: for "a b c", c is added
        // first and a last.
        std::move(tokens_.rbegin(), tokens_.rend(), std::back_inserter(source_.pending));
        return true;
    }

private:
    enum class ArgumentEnd { Comma, List, Input };

    bool spend(std::size_t work) {
        // Compares with what is left instead of adding first, so the sum cannot overflow. With
        // 32760 of the 32768 spent, a cost of 8 still passes and 9 does not.
        source_.abandoned = work > static_cast<std::size_t>(MAX_EXPANSION_WORK - source_.expansionWork);
        if (source_.abandoned) return Precomp_Error(source_, "out of token space expanding %s", name_);
        source_.expansionWork += static_cast<int>(work);
        return true;
    }

    bool openArgumentList() {
        const auto token = Precomp_ReadSourceToken(source_);
        if (token && arguments_.size() > MAX_DEFINE_PARAMETERS) {
            return Precomp_Error(source_, "define with more than %d parameters", MAX_DEFINE_PARAMETERS);
        }
        if (token && token->punctuation() == PUNCT_OPEN_PAREN) return true;
        // The token belongs to whatever follows the name, so it goes back before the error.
        if (token) Precomp_UnreadToken(source_, *token);
        return Precomp_Error(source_, "define %s missing parms", name_);
    }

    /// Unlike in C, inner parentheses are dropped, and the one that closes them ends the whole list.
    ArgumentEnd readArgument(TokenList& argument) {
        // The list's own opening parenthesis is already read, so a closing one at depth 0 ends the
        // list. In "F((a, b), c)" the first argument becomes "a , b", as its comma is at depth 1;
        // the next ")" ends the list, and ", c)" remains in the source.
        int depth = 0;
        while (auto token = Precomp_ReadSourceToken(source_)) {
            if (token->punctuation() == PUNCT_COMMA && depth == 0) return ArgumentEnd::Comma;
            if (token->punctuation() == PUNCT_OPEN_PAREN) {
                ++depth;
            } else if (token->punctuation() != PUNCT_CLOSE_PAREN) {
                argument.push_back(std::move(*token));
            } else if (--depth <= 0) {
                return ArgumentEnd::List;
            }
        }
        return ArgumentEnd::Input;
    }

    bool readArguments() {
        if (!openArgumentList()) return false;
        for (TokenList& argument : arguments_) {
            const ArgumentEnd end = readArgument(argument);
            if (end == ArgumentEnd::Input) return Precomp_Error(source_, "define %s incomplete", name_);
            if (end == ArgumentEnd::List) {
                // Looking at the last argument covers both a list that stopped early and one whose
                // last argument is empty. Either way the expansion goes ahead.
                if (arguments_.back().empty()) Precomp_Warning(source_, "too few define parms");
                return true;
            }
            if (argument.empty()) Precomp_Warning(source_, "too many comma's");
        }
        // Getting here means that a comma followed the last parameter's argument, so there are too
        // many. The use fails in both cases below; only the kind of report differs.
        if (arguments_.size() == MAX_DEFINE_PARAMETERS) {
            return Precomp_Error(source_, "define %s with too many parms", name_);
        }
        Precomp_Warning(source_, "define %s has too many parms", name_);
        return false;
    }

    /// Null unless the body has a parameter at this index.
    const TokenList* argumentAt(std::size_t index) const {
        if (index >= define_.body.size()) return nullptr;
        const auto found = std::ranges::find(define_.parameters, define_.body[index].text);
        // Parameters and arguments share their order, so the position of the name is also the
        // position of its tokens.
        return found != define_.parameters.end() ? &arguments_[found - define_.parameters.begin()] : nullptr;
    }

    bool appendStringized(const TokenList& argument) {
        std::string contents;
        for (const scriptToken_t& token : argument) {
            contents += token.text;
            // Two characters are kept free for the quotes that a string token carries in its text.
            // The tokens are joined without spaces, so "a + b" gives "a+b".
            if (contents.size() >= MAX_TOKEN - 2) return Precomp_Error(source_, "can't stringize tokens");
        }
        tokens_.push_back(Lex_MakeString(contents));
        return true;
    }

    bool substitute() {
        for (std::size_t index = 0; index < define_.body.size(); ++index) {
            if (const TokenList* argument = argumentAt(index)) {
                // The body was paid for in run, but an argument is copied at each use of its
                // parameter and is paid for each time, before the copy is made.
                if (!spend(argument->size())) return false;
                tokens_.insert(tokens_.end(), argument->begin(), argument->end());
            } else if (define_.body[index].punctuation() != PUNCT_HASH) {
                tokens_.push_back(define_.body[index]);
            } else if (argumentAt(index + 1)) {
                // Steps over the parameter too. With "a b" for x, the body "x + #x" gives a, b, +
                // and the string "ab".
                if (!appendStringized(*argumentAt(++index))) return false;
            } else {
                Precomp_Warning(source_, "stringizing operator without define parameter");
            }
        }
        return true;
    }

    bool merge(scriptToken_t& left, const scriptToken_t& right) const {
        // Works on a copy, so that after a failure the left token is still intact for the error
        // message.
        scriptToken_t merged = left;
        if (left.type == TOKEN_NAME && (right.type == TOKEN_NAME || right.type == TOKEN_NUMBER)) {
            merged.text += right.text;
            // A name's subtype holds its length and has to follow the new text: "gun" merged with
            // 2 is "gun2", with subtype 4.
            merged.subtype = static_cast<int32_t>(merged.text.size());
        } else if (left.type == TOKEN_STRING && right.type == TOKEN_STRING) {
            Lex_AppendString(merged, right);
        } else {
            return false;
        }
        if (merged.text.size() >= MAX_TOKEN) return false;
        left = std::move(merged);
        return true;
    }

    bool mergeNeighbours() {
        TokenList merged;
        for (std::size_t index = 0; index < tokens_.size(); ++index) {
            // A definition cannot begin or end with the operator, but an argument can bring one to
            // either end, where it is kept as an ordinary token.
            const bool isBetweenTwo = !merged.empty() && index + 1 < tokens_.size();
            if (!isBetweenTwo || tokens_[index].punctuation() != PUNCT_MERGE) {
                merged.push_back(std::move(tokens_[index]));
            } else if (const scriptToken_t& right = tokens_[++index]; !merge(merged.back(), right)) {
                return Precomp_Error(source_, "can't merge %s with %s", merged.back().text, right.text);
            }
        }
        tokens_ = std::move(merged);
        return true;
    }

    precompSource_t& source_;
    std::string_view name_;
    const precompDefine_t& define_;
    std::vector<TokenList> arguments_;  // One for each parameter.
    TokenList tokens_;
};

}  // namespace

bool Precomp_ExpandDefine(precompSource_t& source, std::string_view name, const precompDefine_t& define) {
    return Expansion(source, name, define).run();
}
