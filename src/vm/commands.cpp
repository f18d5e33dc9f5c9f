/*
 * Provides two console commands, one that describes the modules in use and one that prints how
 * often their symbols were counted. Both look modules up by kind through VM_Slot. Printing a
 * profile also resets its counts, so the next one covers only what happened since.
 */
#include "vm/commands.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/print.h"
#include "core/zone.h"
#include "vm/module.h"

namespace {

// Ordered as vmKind_t, because VM_Profile_f casts the index of a name to the kind.
constexpr std::array<std::string_view, VM_KIND_COUNT> KIND_NAMES{"game", "cgame", "ui"};

void PrintModule(const vmInstance_t& vm) {
    Com_Print("%s : ", vm.moduleName);
    if (vm.isNative()) {
        Com_Print("native\n");
        return;
    }
    Com_PrintText(vm.compiled ? "compiled on load\n" : "interpreted\n");
    Com_Print("    code length : %7i\n", vm.codeLength);
    // Four bytes for each instruction, widened first so that the product cannot overflow.
    Com_Print("    table length: %7i\n", int64_t{vm.instructionCount} * 4);
    // The mask is one less than the length: 0xFFFF stands for 65536 bytes.
    Com_Print("    data length : %7i\n", vm.dataMask + 1);
}

void VM_Info_f() {
    Com_Print("Registered virtual machines:\n");
    for (const vmKind_t kind : {VMK_GAME, VMK_CGAME, VMK_UI}) {
        if (VM_Slot(kind).inUse()) PrintModule(VM_Slot(kind));
    }
}

void PrintAndResetProfile(const vmInstance_t& vm) {
    const std::span<vmSymbol_t*> symbols = Z_NewArray<vmSymbol_t*>(vm.symbolCount);
    // Frees the temporary array on return. The symbols it points to stay with the module.
    const ZonePtr<vmSymbol_t*> owner(symbols.data());
    double total = 0;
    vmSymbol_t* next = vm.symbols;
    for (vmSymbol_t*& symbol : symbols) {
        symbol = std::exchange(next, next->next);
        total += symbol->profileCount;
    }

    // Ascending, so the busiest symbols end up just above the total. Equal counts keep the order
    // of the list.
    std::ranges::stable_sort(symbols, {}, &vmSymbol_t::profileCount);
    for (vmSymbol_t* symbol : symbols) {
        const int32_t count = std::exchange(symbol->profileCount, 0);
        // A total of 0 prints 0% instead of dividing by it. A count of 50 in 200 prints 25%.
        Com_Print("%2i%% %9i %s\n", total > 0 ? SaturatingCast(count * 100.0 / total) : 0, count, symbol->name);
    }
    Com_Print("    %9.0f total\n", total);
}

void VM_Profile_f() {
    if (Cmd_ArgCount() < 2) {
        Com_Print("usage: %s <game|cgame|ui>\n", Cmd_Arg(0));
        return;
    }
    const std::string_view name = Cmd_Arg(1);
    const auto found =
        std::ranges::find_if(KIND_NAMES, [&](std::string_view kind) { return EqualsNoCase(kind, name); });
    if (found == KIND_NAMES.end()) {
        Com_Print(" unknown VM name '%s'\n", name);
        return;
    }
    const vmInstance_t& vm = VM_Slot(static_cast<vmKind_t>(found - KIND_NAMES.begin()));
    if (!vm.inUse()) Com_Print(" %s is not running.\n", name);
    if (vm.symbolCount > 0) PrintAndResetProfile(vm);
}

constexpr CommandDefinition COMMANDS[] = {{"vmprofile", VM_Profile_f}, {"vminfo", VM_Info_f}};

}  // namespace

void VM_AddCommands() { Cmd_AddCommands(COMMANDS); }
