// The bytecode's instruction set: a stack machine over 32-bit cells.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// clang-format off
enum vmOpcode_t : uint8_t {
    OP_UNDEF, OP_IGNORE, OP_BREAK,
    OP_ENTER, OP_LEAVE, OP_CALL, OP_PUSH, OP_POP, OP_CONST, OP_LOCAL, OP_JUMP,
    OP_EQ, OP_NE, OP_LTI, OP_LEI, OP_GTI, OP_GEI, OP_LTU, OP_LEU, OP_GTU, OP_GEU,
    OP_EQF, OP_NEF, OP_LTF, OP_LEF, OP_GTF, OP_GEF,
    OP_LOAD1, OP_LOAD2, OP_LOAD4, OP_STORE1, OP_STORE2, OP_STORE4, OP_ARG, OP_BLOCK_COPY,
    OP_SEX8, OP_SEX16, OP_NEGI,
    OP_ADD, OP_SUB, OP_DIVI, OP_DIVU, OP_MODI, OP_MODU, OP_MULI, OP_MULU,
    OP_BAND, OP_BOR, OP_BXOR, OP_BCOM, OP_LSH, OP_RSHI, OP_RSHU,
    OP_NEGF, OP_ADDF, OP_SUBF, OP_DIVF, OP_MULF, OP_CVIF, OP_CVFI,

    // No image holds these. The interpreter puts them in place of the first instruction of a common group...
    OP_LOCAL_LOAD4, OP_LOCAL_LOAD4_CONST, OP_LOCAL_LOCAL, OP_LOCAL_LOCAL_LOAD4,
    // ...and this behind the last instruction.
    OP_END_OF_CODE,
};
// clang-format on

/// The opcodes that an image may hold.
constexpr int VM_OPCODE_COUNT = OP_CVFI + 1;

/// The size of a cell, and the unit of operand-stack depths.
constexpr int VM_CELL_SIZE = 4;

/// A frame begins with a return address and a system-call number; the arguments that it passes follow.
constexpr int VM_FIRST_ARG_OFFSET = 8;

enum vmOpFlags_t : uint8_t {
    OPF_CONDITION = 1,  // Jumps to the instruction that its operand numbers.
    OPF_FLOAT = 2,      // Takes floats.
};

struct vmOpInfo_t {
    std::string_view name;
    int8_t operandSize;
    int8_t stackDelta;  // In bytes.
    uint8_t flags = 0;
};

// clang-format off
inline constexpr std::array<vmOpInfo_t, VM_OPCODE_COUNT> VM_OP_INFO{{
    {"OP_UNDEF", 0, 0},   {"OP_IGNORE", 0, 0},  {"OP_BREAK", 0, 0},
    {"OP_ENTER", 4, 0},   {"OP_LEAVE", 4, -4},  {"OP_CALL", 0, 0},
    {"OP_PUSH", 0, 4},    {"OP_POP", 0, -4},
    {"OP_CONST", 4, 4},   {"OP_LOCAL", 4, 4},   {"OP_JUMP", 0, -4},

    {"OP_EQ", 4, -8, OPF_CONDITION},  {"OP_NE", 4, -8, OPF_CONDITION},
    {"OP_LTI", 4, -8, OPF_CONDITION}, {"OP_LEI", 4, -8, OPF_CONDITION},
    {"OP_GTI", 4, -8, OPF_CONDITION}, {"OP_GEI", 4, -8, OPF_CONDITION},
    {"OP_LTU", 4, -8, OPF_CONDITION}, {"OP_LEU", 4, -8, OPF_CONDITION},
    {"OP_GTU", 4, -8, OPF_CONDITION}, {"OP_GEU", 4, -8, OPF_CONDITION},

    {"OP_EQF", 4, -8, OPF_CONDITION | OPF_FLOAT}, {"OP_NEF", 4, -8, OPF_CONDITION | OPF_FLOAT},
    {"OP_LTF", 4, -8, OPF_CONDITION | OPF_FLOAT}, {"OP_LEF", 4, -8, OPF_CONDITION | OPF_FLOAT},
    {"OP_GTF", 4, -8, OPF_CONDITION | OPF_FLOAT}, {"OP_GEF", 4, -8, OPF_CONDITION | OPF_FLOAT},

    {"OP_LOAD1", 0, 0},   {"OP_LOAD2", 0, 0},   {"OP_LOAD4", 0, 0},
    {"OP_STORE1", 0, -8}, {"OP_STORE2", 0, -8}, {"OP_STORE4", 0, -8},
    {"OP_ARG", 1, -4},    {"OP_BLOCK_COPY", 4, -8},

    {"OP_SEX8", 0, 0},    {"OP_SEX16", 0, 0},   {"OP_NEGI", 0, 0},
    {"OP_ADD", 0, -4},    {"OP_SUB", 0, -4},
    {"OP_DIVI", 0, -4},   {"OP_DIVU", 0, -4},   {"OP_MODI", 0, -4},   {"OP_MODU", 0, -4},
    {"OP_MULI", 0, -4},   {"OP_MULU", 0, -4},
    {"OP_BAND", 0, -4},   {"OP_BOR", 0, -4},    {"OP_BXOR", 0, -4},   {"OP_BCOM", 0, 0},
    {"OP_LSH", 0, -4},    {"OP_RSHI", 0, -4},   {"OP_RSHU", 0, -4},

    {"OP_NEGF", 0, 0, OPF_FLOAT},
    {"OP_ADDF", 0, -4, OPF_FLOAT}, {"OP_SUBF", 0, -4, OPF_FLOAT},
    {"OP_DIVF", 0, -4, OPF_FLOAT}, {"OP_MULF", 0, -4, OPF_FLOAT},
    {"OP_CVIF", 0, 0},             {"OP_CVFI", 0, 0, OPF_FLOAT},
}};
// clang-format on

constexpr bool IsCondition(vmOpcode_t op) { return op >= OP_EQ && op <= OP_GEF; }
constexpr bool IsIntegerCondition(vmOpcode_t op) { return op >= OP_EQ && op <= OP_GEU; }
constexpr bool IsLoad(vmOpcode_t op) { return op >= OP_LOAD1 && op <= OP_LOAD4; }
constexpr bool IsStore(vmOpcode_t op) { return op >= OP_STORE1 && op <= OP_STORE4; }

/// The bytes that a load or a store moves.
constexpr int AccessSize(vmOpcode_t op) { return 1 << (op - (IsLoad(op) ? OP_LOAD1 : OP_STORE1)); }

/// The integer condition that jumps exactly when `op` does not.
constexpr vmOpcode_t NegatedCondition(vmOpcode_t op) {
    constexpr std::array NEGATIONS{OP_NE, OP_EQ, OP_GEI, OP_GTI, OP_LEI, OP_LTI, OP_GEU, OP_GTU, OP_LEU, OP_LTU};
    return NEGATIONS[op - OP_EQ];
}
