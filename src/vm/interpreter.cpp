// The verifier vouches only for straight code and for jumps with a fixed target. Return addresses lie in the module's
// own memory, so every other transfer may land anywhere: each checks the instruction number and both stack pointers.
#include "vm/interpreter.h"

#include <bit>
#include <functional>

#include "core/error.h"
#include "core/hunk.h"
#include "vm/boundary.h"
#include "vm/bytecode/execution.h"
#include "vm/bytecode/prepare.h"

namespace {

// No instruction has a negative number, so this cannot be confused with a return address that
// `call` stores.
constexpr int32_t RETURN_TO_ENGINE = -1;
constexpr int SYSCALL_NUMBER_OFFSET = 4;

constexpr int OPERAND_CELLS = 512;
// An empty stack has index 1 and each value adds one, so `land` lets 1 to 511 through.
constexpr int EMPTY_INDEX = 1;

/// Between two checks the operand index strays by less than this, in either direction.
constexpr int OPERAND_MARGIN = VM_MAX_OPERAND_DEPTH + 3;

/// Only procedures without a frame could nest deeper.
constexpr int MAX_CALL_DEPTH = VM_PROGRAM_STACK_SIZE / VM_CELL_SIZE;

/// The later instructions of a group stay as they are, so that a jump into it still works.
void FuseGroups(Instructions code) {
    for (int i = 0; i < std::ssize(code); ++i) {
        const auto opAt = [&](int ahead) { return OpAt(code, i + ahead); };
        // A group is LOCAL LOAD4 or LOCAL LOCAL, and becomes a triple if CONST or LOAD4 follows
        // respectively. Only the first opcode changes; the values of the others are read in place
        // when the group runs.
        if (opAt(0) != OP_LOCAL || (opAt(1) != OP_LOAD4 && opAt(1) != OP_LOCAL)) continue;
        const bool loadsFirst = opAt(1) == OP_LOAD4;
        const bool isTriple = opAt(2) == (loadsFirst ? OP_CONST : OP_LOAD4);
        if (loadsFirst) {
            code[i].op = isTriple ? OP_LOCAL_LOAD4_CONST : OP_LOCAL_LOAD4;
        } else {
            code[i].op = isTriple ? OP_LOCAL_LOCAL_LOAD4 : OP_LOCAL_LOCAL;
        }
        // Together with the loop's own step this passes the whole group, so the second LOCAL of a
        // group is not made the head of another.
        i += isTriple ? 2 : 1;
    }
}

[[noreturn]] void RaiseOutOfRange(vmOpcode_t op) {
    if (op == OP_LEAVE) Com_RaiseError(ERR_DROP, "VM program counter out of range in OP_LEAVE");
    if (op == OP_CALL) Com_RaiseError(ERR_DROP, "VM program counter out of range in OP_CALL");
    if (op == OP_JUMP) Com_RaiseError(ERR_DROP, "VM program counter out of range in OP_JUMP");
    Com_RaiseError(ERR_DROP, "VM program counter out of range in OP_UNDEF");
}

[[noreturn]] void RaiseProgramStackOverflow() { Com_RaiseError(ERR_DROP, "VM programStack overflow"); }
[[noreturn]] void RaiseOperandOverflow() { Com_RaiseError(ERR_DROP, "VM opStack overflow"); }
[[noreturn]] void RaiseUnbalanced(int index) { Com_RaiseError(ERR_DROP, "Interpreter error: opStack = %ld", index); }

/// As the processor converts, and so compiled code.
int32_t Truncated(float value) { return std::abs(value) < 0x1p31f ? static_cast<int32_t>(value) : INT32_MIN; }

template <typename T>
T CheckedDivisor(T dividend, T divisor) {
    if (divisor == 0) VM_RaiseFault(Fault::DivisionByZero);
    if constexpr (std::is_signed_v<T>) {
        // The quotient would be 2147483648, which no int32_t holds. The remainder is refused as
        // well, since C++ leaves it undefined when the quotient does not fit.
        if (dividend == INT32_MIN && divisor == -1) VM_RaiseFault(Fault::DivisionOverflow);
    }
    return divisor;
}

constexpr auto QUOTIENT = [](auto a, auto b) { return a / CheckedDivisor(a, b); };
constexpr auto REMAINDER = [](auto a, auto b) { return a % CheckedDivisor(a, b); };
// Only the low five bits of the count matter, so a shift by 33 moves by 1. C++ leaves counts of 32
// and more undefined.
constexpr auto SHIFT_LEFT = [](auto a, auto b) { return a << (b & 31); };
constexpr auto SHIFT_RIGHT = [](auto a, auto b) { return a >> (b & 31); };
// A NaN is neither less nor greater, so it counts as equal to anything: OP_EQF jumps, and OP_NEF,
// the negation, does not.
constexpr auto EQUAL_OR_UNORDERED = [](float a, float b) { return !(a < b || a > b); };

/// One entry call. All of it is inlined into `run`, so that the members live in registers.
class Interpreter {
public:
    Interpreter(vmInstance_t& vm, int32_t entryFrame, int32_t* cells)
        : vm_(vm),
          code_(static_cast<const vmInstruction_t*>(vm.codeBase)),
          next_(code_),
          data_(vm.dataBase),
          mask_(vm.dataMask),
          entryFrame_(entryFrame),
          frame_(entryFrame),
          cells_(cells) {}

