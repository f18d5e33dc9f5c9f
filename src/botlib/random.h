// The bots' dice. The server seeds them at each map.
#pragma once

#include <algorithm>
#include <cstdlib>

/// One of 32768 equally likely steps from 0 to 1, both included.
inline float BotRandom() {
    constexpr int LARGEST_DRAW = 0x7FFF;
    return static_cast<float>(std::rand() & LARGEST_DRAW) / LARGEST_DRAW;
}

/// One of `count` positions, of which there must be some.
inline std::size_t BotRandomIndex(std::size_t count) {
    return std::min(static_cast<std::size_t>(static_cast<float>(count) * BotRandom()), count - 1);
}
