// wasm2zvm MODULE.wasm IMAGE.zvm [SYMBOLS.map]: turns what Clang makes of a game module into a bytecode image.
#include <fstream>
#include <iostream>
#include <sstream>

#include "wasm2zvm/function.h"
#include "wasm2zvm/image_writer.h"
#include "wasm2zvm/wide_division.h"

namespace {

/// The call number and three arguments.
constexpr int ENTRY_WORDS = 4;

/// The engine adds less to the data segment than its program stack may use, and counts on the bss for the rest.
constexpr int32_t STACK_ROOM_IN_BSS = 0x10000;

// Code of the whole module in one list, where function, helper and type key operands are still
// numbers to be looked up by Link.
struct Program {
    std::vector<Op> code;
    std::vector<int32_t> addresses;  // By function number.
    std::vector<NamedProcedure> helpers;
    std::vector<int32_t> helperAddresses;
};

/// The engine enters at instruction 0, which no call inside the module may name.
Procedure EntryStub(const WasmModule& module) {
    if (!module.entry) throw Refusal("vmMain is not exported");
    // Takes the four words as its own parameters, passes them to the exported function and returns
    // what that returns.
    Procedure stub(ENTRY_WORDS);
    std::vector<Expression> arguments;
    for (int32_t word = 0; word < ENTRY_WORDS; ++word) arguments.emplace_back(Slot{word});
    stub.leave(stub.callForResult(Callee::Function(*module.entry), arguments));
    return stub;
}

Program TranslateCode(const WasmModule& module) {
    Program program;
    // Must come first, to land at instruction 0.
    EntryStub(module).appendTo(program.code);
    for (const WasmFunction& function : module.functions) {
        // System calls have no code but keep their place, so that the list can be indexed by
        // function number. The address is taken before the function is appended, when the size is
        // that of its first instruction.
        program.addresses.push_back(function.isSyscall ? TRAP_ADDRESS : static_cast<int32_t>(program.code.size()));
        if (!function.isSyscall) TranslateFunction(module, function).appendTo(program.code);
    }
    program.helpers = WideDivisionProcedures();
    for (const NamedProcedure& helper : program.helpers) {
        program.helperAddresses.push_back(static_cast<int32_t>(program.code.size()));
        helper.procedure.appendTo(program.code);
    }
    return program;
}

std::vector<uint8_t> InitialData(const WasmModule& module, const Program& program) {
    // The sequence here has to agree with ReservedData: zeros up to GLOBALS, then one word for
    // each global, then the call table.
    std::vector<uint8_t> data(ReservedData::GLOBALS);
    ByteWriter writer(data);
    for (const int32_t value : module.globals) writer.i32(value);
    for (const std::optional<uint32_t> function : module.table) {
        if (!function) {
            writer.i32(TRAP_ADDRESS);
            continue;
        }
        const int32_t type = TableTypeNumber(module, module.functions[*function].signature).value();
        // The instruction count must be the one that Link uses, or the keys would not cancel out
        // in a call. The program is therefore complete before this runs.
        writer.i32(program.addresses.at(*function) ^ TypeKey(type, program.code.size()));
    }
    if (std::ssize(data) > module.firstDataAddress) throw Refusal("the call table needs a higher --global-base");
    // The reserved part replaces the start of the module's memory, and the rest follows at its own
    // addresses.
    if (module.memory.size() > data.size()) writer.bytes(Bytes(module.memory).subspan(data.size()));
    return data;
}

ImageContents Link(const WasmModule& module, const Program& program) {
    ImageContents image{.data = InitialData(module, program), .jumpTargets = std::vector<int32_t>()};
    // Memory past the initial data becomes bss. A memory of 0x20000 with 0x3000 of data leaves
    // 0x1D000, and the stack's room makes it 0x2D000.
    image.bssLength = static_cast<int32_t>(module.memorySize - std::ssize(image.data)) + STACK_ROOM_IN_BSS;
    for (const Op& op : program.code) {
        int32_t operand = op.value;
        // Addresses can be filled in only now, because a call may name a function that is
        // translated after it. Slots and labels were already resolved by appendTo.
        if (op.operand == Op::Operand::Function) operand = program.addresses.at(op.value);
        if (op.operand == Op::Operand::Helper) operand = program.helperAddresses.at(op.value);
        if (op.operand == Op::Operand::TypeKey) operand = TypeKey(op.value, program.code.size());
        image.code.push_back({op.op, operand});
    }
    return image;
}

std::string SymbolMap(const WasmModule& module, const Program& program) {
    std::ostringstream map;
    for (std::size_t i = 0; i < module.functions.size(); ++i) {
        if (module.functions[i].isSyscall) continue;
        std::string name = module.functions[i].name;
        // A space separates the fields of a line, so a name must not contain one.
        std::ranges::replace(name, ' ', '_');
        map << "0 " << std::hex << program.addresses[i] << ' ' << name << '\n';
    }
    for (std::size_t i = 0; i < program.helpers.size(); ++i) {
        map << "0 " << std::hex << program.helperAddresses[i] << ' ' << program.helpers[i].name << '\n';
    }
    return map.str();
}

std::string ReadFile(const char* path) {
    std::ostringstream contents;
    // Inserting a stream buffer fails if it yields no characters, so an empty file is refused like
    // a missing one. The path is left to main, which puts it before the message.
    if (!(contents << std::ifstream(path, std::ios::binary).rdbuf())) throw Refusal("cannot be read");
    return contents.str();
}

void WriteFile(const char* path, std::string_view contents) {
    // Flushing here brings out a write error while it can still be reported, as the destructor
    // would drop it.
    if (!(std::ofstream(path, std::ios::binary) << contents).flush())
        throw Refusal("cannot write " + std::string(path));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: wasm2zvm MODULE.wasm IMAGE.zvm [SYMBOLS.map]\n";
        return 2;
    }
    try {
        const std::string file = ReadFile(argv[1]);
        const WasmModule module = ReadWasmModule(AsBytes(file));
        const Program program = TranslateCode(module);
        // Translation and linking are finished before the output is opened, so a refused module
        // does not touch an existing image.
        WriteFile(argv[2], AsText(EncodeImage(Link(module, program))));
        if (argc == 4) WriteFile(argv[3], SymbolMap(module, program));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "wasm2zvm: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
}
