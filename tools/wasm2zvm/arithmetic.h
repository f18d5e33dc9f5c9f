// WebAssembly's numeric instructions in terms of the bytecode's fewer ones.
#pragma once

#include "wasm2zvm/value_stack.h"
#include "wasm2zvm/wasm_opcode.h"

/// Each replaces the operands on the stack by the result, or returns false for an instruction that is not its own.
bool TranslateIntegerOperation(Wasm op, ValueStack& stack, Procedure& procedure);
bool TranslateWideOperation(Wasm op, ValueStack& stack, Procedure& procedure);
bool TranslateFloatOperation(Wasm op, ValueStack& stack, Procedure& procedure);

/// The comparisons in the order that WebAssembly has them for both integer widths.
inline constexpr std::array INTEGER_COMPARISONS{OP_EQ,  OP_NE,  OP_LTI, OP_LTU, OP_GTI,
                                                OP_GTU, OP_LEI, OP_LEU, OP_GEI, OP_GEU};

/// The entry for `op` of a table that begins with the one for `first`.
template <std::size_t Size>
constexpr std::optional<vmOpcode_t> Counterpart(Wasm op, Wasm first, const std::array<vmOpcode_t, Size>& table) {
    const auto index = static_cast<std::size_t>(op) - static_cast<std::size_t>(first);
    return index < Size ? std::optional(table[index]) : std::nullopt;
}
