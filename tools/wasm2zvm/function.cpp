/*
 * Translates one function's structured code into a Procedure in a single pass. Values wait as
 * expressions on stack_ and become code in procedure_ when something has to be stored, called,
 * jumped on or returned. Blocks become labels, and a block's result gets slots of its own, so that
 * the ways of arriving at its end find the value in one place. Code after a jump, a return or a
 * trap is skipped until an else or an end brings control back. What cannot be translated ends in a
 * Refusal, to which the function's name is added.
 */
#include "wasm2zvm/function.h"

#include <bit>

#include "wasm2zvm/arithmetic.h"

namespace {

/// A variable or a block's result: no slot, one, or two with the low word first.
using Slots = std::vector<Slot>;

// Also the gate for types: f64 or an unknown one throws here, be it a parameter, a local or a
// result.
int WordCount(WasmType type) {
    switch (type) {
        case WasmType::None: return 0;
        case WasmType::I32:
        case WasmType::F32: return 1;
        case WasmType::I64: return 2;
        default: throw Refusal(type == WasmType::F64 ? "f64 is not supported" : "a type is not supported");
    }
}

int ParameterWords(const WasmSignature& signature) {
    int count = 0;
    for (const WasmType type : signature.parameters) count += WordCount(type);
    return count;
}

/// How a load or a store of WebAssembly moves its low word, and what it does about the high one.
struct Access {
    // Moved transfers the high word as a second word of memory, one cell above the low one. Zero
    // and Sign make it up after a load from the low word alone. None means that there is no high
    // word, or that a narrow store of an i64 drops it.
    enum class High { None, Moved, Zero, Sign };

    vmOpcode_t op;
    High high = High::None;
    std::optional<vmOpcode_t> extension = {};
};

Access AccessOf(Wasm op) {
    using enum Access::High;
    switch (op) {
        case Wasm::I32Load:
        case Wasm::F32Load: return {OP_LOAD4};
        case Wasm::I32Load8S: return {OP_LOAD1, None, OP_SEX8};
        case Wasm::I32Load8U: return {OP_LOAD1};
        case Wasm::I32Load16S: return {OP_LOAD2, None, OP_SEX16};
        case Wasm::I32Load16U: return {OP_LOAD2};
        case Wasm::I64Load: return {OP_LOAD4, Moved};
        case Wasm::I64Load8S: return {OP_LOAD1, Sign, OP_SEX8};
        case Wasm::I64Load8U: return {OP_LOAD1, Zero};
        case Wasm::I64Load16S: return {OP_LOAD2, Sign, OP_SEX16};
        case Wasm::I64Load16U: return {OP_LOAD2, Zero};
        case Wasm::I64Load32S: return {OP_LOAD4, Sign};
        case Wasm::I64Load32U: return {OP_LOAD4, Zero};
        case Wasm::I32Store:
        case Wasm::F32Store:
        case Wasm::I64Store32: return {OP_STORE4};
        case Wasm::I32Store8:
        case Wasm::I64Store8: return {OP_STORE1};
        case Wasm::I32Store16:
        case Wasm::I64Store16: return {OP_STORE2};
        case Wasm::I64Store: return {OP_STORE4, Moved};
        default: throw Refusal(NameOf(op) + " is not supported");
    }
}

// Good for one function: translate() moves the procedure out at the end. The module and the
// signature are held by reference and have to outlive it.
class FunctionTranslator {
public:
    FunctionTranslator(const WasmModule& module, const WasmSignature& signature)
        : module_(module), signature_(signature), procedure_(ParameterWords(signature)) {}

