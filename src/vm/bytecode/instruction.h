// Decoded instructions, which the verifier annotates and both ways of running bytecode start from.
#pragma once

#include <optional>
#include <span>

#include "base/bytes.h"
#include "base/format.h"
#include "vm/bytecode/opcode.h"

enum vmInstructionFlags_t : uint8_t {
    VMI_JUMP_TARGET = 0x01,     // Any jump or call may enter here.
    VMI_COMPUTED_JUMPS = 0x02,  // On an `OP_ENTER` whose procedure has some, or on one outside any procedure.
    VMI_SAFE_ACCESS = 0x04,     // A store or a block copy to a checked constant or frame address.
    VMI_PROC_END = 0x08,        // The `OP_LEAVE` of the `OP_PUSH`, `OP_LEAVE` pair that closes a procedure.
    VMI_FLOAT = 0x10,           // Takes floats, or gives what is taken as one.
    VMI_SHORT_JUMP = 0x20,      // The compiler's: its machine jump has an 8-bit displacement.
    VMI_FIXED_TARGET = 0x40,    // A jump names it. Unlike `VMI_JUMP_TARGET` this stays at any operand depth.
};

/// Control may arrive at an instruction with one of these from elsewhere than the one before.
constexpr uint8_t VMI_LABEL = VMI_JUMP_TARGET | VMI_FIXED_TARGET;

/// The most cells that a procedure may hold on the operand stack.
constexpr int VM_MAX_OPERAND_DEPTH = 29;

/// How far a procedure may reach into its caller's frame for its arguments. The data segment's guard is larger.
constexpr int VM_MAX_OFFSET_PAST_FRAME = 255;

struct vmInstruction_t {
    int32_t value;  // The operand. For `OP_IGNORE`, how many more to skip; for `OP_JUMP`, the constant before it.
    vmOpcode_t op;
    uint8_t opStack;  // The operand depth before it, in bytes. For `OP_ENTER`, the procedure's greatest.
    uint8_t flags;

    bool has(uint8_t anyOf) const { return (flags & anyOf) != 0; }
};

using Instructions = std::span<vmInstruction_t>;

/// `OP_UNDEF` outside the code, for looking around an instruction.
inline vmOpcode_t OpAt(Instructions code, int index) {
    return IsIndex(index, std::ssize(code)) ? code[index].op : OP_UNDEF;
}

/// Whether `index` is the `OP_PUSH` of a procedure's closing pair.
inline bool IsProcedureEnd(Instructions code, int index) {
    return OpAt(code, index) == OP_PUSH && OpAt(code, index + 1) == OP_LEAVE;
}

/// Whether these opcodes stand at `index` and can only be entered at the first.
bool IsGroupAt(Instructions code, int index, std::initializer_list<vmOpcode_t> ops);

/// Turns instructions into `OP_IGNORE`s, the first of which skips the rest. Labels stay.
void VM_IgnoreInstructions(Instructions group);

/// Why code is refused; none when it is not.
using CodeError = std::optional<FixedString<128>>;

template <typename... Args>
CodeError Refuse(FormatString<Args...> format, const Args&... args) {
    return Formatted<128>(format, args...);
}

/// Decodes as many instructions as `instructions` has room for.
CodeError VM_LoadInstructions(Bytes code, Instructions instructions);

/// Sets each `opStack` to the sum of the stack deltas before it.
void VM_SumOperandDepths(Instructions instructions);
