/*
 * Turns WebAssembly's 32-bit integer instructions into bytecode expressions, taking operands off
 * the value stack and pushing the result. Those with a direct equivalent are looked up in tables
 * by their distance from a first opcode. Bit counts and rotations are built from shifts, masks and
 * arithmetic, with `shared` applied to values used more than once.
 */
#include "wasm2zvm/arithmetic.h"

namespace {

// Must keep WebAssembly's opcode order from I32Add on, since Counterpart indexes by distance.
constexpr std::array OPERATIONS{OP_ADD,  OP_SUB, OP_MULI, OP_DIVI, OP_DIVU, OP_MODI, OP_MODU,
                                OP_BAND, OP_BOR, OP_BXOR, OP_LSH,  OP_RSHI, OP_RSHU};

// Adds up ones in pairs, nibbles and bytes; the multiplication then sums the bytes into the top
// one. For 0xF0 the steps give 0xA0, 0x40 and 0x04, hence 4.
Expression CountOnes(Procedure& procedure, const Expression& value) {
    const Expression bits = procedure.shared(value);
    const Expression pairs = procedure.shared(bits - ((bits >> 1) & 0x55555555));
    const Expression nibbles = procedure.shared((pairs & 0x33333333) + ((pairs >> 2) & 0x33333333));
    return (((nibbles + (nibbles >> 4)) & 0x0F0F0F0F) * 0x01010101) >> 24;
}

// Copies the highest one into all lower places, then counts the zeros left: 0x00010000 becomes
// 0x0001FFFF, giving 15. Zero gives 32.
Expression CountLeadingZeros(Procedure& procedure, Expression bits) {
    for (int distance = 1; distance < 32; distance *= 2) {
        bits = procedure.shared(bits);
        bits = bits | (bits >> distance);
    }
    return CountOnes(procedure, ~bits);
}

Expression CountTrailingZeros(Procedure& procedure, const Expression& value) {
    const Expression bits = procedure.shared(value);
    // Leaves ones just where the trailing zeros were: 8 gives 7, hence 3. Zero gives 32.
    return CountOnes(procedure, ~bits & (bits - 1));
}

Expression RotateLeft(Procedure& procedure, const Expression& value, const Expression& distance) {
    const Expression bits = procedure.shared(value);
    const Expression count = procedure.shared(distance);
    // Shifts use a count's low five bits, so negating 8 shifts by 24, and a count of 0 returns the
    // value unchanged.
    return (bits << count) | (bits >> (0 - count));
}

}  // namespace

bool TranslateIntegerOperation(Wasm op, ValueStack& stack, Procedure& procedure) {
    if (const auto operation = Counterpart(op, Wasm::I32Add, OPERATIONS)) {
        // The right operand is on top, so it has to be popped first.
        const Expression right = stack.popWord();
        stack.push(Binary(*operation, stack.popWord(), right));
    } else if (const auto comparison = Counterpart(op, Wasm::I32Eq, INTEGER_COMPARISONS)) {
        const Expression right = stack.popWord();
        stack.push(Condition{*comparison, stack.popWord(), right});
    } else if (op == Wasm::I32Rotl || op == Wasm::I32Rotr) {
        const Expression distance = stack.popWord();
        stack.push(RotateLeft(procedure, stack.popWord(), op == Wasm::I32Rotl ? distance : 0 - distance));
    } else {
        switch (op) {
            case Wasm::I32Eqz: stack.push(!stack.popCondition()); break;
            case Wasm::I32Clz: stack.push(CountLeadingZeros(procedure, stack.popWord())); break;
            case Wasm::I32Ctz: stack.push(CountTrailingZeros(procedure, stack.popWord())); break;
            case Wasm::I32Popcnt: stack.push(CountOnes(procedure, stack.popWord())); break;
            // Nothing has been popped by now, so the stack is intact for another translator.
            default: return false;
        }
    }
    return true;
}
