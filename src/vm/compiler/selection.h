// One pass over a module's instructions, choosing machine code for each, or for a group where that is shorter.
// No group reaches across a label.
#pragma once

#include "base/function.h"
#include "vm/compiler/layout.h"
#include "vm/compiler/operands.h"

struct CodeOptions {
    bool masksAddresses;  // A computed address wraps into the data segment, where otherwise it would be a fault.
    bool hasRounding;     // The processor has SSE4.1.
};

class Selector {
public:
    Selector(const vmInstance_t& vm, Instructions code, CodeOptions options, Layout& layout, Assembler& out)
        : vm_(vm), code_(code), options_(options), layout_(layout), out_(out) {}

    void run();

private:
    struct Procedure {
        int first;  // The instructions that a jump may reach.
        int last;
        int32_t frameSize;
    };

    const vmInstruction_t& current() const { return code_[at_]; }

    /// The opcode `ahead` of the current one if it may join the current group, otherwise `OP_UNDEF`.
    vmOpcode_t peek(int ahead) const;

    /// Makes the next instruction the current one, as part of the same group.
    const vmInstruction_t& take() { return code_[++at_]; }

    void compileCurrent();
    bool compileWithConstant(int32_t constant);
    [[noreturn]] void raiseBadRegisters(const char* operation) const;
    void failIf(When when, Fault fault) { out_.longJump(when, layout_.routines.fault(fault)); }

    /// Each pops the top into a locked register.
    Reg popGeneral(uint32_t options = 0);
    Reg popFloat(uint32_t options = 0);

    // selection_control.cpp
    void enter();
    void leave();
    void callComputed();
    void callConstant(int32_t target);
    bool inlineSyscall(int32_t number);
    void withCalleeCells(FunctionRef<void()> emitCall);
    void jumpComputed();
    void jumpConstant(int32_t target);
    void compareIntegers();
    void compareWithConstant(int32_t constant);
    void compareFloats();
    void testBits(int32_t mask);
    void compareAndJump(FunctionRef<void()> emitComparison);

    // selection_memory.cpp
    std::optional<Variable> knownAddress(int size) const;
    Reg checkedAddress(Fault fault);
    void load();
    void loadFloat();
    void loadInteger(int size, Extension extension);
    void store();
    bool storeConstant(int32_t constant);
    std::optional<Variable> storeThrough(int size, FunctionRef<void(Operand)> emitStore);
    void passArgument();
    void copyBlock();

    // selection_arithmetic.cpp
    void extendSign();
    void changeInPlace(Encoding operation);
    void combineIntegers(Encoding operation);
    int32_t takeAddend();
    void add();
    void shift();
    void divide();
    bool combineWithConstant(int32_t constant);
    bool shiftByConstant(int32_t count);
    void computeFromTop(FunctionRef<void(Reg result, Reg source)> emit);
    void combineFloats(Encoding operation);
    Reg zeroedFloat();
    void negateFloat();
    void convertToFloat();
    void convertToInteger();

    const vmInstance_t& vm_;
    const Instructions code_;
    const CodeOptions options_;
    Layout& layout_;
    Assembler& out_;

    int at_ = 0;
    std::optional<Procedure> procedure_;
    Operands stack_{out_, at_};
};