    Procedure translate(const WasmBody& body) {
        declareVariables(body);
        openBlock(Wasm::Block, signature_.result);
        for (const WasmInstruction& instruction : body.code) {
            if (blocks_.empty()) throw Refusal("code follows the function's end");
            // Temporaries may be used again only when no pending value can still read one, which
            // an empty stack guarantees.
            if (stack_.size() == 0) procedure_.releaseTemporaries();
            // The order of the test matters, since endsDeadCode counts blocks and may only see
            // instructions that are dead.
            if (reachable_ || endsDeadCode(instruction.op)) translate(instruction);
        }
        if (!blocks_.empty()) throw Refusal("a block is not closed");
        return std::move(procedure_);
    }

private:
    struct Block {
        bool isLoop;
        Label label;  // Where a branch to the block goes: a loop's head, or the end of any other.
        Slots result;
        std::size_t stackSize;
        std::optional<Label> otherwise = {};  // Of an "if" whose "else" has not come yet.
        bool isBranchedTo = false;
    };

    Slots newVariable(WasmType type) {
        Slots slots(WordCount(type));
        for (Slot& slot : slots) slot = procedure_.newVariable();
        return slots;
    }

    /// Locals are not cleared: Clang sets each before it reads it.
    void declareVariables(const WasmBody& body) {
        int32_t next = 0;
        for (const WasmType type : signature_.parameters) {
            // Parameters take the first slots in order, an i64 two of them: (i32, i64) gives {0}
            // and {1, 2}. Indices of variables_ then match WebAssembly's, where the locals follow
            // the parameters.
            for (Slot& slot : variables_.emplace_back(WordCount(type))) slot = Slot{next++};
        }
        for (const WasmType type : body.locals) variables_.push_back(newVariable(type));
    }

    // Tells whether a dead instruction must be translated after all, because it ends the block in
    // which the code died. Blocks opened in dead code are only counted: in "br, block, end, end"
    // the first end takes the count from 1 back to 0, and the second is the one that is
    // translated.
    bool endsDeadCode(Wasm op) {
        if (op == Wasm::Block || op == Wasm::Loop || op == Wasm::If) ++deadBlocks_;
        if (deadBlocks_ == 0) return op == Wasm::Else || op == Wasm::End;
        if (op == Wasm::End) --deadBlocks_;
        return false;
    }

    void translate(const WasmInstruction& instruction) {
        const Wasm op = instruction.op;
        const int64_t immediate = instruction.immediate;
        const auto low = static_cast<int32_t>(immediate);
        switch (op) {
            case Wasm::Nop: return;
            case Wasm::Unreachable: return trap();
            case Wasm::Block:
            case Wasm::Loop: return openBlock(op, static_cast<WasmType>(immediate));
            case Wasm::If: return openIf(static_cast<WasmType>(immediate));
            case Wasm::Else: return openElse();
            case Wasm::End: return closeBlock();
            case Wasm::Br: return branch(immediate);
            case Wasm::BrIf: return branchIf(immediate);
            case Wasm::BrTable: return branchByTable(instruction.branches);
            case Wasm::Return: return leave();
            case Wasm::Call: return callFunction(low);
            case Wasm::CallIndirect: return callByTable(module_.signatures.at(immediate));
            case Wasm::Drop: stack_.pop(); return;
            case Wasm::Select: return select();
            case Wasm::LocalGet: return pushSlots(variables_.at(immediate));
            case Wasm::LocalSet: return popInto(variables_.at(immediate));
            case Wasm::LocalTee: return copyTopInto(variables_.at(immediate));
            case Wasm::GlobalGet: return stack_.push(Unary(OP_LOAD4, ReservedData::GlobalAddress(immediate)));
            case Wasm::GlobalSet: return store({OP_STORE4}, stack_.popWords(), ReservedData::GlobalAddress(immediate));
            case Wasm::I32Const:
            case Wasm::F32Const: return stack_.push(Expression(low));
            // The low word keeps the lower 32 bits and the shift carries the sign up: -2 gives low
            // -2 and high -1.
            case Wasm::I64Const: return stack_.push(WordPair{low, static_cast<int32_t>(immediate >> 32)});
            default: break;
        }
        // Relies on the order of the opcodes: whatever is left up to I64Store32 counts as a memory
        // access, and AccessOf refuses what is not one.
        if (op <= Wasm::I64Store32) return accessMemory(AccessOf(op), low);
        for (const auto translator : {TranslateIntegerOperation, TranslateWideOperation, TranslateFloatOperation}) {
            if (translator(op, stack_, procedure_)) return;
        }
        throw Refusal(NameOf(op) + " is not supported");
    }

