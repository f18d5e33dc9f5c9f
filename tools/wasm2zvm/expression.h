// Values as pieces of bytecode that are not placed yet. Holding them back keeps whole expressions on the operand stack
// and leaves that stack empty between statements, where the labels are.
#pragma once

#include <optional>
#include <vector>

#include "vm/bytecode/opcode.h"

/// An instruction whose operand may still be a name.
struct Op {
    enum class Operand : uint8_t { Number, Slot, Label, Function, Helper, TypeKey };

    vmOpcode_t op;
    int32_t value = 0;
    Operand operand = Operand::Number;
};

/// A word of the frame: a parameter, a local or a temporary.
enum class Slot : int32_t {};

/// Code without side effects, but for failing, that pushes one word.
struct Expression {
    Expression(int32_t constant) : code{{OP_CONST, constant}} {}
    Expression(Slot slot) : code{{OP_LOCAL, static_cast<int32_t>(slot), Op::Operand::Slot}, {OP_LOAD4}} {}

    std::optional<int32_t> constant() const;
    bool isSlot() const { return code.size() == 2 && code[0].operand == Op::Operand::Slot; }
    bool reads(Slot slot) const;

    std::vector<Op> code;
    int depth = 1;  // The most cells that it needs.
    bool readsMemory = false;
    bool mayFail = false;  // A division that is a drop error for some operands.
};

Expression FloatConstant(float value);
Expression Unary(vmOpcode_t op, Expression operand);
Expression Binary(vmOpcode_t op, Expression left, const Expression& right);

/// Wrapping and unsigned.
inline Expression operator+(const Expression& a, const Expression& b) { return Binary(OP_ADD, a, b); }
inline Expression operator-(const Expression& a, const Expression& b) { return Binary(OP_SUB, a, b); }
inline Expression operator*(const Expression& a, const Expression& b) { return Binary(OP_MULU, a, b); }
inline Expression operator&(const Expression& a, const Expression& b) { return Binary(OP_BAND, a, b); }
inline Expression operator|(const Expression& a, const Expression& b) { return Binary(OP_BOR, a, b); }
inline Expression operator^(const Expression& a, const Expression& b) { return Binary(OP_BXOR, a, b); }
inline Expression operator<<(const Expression& a, const Expression& b) { return Binary(OP_LSH, a, b); }
inline Expression operator>>(const Expression& a, const Expression& b) { return Binary(OP_RSHU, a, b); }
inline Expression operator~(const Expression& a) { return Unary(OP_BCOM, a); }

/// A comparison. Bytecode can only jump on one, so it stays in this form until a number is needed.
struct Condition {
    vmOpcode_t op;
    Expression left;
    Expression right;
    bool negated = false;  // A float comparison has no opposite, because of NaN.
};

Condition operator!(Condition condition);

/// A value of 64 bits.
struct WordPair {
    Expression low;
    Expression high;
};
