/*
 * Walks a weight's tree of switches down to one number. Each switch looks up one inventory entry,
 * finds the cases on either side of that stock and blends their values, which may come from nested
 * switches. Both public evaluations share this walk and differ only in what a balance leaf yields.
 */
#include "botlib/ai/weights/evaluation.h"

#include "base/number.h"
#include "botlib/host.h"
#include "botlib/random.h"

namespace {

enum class Leaves { Fixed, Drawn };

float Evaluate(BotInventory inventory, const BotWeightSwitch& cases, Leaves leaves);

float EvaluateCase(BotInventory inventory, const bot_weight_node_t& node, Leaves leaves) {
    if (!node.isLeaf()) return Evaluate(inventory, node.child, leaves);
    // A range of 2 to 6 and a random number of 0.25 give 3.
    return leaves == Leaves::Drawn ? node.minimum + BotRandom() * (node.maximum - node.minimum) : node.weight;
}

/// For a stock that has reached the lower case but not the upper.
float EvaluateBetween(BotInventory inventory, const bot_weight_node_t& lower, const bot_weight_node_t& upper,
                      Leaves leaves) {
    // Weight files are tuned to an upper case whose nested switch never varies.
    const Leaves upperLeaves = upper.isLeaf() ? leaves : Leaves::Fixed;
    // The default's case value is a marker and not a stock, so a distance to it would mean
    // nothing.
    if (upper.caseValue == WEIGHT_DEFAULT_CASE) return EvaluateCase(inventory, upper, upperLeaves);

    const float from = EvaluateCase(inventory, lower, leaves);
    const float to = EvaluateCase(inventory, upper, upperLeaves);
    // The 64-bit start keeps both differences from overflowing. The divisor is above 0 because the
    // stock lies at or above the lower case and below the upper. With cases 10 and 20 worth 100
    // and 50, a stock of 15 gives a scale of 0.5 and a value of 75.
    const int64_t start = lower.caseValue;
    const float scale =
        static_cast<float>(inventory[lower.inventoryIndex] - start) / static_cast<float>(upper.caseValue - start);
    return (1 - scale) * from + scale * to;
}

float Evaluate(BotInventory inventory, const BotWeightSwitch& cases, Leaves leaves) {
    // There must be at least one case; the reader ensures it. The first case above the stock ends
    // the search, so the order of the cases matters.
    const int32_t stock = inventory[cases.front().inventoryIndex];
    if (stock < cases.front().caseValue) return EvaluateCase(inventory, cases.front(), leaves);
    for (std::size_t upper = 1; upper < cases.size(); ++upper) {
        if (stock < cases[upper].caseValue) return EvaluateBetween(inventory, cases[upper - 1], cases[upper], leaves);
    }
    return cases.back().weight;
}

}  // namespace

bool BotWeightsFitInventory(const bot_weight_file_t& file, BotInventory inventory) {
    const bool fits = IsIndex(file.highestInventoryIndex, std::ssize(inventory));
    if (!fits) {
        BotPrint(BOTPRINT_ERROR, "inventory index %d in %s is out of range\n", file.highestInventoryIndex,
                 file.fileName);
    }
    return fits;
}

float BotWeightEvaluate(BotInventory inventory, const bot_weight_file_t& file, int index) {
    return Evaluate(inventory, file.weights[index].root, Leaves::Fixed);
}

float BotWeightEvaluateRandom(BotInventory inventory, const bot_weight_file_t& file, int index) {
    return Evaluate(inventory, file.weights[index].root, Leaves::Drawn);
}
