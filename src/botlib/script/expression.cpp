/*
 * Works out the value of an expression given as tokens, with integers or floats. The Parser goes
 * through the tokens once, checks that values and operators alternate properly, and splits them
 * into two lists, noting for each operator how deep in parentheses it stood. The Reducer then
 * applies one operator at a time and shrinks the lists until a single value is left. It indexes
 * the values by counting operators, so it depends on the order the Parser has checked. An error in
 * either pass is reported and gives no value.
 */
#include "botlib/script/expression.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

constexpr std::size_t MAX_VALUES = 64;
constexpr std::size_t MAX_OPERATORS = 64;

// The Parser refuses operators marked Integers in float mode, so Compute is not asked to apply
// them to floats.
enum class Takes { AnyNumber, Integers };

struct OperatorKind {
    scriptPunctuation_t symbol;
    int priority;  // The higher binds first.
    Takes takes = Takes::AnyNumber;

    // A unary operator stands before its value and takes no value from its left, which changes
    // both the syntax check and the Reducer's indexing.
    bool isUnary() const { return symbol == PUNCT_BIT_NOT || symbol == PUNCT_LOGICAL_NOT; }
};

// clang-format off
constexpr OperatorKind OPERATORS[] = {
    {PUNCT_BIT_NOT, 16, Takes::Integers}, {PUNCT_LOGICAL_NOT, 16},
    {PUNCT_MULTIPLY, 15}, {PUNCT_DIVIDE, 15}, {PUNCT_MODULO, 15, Takes::Integers},
    {PUNCT_PLUS, 14}, {PUNCT_MINUS, 14},
    {PUNCT_SHIFT_RIGHT, 13, Takes::Integers}, {PUNCT_SHIFT_LEFT, 13, Takes::Integers},
    {PUNCT_GREATER_EQUAL, 12}, {PUNCT_LESS_EQUAL, 12}, {PUNCT_GREATER, 12}, {PUNCT_LESS, 12},
    {PUNCT_EQUAL, 11}, {PUNCT_NOT_EQUAL, 11},
    {PUNCT_BIT_AND, 10, Takes::Integers},
    {PUNCT_BIT_XOR, 9, Takes::Integers},
    {PUNCT_BIT_OR, 8, Takes::Integers},
    {PUNCT_LOGICAL_AND, 7},
    {PUNCT_LOGICAL_OR, 6},
    {PUNCT_QUESTION, 5}, {PUNCT_COLON, 5},
};
// clang-format on

struct Operator {
    OperatorKind kind;
    int depth;  // In parentheses.

    // Depth outweighs priority: in "(1 + 2) * 3" the plus at depth 1 goes before the higher-ranked
    // multiplication at depth 0. Equal operators do not bind before one another, which is what
    // makes them run from left to right.
    bool bindsBefore(const Operator& other) const {
        return depth != other.depth ? depth > other.depth : kind.priority > other.kind.priority;
    }
};

/// An expression without its parentheses: each binary operator stands between two values.
struct Expression {
    // There is one value more than there are binary operators, and unary ones add none: "1 + !0"
    // has the values 1 and 0 and the operators "+" and "!".
    std::vector<double> values;
    std::vector<Operator> operators;
};

/// Checks the syntax and sorts the tokens into values and operators.
class Parser {
public:
    Parser(const precompSource_t& source, std::span<const scriptToken_t> tokens, EvalMode mode)
        : source_(source), rest_(tokens), mode_(mode) {}

    std::optional<Expression> run() {
        while (!rest_.empty()) {
            if (!parse(take())) return std::nullopt;
        }
        // Also catches an empty expression and a minus sign with no number after it, as neither
        // leaves a value last. The Reducer can therefore count on at least one value.
        if (!followsValue_) return Precomp_Error(source_, "trailing operator in #if/#elif");
        if (depth_ > 0) return Precomp_Error(source_, "too many ( in #if/#elif");
        return std::move(expression_);
    }

private:
    // There must be a token left; callers check that first.
    const scriptToken_t& take() { return std::exchange(rest_, rest_.subspan(1)).front(); }

    bool accept(scriptPunctuation_t symbol) {
        const bool isNext = !rest_.empty() && rest_.front().punctuation() == symbol;
        if (isNext) take();
        return isNext;
    }

    bool parse(const scriptToken_t& token) {
        switch (token.type) {
            case TOKEN_NAME: return parseName(token);
            case TOKEN_NUMBER: return parseNumber(token);
            case TOKEN_PUNCTUATION: return parsePunctuation(token);
            default: return Precomp_Error(source_, "unknown %s in #if/#elif", token.text);
        }
    }

    bool addValue(double value) {
        if (expression_.values.size() == MAX_VALUES) return Precomp_Error(source_, "out of value space");
        expression_.values.push_back(value);
        followsValue_ = true;
        return true;
    }

