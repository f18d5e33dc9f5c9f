// 64-bit division in 32-bit steps. Every image carries a procedure for each of the four instructions; a division
// inlines only the case of two operands that fit 32 bits, and calls the procedure otherwise.
#pragma once

#include "wasm2zvm/value_stack.h"
#include "wasm2zvm/wasm_opcode.h"

struct NamedProcedure {
    std::string name;
    Procedure procedure;
};

/// In the order of `Wasm::I64DivS` to `Wasm::I64RemU`, the numbers that `Callee::Helper` gives them.
std::vector<NamedProcedure> WideDivisionProcedures();

/// The result of one of those four instructions. A divisor of 0, and the smallest integer divided by -1 when the
/// instruction is signed, fail as the bytecode's own 32-bit divisions do.
WordPair Divide(Wasm op, ValueStack& stack, Procedure& procedure, const WordPair& dividend, const WordPair& divisor);
