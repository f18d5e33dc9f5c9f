// Procedures, calls and jumps. The checks here are always made: nothing else would keep a program in its place.
#include "core/error.h"
#include "vm/compiler/convention.h"
#include "vm/compiler/selection.h"

using namespace x86;

namespace {

/// By opcode, from `OP_EQ`.
constexpr std::array CONDITIONS{
    When::Equal, When::NotEqual,     When::Less,  When::LessOrEqual,  When::Greater, When::GreaterOrEqual,
    When::Below, When::BelowOrEqual, When::Above, When::AboveOrEqual, When::Equal,   When::NotEqual,
    When::Below, When::BelowOrEqual, When::Above, When::AboveOrEqual,
};

/// A NaN sets the flags as if below and equal at once, and no float condition holds for it.
bool WouldJumpOnNan(vmOpcode_t op) { return op == OP_EQF || op == OP_LTF || op == OP_LEF; }

constexpr int32_t SQUARE_ROOT_CALL = 106;

/// The operand of `ROUNDSS` for the kind's floor and ceiling calls.
std::optional<uint8_t> RoundingOf(vmKind_t kind, int32_t number) {
    constexpr uint8_t DOWN = 0x9, UP = 0xA;
    const int32_t floorCall = kind == VMK_GAME ? 110 : 107;
    if (number == floorCall) return DOWN;
    if (number == floorCall + 1) return UP;
    return std::nullopt;
}

}  // namespace

void Selector::enter() {
    const vmInstruction_t& instruction = current();
    if (IsProcedureEnd(code_, at_ + 1)) {
        at_ += 2;
        return out_.ret();
    }
    procedure_ = {.first = at_ + 1, .last = at_ + 1, .frameSize = instruction.value};
    while (!IsProcedureEnd(code_, procedure_->last)) ++procedure_->last;

    out_.push(FRAME);
    out_.push(PROGRAM_STACK);
    if (instruction.value > 0) {
        out_.immediate(Alu::Sub, PROGRAM_STACK, instruction.value);
        out_.emit(Alu::Cmp, PROGRAM_STACK, STACK_BOTTOM);
        failIf(When::Less, Fault::ProgramStackOverflow);
    } else {
        // With no frame to use up the program stack, nothing else limits how deep it calls itself.
        out_.emit(Wide(EncodingOf(Alu::Cmp)), RSP, MACHINE_STACK_LIMIT);
        failIf(When::Below, Fault::ProgramStackOverflow);
    }
    out_.emit(Wide(LEA), FRAME, Indexed(DATA_BASE, PROGRAM_STACK));

    out_.emit(Wide(LEA), RAX, At(CELLS, instruction.opStack));
    out_.emit(Wide(EncodingOf(Alu::Cmp)), RAX, LAST_CELL);
    failIf(When::Above, Fault::OperandStackOverflow);
}

void Selector::leave() {
    stack_.flushValues();
    stack_.forgetRegisters();
    stack_.dec_opstack();
    if (stack_.depth() != 0) Com_RaiseError(ERR_DROP, "%s: opStack corrupted on OP_LEAVE", "VM_Compile");
    out_.pop(PROGRAM_STACK);
    out_.pop(FRAME);
    out_.ret();
    if (procedure_ && at_ > procedure_->last) procedure_.reset();
}

/// The top position is the callee's first, and so receives its result.
void Selector::withCalleeCells(FunctionRef<void()> emitCall) {
    const int32_t distance = (stack_.depth() - 1) * VM_CELL_SIZE;
    if (distance != 0) out_.immediate(Alu::Add, CELLS, distance, true);
    emitCall();
    if (distance != 0) out_.immediate(Alu::Sub, CELLS, distance, true);
}

void Selector::callComputed() {
    const Reg target = stack_.load_rx_opstack(Forced(RAX));
    stack_.flushRegisters();
    withCalleeCells([&] { out_.call(layout_.routines.call); });
    stack_.unmask_rx(target);
}

