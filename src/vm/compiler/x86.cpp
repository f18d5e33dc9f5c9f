/*
 * Turns instructions into x86-64 machine code, one byte at a time. Those with a ModRM byte go
 * through the three-argument `emit`, which writes prefix, REX and opcode and leaves the operand to
 * `modRm`; the immediate forms then append their constant with `number`. New bytes end up in
 * `byte`, which advances the position even past the end of the buffer, so the same calls give the
 * same positions whether they write or only measure. Jumps and calls turn such positions into
 * distances from their own end.
 */
#include "vm/compiler/x86.h"

#include "base/text.h"
#include "core/error.h"

namespace {

constexpr uint8_t REX = 0x40, REX_W = 8, REX_R = 4, REX_X = 2, REX_B = 1;
constexpr uint8_t MOD_DISP0 = 0x00, MOD_DISP8 = 0x40, MOD_DISP32 = 0x80, MOD_REGISTER = 0xC0;
constexpr uint8_t NOP = 0x90;

// NO_REG comes after R15, so without the exclusion a missing index or base would set a REX bit.
constexpr bool IsExtended(Reg reg) { return reg >= R8 && reg != NO_REG; }
constexpr uint8_t LowBits(Reg reg) { return reg & 7; }

int HexDigit(char c) {
    const std::optional<int> value = HexDigitValue(c);
    if (!value) Com_RaiseError(ERR_DROP, "Hex: bad char '%c'", c);
    return *value;
}

}  // namespace

void Assembler::emit(Encoding encoding, Reg reg, Operand operand) {
    // REX must stand directly before the opcode or the processor ignores it, so the other prefix
    // goes first.
    if (encoding.prefix) byte(encoding.prefix);
    const int rex = (encoding.wide ? REX_W : 0) | (IsExtended(reg) ? REX_R : 0) |
                    (IsExtended(operand.index) ? REX_X : 0) | (IsExtended(operand.base) ? REX_B : 0);
    if (rex) byte(REX | rex);
    if (encoding.opcode > 0xFFFF) byte(encoding.opcode >> 16);
    if (encoding.opcode > 0xFF) byte(encoding.opcode >> 8);
    byte(encoding.opcode);
    modRm(reg, operand);
}

// The field values that would name rsp and rbp are escapes: to an index byte or to no index, and to no base.
void Assembler::modRm(Reg reg, Operand operand) {
    const int regField = LowBits(reg) << 3;
    if (!operand.isMemory) return byte(MOD_REGISTER | regField | LowBits(operand.base));

    const bool hasBase = operand.base != NO_REG;
    const uint8_t base = LowBits(hasBase ? operand.base : RBP);
    uint8_t mod = FitsByte(operand.displacement) ? MOD_DISP8 : MOD_DISP32;
    // Without a displacement, the low bits of rbp would mean no base. r13 shares those bits, so
    // [rbp] and [r13] keep MOD_DISP8 and get one zero byte, while [rbx] needs none.
    if (!hasBase || (operand.displacement == 0 && base != RBP)) mod = MOD_DISP0;

    if (operand.index != NO_REG || base == RSP) {
        byte(mod | regField | RSP);
        byte(operand.scale << 6 | LowBits(operand.index == NO_REG ? RSP : operand.index) << 3 | base);
    } else {
        byte(mod | regField | base);
    }
    if (mod != MOD_DISP0 || !hasBase) number(operand.displacement, mod == MOD_DISP8 ? 1 : 4);
}

void Assembler::immediate(Alu operation, Operand operand, int32_t value, bool wide) {
    emit({FitsByte(value) ? 0x83u : 0x81u, 0, static_cast<uint8_t>(operation), wide}, operand);
    number(value, FitsByte(value) ? 1 : 4);
}

void Assembler::testImmediate(Reg reg, int32_t mask) {
    emit({0xF7}, reg);
    number(mask, 4);
}

void Assembler::multiplyImmediate(Reg result, Reg source, int32_t factor) {
    emit({FitsByte(factor) ? 0x6Bu : 0x69u}, result, source);
    number(factor, FitsByte(factor) ? 1 : 4);
}

void Assembler::shiftImmediate(Encoding shift, Reg reg, int count) {
    emit({0xC1, 0, shift.extension}, reg);
    byte(count);
}

void Assembler::storeImmediate(Operand destination, int size, int32_t value) {
    emit(size == 1 ? Encoding{0xC6} : size == 2 ? Encoding{0xC7, 0x66} : Encoding{0xC7}, destination);
    number(value, size);
}

void Assembler::loadImmediate(Reg reg, int32_t value) {
    if (value == 0) return emit(Alu::Xor, reg, reg);
    withRegisterInOpcode(0xB8, reg);
    number(value, 4);
}

void Assembler::loadAddress(Reg reg, uintptr_t address) {
    // Eight address bytes are written however small the address is, so the instruction takes 10
    // bytes in a measuring pass too.
    byte(REX | REX_W | (IsExtended(reg) ? REX_B : 0));
    byte(0xB8 + LowBits(reg));
    number(address, 8);
}

void Assembler::call(int32_t target) {
    byte(0xE8);
    // The distance counts from behind its own four bytes. A call at 100 to 200 has written its
    // opcode, so it stores 200 - 105 = 95.
    number(target - (position_ + 4), 4);
}

void Assembler::longJump(When when, int32_t target) {
    if (when != When::Always) byte(0x0F);
    byte(when == When::Always ? 0xE9 : 0x80 + static_cast<int>(when));
    number(target - (position_ + 4), 4);
}

void Assembler::shortJump(When when, int32_t target) {
    byte(when == When::Always ? 0xEB : 0x70 + static_cast<int>(when));
    number(target - (position_ + 1), 1);
}

int32_t Assembler::skip(When when) {
    // The distance of 0 is a placeholder that `land` overwrites. If the skip ends at 50 and lands
    // at 62, byte 49 becomes 12.
    shortJump(when, position_);
    return position_;
}

void Assembler::land(int32_t skipEnd) {
    if (!FitsByte(position_ - skipEnd)) Com_RaiseError(ERR_DROP, "VM_CompileX86 error: %s\n", "bad jump size");
    byteAt(skipEnd - 1, position_ - skipEnd);
}

void Assembler::align(int32_t step) {
    while (position_ % step != 0) byte(NOP);
}

void Assembler::hex(std::string_view text) {
    for (; !text.empty(); text = TextFrom(text, 3)) byte(HexDigit(text[0]) * 16 + HexDigit(CharAt(text, 1)));
}

void Assembler::number(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) byte(static_cast<uint8_t>(value >> 8 * i));
}

void Assembler::withRegisterInOpcode(uint8_t opcode, Reg reg) {
    if (IsExtended(reg)) byte(REX | REX_B);
    byte(opcode + LowBits(reg));
}
