// Loads and stores. An address is either known now to lie in the data segment or its guard, or checked when it is used.
#include "vm/compiler/convention.h"
#include "vm/compiler/selection.h"

using namespace x86;

namespace {

Operand AddressOf(Variable variable) {
    return At(variable.base == Variable::Base::Data ? DATA_BASE : FRAME, variable.offset);
}

/// By `Extension`.
constexpr std::array EXTENDING_MOVES{MOV, MOVZX8, MOVSX8, MOVZX16, MOVSX16};

Encoding MoveFor(Extension extension) { return EXTENDING_MOVES[static_cast<int>(extension)]; }
Encoding StoreFor(int size) { return size == 1 ? STORE8 : size == 2 ? STORE16 : STORE32; }

}  // namespace

/// The address on top, if it is a constant or a frame address that needs no check.
std::optional<Variable> Selector::knownAddress(int size) const {
    std::optional<Variable> variable = stack_.addr_on_top();
    if (!variable) return std::nullopt;
    // Outside a procedure the reach is -1, which makes the limit below 0, so no frame address
    // counts as known there.
    const int64_t frameReach = procedure_ ? procedure_->frameSize + VM_MAX_OFFSET_PAST_FRAME : -1;
    const int64_t last = variable->base == Variable::Base::Data ? vm_.dataMask : frameReach;
    // Only the start of the access is tested. With a dataMask of 0xFFFF, offset 0xFFFF passes and
    // 0x10000 does not; a 4-byte access at 0xFFFF spills over into the guard behind the segment.
    if (!IsIndex(variable->offset, last + 1)) return std::nullopt;
    variable->size = static_cast<uint8_t>(size);
    return variable;
}

/// Loads the top into a locked register, and sees to it that it lies in the data segment.
Reg Selector::checkedAddress(Fault fault) {
    if (options_.masksAddresses) {
        // The And overwrites the register, so this load does not ask for READ_ONLY as the
        // comparing path does.
        const Reg address = stack_.load_rx_opstack();
        out_.emit(Alu::And, address, DATA_MASK);
        return address;
    }
    const Reg address = stack_.load_rx_opstack(READ_ONLY);
    // Above is unsigned, so one jump catches negative addresses too: -4 compares as 0xFFFFFFFC.
    out_.emit(Alu::Cmp, address, DATA_MASK);
    failIf(When::Above, fault);
    return address;
}

void Selector::load() {
    const vmOpcode_t op = current().op;
    if (op == OP_LOAD4) return current().has(VMI_FLOAT) ? loadFloat() : loadInteger(4, Extension::None);

    // Only the matching extension is folded into the load: LOAD1 and SEX8 become one MOVSX8, while
    // LOAD1 before anything else zero-extends with MOVZX8.
    const bool isSigned = peek(1) == (op == OP_LOAD1 ? OP_SEX8 : OP_SEX16);
    if (isSigned) take();
    if (op == OP_LOAD1) return loadInteger(1, isSigned ? Extension::Sign8 : Extension::Zero8);
    loadInteger(2, isSigned ? Extension::Sign16 : Extension::Zero16);
}

void Selector::loadFloat() {
    const std::optional<Variable> variable = knownAddress(4);
    if (!variable) {
        const Reg address = checkedAddress(Fault::DataRead);
        const Reg result = stack_.alloc_sx();
        out_.emit(MOVSS, result, Indexed(DATA_BASE, address));
        stack_.unmask_rx(address);
        return stack_.store_sx_opstack(result);
    }

    stack_.consumeTop();
    if (const auto holder = stack_.floats.reuseVariable(*variable, Extension::None, at_)) {
        return stack_.store_sx_opstack(*holder);
    }
    const Reg result = stack_.alloc_sx();
    out_.emit(MOVSS, result, AddressOf(*variable));
    stack_.floats.rememberVariable(result, *variable, at_);
    stack_.store_sx_opstack(result);
}