    int32_t run() {
        // Gives the entry procedure a return address like that of any call. When its OP_LEAVE
        // reads this back, `step` returns false and the loop ends.
        store(frame_, RETURN_TO_ENGINE);
        store(frame_ + SYSCALL_NUMBER_OFFSET, 0);
        while (step(*next_++)) {
        }
        // The module must leave exactly one value, its result, which is one push above the empty
        // index.
        if (index_ != EMPTY_INDEX + 1) RaiseUnbalanced(index_);
        return top_;
    }

private:
    /// False after the return to the engine.
    bool step(const vmInstruction_t& instruction) {
        const int32_t value = instruction.value;
        switch (instruction.op) {
            case OP_UNDEF: break;
            // `next_` already stands behind this instruction, so a value of 3 skips the three that
            // follow.
            case OP_IGNORE: next_ += value; break;
            case OP_BREAK: vm_.breakCount = WrappingAdd(vm_.breakCount, 1); break;
            case OP_ENTER: enter(instruction); break;
            case OP_LEAVE: return leave(value);
            case OP_CALL: call(); break;
            case OP_JUMP: land(pop(), OP_JUMP); break;
            // Sits behind the last real instruction, and stops code that runs off the end before
            // it reads beyond the array.
            case OP_END_OF_CODE: RaiseOutOfRange(OP_UNDEF);

            case OP_PUSH: push(0); break;
            case OP_POP: pop(); break;
            case OP_CONST: push(value); break;
            case OP_LOCAL: push(local(value)); break;

            case OP_EQ: jumpIf<int32_t>(std::equal_to(), value); break;
            case OP_NE: jumpIf<int32_t>(std::not_equal_to(), value); break;
            case OP_LTI: jumpIf<int32_t>(std::less(), value); break;
            case OP_LEI: jumpIf<int32_t>(std::less_equal(), value); break;
            case OP_GTI: jumpIf<int32_t>(std::greater(), value); break;
            case OP_GEI: jumpIf<int32_t>(std::greater_equal(), value); break;
            case OP_LTU: jumpIf<uint32_t>(std::less(), value); break;
            case OP_LEU: jumpIf<uint32_t>(std::less_equal(), value); break;
            case OP_GTU: jumpIf<uint32_t>(std::greater(), value); break;
            case OP_GEU: jumpIf<uint32_t>(std::greater_equal(), value); break;
            case OP_EQF: jumpIf<float>(EQUAL_OR_UNORDERED, value); break;
            case OP_NEF: jumpIf<float>(std::not_fn(EQUAL_OR_UNORDERED), value); break;
            case OP_LTF: jumpIf<float>(std::less(), value); break;
            case OP_LEF: jumpIf<float>(std::less_equal(), value); break;
            case OP_GTF: jumpIf<float>(std::greater(), value); break;
            case OP_GEF: jumpIf<float>(std::greater_equal(), value); break;

            case OP_LOAD1: top_ = load<uint8_t>(top_); break;
            case OP_LOAD2: top_ = load<uint16_t>(top_); break;
            case OP_LOAD4: top_ = load<int32_t>(top_); break;
            case OP_STORE1: storeTop<uint8_t>(); break;
            case OP_STORE2: storeTop<uint16_t>(); break;
            case OP_STORE4: storeTop<int32_t>(); break;
            case OP_ARG: store(local(value), pop()); break;
            case OP_BLOCK_COPY: copyBlock(value); break;

            case OP_SEX8: top_ = static_cast<int8_t>(top_); break;
            case OP_SEX16: top_ = static_cast<int16_t>(top_); break;
            case OP_NEGI: top_ = WrappingSub(0, top_); break;
            case OP_BCOM: top_ = ~top_; break;
            // Sums are formed unsigned, where overflow wraps: 0x7FFFFFFF + 1 gives 0x80000000.
            // Signed overflow would be undefined.
            case OP_ADD: combine<uint32_t>(std::plus()); break;
            case OP_SUB: combine<uint32_t>(std::minus()); break;
            // The low 32 bits of a product are the same for signed and unsigned operands.
            case OP_MULI:
            case OP_MULU: combine<uint32_t>(std::multiplies()); break;
            case OP_DIVI: combine<int32_t>(QUOTIENT); break;
            case OP_DIVU: combine<uint32_t>(QUOTIENT); break;
            case OP_MODI: combine<int32_t>(REMAINDER); break;
            case OP_MODU: combine<uint32_t>(REMAINDER); break;
            case OP_BAND: combine<uint32_t>(std::bit_and()); break;
            case OP_BOR: combine<uint32_t>(std::bit_or()); break;
            case OP_BXOR: combine<uint32_t>(std::bit_xor()); break;
            case OP_LSH: combine<uint32_t>(SHIFT_LEFT); break;
            case OP_RSHI: combine<int32_t>(SHIFT_RIGHT); break;
            case OP_RSHU: combine<uint32_t>(SHIFT_RIGHT); break;

            // Flips the sign bit alone, so that 0.0 becomes -0.0, which subtracting from zero
            // would not give.
            case OP_NEGF: top_ ^= INT32_MIN; break;
            case OP_ADDF: combine<float>(std::plus()); break;
            case OP_SUBF: combine<float>(std::minus()); break;
            case OP_DIVF: combine<float>(std::divides()); break;
            case OP_MULF: combine<float>(std::multiplies()); break;
            case OP_CVIF: top_ = std::bit_cast<int32_t>(static_cast<float>(top_)); break;
            case OP_CVFI: top_ = Truncated(std::bit_cast<float>(top_)); break;

            case OP_LOCAL_LOAD4:
                push(load<int32_t>(local(value)));
                next_ += 1;
                break;
            case OP_LOCAL_LOAD4_CONST:
                push(load<int32_t>(local(value)));
                // `next_` stands on the second instruction of the group, so `next_[1]` is the
                // third, the CONST. Adding 2 then steps over both.
                push(next_[1].value);
                next_ += 2;
                break;
            case OP_LOCAL_LOCAL:
                push(local(value));
                push(local(next_[0].value));
                next_ += 1;
                break;
            case OP_LOCAL_LOCAL_LOAD4:
                push(local(value));
                push(load<int32_t>(local(next_[0].value)));
                next_ += 2;
                break;
        }
        return true;
    }

