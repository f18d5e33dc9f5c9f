/*
 * Decodes bytecode into instructions of one size, and recognises or blanks out groups of them.
 * Operand depths come from a single pass in code order, which does not follow jumps.
 */
#include "vm/bytecode/instruction.h"

bool IsGroupAt(Instructions code, int index, std::initializer_list<vmOpcode_t> ops) {
    int at = index;
    for (const vmOpcode_t op : ops) {
        // Past the end `OpAt` gives `OP_UNDEF`, so a group cut off by the end of the code does not
        // match.
        if (OpAt(code, at) != op || (at != index && code[at].has(VMI_LABEL))) return false;
        ++at;
    }
    return true;
}

void VM_IgnoreInstructions(Instructions group) {
    for (vmInstruction_t& instruction : group) {
        instruction = {.op = OP_IGNORE, .flags = static_cast<uint8_t>(instruction.flags & VMI_LABEL)};
    }
    // The group must not be empty. For three instructions the first one's value is 2.
    group[0].value = static_cast<int32_t>(group.size() - 1);
}

CodeError VM_LoadInstructions(Bytes code, Instructions instructions) {
    ByteReader reader(code);
    vmInstruction_t previous{};
    for (vmInstruction_t& instruction : instructions) {
        const uint8_t opcode = reader.u8();
        if (opcode >= VM_OPCODE_COUNT) return Refuse("bad opcode %02X at offset %d", opcode, reader.position() - 1);

        const vmOpInfo_t& info = VM_OP_INFO[opcode];
        instruction = {.op = static_cast<vmOpcode_t>(opcode)};
        if (info.operandSize != 0) instruction.value = info.operandSize == 1 ? reader.u8() : reader.i32();
        if (reader.overran()) return Refuse("code_pos > code_end");
        if (info.flags & OPF_FLOAT) instruction.flags = VMI_FLOAT;
        // After `OP_CONST` 40 the jump's value is 40; a jump to a computed target keeps 0.
        if (instruction.op == OP_JUMP && previous.op == OP_CONST) instruction.value = previous.value;
        previous = instruction;
    }
    VM_SumOperandDepths(instructions);
    return {};
}

void VM_SumOperandDepths(Instructions instructions) {
    uint8_t depth = 0;
    for (vmInstruction_t& instruction : instructions) {
        // `OP_CONST`, `OP_CONST`, `OP_ADD` get the depths 0, 4 and 8, and leave 4.
        instruction.opStack = depth;
        depth = static_cast<uint8_t>(depth + VM_OP_INFO[instruction.op].stackDelta);
    }
}
