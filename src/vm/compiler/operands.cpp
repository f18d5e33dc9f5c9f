/*
 * Tracks where each operand's value is while code is generated, and emits the moves that bring
 * values into registers or back to their cells. A push opens an empty position with `inc_opstack`
 * and then describes its value with a store call. A pop goes the other way: a load empties the
 * position and hands out a locked register, and `dec_opstack` then lowers the depth. The lock
 * keeps allocation away from that register until the caller unlocks it or stores it as a new
 * value.
 */
#include "vm/compiler/operands.h"

#include <utility>

#include "core/error.h"
#include "vm/compiler/convention.h"

namespace {

/// Constants gather in these, away from the variables; an instruction that needs rax is the likeliest to evict one.
constexpr std::array CONSTANT_REGISTERS{RDX, RCX, RAX};

Reg ForcedRegister(uint32_t options) { return static_cast<Reg>(options & 0xF); }

}  // namespace

void Operands::inc_opstack() {
    if (++depth_ > VM_MAX_OPERAND_DEPTH) Com_RaiseError(ERR_DROP, "%s: opstack overflow - %i", __func__, depth_);
    // `InCell` also stands for an empty position. `pop` leaves nothing else behind, so another
    // type here means that the bookkeeping went wrong.
    if (items_[depth_].type != Type::InCell) {
        Com_RaiseError(ERR_DROP, "%s: bad item type %i at opstack %i", __func__, items_[depth_].type, depth_);
    }
}

void Operands::pop(const char* operation) {
    if (depth_ == 0) Com_RaiseError(ERR_DROP, "%s: opstack underflow - %i", operation, depth_);
    // A value still described here was neither loaded nor written to its cell, and lowering the
    // depth would lose it.
    if (items_[depth_].type != Type::InCell) {
        Com_RaiseError(ERR_DROP, "%s: opstack[%i]: item type %i is not consumed", operation, depth_,
                       items_[depth_].type);
    }
    --depth_;
}

void Operands::dec_opstack_discard() {
    // The cell already has this value, so the copy in rax can be dropped without a load. Other
    // values still have to pass the check in `pop`.
    if (items_[depth_].isInCellToo) consumeTop();
    pop(__func__);
}

void Operands::requireValue(int index, const char* operation) const {
    // Position 0 is never a value: loading `BELOW_TOP` at depth 1 asks for it and ends here.
    if (index < 1) Com_RaiseError(ERR_DROP, "%s: bad opstack %i", operation, index);
}

void Operands::setTop(Item item, const char* operation) {
    requireValue(depth_, operation);
    if (items_[depth_].type != Type::InCell) {
        Com_RaiseError(ERR_DROP, "%s: bad type %i at opstack %i", operation, items_[depth_].type, depth_);
    }
    items_[depth_] = item;
}

void Operands::store_item_opstack(const vmInstruction_t& instruction) {
    if (instruction.op != OP_CONST && instruction.op != OP_LOCAL) {
        Com_RaiseError(ERR_DROP, "%s: incorrect opcode %i", __func__, instruction.op);
    }
    setTop({instruction.op == OP_CONST ? Type::Constant : Type::FrameAddress, instruction.value}, __func__);
}

void Operands::store_rx_opstack(Reg reg) {
    setTop({Type::General, reg}, __func__);
    // From here the position protects the register instead of the lock. It is no longer idle, but
    // `allocate` may evict it after writing the value to its cell.
    unmask_rx(reg);
}

void Operands::store_sx_opstack(Reg reg) {
    setTop({Type::Float, reg}, __func__);
    unmask_sx(reg);
}

void Operands::storeSyscallResult() { setTop({Type::General, RAX, true}, __func__); }

std::optional<Variable> Operands::addr_on_top() const {
    requireValue(depth_, __func__);
    const Item& top = items_[depth_];
    if (top.type == Type::Constant) return Variable{top.value, Variable::Base::Data};
    if (top.type == Type::FrameAddress) return Variable{top.value, Variable::Base::Frame};
    return std::nullopt;
}

std::optional<int32_t> Operands::constantOnTop() const {
    // At depth 0 this reads position 0, which is never given a value, so the result is none.
    return items_[depth_].type == Type::Constant ? std::optional(items_[depth_].value) : std::nullopt;
}

