/*
 * Parses the binary format into a WasmModule, giving each section a reader of its own that cannot
 * stray into the next. Sections fill lists that later ones index, so types must come before
 * functions, and functions before table segments, bodies and names. Bodies stay undecoded
 * stretches of the file until ReadWasmBody turns one into locals and instructions. A feature that
 * the translator lacks ends the reading with a Refusal.
 */
#include "wasm2zvm/wasm_module.h"

namespace {

// The length is given because the text begins with a zero byte: without it the view would be empty
// and would match any file.
constexpr std::string_view SIGNATURE{"\0asm\1\0\0\0", 8};
constexpr int64_t PAGE_SIZE = 0x10000;
constexpr int64_t MAX_MEMORY_SIZE = 1 << 29;
// Bounds what a few bytes can make the reader allocate, as a table's size or a run of locals does.
constexpr uint32_t MAX_LIST_LENGTH = 1 << 20;
constexpr uint8_t FUNCTION_KIND = 0;
constexpr uint8_t FUNCTION_REFERENCE = 0x70;
constexpr uint8_t FUNCTION_NAMES = 1;

// The values count up from 0 and are the format's section numbers, so the order must stay.
enum class Section : uint8_t {
    Custom,
    Type,
    Import,
    Function,
    Table,
    Memory,
    Global,
    Export,
    Start,
    Element,
    Code,
    Data
};

/// Adds the format's variable-length numbers, and refuses to go on past the end.
class WasmReader : public ByteReader {
public:
    using ByteReader::ByteReader;

    int64_t signedNumber() { return number(true); }
    uint32_t index() { return static_cast<uint32_t>(number(false)); }
    Bytes sized() { return bytes(index()); }
    std::string name() { return std::string(AsText(sized())); }
    WasmType type() { return static_cast<WasmType>(u8()); }

    uint32_t count() {
        const uint32_t length = index();
        if (length > MAX_LIST_LENGTH) throw Refusal("a list is too long");
        return length;
    }

    // Numbers check for the end themselves; elements read as plain bytes are checked once the list
    // is through.
    template <typename ReadOne>
    void forEach(ReadOne readOne) {
        for (uint32_t left = count(); left > 0; --left) readOne();
        requireWhole();
    }

    // Accepts exactly one constant and its end: the bytes 41 10 0B give 16.
    int32_t constantExpression() {
        const bool isConstant = static_cast<Wasm>(u8()) == Wasm::I32Const;
        const int64_t value = signedNumber();
        if (!isConstant || static_cast<Wasm>(u8()) != Wasm::End) throw Refusal("an initialiser is not an i32.const");
        return static_cast<int32_t>(value);
    }

    void requireWhole() const {
        if (overran()) throw Refusal("the module is cut short");
    }

private:
    // Seven bits a byte, lowest first, with the top bit set on all but the last: E5 8E 26 is 101 +
    // (14 << 7) + (38 << 14) = 624485. Ten bytes are the most that are read.
    int64_t number(bool isSigned) {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = u8();
            requireWhole();
            value |= uint64_t{byte & 0x7Fu} << shift;
            if (byte & 0x80) continue;
            // Bit 6 of the last byte is the sign: 7F alone is -1 when signed and 127 when not.
            // After a tenth byte no bits are left to fill, and shifting by 64 or more would be
            // undefined.
            if (isSigned && (byte & 0x40) && shift + 7 < 64) value |= ~uint64_t{0} << (shift + 7);
            return static_cast<int64_t>(value);
        }
        throw Refusal("a number is too long");
    }
};

WasmSignature ReadSignature(WasmReader& reader) {
    WasmSignature signature;
    reader.skip(1);
    reader.forEach([&] { signature.parameters.push_back(reader.type()); });
    reader.forEach([&] {
        // None doubles as "no result yet", so a second result finds the first one's type here.
        if (signature.result != WasmType::None) throw Refusal("a function has several results");
        signature.result = reader.type();
    });
    return signature;
}

// The importing module's name is read only to get past it. Imports take the first function
// numbers, so they must be listed before the module's own functions.
void ReadImport(WasmReader& reader, WasmModule& module) {
    reader.name();
    const std::string name = reader.name();
    if (name != "syscall" || reader.u8() != FUNCTION_KIND) throw Refusal("the import " + name + " is not available");
    module.functions.push_back({.name = name, .signature = module.signatures.at(reader.index()), .isSyscall = true});
}