    // The two topmost values live in members and the rest in `cells_`. Pushing 7, 8 and 9 onto an
    // empty stack leaves 9 in `top_`, 8 in `below_` and 7 in `cells_[2]`; the first two pushes
    // spill only the initial zeros. `pop` undoes this exactly.
    void push(int32_t value) { cells_[index_++ - 1] = std::exchange(below_, std::exchange(top_, value)); }
    int32_t pop() { return std::exchange(top_, std::exchange(below_, cells_[--index_ - 1])); }

    template <typename T, typename Operation>
    void combine(Operation operation) {
        // The right operand is on top. Once it is popped, the left one is in `top_`, where the
        // result replaces it.
        const T right = std::bit_cast<T>(pop());
        top_ = std::bit_cast<int32_t>(operation(std::bit_cast<T>(top_), right));
    }

    template <typename T, typename Comparison>
    void jumpIf(Comparison comparison, int32_t target) {
        const T right = std::bit_cast<T>(pop());
        if (comparison(std::bit_cast<T>(pop()), right)) next_ = code_ + target;
    }

    // May leave the data segment or wrap around; `load` and `store` mask whatever comes out.
    int32_t local(int32_t offset) const { return WrappingAdd(frame_, offset); }

    template <typename T>
    T load(int32_t address) const {
        T value;
        // The mask wraps the start of the access only. With a mask of 0xFFFF, address 0x1FFFE
        // becomes 0xFFFE, and the last two of four bytes come from the guard. Copying also allows
        // addresses that are not aligned.
        std::memcpy(&value, data_ + (address & mask_), sizeof(T));
        return value;
    }

