// Builds one bytecode procedure, statement by statement. Whatever emits code, or takes a slot or a label, does so when
// it is called: two such calls are never the arguments of one call or the operands of one operator, whose order C++
// leaves open, or the image would depend on the compiler that built the translator.
#pragma once

#include <span>

#include "wasm2zvm/expression.h"

enum class Label : int32_t {};

/// Who is called: a function of the module, or whatever address an expression gives.
struct Callee {
    Expression address;

    static Callee Function(uint32_t index);
    static Callee Syscall(const Expression& number);

    /// One of the procedures that the translator adds to every image.
    static Callee Helper(int32_t number);
};

/// No instruction has this number, so that calling it is a drop error.
constexpr int32_t TRAP_ADDRESS = INT32_MAX;

class Procedure {
public:
    /// The parameters are the first slots.
    explicit Procedure(int parameterCount)
        : parameterCount_(parameterCount), lastingCount_(parameterCount), nextTemporary_(parameterCount) {}

    /// A slot that is never given out again.
    Slot newVariable();

    /// A slot that lasts until `releaseTemporaries`.
    Slot newTemporary();
    void releaseTemporaries() { nextTemporary_ = lastingCount_; }

    Label newLabel();
    void place(Label label);
    void placeLoopHead(Label label);
    void jump(Label label);
    void jumpIf(const Condition& condition, Label label);

    void assign(Slot slot, const Expression& value);
    void store(vmOpcode_t op, const Expression& address, const Expression& value);
    /// Calls with nothing left on the operand stack, so that the depth of calls is bounded by the program stack alone.
    void call(const Callee& callee, std::span<const Expression> arguments);

    /// The same, for the result. It waits in a cell that the next call overwrites, and so it counts as read from
    /// memory: what holds it must compute it before anything is written.
    Expression callForResult(const Callee& callee, std::span<const Expression> arguments);

    void leave(const Expression& result);

    /// Calls no instruction, which every runner refuses with a drop error.
    void fail();

    /// Each computes its value here and now, into a temporary.
    Expression evaluated(const Expression& value);
    Expression select(const Condition& condition, const Expression& ifTrue, const Expression& ifFalse);
    Expression number(const Condition& condition) { return select(condition, 1, 0); }

    /// The value in a form that is cheap to use several times.
    Expression shared(const Expression& value) { return value.constant() || value.isSlot() ? value : evaluated(value); }

    /// Appends the finished procedure, in which only functions are still names.
    void appendTo(std::vector<Op>& program) const;

private:
    void push(const Expression& value) { code_.insert(code_.end(), value.code.begin(), value.code.end()); }
    void pushAddress(Slot slot) { code_.push_back(Expression(slot).code[0]); }
    void emitCall(const Callee& callee, std::span<const Expression> arguments);
    bool isPlaced(int32_t position) const;

    std::vector<Op> code_;
    std::vector<int32_t> labelPositions_;
    int parameterCount_;
    int lastingCount_;
    int nextTemporary_;
    int slotCount_ = 0;
    int mostArguments_ = 0;
};
