#include "vm/compiler/registers.h"

#include <algorithm>

#include "core/error.h"

namespace {

// Neither bank has a register that the Windows convention would have the code preserve.
constexpr std::array GENERAL_REGISTERS{RAX, RDX, RCX, R8, R9, R10};
constexpr std::array FLOAT_REGISTERS{Reg{0}, Reg{1}, Reg{2}, Reg{3}, Reg{4}, Reg{5}};

bool IsUnused(const Variable& variable) { return variable.base == Variable::Base::None; }

bool Overlap(const Variable& a, const Variable& b) {
    return a.base == b.base && a.offset < b.offset + b.size && b.offset < a.offset + a.size;
}

}  // namespace

bool RegisterBank::Knowledge::isEmpty() const { return !constant && std::ranges::all_of(variables, IsUnused); }

std::span<const Reg> RegisterBank::allocatable() const { return isGeneral() ? GENERAL_REGISTERS : FLOAT_REGISTERS; }

void RegisterBank::unlock(Reg reg) {
    if (states_[reg].locks-- > 0) return;
    if (isGeneral()) Com_RaiseError(ERR_DROP, "%s: register R%i is already unmasked", "unmask_rx", reg);
    Com_RaiseError(ERR_DROP, "%s: register S%i is already unmasked", "unmask_sx", reg);
}

RegisterSet RegisterBank::locked() const {
    RegisterSet set = 0;
    for (const Reg reg : allocatable()) set |= locks(reg) > 0 ? Bit(reg) : 0;
    return set;
}

std::optional<Reg> RegisterBank::cheapest(std::span<const Reg> candidates, RegisterSet excluded) const {
    const auto worth = [this](Reg reg) { return std::pair(states_[reg].known.uses, states_[reg].known.lastUse); };
    std::optional<Reg> best;
    for (const Reg reg : candidates) {
        if (excluded & Bit(reg)) continue;
        if (states_[reg].known.isEmpty()) return reg;
        if (!best || worth(reg) < worth(*best)) best = reg;
    }
    return best;
}

std::optional<Reg> RegisterBank::reuseConstant(int32_t constant, int now) {
    for (const Reg reg : allocatable()) {
        if (states_[reg].known.constant != constant) continue;
        lock(reg);
        countUse(reg, now);
        return reg;
    }
    return std::nullopt;
}

std::optional<Reg> RegisterBank::reuseVariable(Variable variable, Extension wanted, int now) {
    std::optional<Reg> found;
    for (const Reg reg : allocatable()) {
        const bool holdsIt = std::ranges::count(states_[reg].known.variables, variable) > 0;
        if (holdsIt && (!found || extension(reg) == wanted)) found = reg;
    }
    if (found) {
        lock(*found);
        countUse(*found, now);
    }
    return found;
}

void RegisterBank::rememberConstant(Reg reg, int32_t constant, int now) {
    states_[reg].known = {.constant = constant, .uses = 1, .lastUse = now};
}

void RegisterBank::rememberVariable(Reg reg, Variable variable, int now) {
    Knowledge& known = states_[reg].known;
    auto entry = std::ranges::find_if(known.variables, IsUnused);
    if (entry == known.variables.end()) entry = known.variables.begin() + known.nextReplaced++ % known.variables.size();
    *entry = variable;
    countUse(reg, now);
}

void RegisterBank::set_rx_ext(Reg reg, Extension extension) {
    if (reg > R10) Com_RaiseError(ERR_DROP, "%s: register value %i s out of range", __func__, reg);
    states_[reg].known.extension = extension;
}

void RegisterBank::forget(Reg reg) {
    if (reg > allocatable().back()) {
        Com_RaiseError(ERR_DROP, "%s: incorrect register index %i", isGeneral() ? "wipe_rx_meta" : "wipe_sx_meta", reg);
    }
    states_[reg].known = {};
}

void RegisterBank::forgetAll() {
    for (const Reg reg : allocatable()) forget(reg);
}

void RegisterBank::forgetVariables() {
    for (const Reg reg : allocatable()) states_[reg].known.variables = {};
}

void RegisterBank::wipe_var_range(Variable written) {
    if (IsUnused(written) || written.size == 0) Com_RaiseError(ERR_DROP, "%s: incorrect variable setup", __func__);
    for (const Reg reg : allocatable()) {
        for (Variable& variable : states_[reg].known.variables) {
            if (Overlap(variable, written)) variable = {};
        }
    }
}

void RegisterBank::countUse(Reg reg, int now) {
    ++states_[reg].known.uses;
    states_[reg].known.lastUse = now;
}