    template <typename T>
    void store(int32_t address, T value) {
        std::memcpy(data_ + (address & mask_), &value, sizeof(T));
    }

    template <typename T>
    void storeTop() {
        // The value lies above its address, so the two pops must stay in this order and in
        // separate statements.
        const auto value = static_cast<T>(pop());
        store(pop(), value);
    }

    /// Upward byte by byte, as compiled code treats ranges that overlap.
    void copyBlock(uint32_t count) {
        const uint32_t source = pop() & mask_;
        const uint32_t destination = pop() & mask_;
        // The starts are wrapped, but the ends are checked. With a mask of 0xFFFF, a source at
        // 0xFFF0 may give 16 bytes, and 17 raise the fault. Both ranges are checked before a byte
        // moves.
        if (source + count > mask_ + 1) VM_RaiseFault(Fault::DataRead);
        if (destination + count > mask_ + 1) VM_RaiseFault(Fault::DataWrite);
        for (uint32_t i = 0; i < count; ++i) data_[destination + i] = data_[source + i];
    }

    void land(int32_t target, vmOpcode_t from) {
        if (!IsIndex(target, vm_.instructionCount)) RaiseOutOfRange(from);
        // Pushes and pops do not check the index themselves. This and the check in `enter` are
        // what keep it within the margins around the cells.
        if (index_ >= OPERAND_CELLS) RaiseOperandOverflow();
        if (index_ < EMPTY_INDEX) RaiseUnbalanced(index_);
        next_ = code_ + target;
    }

    void enter(const vmInstruction_t& instruction) {
        frame_ -= instruction.value;
        // The frame bounds the depth only for procedures that reserve space. One with a frame of 0
        // could call itself without moving `frame_`, so calls are counted too.
        if (frame_ < vm_.stackBottom || ++callDepth_ > MAX_CALL_DEPTH) RaiseProgramStackOverflow();
        // Reserves the operand depth of the whole procedure at once. An `opStack` of 40 bytes is
        // 10 cells, so an index of 500 passes and 501 does not.
        if (index_ + instruction.opStack / VM_CELL_SIZE >= OPERAND_CELLS - 1) RaiseOperandOverflow();
    }

