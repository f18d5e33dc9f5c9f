// Fuzzy weights: named trees of switches that turn a bot's inventory into a preference, and the files that hold them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"

/// The case value of a switch's default, and of a weight that has no switch.
constexpr int32_t WEIGHT_DEFAULT_CASE = 999999;

struct bot_weight_node_t;

/// The cases in file order, which evaluation takes to be ascending. Never empty, except as a leaf's `child`.
using BotWeightSwitch = std::vector<bot_weight_node_t>;

/// One case of a switch: a leaf, or another switch.
struct bot_weight_node_t {
    int32_t inventoryIndex = 0;
    int32_t caseValue = WEIGHT_DEFAULT_CASE;
    bool isBalance = false;  // A leaf with a range. Only these evolve.
    float weight = 0;
    float minimum = 0;
    float maximum = 0;
    BotWeightSwitch child;

    bool isLeaf() const { return child.empty(); }
};

struct bot_weight_t {
    std::string name;
    BotWeightSwitch root;
};

struct bot_weight_file_t {
    std::vector<bot_weight_t> weights;
    GamePath fileName;
    int32_t highestInventoryIndex = 0;
};

/// Null after a message. While "bot_reloadcharacters" is 0, all who load a file share one record with the cache.
std::shared_ptr<bot_weight_file_t> BotWeightFileLoad(std::string_view fileName);

/// Empties the cache.
void BotWeightFilesShutdown();

/// The first weight of exactly this name.
std::optional<int> BotWeightIndex(const bot_weight_file_t& file, std::string_view name);

/// A state's weights, bound to the records of the configuration that they rank.
struct BoundWeights {
    std::shared_ptr<bot_weight_file_t> file;
    std::vector<std::optional<int>> indexes;  // By record.

    /// Any record may be asked for, since a later setup can bring a longer configuration.
    std::optional<int> indexFor(std::size_t record) const {
        return record < indexes.size() ? indexes[record] : std::nullopt;
    }
};

/// The file lives on for as long as the cache or another state holds it.
inline void BotWeightFileFree(BoundWeights& weights) { weights = {}; }
