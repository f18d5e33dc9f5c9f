/*
 * Collects the code of one procedure and lays out its frame at the end. While code is added, slots
 * and labels are only numbers, since the most arguments of a call, and so the place of the locals,
 * is not known before the last instruction. appendTo then turns them into offsets and instruction
 * numbers. Call results share one cell with the first outgoing argument, which dictates the order
 * in which arguments, call targets and return values are written.
 */
#include "wasm2zvm/procedure.h"

#include "wasm2zvm/wasm_module.h"

namespace {

/// An argument's offset has to fit a byte.
constexpr int MAX_ARGUMENTS = 62;
constexpr int MAX_FRAME_SIZE = 0xFFFF;

constexpr int32_t ArgumentOffset(int index) { return VM_FIRST_ARG_OFFSET + index * VM_CELL_SIZE; }

/// A call's result waits in the cell of the first argument, which the callee has read by the time it returns.
constexpr int32_t RESULT_OFFSET = ArgumentOffset(0);

// The operand becomes a plain offset instead of a slot, so that appendTo leaves it as it is.
Expression CallResult() {
    Expression result(Slot{0});
    result.code[0] = {OP_LOCAL, RESULT_OFFSET};
    result.readsMemory = true;
    return result;
}

// True if the cell is read anywhere in the value, while IsCallResult asks whether the value is
// nothing but that read.
bool ReadsCallResult(const Expression& value) {
    return std::ranges::any_of(value.code, [](const Op& op) {
        return op.op == OP_LOCAL && op.operand == Op::Operand::Number && op.value == RESULT_OFFSET;
    });
}

bool IsCallResult(const Expression& value) {
    const std::vector<Op>& code = value.code;
    return code.size() == 2 && code[0].op == OP_LOCAL && code[0].operand == Op::Operand::Number &&
           code[0].value == RESULT_OFFSET && code[1].op == OP_LOAD4;
}

}  // namespace

Callee Callee::Function(uint32_t index) {
    Expression address = static_cast<int32_t>(index);
    address.code[0].operand = Op::Operand::Function;
    return {address};
}

Callee Callee::Helper(int32_t number) {
    Expression address = number;
    address.code[0].operand = Op::Operand::Helper;
    return {address};
}

// XOR with -1 flips all bits, so system call 0 becomes address -1 and 5 becomes -6.
Callee Callee::Syscall(const Expression& number) { return {number ^ -1}; }

Slot Procedure::newVariable() {
    const Slot slot = newTemporary();
    // Makes lasting whatever has been handed out so far, including temporaries taken before this
    // variable.
    lastingCount_ = nextTemporary_;
    return slot;
}

Slot Procedure::newTemporary() {
    // Numbers are used again after a release, so the frame is sized by the highest one reached.
    slotCount_ = std::max(slotCount_, nextTemporary_ + 1);
    return Slot{nextTemporary_++};
}

Label Procedure::newLabel() {
    labelPositions_.push_back(0);
    return static_cast<Label>(labelPositions_.size() - 1);
}

void Procedure::place(Label label) { labelPositions_[static_cast<int>(label)] = static_cast<int32_t>(code_.size()); }

void Procedure::placeLoopHead(Label label) {
    place(label);
    code_.push_back({OP_IGNORE});  // The verifier refuses a jump to itself, which an empty loop would be.
}

void Procedure::jump(Label label) {
    code_.push_back({OP_CONST, static_cast<int32_t>(label), Op::Operand::Label});
    code_.push_back({OP_JUMP});
}

void Procedure::jumpIf(const Condition& condition, Label label) {
    // A negated float comparison must also jump for NaN, which no opposite opcode would do. The
    // plain comparison jumps around an unconditional jump instead.
    if (condition.negated) {
        const Label otherwise = newLabel();
        jumpIf(!condition, otherwise);
        jump(label);
        place(otherwise);
        return;
    }
    push(condition.left);
    push(condition.right);
    code_.push_back({condition.op, static_cast<int32_t>(label), Op::Operand::Label});
}

void Procedure::assign(Slot slot, const Expression& value) {
    pushAddress(slot);
    push(value);
    code_.push_back({OP_STORE4});
}

void Procedure::store(vmOpcode_t op, const Expression& address, const Expression& value) {
    push(address);
    push(value);
    code_.push_back({op});
}

