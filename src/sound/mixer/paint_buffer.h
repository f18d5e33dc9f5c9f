// Sound while it is being added up.
#pragma once

#include <cstdint>
#include <span>

/// In 256ths of a 16-bit step. All channels at full volume together cannot overflow it.
struct PaintFrame {
    int32_t left;
    int32_t right;
};

using PaintSpan = std::span<PaintFrame>;
