#include "vm/bytecode/rewrite.h"

#include <algorithm>
#include <utility>

namespace {

/// Looks for `OP_LOCAL offset` from `first` up to `end` or the procedure's end, noting the lowest jump target passed.
bool ScanForLocal(Instructions code, int32_t offset, int first, int end, int& lowestTarget) {
    for (int i = first; i < end && !IsProcedureEnd(code, i); ++i) {
        const vmInstruction_t& instruction = code[i];
        if (instruction.op == OP_LOCAL && instruction.value == offset) return true;
        if (IsCondition(instruction.op) || instruction.op == OP_JUMP) {
            lowestTarget = std::min(lowestTarget, instruction.value);
        }
    }
    return false;
}

/// Whether the variable may be used after the group [first, end), in a procedure without computed jumps.
bool VM_FindLocalUse(Instructions code, int32_t offset, int first, int end) {
    int lowestTarget = first;
    if (ScanForLocal(code, offset, end, static_cast<int>(code.size()), lowestTarget)) return true;
    for (int scanned = first; lowestTarget < scanned;) {
        const int scanEnd = std::exchange(scanned, lowestTarget);
        if (ScanForLocal(code, offset, scanned, scanEnd, lowestTarget)) return true;
    }
    return false;
}

// Each rule returns the length of the group that it rewrote, or 0.

/// `x = x`
int DropSelfAssignment(Instructions code, int at) {
    if (!IsGroupAt(code, at, {OP_LOCAL, OP_LOCAL, OP_LOAD4, OP_STORE4}) || code[at].value != code[at + 1].value)
        return 0;
    VM_IgnoreInstructions(code.subspan(at, 4));
    return 4;
}

/// `t = f(); a = t` becomes `a = f()`.
int DropResultCopy(Instructions code, int at) {
    const vmOpcode_t destination = OpAt(code, at + 4) == OP_CONST ? OP_CONST : OP_LOCAL;
    if (!IsGroupAt(code, at, {OP_LOCAL, OP_CONST, OP_CALL, OP_STORE4, destination, OP_LOCAL, OP_LOAD4, OP_STORE4}))
        return 0;
    const int32_t temporary = code[at].value;
    if (code[at + 5].value != temporary || VM_FindLocalUse(code, temporary, at, at + 8)) return 0;
    code[at].op = destination;
    code[at].value = code[at + 4].value;
    VM_IgnoreInstructions(code.subspan(at + 4, 4));
    return 8;
}

/// `if (c) goto next; goto L; next:` becomes `if (!c) goto L`.
int InvertJumpOverJump(Instructions code, int at) {
    vmInstruction_t& condition = code[at];
    if (!IsIntegerCondition(condition.op) || !IsGroupAt(code, at, {condition.op, OP_CONST, OP_JUMP})) return 0;
    if (condition.value != at + 3 || code[at + 1].value <= at + 2) return 0;
    condition.op = NegatedCondition(condition.op);
    condition.value = code[at + 1].value;
    VM_IgnoreInstructions(code.subspan(at + 1, 2));
    return 3;
}

/// `return; goto end`
int DropJumpAfterReturn(Instructions code, int at) {
    if (!IsGroupAt(code, at, {OP_LEAVE, OP_CONST, OP_JUMP}) || code[at].has(VMI_PROC_END)) return 0;
    if (!IsProcedureEnd(code, code[at + 1].value)) return 0;
    VM_IgnoreInstructions(code.subspan(at + 1, 2));
    return 3;
}

}  // namespace

void VM_RewriteInstructions(Instructions code) {
    bool hasComputedJumps = false;
    for (int at = 0; at < std::ssize(code);) {
        if (code[at].op == OP_ENTER) hasComputedJumps = code[at].has(VMI_COMPUTED_JUMPS);
        int length = DropSelfAssignment(code, at);
        if (length == 0 && !hasComputedJumps) length = DropResultCopy(code, at);
        if (length == 0) length = InvertJumpOverJump(code, at);
        if (length == 0) length = DropJumpAfterReturn(code, at);
        at += std::max(length, 1);
    }
}
