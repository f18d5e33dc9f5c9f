// Gathering the tokens of an expression from a source.
#include "botlib/script/defines.h"
#include "botlib/script/expansion.h"
#include "botlib/script/expression.h"

namespace {

/// Many times what an expression has room to evaluate.
constexpr std::size_t MAX_EXPRESSION_TOKENS = 4096;

/// Collects an expression, expanding its defines except where "defined" asks about one.
class Collector {
public:
    explicit Collector(precompSource_t& source) : source_(source) {}

    // False after a reported error, on which the callers stop. The name of a define is not stored:
    // its replacement comes with the caller's next reads and passes through here in turn.
    bool add(scriptToken_t token) {
        if (token.type == TOKEN_STRING || token.type == TOKEN_LITERAL) {
            return Precomp_Error(source_, "can't evaluate %s", token.text);
        }
        if (token.type == TOKEN_NAME) {
            // The name asked about is stored unexpanded, and punctuation leaves the flag alone. In
            // "defined(FOO)" the first name sets it, "(" is stored, then FOO is stored and clears
            // it.
            if (!followsDefined_ && token.text != "defined") return expand(token.text);
            followsDefined_ = !followsDefined_;
        }
        // Tested before storing, so 4096 tokens fit and one more fails.
        if (tokens_.size() == MAX_EXPRESSION_TOKENS) return Precomp_Error(source_, "out of token space");
        tokens_.push_back(std::move(token));
        return true;
    }

    std::optional<double> evaluate(EvalMode mode) const { return Precomp_EvaluateTokens(source_, tokens_, mode); }

private:
    // An unknown name is an error here, where a C preprocessor would take it as 0.
    bool expand(std::string_view name) {
        const precompDefine_t* define = Precomp_FindDefine(source_, name);
        if (!define) return Precomp_Error(source_, "can't evaluate %s, not defined", name);
        return Precomp_ExpandDefine(source_, name, *define);
    }

    precompSource_t& source_;
    TokenList tokens_;
    bool followsDefined_ = false;
};

}  // namespace

std::optional<double> Precomp_Evaluate(precompSource_t& source, EvalMode mode) {
    // Read ahead of the loop so that an empty line gets a message of its own.
    auto token = Precomp_ReadLineToken(source);
    if (!token) return Precomp_Error(source, "no value after #if/#elif");

    Collector collector(source);
    for (; token; token = Precomp_ReadLineToken(source)) {
        if (!collector.add(std::move(*token))) return std::nullopt;
    }
    return collector.evaluate(mode);
}

std::optional<double> Precomp_DollarEvaluate(precompSource_t& source, EvalMode mode) {
    // Whatever comes first passes for the opening parenthesis.
    if (!Precomp_ReadSourceToken(source)) return Precomp_Error(source, "no leading ( after $evalint/$evalfloat");
    auto token = Precomp_ReadSourceToken(source);
    if (!token) return Precomp_Error(source, "nothing to evaluate");

    Collector collector(source);
    // In "(1+(2*3))" the inner pair takes the depth to 2 and back to 1 and is stored. The last
    // parenthesis brings it to 0 and ends the loop unstored.
    for (int depth = 1; token; token = Precomp_ReadSourceToken(source)) {
        if (token->punctuation() == PUNCT_OPEN_PAREN) ++depth;
        if (token->punctuation() == PUNCT_CLOSE_PAREN && --depth == 0) break;
        if (!collector.add(std::move(*token))) return std::nullopt;
    }
    return collector.evaluate(mode);
}
