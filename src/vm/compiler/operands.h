// The operand stack at compile time. Each position says where its value is, and a value goes to its cell in memory
// only when registers run out or control may come from elsewhere. "rx" is a general register and "sx" a float one.
// Code that does not fit this model, such as a pop of a value that was never used, is a drop error.
#pragma once

#include "vm/bytecode/instruction.h"
#include "vm/compiler/registers.h"

/// How a register is asked for.
enum RegisterOptions : uint32_t {
    FORCED = 0x20,      // The register whose number is in the low four bits, and no other.
    READ_ONLY = 0x80,   // It will not be changed, so it may stay shared and keep what it is known to hold.
    BELOW_TOP = 0x200,  // The value below the top.
};
constexpr uint32_t Forced(Reg reg) { return FORCED | uint32_t{reg}; }

class Operands {
public:
    /// `now` is the number of the instruction being compiled.
    Operands(Assembler& out, const int& now) : out_(out), now_(now) {}

    RegisterBank general{RegisterBank::Kind::General};
    RegisterBank floats{RegisterBank::Kind::Float};

    int depth() const { return depth_; }

    /// A new position, whose value is whatever its cell holds until one is stored.
    void inc_opstack();

    /// The top must have been loaded, or lie in its cell.
    void dec_opstack() { pop(__func__); }

    /// The top may also be the result of a system call.
    void dec_opstack_discard();

    /// Each gives the empty top position its value: that of an `OP_CONST` or `OP_LOCAL`, or a register, now unlocked.
    void store_item_opstack(const vmInstruction_t& instruction);
    void store_rx_opstack(Reg reg);
    void store_sx_opstack(Reg reg);

    /// The top is in its cell and in rax as well.
    void storeSyscallResult();

    /// What a top that is a constant or a frame address points to, with size 0.
    std::optional<Variable> addr_on_top() const;
    std::optional<int32_t> constantOnTop() const;
    bool isFloatOnTop() const { return items_[depth_].type == Type::Float; }

    /// The general register that holds the top, if one does.
    std::optional<Reg> registerOnTop() const;

    /// Empties the top position without loading it.
    void consumeTop() { items_[depth_] = {}; }

    /// Each empties the position and returns a locked register with its value.
    Reg load_rx_opstack(uint32_t options = 0) { return load(general, options, __func__); }
    Reg load_sx_opstack(uint32_t options = 0) { return load(floats, options, __func__); }

    /// Each locks a register that holds nothing.
    Reg alloc_rx(uint32_t options = 0) { return allocate(general, options); }
    Reg alloc_sx(uint32_t options = 0) { return allocate(floats, options); }

    void unmask_rx(Reg reg) { general.unlock(reg); }
    void unmask_sx(Reg reg) { floats.unlock(reg); }

    void wipe_var_range(Variable written);
    void forgetVariables();

    /// For a call, which may change every register.
    void flushRegisters();

    /// For a jump and for its target, which agree only on the cells. It may change the flags.
    void flushValues();
    void forgetRegisters();

private:
    enum class Type { InCell, Constant, FrameAddress, General, Float };

    struct Item {
        Type type = Type::InCell;
        int32_t value = 0;  // The constant, the frame offset or the register.
        bool isInCellToo = false;

        Reg reg() const { return static_cast<Reg>(value); }
    };

    static Type TypeFor(const RegisterBank& bank) { return bank.isGeneral() ? Type::General : Type::Float; }

    void pop(const char* operation);
    void requireValue(int index, const char* operation) const;
    void setTop(Item item, const char* operation);
    RegisterSet held(const RegisterBank& bank) const;

    Reg allocate(RegisterBank& bank, uint32_t options);
    Reg lowestEvictable(const RegisterBank& bank, uint32_t options) const;
    Reg constantRegister(RegisterBank& bank, int32_t constant);
    Reg load(RegisterBank& bank, uint32_t options, const char* operation);
    Reg takeInPlace(RegisterBank& bank, Reg reg, uint32_t options);
    void moveToGeneral(Reg destination, const Item& item, int index);
    void move(const RegisterBank& bank, Reg destination, const Item& item, int index);
    Reg formInGeneral(const Item& item);

    void flush(int index);
    void flushHolders(const RegisterBank& bank, Reg reg);

    Assembler& out_;
    const int& now_;
    std::array<Item, VM_MAX_OPERAND_DEPTH + 2> items_{};
    int depth_ = 0;
};
