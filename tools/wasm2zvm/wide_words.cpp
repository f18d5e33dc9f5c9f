/*
 * Builds expression trees for 64-bit arithmetic and comparison out of 32-bit operations on low and
 * high words. Sums, differences and orderings work out the low word first and pass its carry or
 * borrow, a 0 or 1, into the high word. Operands recur within one result, so intermediate words
 * used more than once go through `procedure.shared`.
 */
#include "wasm2zvm/wide_words.h"

WordPair Shared(Procedure& procedure, const WordPair& value) {
    return {procedure.shared(value.low), procedure.shared(value.high)};
}

WordPair SelectPair(Procedure& procedure, const Condition& condition, const WordPair& ifTrue, const WordPair& ifFalse) {
    return {procedure.select(condition, ifTrue.low, ifFalse.low),
            procedure.select(condition, ifTrue.high, ifFalse.high)};
}

/// From 16-bit halves, whose products cannot overflow.
Expression HighProduct(Procedure& procedure, const Expression& a, const Expression& b) {
    // A constant `b` without an upper half needs only two partial products; their sum peaks at
    // 0xFFFEFFFF, so it cannot wrap.
    if (b.constant() && static_cast<uint32_t>(*b.constant()) <= 0xFFFF) {
        return ((a >> 16) * b + (((a & 0xFFFF) * b) >> 16)) >> 16;
    }
    const Expression first = procedure.shared((a >> 16) * (b & 0xFFFF) + (((a & 0xFFFF) * (b & 0xFFFF)) >> 16));
    // Adding only the low half of `first` keeps this at most 0xFFFF0000; adding all of it could
    // wrap and lose a carry.
    const Expression second = (a & 0xFFFF) * (b >> 16) + (first & 0xFFFF);
    return (a >> 16) * (b >> 16) + (first >> 16) + (second >> 16);
}

WordPair Product(Procedure& procedure, const WordPair& a, const WordPair& b) {
    // The product of the two high words is left out, as it only reaches bits 64 and up.
    return {a.low * b.low, HighProduct(procedure, a.low, b.low) + a.low * b.high + a.high * b.low};
}

namespace {

// Carries and borrows come from the top bits of the words, without a jump, which would make compiled code store what it
// holds in registers.

Expression Carry(const Expression& a, const Expression& b, const Expression& sum) {
    // With 0xFFFFFFFF + 1 the sum is 0, so `(a | b) & ~sum` has its top bit set and the carry is
    // 1.
    return ((a & b) | ((a | b) & ~sum)) >> 31;
}

/// Of `a` less `b` less a borrow that `difference` already takes.
Expression Borrow(const Expression& a, const Expression& b, const Expression& difference) {
    return ((~a & b) | ((~a | b) & difference)) >> 31;
}

}  // namespace

Expression Below(Procedure& procedure, const WordPair& a, const WordPair& b) {
    const Expression borrow = procedure.shared(Borrow(a.low, b.low, a.low - b.low));
    // The low borrow must be in this difference: with equal high words it turns 0 into 0xFFFFFFFF,
    // which makes the result 1.
    return Borrow(a.high, b.high, a.high - b.high - borrow);
}

WordPair Sum(Procedure& procedure, const WordPair& a, const WordPair& b) {
    const Expression low = procedure.shared(a.low + b.low);
    return {low, a.high + b.high + Carry(a.low, b.low, low)};
}

WordPair Difference(Procedure& procedure, const WordPair& a, const WordPair& b) {
    const Expression low = procedure.shared(a.low - b.low);
    return {low, a.high - b.high - Borrow(a.low, b.low, low)};
}

Condition Compare(Procedure& procedure, vmOpcode_t comparison, const WordPair& a, const WordPair& b) {
    if (comparison == OP_EQ || comparison == OP_NE) return {comparison, (a.low ^ b.low) | (a.high ^ b.high), 0};
    // Flipping the sign bits orders signed words as unsigned ones.
    const bool isSigned = comparison < OP_LTU;
    // Relies on the signed opcodes standing in the same order as the unsigned ones.
    const auto asUnsigned = isSigned ? static_cast<vmOpcode_t>(comparison - OP_LTI + OP_LTU) : comparison;
    // High words of -1 and 0 become 0x7FFFFFFF and 0x80000000, so -1 sorts below 0.
    const WordPair left{a.low, isSigned ? a.high ^ INT32_MIN : a.high};
    const WordPair right{b.low, isSigned ? b.high ^ INT32_MIN : b.high};
    switch (asUnsigned) {
        case OP_LTU: return {OP_NE, Below(procedure, left, right), 0};
        case OP_GTU: return {OP_NE, Below(procedure, right, left), 0};
        // `a <= b` is tested as "not `b < a`", hence the swapped operands and `OP_EQ`.
        case OP_LEU: return {OP_EQ, Below(procedure, right, left), 0};
        default: return {OP_EQ, Below(procedure, left, right), 0};
    }
}