void Selector::loadInteger(int size, Extension extension) {
    const auto loadFrom = [&](Operand source) {
        const Reg result = stack_.alloc_rx();
        out_.emit(MoveFor(extension), result, source);
        stack_.general.set_rx_ext(result, extension);
        return result;
    };

    const std::optional<Variable> variable = knownAddress(size);
    if (!variable) {
        // Unlocked first, since the value may take the place of its address.
        const Reg address = checkedAddress(Fault::DataRead);
        stack_.unmask_rx(address);
        return stack_.store_rx_opstack(loadFrom(Indexed(DATA_BASE, address)));
    }

    stack_.consumeTop();
    const std::optional<Reg> holder = stack_.general.reuseVariable(*variable, extension, at_);
    // Four bytes leave nothing to extend. A narrower holder serves as it is only if it was widened
    // alike: a byte 0xFF held as 255 cannot stand in for a signed load, which must give -1.
    if (holder && (size == 4 || stack_.general.extension(*holder) == extension))
        return stack_.store_rx_opstack(*holder);
    // The holder has the right low bits but the wrong extension, so it is widened again from the
    // register rather than from memory. Unlocking it first lets the result take its place.
    if (holder) stack_.unmask_rx(*holder);
    const Reg result = loadFrom(holder ? *holder : AddressOf(*variable));
    stack_.general.rememberVariable(result, *variable, at_);
    stack_.store_rx_opstack(result);
}

/// Pops an address and has `emitStore` write to it. Returns the variable there, if it is known.
std::optional<Variable> Selector::storeThrough(int size, FunctionRef<void(Operand)> emitStore) {
    const std::optional<Variable> variable = knownAddress(size);
    if (variable) {
        stack_.consumeTop();
        emitStore(AddressOf(*variable));
        // Registers that remember these bytes are stale now. A caller may remember the stored
        // value only after this, or the wipe would drop it again.
        stack_.wipe_var_range(*variable);
    } else {
        const Reg address = checkedAddress(Fault::DataWrite);
        emitStore(Indexed(DATA_BASE, address));
        stack_.unmask_rx(address);
        // An address known only at run time may hit any variable, so nothing remembered can be
        // kept.
        stack_.forgetVariables();
    }
    stack_.dec_opstack();
    return variable;
}

void Selector::store() {
    const int size = AccessSize(current().op);
    const bool isFloat = size == 4 && stack_.isFloatOnTop();
    RegisterBank& bank = isFloat ? stack_.floats : stack_.general;
    // Popped first because the value lies above its address, and kept locked until the store is
    // written, so that loading the address cannot claim its register.
    const Reg value = isFloat ? popFloat(READ_ONLY) : popGeneral(READ_ONLY);
    const auto variable =
        storeThrough(size, [&](Operand to) { out_.emit(isFloat ? STORESS : StoreFor(size), value, to); });
    if (variable) bank.rememberVariable(value, *variable, at_);
    bank.unlock(value);
}

bool Selector::storeConstant(int32_t constant) {
    const int size = AccessSize(peek(1));

    // A variable that is read again at once is better left in a register.
    const std::optional<Variable> variable = knownAddress(size);
    // For a store to data address 100, a following CONST 100 and LOAD4 of the same size end here,
    // before anything is taken or emitted, so the constant and the store are still there for the
    // caller to translate.
    if (variable && peek(2) == (variable->base == Variable::Base::Data ? OP_CONST : OP_LOCAL) &&
        code_[at_ + 2].value == variable->offset && IsLoad(peek(3)) && AccessSize(peek(3)) == size) {
        return false;
    }
    take();
    storeThrough(size, [&](Operand to) { out_.storeImmediate(to, size, constant); });
    return true;
}

void Selector::passArgument() {
    const Variable slot{current().value, Variable::Base::Frame, VM_CELL_SIZE};
    if (stack_.isFloatOnTop()) {
        const Reg value = popFloat(READ_ONLY);
        out_.emit(STORESS, value, AddressOf(slot));
        stack_.unmask_sx(value);
    } else if (const int32_t constant = stack_.constantOnTop().value_or(0); constant != 0) {
        // A zero takes the register path below, as does a top that is no constant: `value_or(0)`
        // makes the two look alike.
        out_.storeImmediate(AddressOf(slot), VM_CELL_SIZE, constant);
        stack_.consumeTop();
        stack_.dec_opstack();
    } else {
        const Reg value = popGeneral(READ_ONLY);
        out_.emit(STORE32, value, AddressOf(slot));
        stack_.unmask_rx(value);
    }
    stack_.wipe_var_range(slot);
}

void Selector::copyBlock() {
    // The source is on top, so it comes off first. The registers are forced because `blockCopy` is
    // called with the source in RDX, the destination in RAX and the count in RCX.
    const Reg source = popGeneral(Forced(RDX));
    const Reg destination = popGeneral(Forced(RAX));
    const Reg count = stack_.alloc_rx(Forced(RCX));
    out_.loadImmediate(count, current().value);
    out_.call(layout_.routines.blockCopy);
    for (const Reg reg : {source, destination, count}) stack_.unmask_rx(reg);
    stack_.forgetVariables();
}
