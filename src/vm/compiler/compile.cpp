#include "vm/compiler/compile.h"

#include "base/scope_guard.h"
#include "core/engine_state.h"
#include "core/error.h"
#include "core/zone.h"
#include "platform/code_pages.h"
#include "vm/boundary.h"
#include "vm/bytecode/prepare.h"
#include "vm/compiler/convention.h"
#include "vm/compiler/selection.h"

namespace {

/// The only bit of `vm_rtChecks` that changes the code. The checks of the other three have no cheaper stand-in.
constexpr int32_t RT_CHECK_DATA_RANGE = 8;

/// Far beyond any real module; it keeps every position and displacement well within 32 bits.
constexpr int32_t MAX_COMPILED_INSTRUCTIONS = 1 << 22;

constexpr auto OPERAND_SENTINEL = static_cast<int32_t>(0xDEADC0DE);

/// Enough for three modules to use up their program stacks in the smallest frames.
constexpr uintptr_t MACHINE_STACK_ALLOWANCE = 2 << 20;

/// Set by the outermost call into compiled code, and shared by those nested in it.
uintptr_t machineStackLimit = 0;

/// `t = f(); return t` becomes `return f()`.
void ReturnResultsDirectly(Instructions code) {
    for (int at = 0; at < std::ssize(code); ++at) {
        if (!IsGroupAt(code, at, {OP_LOCAL, OP_CONST, OP_CALL, OP_STORE4, OP_LOCAL, OP_LOAD4, OP_LEAVE})) continue;
        if (code[at].value != code[at + 4].value) continue;
        for (const int dropped : {0, 3, 4, 5}) VM_IgnoreInstructions(code.subspan(at + dropped, 1));
    }
}

MutableBytes CodePages(const vmInstance_t& vm) {
    return {static_cast<uint8_t*>(vm.codeBase), static_cast<std::size_t>(vm.codeSize)};
}

void ReleaseCode(vmInstance_t& vm) {
    Sys_FreeCodePages(CodePages(vm));
    vm.codeBase = nullptr;
    vm.codeSize = 0;
    vm.instructionAddrs = nullptr;
}

class Compiler {
public:
    Compiler(vmInstance_t& vm, Instructions code, std::span<int32_t> offsets)
        : vm_(vm), code_(code), layout_(code, offsets) {}

    /// The length of the code, once no jump changes its size any more.
    int32_t measure() {
        emit(Sizing::Guess);
        emit(Sizing::Adjust);
        if (!layout_.isSettled()) emit(Sizing::Adjust);
        int32_t length = 0;
        do {
            length = emit(Sizing::GrowOnly);
        } while (!layout_.isSettled());
        return length;
    }

    /// The block holds the code, each instruction's address, and a byte for each that tells whether it may be called.
    void write(MutableBytes block, int32_t length) {
        ByteWriter tables(block.subspan(length));
        vm_.instructionAddrs = reinterpret_cast<const uint64_t*>(&block[length]);
        emit(Sizing::GrowOnly, block.first(length));

        const int32_t badLocation = layout_.routines.fault(Fault::BadLocation);
        for (int i = 0; i < std::ssize(code_); ++i) {
            const int32_t offset =
                code_[i].has(VMI_JUMP_TARGET) ? layout_.offsetOf(i).value_or(badLocation) : badLocation;
            tables.write(reinterpret_cast<uint64_t>(&block[offset]));
        }
        for (const vmInstruction_t& instruction : code_) tables.u8(instruction.op == OP_ENTER);
    }

private:
    int32_t emit(Sizing sizing, MutableBytes buffer = {}) {
        Assembler out(buffer);
        layout_.beginPass(sizing);
        EmitEntry(out, vm_, layout_.routines);
        Selector(vm_, code_, options_, layout_, out).run();
        EmitSharedRoutines(out, vm_, layout_.routines);
        out.align(sizeof(uint64_t));
        return out.position();
    }

    vmInstance_t& vm_;
    const Instructions code_;
    Layout layout_;
    const CodeOptions options_{
        .masksAddresses = vm_.forceDataChecks || !(comVars.vmRtChecks->integer & RT_CHECK_DATA_RANGE),
        .hasRounding = (com_cpuFlags & CPU_SSE41) != 0,
    };
};

bool Generate(vmInstance_t& vm, Instructions code) {
    const std::span<int32_t> offsets = Z_NewArray<int32_t>(vm.instructionCount);
    const ZonePtr<int32_t> offsetsOwner(offsets.data());
    Compiler compiler(vm, code, offsets);
    const int32_t length = compiler.measure();

    const MutableBytes block = Sys_AllocateCodePages(length + code.size() * (sizeof(uint64_t) + 1));
    if (block.empty()) Com_RaiseError(ERR_FATAL, "VM_CompileX86: VirtualAlloc failed");
    vm.codeBase = block.data();
    vm.codeSize = static_cast<int32_t>(block.size());
    ScopeGuard releaseUnlessDone([&] { ReleaseCode(vm); });
    compiler.write(block, length);
    if (!Sys_SealCodePages(block)) {
        Com_Print("^3VM_CompileX86: VirtualProtect failed\n");
        return false;
    }
    releaseUnlessDone.dismiss();
    vm.destroyHook = ReleaseCode;
    vm.codeLength = length;
    return true;
}

bool RefuseToCompile(const CodeError& error) {
    Com_Print("VM_CompileX86 error: %s\n", *error);
    return false;
}

}  // namespace

bool VM_Compile(vmInstance_t& vm, Bytes code) {
    if (vm.instructionCount > MAX_COMPILED_INSTRUCTIONS) return RefuseToCompile(Refuse("too many instructions"));
    const Instructions instructions = Z_NewArray<vmInstruction_t>(vm.instructionCount);
    const ZonePtr<vmInstruction_t> owner(instructions.data());
    if (const CodeError error = VM_PrepareInstructions(vm, code, instructions)) return RefuseToCompile(error);

    ReturnResultsDirectly(instructions);
    if (!Generate(vm, instructions)) return false;
    Com_Print("VM file %s compiled to %i bytes of code\n", vm.moduleName, vm.codeLength);
    return true;
}

int32_t VM_CallCompiled(vmInstance_t& vm, std::span<const int32_t> values) {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const ScopedValue limit(machineStackLimit, machineStackLimit ? machineStackLimit : here - MACHINE_STACK_ALLOWANCE);

    // Cleared, since a program can read cells that it never wrote.
    OperandArea area{{OPERAND_SENTINEL}, machineStackLimit};
    const int32_t frame = VM_PushEntryFrame(vm, values);
    vm.programStack = frame;
    vm.opStack = area.cells.data();
    VM_EnterForeignCode([&] {
        reinterpret_cast<CompiledEntry>(vm.codeBase)();
        return 0;
    });

    if (area.cells[0] != OPERAND_SENTINEL) {
        Com_RaiseError(ERR_DROP, "%s(%s): opStack corrupted in compiled code", "VM_CallCompiled", vm.moduleName);
    }
    if (vm.programStack != frame) {
        Com_RaiseError(ERR_DROP, "%s(%s): programStack corrupted in compiled code", "VM_CallCompiled", vm.moduleName);
    }
    return area.cells[1];
}
