// Translates one function: its control flow, variables, memory accesses and calls.
#pragma once

#include "wasm2zvm/procedure.h"
#include "wasm2zvm/wasm_module.h"

/// The linear memory is the data segment. What WebAssembly keeps outside it goes below the module's own data.
struct ReservedData {
    /// The high word of a function's 64-bit result.
    static constexpr int32_t HIGH_RESULT = 16;
    static constexpr int32_t GLOBALS = 20;

    static int32_t GlobalAddress(int64_t index) { return static_cast<int32_t>(GLOBALS + index * VM_CELL_SIZE); }

    /// Instruction numbers, by table index.
    static int32_t CallTableAddress(const WasmModule& module) { return GlobalAddress(std::ssize(module.globals)); }
};

/// A slot of the call table holds its function's instruction number XOR the key of the function's type, and an indirect
/// call XORs back the key of the type that it names. Keys are multiples of the first power of two above every
/// instruction number, and lie below the sign bit: a function of another type, like an empty slot, comes out as a
/// number past the code, which every runner refuses, and never as a system call. This is the key of the type that has
/// this number in `WasmModule::tableTypes`.
int32_t TypeKey(int32_t typeNumber, std::size_t instructionCount);

/// The number of `type` in `WasmModule::tableTypes`; none when no function in the table has it.
std::optional<int32_t> TableTypeNumber(const WasmModule& module, const WasmSignature& type);

Procedure TranslateFunction(const WasmModule& module, const WasmFunction& function);
