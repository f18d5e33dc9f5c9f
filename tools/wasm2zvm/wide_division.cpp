#include "wasm2zvm/wide_division.h"

#include "wasm2zvm/function.h"
#include "wasm2zvm/wide_words.h"

namespace {

/// Quotients are estimated one 16-bit digit at a time.
constexpr int32_t DIGIT_BASE = 0x10000;

/// A positive float's exponent field, less this, is the number of leading zeros of the word that it was made from.
constexpr int32_t LEADING_ZEROS_BIAS = 157;
constexpr int FRACTION_BITS = 23;

struct DivisionResult {
    WordPair quotient;
    WordPair remainder;
};

Expression Quotient(const Expression& a, const Expression& b) { return Binary(OP_DIVU, a, b); }

Slot Variable(Procedure& procedure, const Expression& initial) {
    const Slot slot = procedure.newTemporary();
    procedure.assign(slot, initial);
    return slot;
}

/// Of any word; 0 counts as 1. Halving the word and clearing the bit below its highest keeps the conversion to a float
/// from rounding up to the next power of two; the half added then gives 0 an exponent of its own.
Expression LeadingZeros(Procedure& procedure, const Expression& word) {
    const Expression x = procedure.shared(word);
    const Expression spaced = Unary(OP_CVIF, (x >> 1) & ~(x >> 2));
    return Expression(LEADING_ZEROS_BIAS) - (Binary(OP_ADDF, spaced, FloatConstant(0.5f)) >> FRACTION_BITS);
}

/// The two digits of a divisor shifted so that its highest bit is set.
struct DivisorDigits {
    Expression high;
    Expression low;
};

/// The quotient digit of (`upper`, `next`) by the divisor, where `upper` is below the divisor: its estimate from the
/// divisor's high digit is at most 2 too large, and its product with the low digit tells when it is.
Expression QuotientDigit(Procedure& procedure, const Expression& upper, const Expression& next,
                         const DivisorDigits& divisor) {
    const Slot digit = Variable(procedure, Quotient(upper, divisor.high));
    const Slot rest = Variable(procedure, upper - Expression(digit) * divisor.high);
    const Label check = procedure.newLabel();
    const Label lower = procedure.newLabel();
    const Label done = procedure.newLabel();
    procedure.place(check);
    procedure.jumpIf({OP_GEU, digit, DIGIT_BASE}, lower);
    procedure.jumpIf({OP_LEU, Expression(digit) * divisor.low, (Expression(rest) << 16) + next}, done);
    procedure.place(lower);
    procedure.assign(digit, Expression(digit) - 1);
    procedure.assign(rest, Expression(rest) + divisor.high);
    procedure.jumpIf({OP_LTU, rest, DIGIT_BASE}, check);
    procedure.place(done);
    return digit;
}

/// (`high`, `low`) by a divisor above `high`, shifted by `shift` to be normal: a quotient of one word, in two digits.
DivisionResult DivideLong(Procedure& procedure, const Expression& high, const Expression& low,
                          const Expression& divisor, const Expression& shift) {
    const Expression normal = procedure.shared(divisor << shift);
    const DivisorDigits digits{procedure.shared(normal >> 16), procedure.shared(normal & 0xFFFF)};
    // For shifts of 0 to 31, 31 - shift; the low word's part moves in two steps, since a shift by 32 is one by 0.
    const Expression upper = procedure.shared((high << shift) | ((low >> 1) >> (shift ^ 31)));
    const Expression lower = procedure.shared(low << shift);
    const Expression first = QuotientDigit(procedure, upper, lower >> 16, digits);
    const Expression middle = procedure.shared((upper << 16) + (lower >> 16) - first * normal);
    const Expression second = QuotientDigit(procedure, middle, lower & 0xFFFF, digits);
    const Expression remainder = ((middle << 16) + (lower & 0xFFFF) - second * normal) >> shift;
    return {{(first << 16) | second, 0}, {remainder, 0}};
}

/// A divisor of one word: the quotient's high word comes from a 32-bit division, which fails for 0.
DivisionResult DivideByWord(Procedure& procedure, const WordPair& dividend, const Expression& divisor) {
    const Expression high = procedure.shared(Quotient(dividend.high, divisor));
    const Expression upper = dividend.high - high * divisor;
    const Expression shift = procedure.shared(LeadingZeros(procedure, divisor));
    const DivisionResult low = DivideLong(procedure, upper, dividend.low, divisor, shift);
    return {{low.quotient.low, high}, low.remainder};
}

/// A divisor of two words has a quotient of one. Dividing half the dividend by the divisor's top 32 bits gives it, or
/// one more; the remainder tells which.
DivisionResult DivideByPair(Procedure& procedure, const WordPair& dividend, const WordPair& divisor) {
    const Expression shift = procedure.shared(LeadingZeros(procedure, divisor.high));
    const Expression top = (divisor.high << shift) | ((divisor.low >> 1) >> (shift ^ 31));
    const Expression half = (dividend.low >> 1) | (dividend.high << 31);
    const Expression estimate = DivideLong(procedure, dividend.high >> 1, half, top, 0).quotient.low;
    const Expression scaled = procedure.shared(estimate >> (shift ^ 31));
    const Expression quotient = procedure.shared(scaled - (((0 - scaled) | scaled) >> 31));
    const WordPair product{quotient * divisor.low,
                           HighProduct(procedure, quotient, divisor.low) + quotient * divisor.high};
    const WordPair remainder = Shared(procedure, Difference(procedure, dividend, product));
    const Expression tooSmall = procedure.shared(Below(procedure, remainder, divisor) - 1);  // All ones, or 0.
    return {{quotient - tooSmall, 0},
            Difference(procedure, remainder, {divisor.low & tooSmall, divisor.high & tooSmall})};
}

WordPair DivideUnsigned(Procedure& procedure, const WordPair& dividend, const WordPair& divisor, bool wantsRemainder) {
    const std::array<Slot, 2> words{procedure.newTemporary(), procedure.newTemporary()};
    const auto assign = [&](const DivisionResult& result) {
        const WordPair& wanted = wantsRemainder ? result.remainder : result.quotient;
        procedure.assign(words[0], wanted.low);
        procedure.assign(words[1], wanted.high);
    };
    const Label byPair = procedure.newLabel();
    const Label done = procedure.newLabel();
    procedure.jumpIf({OP_NE, divisor.high, 0}, byPair);
    assign(DivideByWord(procedure, dividend, divisor.low));
    procedure.jump(done);
    procedure.place(byPair);
    assign(DivideByPair(procedure, dividend, divisor));
    procedure.place(done);
    return {words[0], words[1]};
}

WordPair Negated(Procedure& procedure, const WordPair& value, const Expression& ifAllOnes) {
    return Shared(procedure,
                  Difference(procedure, {value.low ^ ifAllOnes, value.high ^ ifAllOnes}, {ifAllOnes, ifAllOnes}));
}

/// As the bytecode's 32-bit division does, and in its words.
void FailOnOverflow(Procedure& procedure, const WordPair& dividend, const WordPair& divisor) {
    const Label fine = procedure.newLabel();
    const Expression unlessOverflow = (dividend.high ^ INT32_MIN) | dividend.low | ~(divisor.low & divisor.high);
    procedure.jumpIf({OP_NE, unlessOverflow, 0}, fine);
    procedure.evaluated(Binary(OP_DIVI, INT32_MIN, -1));
    procedure.place(fine);
}

WordPair DivideSigned(Procedure& procedure, const WordPair& dividend, const WordPair& divisor, bool wantsRemainder) {
    FailOnOverflow(procedure, dividend, divisor);
    const Expression dividendSign = procedure.shared(Binary(OP_RSHI, dividend.high, 31));
    const Expression divisorSign = procedure.shared(Binary(OP_RSHI, divisor.high, 31));
    const WordPair dividendMagnitude = Negated(procedure, dividend, dividendSign);
    const WordPair divisorMagnitude = Negated(procedure, divisor, divisorSign);
    const WordPair magnitude = DivideUnsigned(procedure, dividendMagnitude, divisorMagnitude, wantsRemainder);
    return Negated(procedure, magnitude, wantsRemainder ? dividendSign : dividendSign ^ divisorSign);
}

Procedure DivisionProcedure(Wasm op) {
    Procedure procedure(4);
    const WordPair dividend{Slot{0}, Slot{1}};
    const WordPair divisor{Slot{2}, Slot{3}};
    const bool wantsRemainder = op == Wasm::I64RemS || op == Wasm::I64RemU;
    const bool isSigned = op == Wasm::I64DivS || op == Wasm::I64RemS;
    const WordPair result = Shared(procedure, isSigned ? DivideSigned(procedure, dividend, divisor, wantsRemainder)
                                                       : DivideUnsigned(procedure, dividend, divisor, wantsRemainder));
    procedure.store(OP_STORE4, ReservedData::HIGH_RESULT, result.high);
    procedure.leave(result.low);
    return procedure;
}

}  // namespace

