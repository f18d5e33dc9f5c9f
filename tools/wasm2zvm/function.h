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

Procedure TranslateFunction(const WasmModule& module, const WasmFunction& function);
