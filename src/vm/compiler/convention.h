// The registers that keep their meaning throughout generated code. The engine is called, and calls that code, by the
// Windows convention on every system.
#pragma once

#include <array>
#include <cstddef>

#include "vm/bytecode/opcode.h"
#include "vm/compiler/x86.h"

constexpr Reg DATA_BASE = RBX;
constexpr Reg DATA_MASK = R11;      // The only one that a call into the engine does not preserve.
constexpr Reg ADDRESS_TABLE = R12;  // Each instruction's code address, then a byte each: 1 for an `OP_ENTER`.
constexpr Reg SYSCALL_GATE = R13;
constexpr Reg STACK_BOTTOM = R14;
constexpr Reg LAST_CELL = R15;
constexpr Reg CELLS = RDI;          // A call moves it so that the callee's cell 1 is the one that held its address.
constexpr Reg PROGRAM_STACK = RSI;  // A data offset.
constexpr Reg FRAME = RBP;          // `DATA_BASE` + `PROGRAM_STACK`.

/// Of procedures and routines.
constexpr int32_t CODE_ALIGNMENT = 4;

constexpr Operand Cell(int index) { return At(CELLS, index * VM_CELL_SIZE); }

/// What each entry call provides, on the machine stack.
struct OperandArea {
    std::array<int32_t, 512> cells;
    uintptr_t machineStackLimit;
};

constexpr int32_t LAST_CELL_OFFSET = sizeof(OperandArea::cells) - VM_CELL_SIZE;
constexpr Operand MACHINE_STACK_LIMIT = At(LAST_CELL, offsetof(OperandArea, machineStackLimit) - LAST_CELL_OFFSET);
