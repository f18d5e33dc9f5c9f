// Even 32-bit source yields 64-bit values: copies of small records, and closed forms of loops.
#include "wasm2zvm/arithmetic.h"

namespace {

WordPair Shared(Procedure& procedure, const WordPair& value) {
    return {procedure.shared(value.low), procedure.shared(value.high)};
}

WordPair SelectPair(Procedure& procedure, const Condition& condition, const WordPair& ifTrue, const WordPair& ifFalse) {
    return {procedure.select(condition, ifTrue.low, ifFalse.low),
            procedure.select(condition, ifTrue.high, ifFalse.high)};
}

/// The high word of an unsigned product, from 16-bit halves whose products cannot overflow.
Expression HighProduct(Procedure& procedure, const Expression& a, const Expression& b) {
    const Expression first = procedure.shared((a >> 16) * (b & 0xFFFF) + (((a & 0xFFFF) * (b & 0xFFFF)) >> 16));
    const Expression second = (a & 0xFFFF) * (b >> 16) + (first & 0xFFFF);
    return (a >> 16) * (b >> 16) + (first >> 16) + (second >> 16);
}

// Word shifts use only the low five bits of a count. What crosses between the words moves in two steps, since a count
// of 0 would have it move by 32.

WordPair ShiftLeft(Procedure& procedure, const WordPair& value, const Expression& count) {
    const Expression low = value.low << count;
    const Expression high = (value.high << count) | ((value.low >> 1) >> (count ^ 31));
    return SelectPair(procedure, {OP_NE, count & 32, 0}, {0, low}, {low, high});
}

WordPair ShiftRight(Procedure& procedure, vmOpcode_t shift, const WordPair& value, const Expression& count) {
    const Expression high = Binary(shift, value.high, count);
    const Expression low = (value.low >> count) | ((value.high << 1) << (count ^ 31));
    const Expression fill = shift == OP_RSHI ? Binary(OP_RSHI, value.high, 31) : 0;
    return SelectPair(procedure, {OP_NE, count & 32, 0}, {high, fill}, {low, high});
}

WordPair RotateLeft(Procedure& procedure, const WordPair& value, const Expression& count) {
    const WordPair left = ShiftLeft(procedure, value, count);
    const WordPair right = ShiftRight(procedure, OP_RSHU, value, 0 - count);
    return {left.low | right.low, left.high | right.high};
}

Condition Compare(Procedure& procedure, vmOpcode_t comparison, const WordPair& a, const WordPair& b) {
    if (comparison == OP_EQ || comparison == OP_NE) return {comparison, (a.low ^ b.low) | (a.high ^ b.high), 0};
    const auto asUnsigned = comparison < OP_LTU ? static_cast<vmOpcode_t>(comparison - OP_LTI + OP_LTU) : comparison;
    const Expression byLow = procedure.number({asUnsigned, a.low, b.low});
    const Expression byHigh = procedure.number({comparison, a.high, b.high});
    return {OP_NE, procedure.select({OP_EQ, a.high, b.high}, byLow, byHigh), 0};
}

WordPair Difference(Procedure& procedure, const WordPair& a, const WordPair& b) {
    return {a.low - b.low, a.high - b.high - procedure.number({OP_LTU, a.low, b.low})};
}

/// Long division, bit by bit: the dividend moves up into the remainder as the quotient takes its place.
WordPair Divide(Procedure& procedure, const WordPair& dividend, const WordPair& divisor, bool wantsRemainder) {
    const auto variable = [&](const Expression& initial) {
        const Slot slot = procedure.newTemporary();
        procedure.assign(slot, initial);
        return slot;
    };
    const std::array words{variable(dividend.low), variable(dividend.high), variable(0), variable(0)};
    const WordPair quotient{words[0], words[1]};
    const WordPair remainder{words[2], words[3]};
    const Slot bitsLeft = variable(64);
    const Label nextBit = procedure.newLabel();
    const Label bitDone = procedure.newLabel();

    procedure.place(nextBit);
    for (int i = 3; i >= 0; --i) {
        procedure.assign(words[i], (Expression(words[i]) << 1) | (i > 0 ? Expression(words[i - 1]) >> 31 : 0));
    }
    procedure.jumpIf(Compare(procedure, OP_LTU, remainder, divisor), bitDone);
    const WordPair reduced = Difference(procedure, remainder, divisor);
    procedure.assign(words[3], reduced.high);
    procedure.assign(words[2], reduced.low);
    procedure.assign(words[0], quotient.low | 1);
    procedure.place(bitDone);
    procedure.assign(bitsLeft, Expression(bitsLeft) - 1);
    procedure.jumpIf({OP_NE, bitsLeft, 0}, nextBit);
    return wantsRemainder ? remainder : quotient;
}

WordPair DivideSigned(Procedure& procedure, const WordPair& a, const WordPair& b, bool wantsRemainder) {
    const auto negatedIfBelowZero = [&](const WordPair& value, const Expression& word) {
        const Expression sign = procedure.shared(Binary(OP_RSHI, word, 31));
        return Shared(procedure, Difference(procedure, {value.low ^ sign, value.high ^ sign}, {sign, sign}));
    };
    const WordPair dividend = negatedIfBelowZero(a, a.high);
    const WordPair magnitude = Divide(procedure, dividend, negatedIfBelowZero(b, b.high), wantsRemainder);
    return negatedIfBelowZero(magnitude, wantsRemainder ? a.high : a.high ^ b.high);
}

WordPair Combine(Procedure& procedure, Wasm op, const WordPair& a, const WordPair& b) {
    switch (op) {
        case Wasm::I64Add: return {a.low + b.low, a.high + b.high + procedure.number({OP_LTU, a.low + b.low, a.low})};
        case Wasm::I64Sub: return Difference(procedure, a, b);
        case Wasm::I64DivU:
        case Wasm::I64RemU: return Divide(procedure, a, b, op == Wasm::I64RemU);
        case Wasm::I64DivS:
        case Wasm::I64RemS: return DivideSigned(procedure, a, b, op == Wasm::I64RemS);
        case Wasm::I64Mul:
            return {a.low * b.low, HighProduct(procedure, a.low, b.low) + a.low * b.high + a.high * b.low};
        case Wasm::I64And: return {a.low & b.low, a.high & b.high};
        case Wasm::I64Or: return {a.low | b.low, a.high | b.high};
        case Wasm::I64Xor: return {a.low ^ b.low, a.high ^ b.high};
        case Wasm::I64Shl: return ShiftLeft(procedure, a, b.low);
        case Wasm::I64ShrS: return ShiftRight(procedure, OP_RSHI, a, b.low);
        case Wasm::I64ShrU: return ShiftRight(procedure, OP_RSHU, a, b.low);
        default: return RotateLeft(procedure, a, op == Wasm::I64Rotl ? b.low : 0 - b.low);
    }
}

}  // namespace

bool TranslateWideOperation(Wasm op, ValueStack& stack, Procedure& procedure) {
    const auto comparison = Counterpart(op, Wasm::I64Eq, INTEGER_COMPARISONS);
    if (comparison || (op >= Wasm::I64Add && op <= Wasm::I64Rotr)) {
        const WordPair right = Shared(procedure, stack.popPair());
        const WordPair left = Shared(procedure, stack.popPair());
        stack.push(comparison ? Value(Compare(procedure, *comparison, left, right))
                              : Combine(procedure, op, left, right));
        return true;
    }
    switch (op) {
        case Wasm::I64Eqz: stack.push(Compare(procedure, OP_EQ, stack.popPair(), {0, 0})); return true;
        case Wasm::I32WrapI64: stack.push(stack.popPair().low); return true;
        case Wasm::I64ExtendI32U: stack.push(WordPair{stack.popWord(), 0}); return true;
        case Wasm::I64ExtendI32S: {
            const Expression low = procedure.shared(stack.popWord());
            stack.push(WordPair{low, Binary(OP_RSHI, low, 31)});
            return true;
        }
        default: return false;
    }
}