void ReadTable(WasmReader& reader, WasmModule& module) {
    if (reader.u8() != FUNCTION_REFERENCE) throw Refusal("a table holds other than functions");
    const bool hasMaximum = reader.u8() & 1;
    const uint32_t size = reader.count();
    if (hasMaximum) reader.index();
    if (!module.table.empty()) throw Refusal("a module has several tables");
    // The slots stay empty until a table segment fills them.
    module.table.resize(size);
}

void ReadMemory(WasmReader& reader, WasmModule& module) {
    const bool hasMaximum = reader.u8() & 1;
    // The product is 64 bits wide, so no page count overflows before the limit is tested: 8192
    // pages pass and 8193 do not.
    module.memorySize = reader.index() * PAGE_SIZE;
    if (hasMaximum) reader.index();
    if (module.memorySize > MAX_MEMORY_SIZE) throw Refusal("the memory is too large");
}

void ReadExport(WasmReader& reader, WasmModule& module) {
    const std::string name = reader.name();
    const uint8_t kind = reader.u8();
    const uint32_t index = reader.index();
    if (name == "vmMain" && kind == FUNCTION_KIND) module.entry = index;
}

void ReadElements(WasmReader& reader, WasmModule& module) {
    if (reader.index() != 0) throw Refusal("a table segment is not active");
    // As an unsigned number, a negative offset is huge and fails the bounds test below.
    auto slot = static_cast<uint32_t>(reader.constantExpression());
    reader.forEach([&] {
        const uint32_t function = reader.index();
        if (slot >= module.table.size()) throw Refusal("a table segment lies outside the table");
        // ListTableTypes indexes the functions without a check of its own and relies on this one.
        if (function >= module.functions.size()) throw Refusal("a table segment names no function");
        module.table[slot++] = function;
    });
}

// Needs the finished table, and so runs after all sections. Types are compared by content and kept
// in the order in which the table first shows them.
void ListTableTypes(WasmModule& module) {
    for (const std::optional<uint32_t> function : module.table) {
        if (!function) continue;
        const WasmSignature& type = module.functions[*function].signature;
        if (std::ranges::find(module.tableTypes, type) == module.tableTypes.end()) module.tableTypes.push_back(type);
    }
}

void ReadData(WasmReader& reader, WasmModule& module) {
    if (reader.index() != 0) throw Refusal("a data segment is not active");
    const int64_t address = reader.constantExpression();
    const Bytes contents = reader.sized();
    // The memory's size must be known by now, or it would still be 0.
    if (!IsRange(address, std::ssize(contents), module.memorySize)) throw Refusal("data lies outside the memory");
    module.firstDataAddress = std::min(module.firstDataAddress, address);
    // Grows only, since segments may come in any order, and fills gaps with zeros: after 100
    // bytes, 10 more at address 120 make 130, of which 100 to 119 are 0.
    module.memory.resize(std::max<std::size_t>(module.memory.size(), address + contents.size()));
    std::ranges::copy(contents, module.memory.begin() + address);
}

void ReadBodies(WasmReader& reader, WasmModule& module) {
    // Imports have numbers but no bodies: with one import, the first body belongs to function 1.
    std::size_t next = std::ranges::count_if(module.functions, &WasmFunction::isSyscall);
    reader.forEach([&] { module.functions.at(next++).body = reader.sized(); });
}

void ReadNames(WasmReader& reader, WasmModule& module) {
    while (!reader.atEnd()) {
        const uint8_t kind = reader.u8();
        // A reader for each subsection lets those of other kinds be passed over whole.
        WasmReader names(reader.sized());
        if (kind != FUNCTION_NAMES) continue;
        names.forEach([&] {
            WasmFunction& function = module.functions.at(names.index());
            function.name = names.name();
        });
    }
}

