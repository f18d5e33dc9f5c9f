// WebAssembly's value stack at translation time. Its values are not computed until a statement uses them, so whatever
// changes their inputs must have them computed first. Those that may fail are computed at once.
#pragma once

#include <variant>

#include "base/function.h"
#include "wasm2zvm/procedure.h"

using Value = std::variant<Expression, WordPair, Condition>;

class ValueStack {
public:
    explicit ValueStack(Procedure& procedure) : procedure_(procedure) {}

    void push(Value value);
    std::size_t size() const { return values_.size(); }
    void truncate(std::size_t size);

    Value pop();
    Expression popWord();
    WordPair popPair();
    Condition popCondition();

    /// One word, or two with the low one first.
    std::vector<Expression> popWords();
    void pushWords(std::span<const Expression> words);

    /// Each computes now the waiting values that the coming change would alter.
    void beforeWriting(Slot slot);
    void beforeWritingMemory();

    /// A call overwrites where the calls before it left their results, and may write memory.
    void beforeCalling() { beforeWritingMemory(); }

    /// Code that may be skipped or repeated must find nothing left to compute. That is done for those below `first`.
    void beforeBranching(std::size_t first);

private:
    void evaluateIf(Value& value, FunctionRef<bool(const Expression&)> mustEvaluate);
    void evaluateAllIf(FunctionRef<bool(const Expression&)> mustEvaluate);

    Procedure& procedure_;
    std::vector<Value> values_;
};
