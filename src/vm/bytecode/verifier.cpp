/*
 * Walks decoded instructions in order and refuses code whose operand depths, frames, jumps, calls
 * or known addresses break the rules. CheckDepths goes first, because the Verifier keeps an array
 * with one entry per possible depth. The Verifier then makes a single pass, noting which
 * instruction produced an operand and checking the current opcode against the procedure around it.
 * The pass also writes flags for later stages and raises the opStack of OP_ENTER to the
 * procedure's greatest depth. An error ends it at once, leaving later instructions without their
 * flags.
 */
#include "vm/bytecode/verifier.h"

#include <algorithm>

#include "core/print.h"

namespace {

constexpr int32_t MAX_FRAME_SIZE = 0xFFFF;

// Sums the stack changes in address order, ignoring jumps. That is enough because checkTarget
// makes fixed jumps agree with the depth at their target.
CodeError CheckDepths(Instructions code) {
    int depth = 0;
    for (int i = 0; i < std::ssize(code); ++i) {
        depth += VM_OP_INFO[code[i].op].stackDelta;
        if (depth < 0) return Refuse("opStack underflow at %i", i);
        if (depth > VM_MAX_OPERAND_DEPTH * VM_CELL_SIZE) return Refuse("opStack overflow at %i", i);
    }
    return {};
}

// Serves for one run over one piece of code. The state describes the place reached: at_ is the
// current instruction, and procedure_, frameSize_ and the target range belong to the procedure, or
// to the stretch between procedures, that holds it.
class Verifier {
public:
    Verifier(Instructions code, int32_t dataLength)
        : code_(code), count_(static_cast<int>(code.size())), dataLength_(dataLength) {}

    CodeError run() {
        // Empty code gets past this line and is refused after the loop.
        if (count_ > 0 && current().op != OP_ENTER) return missingFrame();
        for (; at_ < count_; ++at_) {
            trackProducers();
            // The opStack of an instruction is the depth before it runs. The OP_ENTER collects the
            // maximum, having been checked for 0 when it was itself current.
            if (procedure_) procedure_->opStack = std::max(procedure_->opStack, current().opStack);
            if (const CodeError error = checkCurrent()) return error;
        }
        // Also keeps the percentage from dividing by zero.
        if (stores_ > 0) {
            Com_DevPrint("%s: safe stores - %i (%i%%)\n", "VM_CheckInstructions", safeStores_,
                         safeStores_ * 100 / stores_);
        }
        if (count_ == 0 || (previousOp() != OP_LEAVE && previousOp() != OP_UNDEF)) {
            return Refuse("missing return instruction at the end of the image");
        }
        return {};
    }

private:
    vmInstruction_t& current() const { return code_[at_]; }
    vmOpcode_t previousOp() const { return OpAt(code_, at_ - 1); }
    int32_t previousValue() const { return code_[at_ - 1].value; }
    std::string_view name(int index) const { return VM_OP_INFO[code_[index].op].name; }

    /// The instruction that pushed the current one's top operand, or one further down.
    int producer(int belowTop) const { return producers_[std::max(current().opStack / VM_CELL_SIZE - belowTop, 0)]; }

    // Runs before the check of the same instruction, which may ask for the producers of its
    // operands.
    void trackProducers() {
        const vmOpInfo_t& info = VM_OP_INFO[current().op];
        const bool takesFloats = info.flags & OPF_FLOAT;
        // The flag goes on the instruction that made the operand, not on the one that uses it.
        // With a negative stack change there is a second operand to mark.
        if (takesFloats) code_[producer(0)].flags |= VMI_FLOAT;
        if (takesFloats && info.stackDelta < 0) code_[producer(1)].flags |= VMI_FLOAT;
        if (info.stackDelta >= 0 || (info.stackDelta == -VM_CELL_SIZE && !takesFloats)) {
            producers_[(current().opStack + info.stackDelta) / VM_CELL_SIZE] = at_;
        }
    }

    CodeError checkCurrent() {
        const vmOpcode_t op = current().op;
        if (IsCondition(op)) return checkCondition();
        if (IsLoad(op)) return checkLoad();
        if (IsStore(op)) return checkStore();
        switch (op) {
            case OP_ENTER: return checkEnter();
            case OP_LEAVE: return checkLeave();
            case OP_JUMP: return checkJump();
            case OP_CALL: return checkCall();
            case OP_ARG: return checkArgument();
            case OP_LOCAL: return checkLocal();
            case OP_BLOCK_COPY: return checkBlockCopy();
            default: return {};
        }
    }