std::optional<Reg> Operands::registerOnTop() const {
    return items_[depth_].type == Type::General ? std::optional(items_[depth_].reg()) : std::nullopt;
}

RegisterSet Operands::held(const RegisterBank& bank) const {
    RegisterSet set = 0;
    for (int index = 1; index <= depth_; ++index) {
        if (items_[index].type == TypeFor(bank)) set |= Bit(items_[index].reg());
    }
    return set;
}

Reg Operands::allocate(RegisterBank& bank, uint32_t options) {
    Reg reg = ForcedRegister(options);
    if (!(options & FORCED)) {
        // An idle register is neither locked nor held by a position, so taking it costs no store.
        const std::optional<Reg> idle = bank.cheapest(bank.allocatable(), bank.locked() | held(bank));
        reg = idle ? *idle : lowestEvictable(bank, options);
    } else if (bank.locks(reg) > 0) {
        if (bank.isGeneral()) Com_RaiseError(ERR_DROP, "%s: forced register R%i is already masked!", "alloc_rx", reg);
        Com_RaiseError(ERR_DROP, "%s: forced register S%i is already masked!", "alloc_sx", reg);
    }
    // The old value must be stored before the caller overwrites the register. What the bank knew
    // of its contents goes too, since they are about to change.
    flushHolders(bank, reg);
    bank.forget(reg);
    bank.lock(reg);
    return reg;
}

/// The deepest value is the one that will be needed last.
Reg Operands::lowestEvictable(const RegisterBank& bank, uint32_t options) const {
    for (int index = 1; index <= depth_; ++index) {
        const Item& item = items_[index];
        if (item.type == TypeFor(bank) && bank.locks(item.reg()) == 0) return item.reg();
    }
    Com_RaiseError(ERR_DROP, "%s: no free registers at ip %i, pref %x, opStack %i, mask %04x",
                   bank.isGeneral() ? "alloc_rx" : "alloc_sx", now_, options, depth_ * VM_CELL_SIZE, bank.locked());
}

/// For reading only.
Reg Operands::constantRegister(RegisterBank& bank, int32_t constant) {
    if (const std::optional<Reg> holder = bank.reuseConstant(constant, now_)) return *holder;
    // A general constant asks for an idle register from the preferred list. If those are all
    // taken, or the bank is the float one, `allocate` chooses freely.
    const std::optional<Reg> idle =
        bank.isGeneral() ? bank.cheapest(CONSTANT_REGISTERS, bank.locked() | held(bank)) : std::nullopt;
    const Reg reg = allocate(bank, idle ? Forced(*idle) : 0);
    move(bank, reg, {Type::Constant, constant}, 0);
    bank.rememberConstant(reg, constant, now_);
    return reg;
}

Reg Operands::load(RegisterBank& bank, uint32_t options, const char* operation) {
    const int index = options & BELOW_TOP ? depth_ - 1 : depth_;
    requireValue(index, operation);
    // The position is emptied before a register is allocated, so that its own value is neither
    // counted as held nor flushed. With the top in eax and ecx forced, another holder of ecx goes
    // to its cell, and then eax is copied to ecx.
    const Item item = std::exchange(items_[index], {});

    const bool isForced = options & FORCED;
    if (item.type == TypeFor(bank) && (!isForced || item.reg() == ForcedRegister(options))) {
        return takeInPlace(bank, item.reg(), options);
    }
    if (item.type == Type::Constant && (options & READ_ONLY) && !isForced) return constantRegister(bank, item.value);

    const Reg reg = allocate(bank, options);
    move(bank, reg, item, index);
    return reg;
}

Reg Operands::takeInPlace(RegisterBank& bank, Reg reg, uint32_t options) {
    if (options & READ_ONLY) {
        bank.lock(reg);
        return reg;
    }
    // The loaded position is already empty, so `held` reports only other positions. A caller that
    // will change the register must not change their value with it.
    const bool isShared = bank.locks(reg) > 0 || (held(bank) & Bit(reg));
    // Allocating the register it is already in emits no move, but makes the bank forget its known
    // contents. If it is forced and shared, the other holders are flushed to their cells first.
    if (!isShared || (options & FORCED)) return allocate(bank, Forced(reg));

    // Without this lock, eviction could pick the source itself, and the copy would share the
    // register it was meant to leave alone.
    bank.lock(reg);
    const Reg copy = allocate(bank, 0);
    move(bank, copy, {TypeFor(bank), reg}, 0);
    bank.unlock(reg);
    return copy;
}

