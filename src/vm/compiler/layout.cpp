/*
 * Records where each instruction's code lands in a pass and sizes jumps from that, so `place` must
 * run for an instruction before its jump does: the distance to a later target rests on the drift
 * that `place` measured.
 */
#include "vm/compiler/layout.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t NOT_PLACED = -1;
constexpr int LIKELY_SHORT_DISTANCE = 48;

}  // namespace

Layout::Layout(Instructions code, std::span<int32_t> offsets) : code_(code), offsets_(offsets) {
    std::ranges::fill(offsets_, NOT_PLACED);
    for (int i = 0; i < std::ssize(code); ++i) {
        if (IsCondition(code[i].op) && IsIndex(code[i].value - (i + 1), LIKELY_SHORT_DISTANCE)) {
            code[i].flags |= VMI_SHORT_JUMP;
        }
    }
}

void Layout::beginPass(Sizing sizing) {
    sizing_ = sizing;
    resizedJumps_ = 0;
}

void Layout::place(int index, int32_t position) {
    placed_ = index;
    // With 100 from the pass before and 96 now, the drift is -4, so a later target remembered at
    // 150 is expected at 146.
    drift_ = position - std::exchange(offsets_[index], position);
}

std::optional<int32_t> Layout::offsetOf(int index) const {
    return offsets_[index] == NOT_PLACED ? std::nullopt : std::optional(offsets_[index]);
}

void Layout::jump(Assembler& out, int index, When when, int target) {
    const bool isForward = target > placed_;
    const int32_t destination = offsets_[target] + (isForward ? drift_ : 0);
    const bool fits = FitsByte(destination - (out.position() + SHORT_JUMP_SIZE));
    const bool wasShort = code_[index].has(VMI_SHORT_JUMP);

    bool isShort = fits;
    // In the first pass a later target still has `NOT_PLACED` for an offset, so its distance means
    // nothing and the guess stands.
    if (sizing_ == Sizing::Guess && isForward) isShort = wasShort;
    if (sizing_ == Sizing::GrowOnly) isShort = fits && wasShort;
    if (isShort != wasShort) {
        code_[index].flags ^= VMI_SHORT_JUMP;
        ++resizedJumps_;
    }
    if (isShort) {
        out.shortJump(when, destination);
    } else {
        out.longJump(when, destination);
    }
}
