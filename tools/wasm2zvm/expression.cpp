#include "wasm2zvm/expression.h"

#include <algorithm>
#include <bit>

namespace {

/// Address arithmetic and the lowering of 64-bit operations leave these with two constants. Divisions stay, since
/// they may fail.
std::optional<uint32_t> Folded(vmOpcode_t op, uint32_t a, uint32_t b) {
    switch (op) {
        case OP_ADD: return a + b;
        case OP_SUB: return a - b;
        case OP_MULI:
        case OP_MULU: return a * b;
        case OP_BAND: return a & b;
        case OP_BOR: return a | b;
        case OP_BXOR: return a ^ b;
        case OP_LSH: return a << b;
        case OP_RSHU: return a >> b;
        case OP_RSHI: return static_cast<uint32_t>(static_cast<int32_t>(a) >> b);
        default: return std::nullopt;
    }
}

bool IsShift(vmOpcode_t op) { return op == OP_LSH || op == OP_RSHI || op == OP_RSHU; }

/// Only a constant divisor other than 0, and other than -1 for a signed division, spares a division its failures.
bool MayFail(vmOpcode_t op, const Expression& divisor) {
    const bool isSigned = op == OP_DIVI || op == OP_MODI;
    if (!isSigned && op != OP_DIVU && op != OP_MODU) return false;
    const std::optional<int32_t> constant = divisor.constant();
    return !constant || *constant == 0 || (isSigned && *constant == -1);
}

/// Where `code` ends in a shift by a constant, that constant's instruction.
Op* ConstantShift(std::vector<Op>& code, vmOpcode_t op) {
    const std::size_t size = code.size();
    if (size < 3 || code[size - 1].op != op || code[size - 2].op != OP_CONST) return nullptr;
    return code[size - 2].operand == Op::Operand::Number ? &code[size - 2] : nullptr;
}

}  // namespace

std::optional<int32_t> Expression::constant() const {
    return code.size() == 1 ? std::optional(code[0].value) : std::nullopt;
}

bool Expression::reads(Slot slot) const {
    return std::ranges::any_of(code,
                               [&](const Op& op) { return op.operand == Op::Operand::Slot && Slot{op.value} == slot; });
}

Expression FloatConstant(float value) { return std::bit_cast<int32_t>(value); }

Expression Unary(vmOpcode_t op, Expression operand) {
    operand.code.push_back({op});
    operand.readsMemory |= IsLoad(op);
    return operand;
}

Expression Binary(vmOpcode_t op, Expression left, const Expression& right) {
    if (const std::optional<int32_t> b = right.constant()) {
        if (IsShift(op) && (*b & ~31)) return Binary(op, left, *b & 31);
        if (*b == 0 && (op == OP_ADD || op == OP_BOR || IsShift(op))) return left;
        const auto folded = left.constant() ? Folded(op, *left.constant(), *b) : std::nullopt;
        if (folded) return static_cast<int32_t>(*folded);
        // Two logical shifts the same way are one while their counts add up to less than a word.
        Op* first = op == OP_LSH || op == OP_RSHU ? ConstantShift(left.code, op) : nullptr;
        if (first && first->value + *b < 32) {
            first->value += *b;
            return left;
        }
    }
    left.code.insert(left.code.end(), right.code.begin(), right.code.end());
    left.code.push_back({op});
    left.depth = std::max(left.depth, right.depth + 1);
    left.readsMemory |= right.readsMemory;
    left.mayFail |= right.mayFail || MayFail(op, right);
    return left;
}

Condition operator!(Condition condition) {
    if (IsIntegerCondition(condition.op)) {
        condition.op = NegatedCondition(condition.op);
    } else {
        condition.negated = !condition.negated;
    }
    return condition;
}
