// Turning the map's entity text into entities.
#pragma once

#include <array>
#include <string_view>

#include "game/level.h"

/// The keys and values of one entity of the map.
class MapKeys {
public:
    /// Reads the next entity's; false when there is none.
    bool readNext();

    /// Terminated, and empty when the key is missing.
    std::string_view text(std::string_view key) const;
    Vec3 vector(std::string_view key) const { return ReadVector(text(key)); }

    /// The default also stands in for 0, as the bot library has it.
    float number(std::string_view key, float defaultValue = 0) const;

private:
    struct Pair {
        Name key;
        FixedString<64> value;
    };
    std::array<Pair, 16> pairs_;
    std::size_t count_ = 0;
};

void SpawnMapEntities();
