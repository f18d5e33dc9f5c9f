#include "vm/compiler/selection.h"

#include "core/error.h"
#include "vm/compiler/convention.h"

void Selector::run() {
    for (; at_ < std::ssize(code_); ++at_) {
        if (current().has(VMI_LABEL)) {
            stack_.flushValues();
            stack_.forgetRegisters();
        }
        if (current().op == OP_ENTER) out_.align(CODE_ALIGNMENT);
        layout_.place(at_, out_.position());
        compileCurrent();
    }
    if (stack_.general.locked()) raiseBadRegisters("VM_Compile");
}

vmOpcode_t Selector::peek(int ahead) const {
    for (int i = at_ + 1; i <= at_ + ahead; ++i) {
        if (i == std::ssize(code_) || code_[i].has(VMI_LABEL)) return OP_UNDEF;
    }
    return code_[at_ + ahead].op;
}

void Selector::compileCurrent() {
    using namespace x86;
    const vmOpcode_t op = current().op;
    if (IsCondition(op)) return IsIntegerCondition(op) ? compareIntegers() : compareFloats();
    if (IsLoad(op)) return load();
    if (IsStore(op)) return store();
    if (op == OP_CONST && compileWithConstant(current().value)) return;

    switch (op) {
        case OP_IGNORE: return;
        case OP_UNDEF:
        case OP_BREAK: return failIf(When::Always, Fault::Breakpoint);
        case OP_ENTER: return enter();
        case OP_LEAVE: return leave();
        case OP_CALL: return callComputed();
        case OP_JUMP: return jumpComputed();

        case OP_PUSH: return stack_.inc_opstack();
        case OP_POP: return stack_.dec_opstack_discard();
        case OP_CONST:
        case OP_LOCAL: stack_.inc_opstack(); return stack_.store_item_opstack(current());
        case OP_ARG: return passArgument();
        case OP_BLOCK_COPY: return copyBlock();

        case OP_SEX8:
        case OP_SEX16: return extendSign();
        case OP_NEGI: return changeInPlace(NEG);
        case OP_BCOM: return changeInPlace(NOT);
        case OP_ADD: return add();
        case OP_SUB: return combineIntegers(EncodingOf(Alu::Sub));
        case OP_BAND: return combineIntegers(EncodingOf(Alu::And));
        case OP_BOR: return combineIntegers(EncodingOf(Alu::Or));
        case OP_BXOR: return combineIntegers(EncodingOf(Alu::Xor));
        case OP_MULI:
        case OP_MULU: return combineIntegers(IMUL);
        case OP_DIVI:
        case OP_DIVU:
        case OP_MODI:
        case OP_MODU: return divide();
        case OP_LSH:
        case OP_RSHI:
        case OP_RSHU: return shift();

        case OP_NEGF: return negateFloat();
        case OP_ADDF: return combineFloats(ADDSS);
        case OP_SUBF: return combineFloats(SUBSS);
        case OP_MULF: return combineFloats(MULSS);
        case OP_DIVF: return combineFloats(DIVSS);
        case OP_CVIF: return convertToFloat();
        case OP_CVFI: return convertToInteger();
        default: Com_RaiseError(ERR_FATAL, "VM_CompileX86: bad opcode %02X", op);
    }
}

/// False, with nothing emitted, when the next instruction has no form that takes the constant directly.
bool Selector::compileWithConstant(int32_t constant) {
    const vmOpcode_t next = peek(1);
    if (next == OP_CALL) {
        callConstant(constant);
    } else if (next == OP_JUMP) {
        jumpConstant(constant);
    } else if (IsIntegerCondition(next)) {
        compareWithConstant(constant);
    } else if (IsStore(next)) {
        return storeConstant(constant);
    } else {
        return combineWithConstant(constant);
    }
    return true;
}

void Selector::raiseBadRegisters(const char* operation) const {
    Com_RaiseError(ERR_DROP, "%s: incorrect register setup, rx_mask=%04x", operation, stack_.general.locked());
}

Reg Selector::popGeneral(uint32_t options) {
    const Reg reg = stack_.load_rx_opstack(options);
    stack_.dec_opstack();
    return reg;
}

Reg Selector::popFloat(uint32_t options) {
    const Reg reg = stack_.load_sx_opstack(options);
    stack_.dec_opstack();
    return reg;
}