void Procedure::emitCall(const Callee& callee, std::span<const Expression> arguments) {
    if (arguments.size() > MAX_ARGUMENTS) throw Refusal("a call has too many arguments");
    // The target is pushed after the arguments, and the first of them overwrites the cell that it
    // would read.
    const Expression target = ReadsCallResult(callee.address) ? evaluated(callee.address) : callee.address;
    // The first is written last, since the others may read the result of the call before, in its cell.
    for (auto index = static_cast<int>(arguments.size()) - 1; index >= 0; --index) {
        push(arguments[index]);
        code_.push_back({OP_ARG, ArgumentOffset(index)});
    }
    mostArguments_ = std::max(mostArguments_, static_cast<int>(arguments.size()));
    push(target);
    code_.push_back({OP_CALL});
}

void Procedure::call(const Callee& callee, std::span<const Expression> arguments) {
    emitCall(callee, arguments);
    code_.push_back({OP_POP});
}

Expression Procedure::callForResult(const Callee& callee, std::span<const Expression> arguments) {
    emitCall(callee, arguments);
    // Moves the result off the operand stack into its cell, where it lasts until the next call
    // overwrites it. The frame needs room for that cell even if no call has arguments.
    code_.push_back({OP_ARG, RESULT_OFFSET});
    mostArguments_ = std::max(mostArguments_, 1);
    return CallResult();
}

bool Procedure::isPlaced(int32_t position) const {
    return std::ranges::find(labelPositions_, position) != labelPositions_.end();
}

void Procedure::leave(const Expression& result) {
    // A result returned as it comes from a call stays where the call left it.
    const auto end = static_cast<int32_t>(code_.size());
    // Dropping the OP_ARG leaves the result on the operand stack for OP_LEAVE. That fails if a
    // label stands here, as a jump to it would arrive without the result.
    if (IsCallResult(result) && end >= 2 && code_[end - 2].op == OP_CALL && code_[end - 1].op == OP_ARG &&
        !isPlaced(end)) {
        code_.pop_back();
    } else {
        push(result);
    }
    code_.push_back({OP_LEAVE});
}

void Procedure::fail() {
    // The verifier refuses the address as a plain constant.
    call({~Expression(~TRAP_ADDRESS)}, {});
}

Expression Procedure::evaluated(const Expression& value) {
    const Slot slot = newTemporary();
    assign(slot, value);
    return slot;
}

Expression Procedure::select(const Condition& condition, const Expression& ifTrue, const Expression& ifFalse) {
    if (condition.negated) return select(!condition, ifFalse, ifTrue);
    // Both sides are known, so the choice is made now without any code.
    if (condition.op == OP_NE && condition.left.constant() && condition.right.constant()) {
        return condition.left.constant() != condition.right.constant() ? ifTrue : ifFalse;
    }
    const Slot slot = newTemporary();
    const Label done = newLabel();
    // The true value is written first and stays if the jump is taken. The slot is new, so neither
    // the condition nor the other value can read it.
    assign(slot, ifTrue);
    jumpIf(condition, done);
    assign(slot, ifFalse);
    place(done);
    return slot;
}

void Procedure::appendTo(std::vector<Op>& program) const {
    const int32_t frameSize = ArgumentOffset(mostArguments_ + std::max(slotCount_ - parameterCount_, 0));
    if (frameSize > MAX_FRAME_SIZE || parameterCount_ > MAX_ARGUMENTS) throw Refusal("the frame is too large");
    // Outgoing arguments lie lowest, then locals and temporaries, and parameters are in the
    // caller's frame above. With 2 parameters and at most 3 arguments, slot 1 is at frameSize +
    // ArgumentOffset(1) and slot 4 at ArgumentOffset(5).
    const auto offsetOf = [&](int slot) {
        return slot < parameterCount_ ? frameSize + ArgumentOffset(slot)
                                      : ArgumentOffset(mostArguments_ + slot - parameterCount_);
    };

    program.push_back({OP_ENTER, frameSize});
    // Label positions count from the first instruction after OP_ENTER.
    const auto start = static_cast<int32_t>(program.size());
    for (Op op : code_) {
        if (op.op == OP_LEAVE) op.value = frameSize;
        if (op.operand == Op::Operand::Slot) op = {op.op, offsetOf(op.value)};
        if (op.operand == Op::Operand::Label) op = {op.op, start + labelPositions_[op.value]};
        program.push_back(op);
    }
    // This pair marks the procedure's end and is never reached.
    program.push_back({OP_PUSH});
    program.push_back({OP_LEAVE, frameSize});
}
