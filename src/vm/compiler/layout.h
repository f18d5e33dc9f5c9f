// Where each instruction's code lies, and how long each jump is. The two depend on each other, so the code is laid
// out again until they agree.
#pragma once

#include "vm/bytecode/instruction.h"
#include "vm/compiler/routines.h"

enum class Sizing {
    Guess,     // No forward target is placed yet: a jump over few instructions is taken to be short.
    Adjust,    // Each jump takes the shortest form that fits.
    GrowOnly,  // No jump shrinks, so that the passes come to an end.
};

class Layout {
public:
    /// `offsets` has an entry for each instruction.
    Layout(Instructions code, std::span<int32_t> offsets);

    Routines routines;

    void beginPass(Sizing sizing);

    /// Whether every jump of this pass is as long as in the one before, and with that every position the same.
    bool isSettled() const { return resizedJumps_ == 0; }

    void place(int index, int32_t position);

    /// Exact once settled. None for an instruction that is compiled together with an earlier one.
    std::optional<int32_t> offsetOf(int index) const;

    /// The jump for the instruction `index`.
    void jump(Assembler& out, int index, When when, int target);
    void call(Assembler& out, int target) const { out.call(offsets_[target]); }

private:
    Instructions code_;
    std::span<int32_t> offsets_;  // From this pass up to `placed_`, and from the one before after that.
    int placed_ = 0;
    int32_t drift_ = 0;  // How far the code has moved since the pass before, as of `placed_`.
    Sizing sizing_ = Sizing::Guess;
    int resizedJumps_ = 0;
};
