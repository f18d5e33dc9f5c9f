// What the compiler knows of one bank of registers: which are in use, and which constants and variables they hold.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "vm/compiler/x86.h"

/// One bit for each register.
using RegisterSet = uint32_t;
constexpr RegisterSet Bit(Reg reg) { return RegisterSet{1} << reg; }

/// Bytes of the data segment at an address known at compile time.
struct Variable {
    enum class Base : uint8_t { None, Data, Frame };

    int32_t offset = 0;
    Base base = Base::None;
    uint8_t size = 0;

    bool operator==(const Variable&) const = default;
};

/// How a general register's upper bits were filled.
enum class Extension : uint8_t { None, Zero8, Sign8, Zero16, Sign16 };

class RegisterBank {
public:
    enum class Kind { General, Float };

    explicit RegisterBank(Kind kind) : kind_(kind) {}

    bool isGeneral() const { return kind_ == Kind::General; }

    /// Those that may hold operands, in order of preference.
    std::span<const Reg> allocatable() const;

    /// A register is locked while an instruction is being made of it. Merely holding an operand does not lock it.
    void lock(Reg reg) { ++states_[reg].locks; }
    void unlock(Reg reg);
    int locks(Reg reg) const { return states_[reg].locks; }
    RegisterSet locked() const;

    /// The candidate outside `excluded` that knows nothing, or else whose knowledge was used least and longest ago.
    std::optional<Reg> cheapest(std::span<const Reg> candidates, RegisterSet excluded) const;

    /// Each locks the register that it finds, and counts a use. A register with the wanted extension comes first.
    std::optional<Reg> reuseConstant(int32_t constant, int now);
    std::optional<Reg> reuseVariable(Variable variable, Extension wanted, int now);

    void rememberConstant(Reg reg, int32_t constant, int now);
    void rememberVariable(Reg reg, Variable variable, int now);

    Extension extension(Reg reg) const { return states_[reg].known.extension; }
    void set_rx_ext(Reg reg, Extension extension);

    void forget(Reg reg);
    void forgetAll();
    void forgetVariables();

    /// Forgets the variables that overlap a written one.
    void wipe_var_range(Variable written);

private:
    struct Knowledge {
        std::optional<int32_t> constant;
        std::array<Variable, 4> variables;
        uint8_t nextReplaced = 0;
        Extension extension = Extension::None;
        int uses = 0;
        int lastUse = 0;

        bool isEmpty() const;
    };
    struct State {
        int locks = 0;
        Knowledge known;
    };

    void countUse(Reg reg, int now);

    Kind kind_;
    std::array<State, R10 + 1> states_{};
};