    CodeError checkEnter() {
        vmInstruction_t& enter = current();
        // A procedure may start only after an OP_LEAVE, or as the very first instruction, and not
        // inside another procedure.
        if (procedure_ || (at_ > 0 && previousOp() != OP_LEAVE)) return Refuse("missing proc end before %i", at_);
        if (enter.opStack != 0) return Refuse("bad entry opstack %i at %i", enter.opStack, at_);
        // With four-byte cells the largest frame accepted is 65532.
        if (enter.value < 0 || enter.value > MAX_FRAME_SIZE || enter.value % VM_CELL_SIZE != 0) {
            return Refuse("bad entry programStack %i at %i", enter.value, at_);
        }
        enter.flags |= VMI_JUMP_TARGET;
        procedure_ = &enter;
        frameSize_ = enter.value;

        // The range is settled before the body is checked, so a forward jump can be tested when it
        // is met. It runs from the instruction after OP_ENTER to the one before the closing
        // OP_LEAVE, both included.
        firstTarget_ = at_ + 1;
        for (lastTarget_ = firstTarget_; !IsProcedureEnd(code_, lastTarget_); ++lastTarget_) {
            if (lastTarget_ >= count_) return Refuse("missing end proc for %i", at_);
        }
        code_[lastTarget_ + 1].flags |= VMI_PROC_END;
        return {};
    }

    CodeError checkLeave() {
        const vmInstruction_t& leave = current();
        // An OP_LEAVE must give back exactly the frame that OP_ENTER took, and finds one cell on
        // the operand stack, the return value.
        if (leave.value != frameSize_) return Refuse("bad programStack %i at %i", leave.value, at_);
        if (leave.opStack != VM_CELL_SIZE) return Refuse("bad opStack %i at %i", leave.opStack, at_);
        // Without an OP_PUSH before it, this is an early return and the procedure stays open.
        if (previousOp() != OP_PUSH) return {};
        if (!procedure_) return Refuse("unexpected proc end at %i", at_);

        // Code between two procedures may jump only within itself.
        procedure_ = nullptr;
        // The range starts empty and grows up to the next OP_ENTER. With OP_LEAVE at 50 and
        // OP_ENTER at 51 it stays (51,50), which no target can satisfy.
        firstTarget_ = at_ + 1;
        lastTarget_ = at_;
        while (lastTarget_ + 1 < count_ && code_[lastTarget_ + 1].op != OP_ENTER) ++lastTarget_;
        return {};
    }

    CodeError checkCondition() {
        // A condition compares two operands, and its target is its own value. OP_JUMP instead
        // takes its target from the stack.
        if (current().opStack < 2 * VM_CELL_SIZE) return badJumpDepth();
        return checkTarget(current().value);
    }

    CodeError checkJump() {
        if (current().opStack < VM_CELL_SIZE) return badJumpDepth();
        // Without a constant just before it the target is unknown here. The flag goes on the
        // OP_ENTER, so that later stages know it for the whole procedure, or on the jump itself
        // where there is no procedure.
        if (previousOp() != OP_CONST) {
            (procedure_ ? *procedure_ : current()).flags |= VMI_COMPUTED_JUMPS;
            return {};
        }
        const int32_t target = previousValue();
        if (const CodeError error = checkTarget(target)) return error;
        if (code_[target].op == OP_ENTER) return Refuse("jump target %i has bad opcode %s", target, name(target));
        // Jumping back to the constant that feeds the jump would never end: a constant 20 at
        // instruction 20, with the jump at 21.
        if (target == at_ - 1) return Refuse("self loop at %i", target);
        return {};
    }

    CodeError badJumpDepth() const { return Refuse("bad jump opStack %i at %i", current().opStack, at_); }

    CodeError checkTarget(int32_t target) {
        if (target < firstTarget_ || target > lastTarget_) {
            return Refuse("jump target %i at %i is out of range (%i,%i)", target, at_ - 1, firstTarget_, lastTarget_);
        }
        // The depth at the target must equal the depth left after the jump. A condition met at
        // depth 8 takes both operands, so its target must have depth 0.
        if (code_[target].opStack != current().opStack + VM_OP_INFO[current().op].stackDelta) {
            return Refuse("jump target %i has bad opStack %i", target, code_[target].opStack);
        }
        code_[target].flags |= VMI_LABEL;
        return {};
    }

