// The interpreter and compiled code differ on `OP_EQF`, `OP_NEF` and `OP_NEGF`, so none of them is used.
#include "wasm2zvm/arithmetic.h"

namespace {

constexpr std::array OPERATIONS{OP_ADDF, OP_SUBF, OP_MULF, OP_DIVF};
constexpr std::array COMPARISONS{OP_LTF, OP_GTF, OP_LEF, OP_GEF};

constexpr int32_t SIGN_BIT = INT32_MIN;

/// Every kind of module has this system call, and compiled code makes it inline.
constexpr int32_t SQUARE_ROOT_CALL = 106;

/// Floats from here up have no fraction.
constexpr float FIRST_WHOLE = 0x1p23f;

Expression Magnitude(const Expression& x) { return x & ~SIGN_BIT; }
Expression WithSignOf(const Expression& x, const Expression& sign) { return Magnitude(x) | (sign & SIGN_BIT); }

/// `x` unless it may have a fraction; then `whole`, with the sign of `x` even when it is zero. Adding -0 to `x` changes
/// no number, and makes a signalling NaN quiet, as WebAssembly's rounding does.
Expression Rounded(Procedure& procedure, const Expression& x, const Expression& whole) {
    return procedure.select({OP_LTF, Magnitude(x), FloatConstant(FIRST_WHOLE)}, WithSignOf(whole, x),
                            Binary(OP_ADDF, x, FloatConstant(-0.0f)));
}

Expression Round(Procedure& procedure, Wasm op, const Expression& x) {
    if (op == Wasm::F32Nearest) {
        const Expression offset = FloatConstant(FIRST_WHOLE);
        return Rounded(procedure, x, Binary(OP_SUBF, Binary(OP_ADDF, Magnitude(x), offset), offset));
    }
    Expression truncated = Rounded(procedure, x, Unary(OP_CVIF, Unary(OP_CVFI, x)));
    if (op == Wasm::F32Trunc) return truncated;
    const bool up = op == Wasm::F32Ceil;
    const Expression next = Binary(OP_ADDF, truncated, FloatConstant(up ? 1 : -1));
    return procedure.select({up ? OP_LTF : OP_GTF, truncated, x}, next, truncated);
}

Expression SquareRoot(ValueStack& stack, Procedure& procedure, const Expression& x) {
    stack.beforeCalling();
    return procedure.callForResult(Callee::Syscall(SQUARE_ROOT_CALL), {&x, 1});
}

Expression ToUnsigned(Procedure& procedure, const Expression& x) {
    const Expression half = FloatConstant(0x1p31f);
    return procedure.select({OP_LTF, x, half}, Unary(OP_CVFI, x), Unary(OP_CVFI, Binary(OP_SUBF, x, half)) ^ SIGN_BIT);
}

/// Both halves convert exactly, so that only the sum is rounded.
Expression FromUnsigned(const Expression& x) {
    return Binary(OP_ADDF, Binary(OP_MULF, Unary(OP_CVIF, x >> 16), FloatConstant(0x1p16f)),
                  Unary(OP_CVIF, x & 0xFFFF));
}

Condition Equal(Procedure& procedure, const Expression& a, const Expression& b) {
    return {OP_NE, procedure.select({OP_LEF, a, b}, procedure.number({OP_GEF, a, b}), 0), 0};
}

/// NaN when either is, and -0 counts as below +0.
Expression Extreme(Procedure& procedure, bool least, const Expression& a, const Expression& b) {
    const Expression tied = procedure.select({OP_LEF, a, b}, least ? a | b : a & b, Binary(OP_ADDF, a, b));
    return procedure.select({OP_LTF, a, b}, least ? a : b, procedure.select({OP_GTF, a, b}, least ? b : a, tied));
}

}  // namespace

bool TranslateFloatOperation(Wasm op, ValueStack& stack, Procedure& procedure) {
    const auto popShared = [&] { return procedure.shared(stack.popWord()); };
    if (const auto operation = Counterpart(op, Wasm::F32Add, OPERATIONS)) {
        const Expression right = stack.popWord();
        stack.push(Binary(*operation, stack.popWord(), right));
    } else if (const auto comparison = Counterpart(op, Wasm::F32Lt, COMPARISONS)) {
        const Expression right = stack.popWord();
        stack.push(Condition{*comparison, stack.popWord(), right});
    } else if (op == Wasm::F32Eq || op == Wasm::F32Ne) {
        const Expression right = popShared();
        const Condition equal = Equal(procedure, popShared(), right);
        stack.push(op == Wasm::F32Eq ? equal : !equal);
    } else if (op == Wasm::F32Min || op == Wasm::F32Max) {
        const Expression right = popShared();
        stack.push(Extreme(procedure, op == Wasm::F32Min, popShared(), right));
    } else if (op == Wasm::F32Copysign) {
        const Expression sign = stack.popWord();
        stack.push(WithSignOf(stack.popWord(), sign));
    } else if (op >= Wasm::F32Ceil && op <= Wasm::F32Nearest) {
        stack.push(Round(procedure, op, popShared()));
    } else {
        switch (op) {
            case Wasm::F32Abs: stack.push(Magnitude(stack.popWord())); break;
            case Wasm::F32Neg: stack.push(stack.popWord() ^ SIGN_BIT); break;
            case Wasm::F32Sqrt: stack.push(SquareRoot(stack, procedure, stack.popWord())); break;
            case Wasm::I32TruncF32S: stack.push(Unary(OP_CVFI, stack.popWord())); break;
            case Wasm::I32TruncF32U: stack.push(ToUnsigned(procedure, popShared())); break;
            case Wasm::F32ConvertI32S: stack.push(Unary(OP_CVIF, stack.popWord())); break;
            case Wasm::F32ConvertI32U: stack.push(FromUnsigned(popShared())); break;
            default: return op == Wasm::I32ReinterpretF32 || op == Wasm::F32ReinterpretI32;
        }
    }
    return true;
}
