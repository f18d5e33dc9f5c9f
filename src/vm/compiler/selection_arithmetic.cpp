// Arithmetic. Every result is written as 32 bits, which keeps the upper half of each general register zero.
#include "vm/compiler/selection.h"

using namespace x86;

namespace {

constexpr int32_t MAX_SHIFT = 31;
constexpr int32_t MAX_ADDRESS_SCALE = 3;

Encoding ShiftFor(vmOpcode_t op) { return op == OP_LSH ? SHL : op == OP_RSHI ? SAR : SHR; }

std::optional<Alu> AluFor(vmOpcode_t op) {
    switch (op) {
        case OP_SUB: return Alu::Sub;
        case OP_BAND: return Alu::And;
        case OP_BOR: return Alu::Or;
        case OP_BXOR: return Alu::Xor;
        default: return std::nullopt;
    }
}

}  // namespace

/// For an instruction that names its result apart from its source, which so goes on holding its variables if it can.
void Selector::computeFromTop(FunctionRef<void(Reg result, Reg source)> emit) {
    const Reg source = stack_.load_rx_opstack(READ_ONLY);
    stack_.unmask_rx(source);
    const Reg result = stack_.alloc_rx();
    emit(result, source);
    stack_.store_rx_opstack(result);
}

void Selector::extendSign() {
    const bool isByte = current().op == OP_SEX8;
    const Extension wanted = isByte ? Extension::Sign8 : Extension::Sign16;
    const std::optional<Reg> holder = stack_.registerOnTop();
    if (holder && stack_.general.extension(*holder) == wanted) return;
    computeFromTop([&](Reg result, Reg source) {
        out_.emit(isByte ? MOVSX8 : MOVSX16, result, source);
        stack_.general.set_rx_ext(result, wanted);
    });
}

void Selector::changeInPlace(Encoding operation) {
    const Reg value = stack_.load_rx_opstack();
    out_.emit(operation, value);
    stack_.store_rx_opstack(value);
}

void Selector::combineIntegers(Encoding operation) {
    const Reg right = popGeneral(READ_ONLY);
    const Reg left = stack_.load_rx_opstack();
    out_.emit(operation, left, right);
    stack_.unmask_rx(right);
    stack_.store_rx_opstack(left);
}

/// Takes an `OP_CONST`, `OP_ADD` that follows into the current group; 0 when none does.
int32_t Selector::takeAddend() {
    if (peek(1) != OP_CONST || peek(2) != OP_ADD) return 0;
    const int32_t addend = take().value;
    take();
    return addend;
}

void Selector::add() {
    const int32_t addend = takeAddend();
    const Reg right = popGeneral(READ_ONLY);
    computeFromTop([&](Reg result, Reg left) { out_.emit(LEA, result, Indexed(left, right, 0, addend)); });
    stack_.unmask_rx(right);
}

void Selector::shift() {
    const Reg count = popGeneral(Forced(RCX) | READ_ONLY);
    changeInPlace(ShiftFor(current().op));
    stack_.unmask_rx(count);
}

void Selector::divide() {
    const vmOpcode_t op = current().op;
    const bool isSigned = op == OP_DIVI || op == OP_MODI;
    const std::optional<int32_t> constant = stack_.constantOnTop();

    const Reg quotient = stack_.load_rx_opstack(Forced(RAX) | BELOW_TOP);
    const Reg remainder = stack_.alloc_rx(Forced(RDX));
    const Reg divisor = popGeneral(READ_ONLY);
    if (divisor == quotient || divisor == remainder) raiseBadRegisters("VM_Compile");

    if (constant.value_or(0) == 0) {
        out_.emit(TEST, divisor, divisor);
        failIf(When::Equal, Fault::DivisionByZero);
    }
    if (isSigned && constant.value_or(-1) == -1) {
        out_.immediate(Alu::Cmp, divisor, -1);
        const int32_t isSafe = out_.skip(When::NotEqual);
        out_.immediate(Alu::Cmp, quotient, INT32_MIN);
        failIf(When::Equal, Fault::DivisionOverflow);
        out_.land(isSafe);
    }
    out_.hex(isSigned ? "99" : "31 D2");  // cdq, or xor edx, edx
    out_.emit(isSigned ? IDIV : DIV, divisor);

    const bool wantsQuotient = op == OP_DIVI || op == OP_DIVU;
    stack_.unmask_rx(divisor);
    stack_.unmask_rx(wantsQuotient ? remainder : quotient);
    stack_.store_rx_opstack(wantsQuotient ? quotient : remainder);
}

bool Selector::combineWithConstant(int32_t constant) {
    const vmOpcode_t op = peek(1);
    if (op == OP_LSH || op == OP_RSHI || op == OP_RSHU) return shiftByConstant(constant);
    if (op == OP_BAND && peek(2) == OP_CONST && code_[at_ + 2].value == 0 && (peek(3) == OP_EQ || peek(3) == OP_NE)) {
        at_ += 3;
        testBits(constant);
        return true;
    }

    if (op == OP_ADD) {
        computeFromTop([&](Reg result, Reg source) { out_.emit(LEA, result, At(source, constant)); });
    } else if (op == OP_MULI || op == OP_MULU) {
        computeFromTop([&](Reg result, Reg source) { out_.multiplyImmediate(result, source, constant); });
    } else if (const std::optional<Alu> operation = AluFor(op)) {
        const Reg value = stack_.load_rx_opstack();
        out_.immediate(*operation, value, constant);
        stack_.store_rx_opstack(value);
    } else {
        return false;
    }
    take();
    return true;
}

bool Selector::shiftByConstant(int32_t count) {
    if (count < 0 || count > MAX_SHIFT) return false;
    const vmOpcode_t op = take().op;
    if (count == 0) return true;

    if (const int32_t addend = op == OP_LSH && count <= MAX_ADDRESS_SCALE ? takeAddend() : 0) {
        computeFromTop([&](Reg result, Reg source) { out_.emit(LEA, result, Indexed(NO_REG, source, count, addend)); });
    } else {
        const Reg value = stack_.load_rx_opstack();
        out_.shiftImmediate(ShiftFor(op), value, count);
        stack_.store_rx_opstack(value);
    }
    return true;
}

void Selector::combineFloats(Encoding operation) {
    const Reg right = popFloat(READ_ONLY);
    const Reg left = stack_.load_sx_opstack();
    out_.emit(operation, left, right);
    stack_.unmask_sx(right);
    stack_.store_sx_opstack(left);
}

/// Clearing the register also frees an instruction that writes only part of it from waiting for the rest.
Reg Selector::zeroedFloat() {
    const Reg reg = stack_.alloc_sx();
    out_.emit(XORPS, reg, reg);
    return reg;
}

void Selector::negateFloat() {
    const Reg value = stack_.load_sx_opstack(READ_ONLY);
    const Reg result = zeroedFloat();
    out_.emit(SUBSS, result, value);
    stack_.unmask_sx(value);
    stack_.store_sx_opstack(result);
}

void Selector::convertToFloat() {
    const Reg value = stack_.load_rx_opstack(READ_ONLY);
    const Reg result = zeroedFloat();
    out_.emit(CVTSI2SS, result, value);
    stack_.unmask_rx(value);
    stack_.store_sx_opstack(result);
}

void Selector::convertToInteger() {
    const Reg value = stack_.load_sx_opstack(READ_ONLY);
    const Reg result = stack_.alloc_rx();
    out_.emit(CVTTSS2SI, result, value);
    stack_.unmask_sx(value);
    stack_.store_rx_opstack(result);
}
