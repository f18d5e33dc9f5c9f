/*
 * Takes a module's code from raw bytes to checked, rewritten and possibly patched instructions,
 * stopping at the first error. Loading fills the instruction array, verification sets flags in it,
 * and the marking of jump targets and the rewriting then depend on those flags. A patched image
 * goes through verification a second time, while one without patches is finished after the first.
 */
#include "vm/bytecode/prepare.h"

#include "core/print.h"
#include "vm/bytecode/patches.h"
#include "vm/bytecode/rewrite.h"
#include "vm/bytecode/verifier.h"

namespace {

// The table is accepted or refused as a whole, so one bad entry means that no target is marked
// from it. An empty table passes.
bool IsValidTable(Instructions code, std::span<const int32_t> table) {
    for (std::size_t entry = 0; entry < table.size(); ++entry) {
        const int32_t target = table[entry];
        if (!IsIndex(target, std::ssize(code))) {
            Com_Print("^3jump target %i set on instruction %i that is out of range [0..%i]", entry, target,
                      code.size() - 1);
            return false;
        }
        // A computed jump must land where a statement starts, with nothing on the operand stack.
        if (code[target].opStack != 0) {
            Com_Print("^3jump target %i set on instruction %i (%s) with bad opStack %i\n", entry, target,
                      VM_OP_INFO[code[target].op].name, code[target].opStack);
            return false;
        }
    }
    return true;
}

/// Where there are computed jumps, any statement may be a target.
void InferJumpTargets(Instructions code) {
    bool hasComputedJumps = false;
    for (vmInstruction_t& instruction : code) {
        if (instruction.op == OP_ENTER) {
            hasComputedJumps = instruction.has(VMI_COMPUTED_JUMPS);
            // The verifier has left the procedure's greatest depth in this opStack, so the test
            // below would wrongly clear the mark of an OP_ENTER.
            continue;
        }
        // Outside a procedure the verifier flags the jump itself, so there the inference starts at
        // that jump.
        hasComputedJumps |= instruction.has(VMI_COMPUTED_JUMPS);
        if (instruction.opStack != 0) {
            instruction.flags &= ~VMI_JUMP_TARGET;
        } else if (hasComputedJumps) {
            instruction.flags |= VMI_JUMP_TARGET;
        }
    }
}

}  // namespace

CodeError VM_CheckInstructions(Instructions code, JumpTable jumpTargets, int32_t dataLength) {
    // This has to come first: the inference reads VMI_COMPUTED_JUMPS and the rewriting also reads
    // VMI_PROC_END, both set here.
    if (const CodeError error = VM_VerifyInstructions(code, dataLength)) return error;
    if (jumpTargets && IsValidTable(code, *jumpTargets)) {
        for (const int32_t target : *jumpTargets) code[target].flags |= VMI_JUMP_TARGET;
    } else {
        InferJumpTargets(code);
    }
    VM_RewriteInstructions(code);
    return {};
}

CodeError VM_PrepareInstructions(vmInstance_t& vm, Bytes code, Instructions instructions) {
    JumpTable jumpTargets;
    if (vm.jumpTargets) jumpTargets.emplace(vm.jumpTargets, vm.jumpTargetCount);
    if (const CodeError error = VM_LoadInstructions(code, instructions)) return error;
    if (const CodeError error = VM_CheckInstructions(instructions, jumpTargets, vm.exactDataLength)) return error;
    if (!VM_ApplyImagePatches(vm, instructions)) return {};

    // A checksum is easily forged, and a patch that lands on other code could undo what was verified.
    VM_SumOperandDepths(instructions);
    // The depths had to be summed afresh for this, as a patch may change opcodes and the first
    // pass left greatest depths in OP_ENTER, where the verifier insists on 0.
    return VM_VerifyInstructions(instructions, vm.exactDataLength);
}
