// An encoder for the few x86-64 instructions that the compiler uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.h"

/// A general register, or the SSE register of that number.
enum Reg : uint8_t { RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI, R8, R9, R10, R11, R12, R13, R14, R15, NO_REG };

/// What an instruction's r/m field names: a register, or the memory at base + (index << scale) + displacement.
struct Operand {
    constexpr Operand(Reg reg) : base(reg) {}

    Reg base;
    Reg index = NO_REG;
    uint8_t scale = 0;
    bool isMemory = false;
    int32_t displacement = 0;
};

constexpr Operand Indexed(Reg base, Reg index, int scale = 0, int32_t displacement = 0) {
    Operand operand(base);
    operand.index = index;
    operand.scale = static_cast<uint8_t>(scale);
    operand.isMemory = true;
    operand.displacement = displacement;
    return operand;
}
constexpr Operand At(Reg base, int32_t displacement = 0) { return Indexed(base, NO_REG, 0, displacement); }

/// An instruction with a ModRM byte, on 32 bits unless it says otherwise.
struct Encoding {
    uint32_t opcode;  // One to three bytes, the first highest.
    uint8_t prefix = 0;
    uint8_t extension = 0;  // In place of the register, for an instruction with a single operand.
    bool wide = false;
};

constexpr Encoding Wide(Encoding encoding) {
    encoding.wide = true;
    return encoding;
}

namespace x86 {

// Register first.
constexpr Encoding MOV{0x8B}, LEA{0x8D}, TEST{0x85}, IMUL{0x0FAF}, MOVSXD{0x63, 0, 0, true};
constexpr Encoding MOVZX8{0x0FB6}, MOVZX16{0x0FB7}, MOVSX8{0x0FBE}, MOVSX16{0x0FBF};
constexpr Encoding MOVSS{0x0F10, 0xF3}, MOVAPS{0x0F28}, XORPS{0x0F57}, MOVD_TO_SSE{0x0F6E, 0x66};
constexpr Encoding ADDSS{0x0F58, 0xF3}, MULSS{0x0F59, 0xF3}, SUBSS{0x0F5C, 0xF3}, DIVSS{0x0F5E, 0xF3};
constexpr Encoding SQRTSS{0x0F51, 0xF3}, ROUNDSS{0x0F3A0A, 0x66}, UCOMISS{0x0F2E}, COMISS{0x0F2F};
constexpr Encoding CVTSI2SS{0x0F2A, 0xF3}, CVTTSS2SI{0x0F2C, 0xF3};

// From the register to the other operand.
constexpr Encoding STORE8{0x88}, STORE16{0x89, 0x66}, STORE32{0x89}, STORESS{0x0F11, 0xF3}, MOVD_FROM_SSE{0x0F7E, 0x66};

// A single operand. The shifts are by cl.
constexpr Encoding NOT{0xF7, 0, 2}, NEG{0xF7, 0, 3}, DIV{0xF7, 0, 6}, IDIV{0xF7, 0, 7};
constexpr Encoding SHL{0xD3, 0, 4}, SHR{0xD3, 0, 5}, SAR{0xD3, 0, 7}, CALL{0xFF, 0, 2}, JMP{0xFF, 0, 4};

}  // namespace x86

/// The operations that share their encodings.
enum class Alu : uint8_t { Add = 0, Or = 1, And = 4, Sub = 5, Xor = 6, Cmp = 7 };

constexpr Encoding EncodingOf(Alu operation) { return {static_cast<uint32_t>(operation) * 8 + 3}; }

/// When a jump is taken. Below and above are unsigned, and also what float comparisons give.
enum class When : uint8_t {
    Below = 0x2,
    AboveOrEqual,
    Equal,
    NotEqual,
    BelowOrEqual,
    Above,
    Negative,
    Unordered = 0xA,
    Less = 0xC,
    GreaterOrEqual,
    LessOrEqual,
    Greater,
    Always,
};

constexpr bool FitsByte(int64_t value) { return value >= INT8_MIN && value <= INT8_MAX; }

constexpr int SHORT_JUMP_SIZE = 2;

/// Writes as much as its buffer holds and measures the rest, so that with an empty one it only measures.
class Assembler {
public:
    explicit Assembler(MutableBytes buffer) : buffer_(buffer) {}

    int32_t position() const { return position_; }

    void emit(Encoding encoding, Reg reg, Operand operand);
    void emit(Encoding encoding, Operand operand) { emit(encoding, static_cast<Reg>(encoding.extension), operand); }
    void emit(Alu operation, Reg reg, Operand operand) { emit(EncodingOf(operation), reg, operand); }

    void immediate(Alu operation, Operand operand, int32_t value, bool wide = false);
    void testImmediate(Reg reg, int32_t mask);
    void multiplyImmediate(Reg result, Reg source, int32_t factor);
    void shiftImmediate(Encoding shift, Reg reg, int count);
    void storeImmediate(Operand destination, int size, int32_t value);

    /// Loading 0 changes the flags.
    void loadImmediate(Reg reg, int32_t value);
    void loadAddress(Reg reg, uintptr_t address);
    void loadAddress(Reg reg, const void* address) { loadAddress(reg, reinterpret_cast<uintptr_t>(address)); }

    void push(Reg reg) { withRegisterInOpcode(0x50, reg); }
    void pop(Reg reg) { withRegisterInOpcode(0x58, reg); }
    void ret() { byte(0xC3); }

    /// Targets are positions.
    void call(int32_t target);
    void longJump(When when, int32_t target);
    void shortJump(When when, int32_t target);

    /// A short forward jump, to the position at which its result is given to `land`. It has no longer form, so
    /// landing more than 127 bytes on is a drop error.
    [[nodiscard]] int32_t skip(When when);
    void land(int32_t skipEnd);

    /// Pads with no-operations.
    void align(int32_t step);

    /// Fixed bytes, as pairs of hexadecimal digits with a blank between them.
    void hex(std::string_view text);

    void byte(uint32_t value) { byteAt(position_++, value); }

private:
    void byteAt(std::size_t position, uint32_t value) {
        if (position < buffer_.size()) buffer_[position] = static_cast<uint8_t>(value);
    }
    void number(uint64_t value, int size);
    void withRegisterInOpcode(uint8_t opcode, Reg reg);
    void modRm(Reg reg, Operand operand);

    MutableBytes buffer_;
    int32_t position_ = 0;
};