    CodeError checkCall() {
        if (current().opStack < VM_CELL_SIZE) return Refuse("bad call opStack at %i", at_);
        // Negative numbers are system calls, and a computed target is not known here, so neither
        // is compared with the code.
        if (previousOp() != OP_CONST || previousValue() < 0) return {};
        const int32_t target = previousValue();
        if (target >= count_) return Refuse("call target %i is out of range", target);
        if (code_[target].op != OP_ENTER) return Refuse("call target %i has bad opcode %s", target, name(target));
        if (target == 0) return Refuse("explicit vmMain call inside VM at %i", at_);
        return {};
    }

    CodeError missingFrame() const {
        return Refuse("missing proc frame for %s %i at %i", name(at_), current().value, at_);
    }

    CodeError checkArgument() const {
        if (!procedure_) return missingFrame();
        const int32_t offset = current().value;
        // The whole cell must lie within the frame. With a frame of 24 bytes the last offset
        // accepted is 20.
        if (offset < VM_FIRST_ARG_OFFSET || offset + VM_CELL_SIZE > frameSize_ || offset % VM_CELL_SIZE != 0) {
            return Refuse("bad argument address %i at %i", offset, at_);
        }
        return {};
    }

    CodeError badAddress(int user, int source) const {
        return Refuse("bad %s address %i at %i", name(user), code_[source].value, source);
    }

    bool isKnownAddress(int index) const { return code_[index].op == OP_LOCAL || code_[index].op == OP_CONST; }

    // A constant is an offset into the module's data, while an OP_LOCAL value is relative to the
    // frame and may pass its end by a fixed allowance.
    bool isAddressInRange(int index) const {
        const int32_t value = code_[index].value;
        if (code_[index].op == OP_CONST) return IsIndex(value, dataLength_);
        return value >= VM_FIRST_ARG_OFFSET && value <= frameSize_ + VM_MAX_OFFSET_PAST_FRAME;
    }

    CodeError checkLocal() const {
        if (!procedure_) return missingFrame();
        // Only a load that follows directly is judged here. Stores and block copies find their
        // OP_LOCAL through producer.
        if (IsLoad(OpAt(code_, at_ + 1)) && !isAddressInRange(at_)) return badAddress(at_, at_);
        return {};
    }

    CodeError checkLoad() const {
        // Every byte read must be inside the data: with 100 bytes of data, a four-byte load at 96
        // passes and one at 97 does not.
        if (previousOp() != OP_CONST || IsRange(previousValue(), AccessSize(current().op), dataLength_)) return {};
        return badAddress(at_, at_ - 1);
    }

    CodeError checkStore() {
        const int address = producer(1);
        ++stores_;
        // An address that is neither a constant nor a local is accepted, but the store goes
        // without VMI_SAFE_ACCESS.
        if (!isKnownAddress(address)) return {};
        if (!isAddressInRange(address)) return badAddress(at_, address);
        current().flags |= VMI_SAFE_ACCESS;
        ++safeStores_;
        return {};
    }

    CodeError checkBlockCopy() {
        if (!IsIndex(current().value, dataLength_)) {
            return Refuse("bad count %i for block copy at %i", current().value, at_ - 1);
        }
        const int source = producer(0);
        const int destination = producer(1);
        if (isKnownAddress(source)) {
            if (!isAddressInRange(source)) return Refuse("bad src for block copy at %i", destination);
            code_[source].flags |= VMI_SAFE_ACCESS;
        }
        if (isKnownAddress(destination)) {
            if (!isAddressInRange(destination)) return Refuse("bad dst for block copy at %i", destination);
            code_[destination].flags |= VMI_SAFE_ACCESS;
            // The copy itself is flagged only when both of its addresses are known. One known
            // address flags just the instruction that pushed it.
            if (isKnownAddress(source)) current().flags |= VMI_SAFE_ACCESS;
        }
        return {};
    }

    const Instructions code_;
    const int count_;
    const int32_t dataLength_;

    int at_ = 0;
    // Null between procedures.
    vmInstruction_t* procedure_ = nullptr;
    int32_t frameSize_ = 0;
    int firstTarget_ = 0;
    int lastTarget_ = 0;
    // Entry n holds the instruction that produced the n-th cell from the bottom, counted from 1.
    // For a store at depth 8 the value comes from entry 2 and the address from entry 1.
    std::array<int, VM_MAX_OPERAND_DEPTH + 1> producers_{};
    int64_t stores_ = 0;
    int64_t safeStores_ = 0;
};

}  // namespace

CodeError VM_VerifyInstructions(Instructions code, int32_t dataLength) {
    if (const CodeError error = CheckDepths(code)) return error;
    return Verifier(code, dataLength).run();
}
