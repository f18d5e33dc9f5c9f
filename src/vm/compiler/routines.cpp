#include "vm/compiler/routines.h"

#include <utility>

#include "vm/boundary.h"
#include "vm/compiler/convention.h"

namespace {

using namespace x86;

constexpr std::array SAVED_REGISTERS{RBP, RBX, RSI, RDI, R12, R13, R14, R15};

// A call into the engine needs rsp aligned, and room above it for the callee to keep four registers in.
constexpr int32_t STACK_ALIGNMENT = 16;
constexpr int32_t SHADOW_SPACE = 32;

constexpr int32_t SYSCALL_VALUES = SHADOW_SPACE;
constexpr int32_t SAVED_STACK_POINTER = SYSCALL_VALUES + sizeof(SyscallValues);
constexpr int32_t SYSCALL_STACK_SIZE = 200;

[[gnu::ms_abi]] int64_t SyscallGate(const SyscallValues& values, const vmInstance_t& vm) {
    return VM_EnterEngine([&] { return VM_Dispatch(vm, values); });
}

[[gnu::ms_abi]] void FaultGate(Fault fault) {
    VM_EnterEngine([fault]() -> int64_t { VM_RaiseFault(fault); });
}

void ReserveAlignedStack(Assembler& out, int32_t size) {
    out.immediate(Alu::Sub, RSP, size, true);
    out.immediate(Alu::And, RSP, -STACK_ALIGNMENT, true);
}

void LoadDataMask(Assembler& out, const vmInstance_t& vm) {
    out.loadImmediate(DATA_MASK, static_cast<int32_t>(vm.dataMask));
}

/// Falls through to the system call for a negative target.
void EmitCall(Assembler& out, const vmInstance_t& vm, const Routines& routines) {
    out.emit(TEST, RAX, RAX);
    const int32_t isSyscall = out.skip(When::Negative);
    out.immediate(Alu::Cmp, RAX, vm.instructionCount);
    out.longJump(When::AboveOrEqual, routines.fault(Fault::OutsideCode));
    out.emit(MOVZX8, RDX, Indexed(ADDRESS_TABLE, RAX, 0, vm.instructionCount * int32_t{sizeof(uint64_t)}));
    out.emit(TEST, RDX, RDX);
    out.longJump(When::Equal, routines.fault(Fault::BadLocation));
    out.emit(JMP, Indexed(ADDRESS_TABLE, RAX, 3));
    out.land(isSyscall);
    out.emit(NOT, RAX);
}

void EmitSyscall(Assembler& out, const vmInstance_t& vm) {
    out.emit(Wide(MOV), RDX, RSP);
    ReserveAlignedStack(out, SYSCALL_STACK_SIZE);
    out.emit(Wide(STORE32), RDX, At(RSP, SAVED_STACK_POINTER));

    out.emit(Wide(LEA), RCX, At(RSP, SYSCALL_VALUES));
    out.emit(Wide(STORE32), RAX, At(RCX));
    for (int32_t i = 1; i < int32_t{std::tuple_size_v<SyscallValues>}; ++i) {
        out.emit(MOVSXD, RAX, At(FRAME, VM_FIRST_ARG_OFFSET + (i - 1) * VM_CELL_SIZE));
        out.emit(Wide(STORE32), RAX, At(RCX, i * int32_t{sizeof(int64_t)}));
    }

    // A nested call of the module builds its frame below this one.
    out.loadAddress(RDX, &vm);
    out.emit(LEA, RAX, At(PROGRAM_STACK, -VM_FIRST_ARG_OFFSET));
    out.emit(STORE32, RAX, At(RDX, offsetof(vmInstance_t, programStack)));
    out.emit(CALL, SYSCALL_GATE);

    out.emit(Wide(MOV), RSP, At(RSP, SAVED_STACK_POINTER));
    LoadDataMask(out, vm);
    out.emit(MOV, RAX, RAX);  // The result may become an address, whose upper half no check looks at.
    out.emit(STORE32, RAX, Cell(1));
    out.ret();
}

void EmitBlockCopy(Assembler& out, const vmInstance_t& vm, const Routines& routines) {
    const auto prepare = [&](Reg pointer, Reg address, Fault fault) {
        out.push(pointer);
        out.emit(Alu::And, address, DATA_MASK);
        out.emit(LEA, pointer, Indexed(address, RCX));
        out.immediate(Alu::Cmp, pointer, static_cast<int32_t>(vm.dataMask + 1));
        out.longJump(When::Above, routines.fault(fault));
        out.emit(Wide(LEA), pointer, Indexed(DATA_BASE, address));
    };
    prepare(RSI, RDX, Fault::DataRead);
    prepare(RDI, RAX, Fault::DataWrite);
    out.hex("F3 A4");  // rep movsb
    out.pop(RDI);
    out.pop(RSI);
    out.ret();
}

void EmitFaultExit(Assembler& out, int fault) {
    ReserveAlignedStack(out, SHADOW_SPACE);
    out.loadImmediate(RCX, fault);
    out.loadAddress(RAX, reinterpret_cast<uintptr_t>(FaultGate));
    out.emit(CALL, RAX);
}

}  // namespace

void EmitEntry(Assembler& out, const vmInstance_t& vm, Routines& routines) {
    for (const Reg reg : SAVED_REGISTERS) out.push(reg);
    out.loadAddress(DATA_BASE, vm.dataBase);
    out.loadAddress(ADDRESS_TABLE, vm.instructionAddrs);
    out.loadAddress(SYSCALL_GATE, reinterpret_cast<uintptr_t>(SyscallGate));
    LoadDataMask(out, vm);
    out.loadImmediate(STACK_BOTTOM, vm.stackBottom);

    out.loadAddress(RAX, &vm);
    out.emit(Wide(MOV), CELLS, At(RAX, offsetof(vmInstance_t, opStack)));
    out.emit(MOV, PROGRAM_STACK, At(RAX, offsetof(vmInstance_t, programStack)));
    out.emit(Wide(LEA), LAST_CELL, At(CELLS, LAST_CELL_OFFSET));
    out.call(routines.moduleCode);

    out.loadAddress(RAX, &vm.programStack);
    out.emit(STORE32, PROGRAM_STACK, At(RAX));
    std::for_each(SAVED_REGISTERS.rbegin(), SAVED_REGISTERS.rend(), [&](Reg reg) { out.pop(reg); });
    out.ret();
    out.align(CODE_ALIGNMENT);
    routines.moduleCode = out.position();
}

void EmitSharedRoutines(Assembler& out, const vmInstance_t& vm, Routines& routines) {
    out.align(CODE_ALIGNMENT);
    routines.call = out.position();
    EmitCall(out, vm, routines);
    routines.syscall = out.position();
    EmitSyscall(out, vm);

    out.align(CODE_ALIGNMENT);
    routines.blockCopy = out.position();
    EmitBlockCopy(out, vm, routines);

    for (int fault = 0; fault < FAULT_COUNT; ++fault) {
        out.align(CODE_ALIGNMENT);
        routines.faults[fault] = out.position();
        EmitFaultExit(out, fault);
    }
}