void Operands::move(const RegisterBank& bank, Reg destination, const Item& item, int index) {
    if (bank.isGeneral()) return moveToGeneral(destination, item, index);
    if (item.type == Type::InCell) return out_.emit(x86::MOVSS, destination, Cell(index));
    if (item.type == Type::Float) return out_.emit(x86::MOVAPS, destination, item.reg());
    if (item.type == Type::General) return out_.emit(x86::MOVD_TO_SSE, destination, item.reg());
    if (item.type == Type::Constant && item.value == 0) return out_.emit(x86::XORPS, destination, destination);

    // SSE registers take no immediate, so other constants and frame addresses pass through a
    // general register, which is needed only until the move.
    const Reg bits = formInGeneral(item);
    out_.emit(x86::MOVD_TO_SSE, destination, bits);
    unmask_rx(bits);
}

void Operands::moveToGeneral(Reg destination, const Item& item, int index) {
    switch (item.type) {
        case Type::InCell: return out_.emit(x86::MOV, destination, Cell(index));
        case Type::Constant: return out_.loadImmediate(destination, item.value);
        // The result is an offset into the module's data, not a machine address, hence
        // `PROGRAM_STACK` and not `FRAME`.
        case Type::FrameAddress: return out_.emit(x86::LEA, destination, At(PROGRAM_STACK, item.value));
        case Type::General: return out_.emit(x86::MOV, destination, item.reg());
        // The float register comes first although it is the source, as in the stores.
        case Type::Float: return out_.emit(x86::MOVD_FROM_SSE, item.reg(), destination);
    }
}

/// A locked register with a constant or a frame address, for reading only.
Reg Operands::formInGeneral(const Item& item) {
    if (item.type == Type::Constant) return constantRegister(general, item.value);
    const Reg reg = alloc_rx();
    moveToGeneral(reg, item, 0);
    return reg;
}

void Operands::flush(int index) {
    // The emptied position now means that the value is in its cell, which the code below makes
    // true. A value that is there already needs no store.
    const Item item = std::exchange(items_[index], {});
    if (item.type == Type::InCell || item.isInCellToo) return;
    if (item.type == Type::General) return out_.emit(x86::STORE32, item.reg(), Cell(index));
    if (item.type == Type::Float) return out_.emit(x86::STORESS, item.reg(), Cell(index));
    if (item.type == Type::Constant && item.value != 0)
        return out_.storeImmediate(Cell(index), VM_CELL_SIZE, item.value);

    // Zero and frame addresses remain. For zero, a register already known to hold it can be
    // reused.
    const Reg reg = formInGeneral(item);
    out_.emit(x86::STORE32, reg, Cell(index));
    unmask_rx(reg);
}

void Operands::flushHolders(const RegisterBank& bank, Reg reg) {
    // Several positions can share one register, so the search goes on after the first match.
    for (int index = 1; index <= depth_; ++index) {
        if (items_[index].type == TypeFor(bank) && items_[index].reg() == reg) flush(index);
    }
}

void Operands::flushRegisters() {
    for (int index = 1; index <= depth_; ++index) {
        // Constants and frame addresses stay as they are, since they occupy no register that the
        // call could change.
        if (items_[index].type == Type::General || items_[index].type == Type::Float) flush(index);
    }
    forgetRegisters();
}

void Operands::flushValues() {
    // Writing a frame address may need a register and so evict a value higher up. That value is
    // then in its cell, and the loop emits nothing more for it.
    for (int index = 1; index <= depth_; ++index) flush(index);
}

void Operands::forgetRegisters() {
    general.forgetAll();
    floats.forgetAll();
}

void Operands::wipe_var_range(Variable written) {
    // Either bank may know a register as a copy of the written variable, so both are told.
    general.wipe_var_range(written);
    floats.wipe_var_range(written);
}

void Operands::forgetVariables() {
    general.forgetVariables();
    floats.forgetVariables();
}