    bool leave(int32_t frameSize) {
        frame_ += frameSize;
        // A computed jump can reach an OP_LEAVE that no OP_ENTER preceded. Rising above the entry
        // frame would hand the module the stack of whoever called it.
        if (frame_ > entryFrame_ || --callDepth_ < 0) RaiseProgramStackOverflow();
        const auto returnAddress = load<int32_t>(frame_);
        // Must come before `land`, which refuses negative targets.
        if (returnAddress == RETURN_TO_ENGINE) return false;
        land(returnAddress, OP_LEAVE);
        return true;
    }

    void call() {
        // `next_` has moved on already, so a call at instruction 40 stores 41.
        store(frame_, static_cast<int32_t>(next_ - code_));
        // Negative targets are system calls, numbered by their complement: -1 is 0 and -5 is 4.
        if (top_ < 0) return callEngine();
        land(pop(), OP_CALL);
        // Past its OP_ENTER a procedure would run without its frame, and its OP_LEAVE would add
        // back a size that was never subtracted.
        if (next_->op != OP_ENTER) RaiseOutOfRange(OP_CALL);
    }

    void callEngine() {
        // `frame_` is private to this run, so the record must learn how deep the stack reaches
        // before the engine takes over.
        vm_.programStack = frame_ - VM_FIRST_ARG_OFFSET;
        store(frame_ + SYSCALL_NUMBER_OFFSET, ~top_);
        // The result takes the place of the call target, so the operand index stays as it was.
        top_ = Dispatch(vm_, frame_);
        // Read back from the module's memory, which the handler may have changed, and therefore
        // checked like any other return.
        land(load<int32_t>(frame_), OP_CALL);
    }

    // Static and kept out of line: it gets no pointer to the interpreter, whose members can then
    // stay in registers across the call.
    [[gnu::noinline]] static int32_t Dispatch(const vmInstance_t& vm, int32_t frame) {
        SyscallValues values;
        // The first value is the system call number, and the arguments follow it. The same number
        // of cells is read for every call, so the later ones may hold nothing that was passed.
        // Each is sign-extended to 64 bits.
        ByteReader slots({vm.dataBase + frame + SYSCALL_NUMBER_OFFSET, values.size() * VM_CELL_SIZE});
        for (int64_t& value : values) value = slots.i32();
        return static_cast<int32_t>(VM_Dispatch(vm, values));
    }

    vmInstance_t& vm_;
    const vmInstruction_t* const code_;
    const vmInstruction_t* next_;
    uint8_t* const data_;
    const uint32_t mask_;
    const int32_t entryFrame_;
    int32_t frame_;
    int callDepth_ = 0;

    int32_t* const cells_;  // All but the two on top.
    int index_ = EMPTY_INDEX;
    int32_t top_ = 0;
    int32_t below_ = 0;
};

}  // namespace

bool VM_PrepareInterpreter2(vmInstance_t& vm, Bytes code) {
    const Instructions all = Hunk_NewArray<vmInstruction_t>(int64_t{vm.instructionCount} + 1, HUNK_HIGH);
    // The view leaves out the extra last element, which is no instruction of the module and is
    // filled in below.
    const Instructions instructions = all.first(vm.instructionCount);
    if (const CodeError error = VM_PrepareInstructions(vm, code, instructions)) {
        Com_Print("VM_PrepareInterpreter2 error: %s\n", *error);
        return false;
    }
    // Comes after the preparation, which thus sees only the module's own opcodes.
    FuseGroups(instructions);
    all.back().op = OP_END_OF_CODE;
    vm.codeBase = all.data();
    return true;
}

[[gnu::flatten]] int32_t VM_CallInterpreted2(vmInstance_t& vm, std::span<const int32_t> values) {
    // The interpreter's cell 0 lies one margin into the array, so an index that strays below 1 or
    // beyond 511 between two checks still hits memory of this array.
    std::array<int32_t, OPERAND_MARGIN + OPERAND_CELLS + OPERAND_MARGIN> cells{};
    return Interpreter(vm, VM_PushEntryFrame(vm, values), &cells[OPERAND_MARGIN]).run();
}