std::vector<NamedProcedure> WideDivisionProcedures() {
    return {{"i64.div_s", DivisionProcedure(Wasm::I64DivS)},
            {"i64.div_u", DivisionProcedure(Wasm::I64DivU)},
            {"i64.rem_s", DivisionProcedure(Wasm::I64RemS)},
            {"i64.rem_u", DivisionProcedure(Wasm::I64RemU)}};
}

WordPair Divide(Wasm op, ValueStack& stack, Procedure& procedure, const WordPair& dividend, const WordPair& divisor) {
    stack.beforeCalling();
    const bool wantsRemainder = op == Wasm::I64RemS || op == Wasm::I64RemU;
    const std::array<Slot, 2> words{procedure.newTemporary(), procedure.newTemporary()};
    const Label wide = procedure.newLabel();
    const Label done = procedure.newLabel();
    procedure.jumpIf({OP_NE, dividend.high | divisor.high, 0}, wide);
    procedure.assign(words[0], Binary(wantsRemainder ? OP_MODU : OP_DIVU, dividend.low, divisor.low));
    procedure.assign(words[1], 0);
    procedure.jump(done);
    procedure.place(wide);
    const std::array arguments{dividend.low, dividend.high, divisor.low, divisor.high};
    const auto number = static_cast<int32_t>(op) - static_cast<int32_t>(Wasm::I64DivS);
    procedure.assign(words[0], procedure.callForResult(Callee::Helper(number), arguments));
    procedure.assign(words[1], Unary(OP_LOAD4, ReservedData::HIGH_RESULT));
    procedure.place(done);
    return {words[0], words[1]};
}