    bool parseName(const scriptToken_t& token) {
        // A sign may only precede a number, so "-defined X" is refused here.
        if (followsValue_ || minusPending_) return Precomp_Error(source_, "syntax error in #if/#elif");
        if (token.text != "defined") return Precomp_Error(source_, "undefined name %s in #if/#elif", token.text);

        // These parentheses are consumed here and do not count towards depth_.
        const bool parenthesised = accept(PUNCT_OPEN_PAREN);
        if (rest_.empty() || rest_.front().type != TOKEN_NAME) {
            return Precomp_Error(source_, "defined without name in #if/#elif");
        }
        if (!addValue(source_.defines.contains(take().text))) return false;
        if (parenthesised && !accept(PUNCT_CLOSE_PAREN))
            return Precomp_Error(source_, "defined without ) in #if/#elif");
        return true;
    }

    bool parseNumber(const scriptToken_t& token) {
        if (followsValue_) return Precomp_Error(source_, "syntax error in #if/#elif");
        // Uses up the sign, so it applies to this number alone.
        const bool negative = std::exchange(minusPending_, false);
        if (mode_ == EvalMode::Float) return addValue(negative ? -token.floatValue : token.floatValue);
        // The conversion wraps to a signed 32-bit value, so 4294967295 is read as -1.
        return addValue(static_cast<int32_t>(negative ? 0 - token.intValue : token.intValue));
    }

    bool parsePunctuation(const scriptToken_t& token) {
        // A minus sign belongs to a number; it cannot negate anything else.
        if (minusPending_) return Precomp_Error(source_, "misplaced minus sign in #if/#elif");
        switch (token.punctuation()) {
            case PUNCT_OPEN_PAREN: ++depth_; return true;
            case PUNCT_CLOSE_PAREN:
                // Checked at each closing parenthesis, since ") 1 (" would come out even at the
                // end.
                if (--depth_ < 0) return Precomp_Error(source_, "too many ) in #if/#elsif");
                return true;
            case PUNCT_INCREMENT:
            case PUNCT_DECREMENT: return Precomp_Error(source_, "++ or -- used in #if/#elif");
            // After a value the minus is a subtraction, otherwise the sign of the number to come.
            // In "3 - -2" the first is an operator and the second makes the value -2.
            case PUNCT_MINUS: minusPending_ = !followsValue_; return minusPending_ || parseOperator(token);
            default: return parseOperator(token);
        }
    }

    bool parseOperator(const scriptToken_t& token) {
        const OperatorKind* kind = std::ranges::find(OPERATORS, token.punctuation(), &OperatorKind::symbol);
        if (kind == std::end(OPERATORS)) return Precomp_Error(source_, "invalid operator %s in #if/#elif", token.text);
        if (mode_ == EvalMode::Float && kind->takes == Takes::Integers) {
            return Precomp_Error(source_, "illigal operator %s on floating point operands", token.text);
        }
        // A unary operator must come where a value is expected and a binary one right after a
        // value. Together the two tests keep the lists in step.
        if (kind->isUnary() && followsValue_) return Precomp_Error(source_, "! or ~ after value in #if/#elif");
        if (!kind->isUnary() && !followsValue_) {
            return Precomp_Error(source_, "operator %s after operator in #if/#elif", token.text);
        }
        if (expression_.operators.size() == MAX_OPERATORS) return Precomp_Error(source_, "out of operator space");
        expression_.operators.push_back({*kind, depth_});
        followsValue_ = false;
        return true;
    }

    const precompSource_t& source_;
    std::span<const scriptToken_t> rest_;
    EvalMode mode_;
    Expression expression_;
    int depth_ = 0;
    // True when the last thing read was a value; it decides what may come next and what a minus
    // means.
    bool followsValue_ = false;
    bool minusPending_ = false;
};

