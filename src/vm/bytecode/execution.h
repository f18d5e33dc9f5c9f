// What the interpreter and compiled code have in common at run time.
#pragma once

#include <cstdint>
#include <span>

#include "vm/instance.h"

/// The ways in which a running program can misbehave.
enum class Fault {
    ProgramStackOverflow,
    OperandStackOverflow,
    BadLocation,
    OutsideCode,
    DataRead,
    DataWrite,
    DivisionByZero,
    DivisionOverflow,
    Breakpoint,
};
constexpr int FAULT_COUNT = static_cast<int>(Fault::Breakpoint) + 1;

/// Each is a drop error.
[[noreturn]] void VM_RaiseFault(Fault fault);

/// Writes the call number and its arguments into a frame below `programStack`, and returns that frame's address.
int32_t VM_PushEntryFrame(const vmInstance_t& vm, std::span<const int32_t> values);
