/*
 * Reads a symbol map into a linked list of records, for developers only. The text is taken as
 * groups of three tokens: segment, value and name, of which only those of the code segment are
 * kept. Records are appended in file order, and symbolCount grows with the list, so the profile
 * command can size an array from it.
 */
#include "vm/bytecode/symbols.h"

#include "base/path.h"
#include "base/script_tokenizer.h"
#include "base/text.h"
#include "core/hunk.h"
#include "core/print.h"
#include "filesystem/whole_file.h"

namespace {

constexpr int32_t CODE_SEGMENT = 0;

/// Skips whatever is not a digit.
int32_t ParseHex(std::string_view token) {
    // Unsigned, so a long number wraps instead of overflowing. "0x1F" gives 31, as the "x" is
    // passed over.
    uint32_t value = 0;
    for (const char c : token) {
        if (const std::optional<int> digit = HexDigitValue(c)) value = value * 16 + *digit;
    }
    return static_cast<int32_t>(value);
}

/// One block for the record and its name, since the hunk rounds each up.
vmSymbol_t* NewSymbol(const vmInstance_t& vm, int32_t value, std::string_view name) {
    // When instruction addresses exist, an instruction number is exchanged for its address. A
    // value outside the code is kept as it is.
    if (vm.instructionAddrs && IsIndex(value, vm.instructionCount)) {
        value = static_cast<int32_t>(vm.instructionAddrs[value]);
    }
    // The name is stored without a terminator, since the record keeps its length.
    char* block = Hunk_NewArray<char>(sizeof(vmSymbol_t) + name.size(), HUNK_HIGH).data();
    char* nameCopy = block + sizeof(vmSymbol_t);
    std::ranges::copy(name, nameCopy);
    return new (block) vmSymbol_t{.value = value, .name = {nameCopy, name.size()}};
}

}  // namespace

void VM_LoadSymbols(vmInstance_t& vm) {
    if (!Com_IsDeveloper()) return;
    const GamePath path = Formatted<MAX_ZXPATH>("vm/%s.map", Com_PathStripExt(vm.moduleName));
    const FileBuffer file = FS_ReadFile(path);
    if (!file) {
        Com_Print("Couldn't load symbol file: %s\n", path);
        return;
    }

    comParseState text = Com_ParseBegin(path, file.text());
    // Points at the link to fill next, so the first record needs no special case.
    vmSymbol_t** link = &vm.symbols;
    for (std::string_view segment; !(segment = Com_ScanToken(text)).empty();) {
        const std::string_view value = Com_ScanToken(text);
        const std::string_view name = Com_ScanToken(text);
        // Tested after all three tokens are read, which keeps the next round aligned on a segment.
        if (ParseHex(segment) != CODE_SEGMENT) continue;
        if (value.empty() || name.empty()) {
            Com_Print("WARNING: incomplete line at end of file\n");
            break;
        }
        *link = NewSymbol(vm, ParseHex(value), name);
        link = &(*link)->next;
        ++vm.symbolCount;
    }
    Com_Print("%i symbols parsed from %s\n", vm.symbolCount, path);
}
