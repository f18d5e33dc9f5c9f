// Even 32-bit source yields 64-bit values: copies of small records, and closed forms of loops.
#include "wasm2zvm/arithmetic.h"
#include "wasm2zvm/wide_division.h"
#include "wasm2zvm/wide_words.h"

namespace {

// Word shifts use only the low five bits of a count. What crosses between the words moves in two steps, since a count
// of 0 would have it move by 32. A constant count picks its case here; any other picks it with a mask, since a jump
// would make compiled code store what it holds in registers.

/// All ones for a count below 32, modulo 64, else 0.
Expression SmallCountMask(const Expression& count) { return ((count >> 5) & 1) - 1; }

WordPair ShiftLeft(Procedure& procedure, const WordPair& value, const Expression& count) {
    const Expression low = value.low << count;
    const Expression high = (value.high << count) | ((value.low >> 1) >> (count ^ 31));
    if (count.constant()) return SelectPair(procedure, {OP_NE, count & 32, 0}, {0, low}, {low, high});
    const Expression small = procedure.shared(SmallCountMask(count));
    const Expression moved = procedure.shared(low);
    return {moved & small, (high & small) | (moved & ~small)};
}

WordPair ShiftRight(Procedure& procedure, vmOpcode_t shift, const WordPair& value, const Expression& count) {
    const Expression high = Binary(shift, value.high, count);
    const Expression low = (value.low >> count) | ((value.high << 1) << (count ^ 31));
    const Expression fill = shift == OP_RSHI ? Binary(OP_RSHI, value.high, 31) : 0;
    if (count.constant()) return SelectPair(procedure, {OP_NE, count & 32, 0}, {high, fill}, {low, high});
    const Expression small = procedure.shared(SmallCountMask(count));
    const Expression moved = procedure.shared(high);
    return {(low & small) | (moved & ~small), (moved & small) | (fill & ~small)};
}

WordPair RotateLeft(Procedure& procedure, const WordPair& value, const Expression& count) {
    const WordPair left = ShiftLeft(procedure, value, count);
    const WordPair right = ShiftRight(procedure, OP_RSHU, value, 0 - count);
    return {left.low | right.low, left.high | right.high};
}

WordPair Combine(Procedure& procedure, ValueStack& stack, Wasm op, const WordPair& a, const WordPair& b) {
    switch (op) {
        case Wasm::I64Add: return Sum(procedure, a, b);
        case Wasm::I64Sub: return Difference(procedure, a, b);
        case Wasm::I64DivS:
        case Wasm::I64DivU:
        case Wasm::I64RemS:
        case Wasm::I64RemU: return Divide(op, stack, procedure, a, b);
        case Wasm::I64Mul: return Product(procedure, a, b);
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
                              : Combine(procedure, stack, op, left, right));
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