/// Integers come in as 64 bits, where nothing done to two 32-bit values overflows. The divisor is not 0.
template <typename Number>
Number Compute(scriptPunctuation_t symbol, Number a, Number b) {
    // The operators in this block do not compile for floats, so they are left out of that version.
    if constexpr (std::is_integral_v<Number>) {
        switch (symbol) {
            case PUNCT_MODULO: return a % b;
            // Only the low five bits of the count are used: shifting by 33 shifts by 1, and by -1
            // shifts by 31.
            case PUNCT_SHIFT_RIGHT: return a >> (b & 31);
            case PUNCT_SHIFT_LEFT: return a << (b & 31);
            case PUNCT_BIT_AND: return a & b;
            case PUNCT_BIT_XOR: return a ^ b;
            case PUNCT_BIT_OR: return a | b;
            case PUNCT_BIT_NOT: return ~a;
            default: break;
        }
    }
    switch (symbol) {
        case PUNCT_MULTIPLY: return a * b;
        case PUNCT_DIVIDE: return a / b;
        case PUNCT_PLUS: return a + b;
        case PUNCT_MINUS: return a - b;
        case PUNCT_GREATER_EQUAL: return a >= b;
        case PUNCT_LESS_EQUAL: return a <= b;
        case PUNCT_GREATER: return a > b;
        case PUNCT_LESS: return a < b;
        case PUNCT_EQUAL: return a == b;
        case PUNCT_NOT_EQUAL: return a != b;
        case PUNCT_LOGICAL_AND: return a != 0 && b != 0;
        case PUNCT_LOGICAL_OR: return a != 0 || b != 0;
        // What remains is the logical not, since apply deals with "?" and ":" itself.
        default: return a == 0;
    }
}

/// Applies the operators one at a time, those of equal priority from left to right, until one value is left.
class Reducer {
public:
    Reducer(const precompSource_t& source, Expression expression, EvalMode mode)
        : source_(source),
          values_(std::move(expression.values)),
          operators_(std::move(expression.operators)),
          mode_(mode) {}

    std::optional<double> run() {
        // Each successful step removes one operator, so the loop ends.
        while (!operators_.empty()) {
            if (!reduceOnce()) return std::nullopt;
        }
        return values_.front();
    }

private:
    bool reduceOnce() {
        std::size_t chosen = 0;
        std::size_t left = 0;
        // Moves right while the next operator binds before the current one. Counting the binary
        // operators passed gives the index of the value to the left of the chosen one. In "1 + 2 *
        // 3 - 4" it stops at "*" with left at 1, so 2 and 3 become 6, and the next step adds 1 and
        // 6.
        for (; chosen + 1 < operators_.size() && operators_[chosen + 1].bindsBefore(operators_[chosen]); ++chosen) {
            if (!operators_[chosen].kind.isUnary()) ++left;
        }
        const OperatorKind kind = operators_[chosen].kind;
        const std::size_t right = kind.isUnary() ? left : left + 1;
        if (right >= values_.size()) return Precomp_Error(source_, "mising values in #if/#elif");

        const auto result = apply(kind.symbol, values_[left], values_[right]);
        if (!result) return false;
        // The result takes the left value's place and a binary operator's right value goes, so the
        // counts still match for the next step.
        values_[left] = *result;
        if (right != left) values_.erase(values_.begin() + right);
        operators_.erase(operators_.begin() + chosen);
        return true;
    }

    std::optional<double> apply(scriptPunctuation_t symbol, double a, double b) {
        if (symbol == PUNCT_QUESTION) {
            // The "?" has the same priority as ":" and runs first, being further left. In "0 ? 5 :
            // 7" it stores the condition as false and leaves 5; the ":" then gets 5 and 7 and
            // picks 7.
            if (choicePending_) return Precomp_Error(source_, "? after ? in #if/#elif");
            choicePending_ = true;
            condition_ = a != 0;
            return b;
        }
        if (symbol == PUNCT_COLON) {
            if (!std::exchange(choicePending_, false)) return Precomp_Error(source_, ": without ? in #if/#elif");
            return condition_ ? a : b;
        }
        // Nothing is evaluated lazily, so a zero divisor fails the whole expression even in a
        // branch that would not be chosen, as in "0 ? 1 / 0 : 2".
        if ((symbol == PUNCT_DIVIDE || symbol == PUNCT_MODULO) && b == 0) {
            return Precomp_Error(source_, "divide by zero in #if/#elif");
        }
        // Values are stored as doubles, which hold every 32-bit integer exactly, but float mode
        // calculates in single precision.
        if (mode_ == EvalMode::Float) return Compute(symbol, static_cast<float>(a), static_cast<float>(b));
        // The 64-bit result wraps to 32 bits: 2147483647 + 1 gives -2147483648.
        return static_cast<int32_t>(Compute(symbol, static_cast<int64_t>(a), static_cast<int64_t>(b)));
    }

    const precompSource_t& source_;
    std::vector<double> values_;
    std::vector<Operator> operators_;
    EvalMode mode_;
    bool choicePending_ = false;  // A "?" awaits its ":". Choices do not nest.
    bool condition_ = false;
};

}  // namespace

std::optional<double> Precomp_EvaluateTokens(const precompSource_t& source, std::span<const scriptToken_t> tokens,
                                             EvalMode mode) {
    // The whole expression is parsed before anything is calculated, so a syntax error is reported
    // ahead of a division by zero.
    auto expression = Parser(source, tokens, mode).run();
    if (!expression) return std::nullopt;
    return Reducer(source, std::move(*expression), mode).run();
}