void ReadSection(Section section, WasmReader reader, WasmModule& module) {
    const auto forEach = [&](auto readOne) { reader.forEach([&] { readOne(reader, module); }); };
    switch (section) {
        case Section::Custom:
            if (reader.name() == "name") ReadNames(reader, module);
            return;
        case Section::Type: return reader.forEach([&] { module.signatures.push_back(ReadSignature(reader)); });
        case Section::Import: return forEach(ReadImport);
        case Section::Function:
            return reader.forEach([&] {
                // The number counts the imports too, as calls do. The name stands unless a name
                // section replaces it.
                module.functions.push_back({.name = "function" + std::to_string(module.functions.size()),
                                            .signature = module.signatures.at(reader.index())});
            });
        case Section::Table: return forEach(ReadTable);
        case Section::Memory: return forEach(ReadMemory);
        case Section::Global:
            return reader.forEach([&] {
                reader.skip(2);  // The initialiser shows the type, and whether it may change makes no difference.
                module.globals.push_back(reader.constantExpression());
            });
        case Section::Export: return forEach(ReadExport);
        case Section::Element: return forEach(ReadElements);
        case Section::Code: return ReadBodies(reader, module);
        case Section::Data: return forEach(ReadData);
        // A start section ends here as well, having no case above.
        default: throw Refusal("section " + std::to_string(static_cast<int>(section)) + " is not supported");
    }
}

// Leaves the reader at the next instruction, so each operand must be consumed even when it is not
// kept. The range tests rely on the opcodes' numeric order.
WasmInstruction ReadInstruction(WasmReader& reader) {
    const auto op = static_cast<Wasm>(reader.u8());
    const auto isBetween = [op](Wasm first, Wasm last) { return op >= first && op <= last; };
    // These have no operands. The range also covers numbers that the enumeration does not name,
    // such as f64.add, which are therefore not refused here.
    if (isBetween(Wasm::I32Eqz, Wasm::LastNumeric)) return {op};
    if (isBetween(Wasm::LocalGet, Wasm::GlobalSet)) return {op, reader.index()};
    if (isBetween(Wasm::I32Load, Wasm::I64Store32)) {
        reader.index();  // The alignment is only a hint.
        return {op, reader.index()};
    }

    WasmInstruction instruction{op};
    switch (op) {
        case Wasm::Unreachable:
        case Wasm::Nop:
        case Wasm::Else:
        case Wasm::End:
        case Wasm::Return:
        case Wasm::Drop:
        case Wasm::Select: break;
        case Wasm::Block:
        case Wasm::Loop:
        case Wasm::If: instruction.immediate = reader.u8(); break;
        case Wasm::Br:
        case Wasm::BrIf:
        case Wasm::Call: instruction.immediate = reader.index(); break;
        case Wasm::I32Const:
        case Wasm::I64Const: instruction.immediate = reader.signedNumber(); break;
        // Four plain bytes rather than a variable-length number, kept as the float's bits.
        case Wasm::F32Const: instruction.immediate = reader.i32(); break;
        case Wasm::CallIndirect:
            instruction.immediate = reader.index();
            reader.index();  // There is only one table.
            break;
        case Wasm::BrTable:
            reader.forEach([&] { instruction.branches.push_back(reader.index()); });
            // The default follows the counted list: a count of 2 and then 0 1 2 gives three
            // branches, the last for every other index.
            instruction.branches.push_back(reader.index());
            break;
        default: throw Refusal(NameOf(op) + " is not supported");
    }
    return instruction;
}

}  // namespace

WasmModule ReadWasmModule(Bytes file) {
    WasmReader reader(file);
    if (AsText(reader.bytes(SIGNATURE.size())) != SIGNATURE) throw Refusal("not a WebAssembly module");
    WasmModule module;
    while (!reader.atEnd()) {
        const auto section = static_cast<Section>(reader.u8());
        const Bytes contents = reader.sized();
        // A section longer than the rest of the file is refused before anything in it is
        // interpreted.
        reader.requireWhole();
        ReadSection(section, WasmReader(contents), module);
    }
    ListTableTypes(module);
    return module;
}

WasmBody ReadWasmBody(const WasmFunction& function) {
    WasmReader reader(function.body);
    WasmBody body;
    reader.forEach([&] {
        // The count precedes the type in the file, so it is read in a statement of its own: the
        // order of a call's arguments is open. A run of 3 and I32 adds three locals.
        const uint32_t count = reader.count();
        body.locals.insert(body.locals.end(), count, reader.type());
    });
    while (!reader.atEnd()) body.code.push_back(ReadInstruction(reader));
    reader.requireWhole();
    return body;
}