void Selector::callConstant(int32_t target) {
    take();
    stack_.inc_opstack();
    if (target < 0 && inlineSyscall(~target)) return;

    stack_.flushRegisters();
    if (target >= 0) return withCalleeCells([&] { layout_.call(out_, target); });
    out_.loadImmediate(RAX, ~target);
    withCalleeCells([&] { out_.call(layout_.routines.syscall); });
    stack_.storeSyscallResult();
}

bool Selector::inlineSyscall(int32_t number) {
    const std::optional<uint8_t> rounding = options_.hasRounding ? RoundingOf(vm_.kind, number) : std::nullopt;
    const bool isResultDropped = OpAt(code_, at_ + 1) == OP_POP;
    if ((number != SQUARE_ROOT_CALL && !rounding) || isResultDropped) return false;

    const Reg result = stack_.alloc_sx();
    out_.emit(MOVSS, result, At(FRAME, VM_FIRST_ARG_OFFSET));
    out_.emit(rounding ? ROUNDSS : SQRTSS, result, result);
    if (rounding) out_.byte(*rounding);
    stack_.store_sx_opstack(result);
    return true;
}

void Selector::jumpComputed() {
    const Reg target = popGeneral(READ_ONLY);
    stack_.flushValues();
    if (procedure_) {
        const Reg distance = stack_.alloc_rx();
        out_.emit(LEA, distance, At(target, -procedure_->first));
        out_.immediate(Alu::Cmp, distance, procedure_->last - procedure_->first);
        failIf(When::Above, Fault::BadLocation);
        stack_.unmask_rx(distance);
    } else {
        out_.immediate(Alu::Cmp, target, vm_.instructionCount);
        failIf(When::AboveOrEqual, Fault::OutsideCode);
    }
    out_.emit(JMP, Indexed(ADDRESS_TABLE, target, 3));
    stack_.unmask_rx(target);
    stack_.forgetRegisters();
}

void Selector::jumpConstant(int32_t target) {
    take();
    stack_.flushValues();
    stack_.forgetRegisters();
    layout_.jump(out_, at_, When::Always, target);
}

void Selector::compareIntegers() {
    const Reg right = popGeneral(READ_ONLY);
    const Reg left = popGeneral(READ_ONLY);
    compareAndJump([&] { out_.emit(Alu::Cmp, left, right); });
    stack_.unmask_rx(left);
    stack_.unmask_rx(right);
}

void Selector::compareWithConstant(int32_t constant) {
    const vmOpcode_t op = take().op;
    const Reg left = popGeneral(READ_ONLY);
    compareAndJump([&] {
        if (constant == 0 && (op == OP_EQ || op == OP_NE)) return out_.emit(TEST, left, left);
        out_.immediate(Alu::Cmp, left, constant);
    });
    stack_.unmask_rx(left);
}

void Selector::testBits(int32_t mask) {
    const Reg bits = popGeneral(READ_ONLY);
    compareAndJump([&] { out_.testImmediate(bits, mask); });
    stack_.unmask_rx(bits);
}

void Selector::compareFloats() {
    const Reg right = popFloat(READ_ONLY);
    const Reg left = popFloat(READ_ONLY);
    compareAndJump([&] { out_.emit(current().op <= OP_NEF ? UCOMISS : COMISS, left, right); });
    stack_.unmask_sx(left);
    stack_.unmask_sx(right);
}

/// Jumps as the current instruction's condition says. What the registers are known to hold stays good for falling
/// through.
void Selector::compareAndJump(FunctionRef<void()> emitComparison) {
    stack_.flushValues();
    emitComparison();
    const vmOpcode_t op = current().op;
    const std::optional<int32_t> isNan = WouldJumpOnNan(op) ? std::optional(out_.skip(When::Unordered)) : std::nullopt;
    layout_.jump(out_, at_, CONDITIONS[op - OP_EQ], current().value);
    if (isNan) out_.land(*isNan);
}
