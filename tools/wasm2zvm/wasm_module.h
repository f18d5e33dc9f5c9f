// A WebAssembly module of the first version's feature set, as the linker writes it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "wasm2zvm/wasm_opcode.h"

/// Why a module cannot be translated.
struct Refusal : std::runtime_error {
    using runtime_error::runtime_error;
};

enum class WasmType : uint8_t { None = 0x40, F64 = 0x7C, F32, I64, I32 };

struct WasmSignature {
    std::vector<WasmType> parameters;
    WasmType result = WasmType::None;

    /// Types are the same when they read the same, whatever their numbers.
    bool operator==(const WasmSignature&) const = default;
};

struct WasmInstruction {
    Wasm op;
    int64_t immediate = 0;           // A constant's bits, an index, a memory offset or a block's type.
    std::vector<uint32_t> branches;  // Of `BrTable`, the default last.
};

struct WasmFunction {
    std::string name;
    WasmSignature signature;
    bool isSyscall = false;  // The one kind of import.
    Bytes body;
};

struct WasmBody {
    std::vector<WasmType> locals;  // Those beyond the parameters.
    std::vector<WasmInstruction> code;
};

struct WasmModule {
    std::vector<WasmSignature> signatures;
    std::vector<WasmFunction> functions;
    std::vector<int32_t> globals;                // Initial values.
    std::vector<std::optional<uint32_t>> table;  // What indirect calls index: function numbers, as many as declared.
    std::vector<WasmSignature> tableTypes;       // Of the functions in the table, each once.
    std::optional<uint32_t> entry;               // The function exported as "vmMain".

    int64_t memorySize = 0;
    int64_t firstDataAddress = INT32_MAX;
    std::vector<uint8_t> memory;  // From address 0 to the end of the initialised data.
};

/// The module borrows `file`.
WasmModule ReadWasmModule(Bytes file);
WasmBody ReadWasmBody(const WasmFunction& function);