    void pushSlots(const Slots& slots) { stack_.pushWords(std::vector<Expression>(slots.begin(), slots.end())); }

    void popInto(const Slots& slots) {
        if (slots.empty()) return;
        std::vector<Expression> words = stack_.popWords();
        if (words.size() != slots.size()) throw Refusal("a value does not fit its variable");
        // The low slot is written first, so a high word that reads it has to be computed before.
        // Swapping the halves of an i64 in place is such a case.
        if (words.size() == 2 && words[1].reads(slots[0])) words[1] = procedure_.evaluated(words[1]);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Values still on the stack may read this slot and would otherwise see the new
            // content.
            stack_.beforeWriting(slots[i]);
            procedure_.assign(slots[i], words[i]);
        }
    }

    void copyTopInto(const Slots& slots) {
        popInto(slots);
        // The value goes back as a read of the slots, so its code is not emitted a second time.
        pushSlots(slots);
    }

    void select() {
        const Condition condition = stack_.popCondition();
        const std::vector<Expression> ifFalse = stack_.popWords();
        std::vector<Expression> words = stack_.popWords();
        // The words of an i64 are chosen one by one. Testing the condition again gives the same
        // answer, as expressions have no side effects and each result goes to a fresh slot.
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = procedure_.select(condition, words[i], ifFalse.at(i));
        stack_.pushWords(words);
    }

    void accessMemory(const Access& access, int32_t offset) {
        if (IsLoad(access.op)) return load(access, stack_.popWord() + offset);
        // The value lies above the address, so it is popped first.
        const std::vector<Expression> words = stack_.popWords();
        store(access, words, stack_.popWord() + offset);
    }

    void load(const Access& access, Expression address) {
        if (access.high == Access::High::Moved) address = procedure_.shared(address);
        Expression low = Unary(access.op, address);
        if (access.extension) low = Unary(*access.extension, low);
        switch (access.high) {
            case Access::High::None: return stack_.push(low);
            case Access::High::Moved: return stack_.push(WordPair{low, Unary(OP_LOAD4, address + VM_CELL_SIZE)});
            case Access::High::Zero: return stack_.push(WordPair{low, 0});
            // Shifting by 31 spreads the sign bit: a byte 0xFB is extended to -5 and gives high
            // -1, while 7 gives 0.
            case Access::High::Sign: return stack_.push(WordPair{low, Binary(OP_RSHI, low, 31)});
        }
    }

    void store(const Access& access, const std::vector<Expression>& words, const Expression& address) {
        stack_.beforeWritingMemory();
        if (access.high != Access::High::Moved) return procedure_.store(access.op, address, words[0]);
        const Expression base = procedure_.shared(address);
        // The high word may read the memory that the low store is about to change. Storing at p an
        // i64 loaded from p - 4 is an example: its high word comes from p itself.
        const Expression high = procedure_.shared(words.at(1));
        procedure_.store(OP_STORE4, base, words[0]);
        procedure_.store(OP_STORE4, base + VM_CELL_SIZE, high);
    }

    std::vector<Expression> popArguments(const WasmSignature& signature) {
        std::vector<Expression> arguments;
        // The last argument is on top, so each one is put in front of those popped before. For
        // (i32 a, i64 b) the list grows from b's low and high word to a, low, high.
        for (std::size_t left = signature.parameters.size(); left > 0; --left) {
            const std::vector<Expression> words = stack_.popWords();
            arguments.insert(arguments.begin(), words.begin(), words.end());
        }
        return arguments;
    }

    void call(const Callee& callee, std::span<const Expression> arguments, WasmType resultType) {
        stack_.beforeCalling();
        if (WordCount(resultType) == 0) return procedure_.call(callee, arguments);
        // The callee returns the low word and leaves the high one in memory, where it is read
        // later. For a result of one word the second expression is dropped.
        const std::array<Expression, 2> words{procedure_.callForResult(callee, arguments),
                                              Unary(OP_LOAD4, ReservedData::HIGH_RESULT)};
        stack_.pushWords(std::span(words).first(WordCount(resultType)));
    }

