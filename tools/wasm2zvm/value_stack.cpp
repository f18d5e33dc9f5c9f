/*
 * Keeps WebAssembly's operands as expressions without code, and decides when each must get it.
 * Computing a part emits code into the procedure and puts the resulting temporary where the part
 * stood, so the order on the stack does not change. The caller has to announce a write, call or
 * branch before emitting it, since a value still waiting would be computed after it.
 */
#include "wasm2zvm/value_stack.h"

#include "wasm2zvm/wasm_module.h"

namespace {

/// The operand stack has 29 cells; the rest are left for the lowering of one operation and for its statement.
constexpr int MAX_WAITING_DEPTH = 16;

}  // namespace

/// A value that may fail is computed where WebAssembly computes it, so that it fails in order, and also when it is then
/// dropped or not selected.
void ValueStack::push(Value value) {
    // A depth of 16 may wait and 17 may not; the two halves of a pair are judged separately.
    evaluateIf(value, [](const Expression& part) { return part.depth > MAX_WAITING_DEPTH || part.mayFail; });
    values_.push_back(std::move(value));
}

// Emits nothing: what could fail was already computed when it was pushed.
void ValueStack::truncate(std::size_t size) {
    while (values_.size() > size) values_.pop_back();
}

Value ValueStack::pop() {
    if (values_.empty()) throw Refusal("the value stack underflows");
    Value top = std::move(values_.back());
    values_.pop_back();
    return top;
}

Expression ValueStack::popWord() {
    const std::vector<Expression> words = popWords();
    if (words.size() != 1) throw Refusal("an i64 stands where a 32-bit value should");
    return words[0];
}

WordPair ValueStack::popPair() {
    const std::vector<Expression> words = popWords();
    if (words.size() != 2) throw Refusal("a 32-bit value stands where an i64 should");
    return {words[0], words[1]};
}

// A comparison is handed over as it stands, while any other word w becomes w != 0.
Condition ValueStack::popCondition() {
    if (!values_.empty() && std::holds_alternative<Condition>(values_.back())) return std::get<Condition>(pop());
    return {OP_NE, popWord(), 0};
}

std::vector<Expression> ValueStack::popWords() {
    const Value top = pop();
    if (const auto* pair = std::get_if<WordPair>(&top)) return {pair->low, pair->high};
    if (const auto* condition = std::get_if<Condition>(&top)) return {procedure_.number(*condition)};
    return {std::get<Expression>(top)};
}

void ValueStack::pushWords(std::span<const Expression> words) {
    if (words.size() == 1) push(words[0]);
    if (words.size() == 2) push(WordPair{words[0], words[1]});
}

// A waiting x + 1 must be computed before x is assigned, or it would see the new x.
void ValueStack::beforeWriting(Slot slot) {
    evaluateAllIf([slot](const Expression& part) { return part.reads(slot); });
}

void ValueStack::beforeWritingMemory() {
    evaluateAllIf([](const Expression& part) { return part.readsMemory; });
}

// Constants may stay, being the same on every path. Even a temporary is copied again, which
// `first` avoids for the values already done.
void ValueStack::beforeBranching(std::size_t first) {
    for (std::size_t i = first; i < values_.size(); ++i) {
        evaluateIf(values_[i], [](const Expression& part) { return !part.constant(); });
    }
}

void ValueStack::evaluateAllIf(FunctionRef<bool(const Expression&)> mustEvaluate) {
    for (Value& value : values_) evaluateIf(value, mustEvaluate);
}

void ValueStack::evaluateIf(Value& value, FunctionRef<bool(const Expression&)> mustEvaluate) {
    const auto consider = [&](Expression& part) {
        if (mustEvaluate(part)) part = procedure_.evaluated(part);
    };
    if (auto* pair = std::get_if<WordPair>(&value)) {
        consider(pair->low);
        consider(pair->high);
    } else if (auto* condition = std::get_if<Condition>(&value)) {
        // Only the operands are computed, so the value remains a comparison.
        consider(condition->left);
        consider(condition->right);
    } else {
        consider(std::get<Expression>(value));
    }
}