    void callFunction(uint32_t index) {
        const WasmFunction& function = module_.functions.at(index);
        const std::vector<Expression> arguments = popArguments(function.signature);
        if (!function.isSyscall) return call(Callee::Function(index), arguments, function.signature.result);
        // A system call's number is its first argument, and only the others are passed on.
        const Callee callee = Callee::Syscall(arguments.at(0));
        call(callee, std::span(arguments).subspan(1), function.signature.result);
    }

    /// Fails for a slot past the table, an empty one, and a function of another type than the call names.
    void callByTable(const WasmSignature& signature) {
        const Expression slot = procedure_.shared(stack_.popWord());
        const std::vector<Expression> arguments = popArguments(signature);
        const std::optional<int32_t> type = TableTypeNumber(module_, signature);
        if (!type) return trap();
        const Label inside = procedure_.newLabel();
        // Unsigned, so that a negative index fails as well. The table index was on top of the
        // stack, above the arguments.
        procedure_.jumpIf({OP_LTU, slot, static_cast<int32_t>(module_.table.size())}, inside);
        procedure_.fail();
        procedure_.place(inside);
        Expression key = *type;
        // Only the type's number is known here. The key itself depends on the instruction count of
        // the whole program, so it is filled in at linking.
        key.code[0].operand = Op::Operand::TypeKey;
        const Expression entry = Unary(OP_LOAD4, (slot << 2) + ReservedData::CallTableAddress(module_));
        // The key of type 0 is 0, and XOR with it would change nothing.
        call({*type == 0 ? entry : entry ^ key}, arguments, signature.result);
    }

    void trap() {
        procedure_.fail();
        reachable_ = false;
    }

    void leave() {
        // A function without a result still returns a word, 0.
        std::vector<Expression> words{0};
        if (signature_.result != WasmType::None) words = stack_.popWords();
        if (words.size() == 2) {
            // The low word may read HIGH_RESULT, left there by an earlier call, so it is settled
            // before the store replaces it.
            words[0] = procedure_.shared(words[0]);
            procedure_.store(OP_STORE4, ReservedData::HIGH_RESULT, words[1]);
        }
        procedure_.leave(words[0]);
        reachable_ = false;
    }

    void openBlock(Wasm kind, WasmType resultType) {
        if (!blocks_.empty()) stack_.beforeBranching(blocks_.back().stackSize);
        // The stack's height is noted for cutting back to at the block's end. The result's slots
        // are variables rather than temporaries, because they must survive the release between
        // statements.
        blocks_.push_back({kind == Wasm::Loop, procedure_.newLabel(), newVariable(resultType), stack_.size()});
        if (kind == Wasm::Loop) procedure_.placeLoopHead(blocks_.back().label);
    }

    void openIf(WasmType resultType) {
        // Popped before the block is opened, so that the condition does not count towards the
        // block's stack height.
        const Condition condition = stack_.popCondition();
        openBlock(Wasm::If, resultType);
        procedure_.jumpIf(!condition, blocks_.back().otherwise.emplace(procedure_.newLabel()));
    }

    void openElse() {
        if (reachable_) branch(0);
        Block& block = blocks_.back();
        stack_.truncate(block.stackSize);
        // Taking the label out tells closeBlock that the false case has its own code.
        procedure_.place(std::exchange(block.otherwise, {}).value());
        reachable_ = true;
    }

    void closeBlock() {
        const Block block = blocks_.back();
        blocks_.pop_back();
        // The end needs a label only if something jumps there: a branch out of the block, or the
        // false case of an if without else. Branches to a loop go to its head and do not count.
        // Otherwise the end is reached by falling through or not at all, and the value simply
        // stays on the stack without passing through the result's slots.
        const bool isJoin = (block.isBranchedTo && !block.isLoop) || block.otherwise;
        if (isJoin) {
            if (reachable_) popInto(block.result);
            stack_.truncate(block.stackSize);
            procedure_.place(block.label);
            if (block.otherwise) procedure_.place(*block.otherwise);
            pushSlots(block.result);
            reachable_ = true;
        }
        // The outermost block is the function's body, so reaching its end returns.
        if (blocks_.empty() && reachable_) leave();
    }

    /// Leaves the value that a branch carries where the block expects it, and also on the stack.
    Label prepareBranch(int64_t depth) {
        // Depth counts outwards from the innermost block. With three open, 0 is blocks_[2], and 2
        // is the function's body.
        Block& block = blocks_.at(blocks_.size() - 1 - depth);
        block.isBranchedTo = true;
        // A loop takes no value at its head, so nothing is carried there.
        if (!block.isLoop) copyTopInto(block.result);
        return block.label;
    }

    void branch(int64_t depth) {
        procedure_.jump(prepareBranch(depth));
        reachable_ = false;
    }

    void branchIf(int64_t depth) {
        Condition condition = stack_.popCondition();
        // prepareBranch writes the result's slots ahead of the jump. An earlier br_if to the same
        // block leaves its value on the stack as a read of those slots, so the condition may
        // depend on them and has to become a number first.
        if (!blocks_.at(blocks_.size() - 1 - depth).result.empty())
            condition = {OP_NE, procedure_.number(condition), 0};
        procedure_.jumpIf(condition, prepareBranch(depth));
    }

    void branchByTable(std::span<const uint32_t> depths) {
        const Expression index = procedure_.evaluated(stack_.popWord());
        std::vector<Label> labels;
        // The carried value is copied for each target before the search begins, and stays on the
        // stack for the next copy.
        for (const uint32_t depth : depths) labels.push_back(prepareBranch(depth));
        searchCases(index, labels, 0);
        reachable_ = false;
    }

    /// A binary search, in which every index past the end falls to the last label.
    void searchCases(const Expression& index, std::span<const Label> labels, int32_t first) {
        // A range that leads to one label needs no further test. For labels A, B, C an index of 1
        // or more goes to the upper half, and there 2 or more goes to C, so 9 ends at C too. The
        // list must not be empty.
        if (std::ranges::count(labels, labels[0]) == std::ssize(labels)) return procedure_.jump(labels[0]);
        const auto half = static_cast<int32_t>(labels.size() / 2);
        const Label upper = procedure_.newLabel();
        procedure_.jumpIf({OP_GEU, index, first + half}, upper);
        searchCases(index, labels.first(half), first);
        procedure_.place(upper);
        searchCases(index, labels.subspan(half), first + half);
    }

    const WasmModule& module_;
    const WasmSignature& signature_;
    Procedure procedure_;
    // Built on procedure_, so it has to be declared after it.
    ValueStack stack_{procedure_};
    std::vector<Slots> variables_;
    std::vector<Block> blocks_;
    bool reachable_ = true;
    int deadBlocks_ = 0;  // Opened, and not yet closed, in code that cannot be reached.
};

}  // namespace

int32_t TypeKey(int32_t typeNumber, std::size_t instructionCount) {
    // With 1000 instructions the shift is 10 and type 3 has the key 3072. A function at 40 is
    // stored as 3112: a call naming type 3 gets 40 back, and one naming type 1 gets 2088, which
    // lies past the code.
    const int shift = std::bit_width(instructionCount);
    if (shift > 31 || (int64_t{typeNumber} << shift) > INT32_MAX)
        throw Refusal("the call table holds functions of too many types");
    return typeNumber << shift;
}

std::optional<int32_t> TableTypeNumber(const WasmModule& module, const WasmSignature& type) {
    // Signatures are compared by content, so equal ones share a number.
    const auto found = std::ranges::find(module.tableTypes, type);
    if (found == module.tableTypes.end()) return std::nullopt;
    return static_cast<int32_t>(found - module.tableTypes.begin());
}

Procedure TranslateFunction(const WasmModule& module, const WasmFunction& function) {
    try {
        return FunctionTranslator(module, function.signature).translate(ReadWasmBody(function));
    } catch (const Refusal& refusal) {
        throw Refusal("in " + function.name + ": " + refusal.what());
    }
}
