/*
 * Changes the balance leaves of weight files and selects which bots breed. Selection works on
 * ranks alone and yields positions in the rank list, without touching a file. Mutation and scaling
 * reach the leaves through one recursive walk, while interbreeding steps through three trees side
 * by side. Plain return values stay as they are.
 */
#include "botlib/ai/weights/evolution.h"

#include <algorithm>
#include <array>

#include "base/function.h"
#include "base/number.h"
#include "botlib/host.h"
#include "botlib/random.h"

namespace {

constexpr float LEAP_CHANCE = 0.01f;
constexpr float MAX_RANGE_SCALE = 100;
constexpr std::size_t MAX_RANKED_BOTS = 256;
constexpr int FAMILY_SIZE = 3;
// It must be negative, because a bot ranked 0 can still be selected.
constexpr float EXCLUDED = -1;

using LeafVisitor = FunctionRef<void(bot_weight_node_t&)>;

void ForEachBalance(BotWeightSwitch& cases, LeafVisitor visit) {
    for (bot_weight_node_t& node : cases) {
        // A leaf has no cases below it, so the recursion ends there.
        ForEachBalance(node.child, visit);
        if (node.isBalance) visit(node);
    }
}

void ForEachBalance(bot_weight_file_t& file, LeafVisitor visit) {
    for (bot_weight_t& weight : file.weights) ForEachBalance(weight.root, visit);
}

bool CannotInterbreed(std::string_view what) {
    BotPrint(BOTPRINT_ERROR, "cannot interbreed weight configs, unequal %s\n", what);
    return false;
}

/// The first parent's tree leads; the others may go on where it ends.
bool Interbreed(const BotWeightSwitch& first, const BotWeightSwitch& second, BotWeightSwitch& offspring) {
    // Only the shape of the trees is compared, not their inventory indexes or case values. If the
    // second parent has two cases and the first has three, the failure comes at the third, and the
    // leaves already set keep their new means.
    for (std::size_t index = 0; index < first.size(); ++index) {
        if (index == second.size() || index == offspring.size()) return CannotInterbreed("next");
        const bot_weight_node_t& a = first[index];
        const bot_weight_node_t& b = second[index];
        bot_weight_node_t& node = offspring[index];
        if (!a.isLeaf()) {
            if (b.isLeaf() || node.isLeaf()) return CannotInterbreed("child");
            if (!Interbreed(a.child, b.child, node.child)) return false;
        } else if (a.isBalance) {
            if (!b.isBalance || !node.isBalance) return CannotInterbreed("balance");
            node.weight = (a.weight + b.weight) * 0.5f;
            // The child's own range is widened to hold the mean. Parents at 10 and 30 give 20, and
            // a child range of 25 to 50 becomes 20 to 50.
            node.maximum = std::max(node.maximum, node.weight);
            node.minimum = std::min(node.minimum, node.weight);
        }
    }
    return true;
}

bool IsEligible(float ranking) { return ranking >= 0; }

/// Makes the weakest the highest.
void InvertRankings(std::span<float> rankings) {
    // Ranks 5, 2 and 0 become 0, 3 and 5. Excluded entries must stay negative, or a parent could
    // be selected again as the child.
    float highest = 0;
    for (const float ranking : rankings) highest = std::max(highest, ranking);
    for (float& ranking : rankings) {
        if (IsEligible(ranking)) ranking = highest - ranking;
    }
}

int TakeSelection(std::span<float> rankings) {
    // At least one entry must be eligible, since a selection from none also returns 0.
    const int selected = BotGeneticSelect(rankings);
    rankings[selected] = EXCLUDED;
    return selected;
}

}  // namespace

void BotWeightFileMutate(bot_weight_file_t& file) {
    ForEachBalance(file, [](bot_weight_node_t& leaf) {
        const float reach = BotRandom() < LEAP_CHANCE ? 2 : 1;
        // With a range of 10 to 20, a random number of 0.9 moves the weight by 4, or by 8 in a
        // leap. A leaf whose range has no width never moves.
        leaf.weight += (BotRandom() - 0.5f) * reach * (leaf.maximum - leaf.minimum);
        if (leaf.weight < leaf.minimum) {
            leaf.minimum = leaf.weight;
        } else if (leaf.weight > leaf.maximum) {
            leaf.maximum = leaf.weight;
        }
    });
}

void BotWeightScale(bot_weight_file_t& file, std::string_view name, float scale) {
    const auto index = BotWeightIndex(file, name);
    if (!index) return;
    scale = Com_LimitFloat(0, 1, scale);
    ForEachBalance(file.weights[*index].root, [scale](bot_weight_node_t& leaf) {
        // For a range of 10 to 30, a scale of 0.5 gives 20, while 1 gives 40 and is held at 30.
        leaf.weight = Com_LimitFloat(leaf.minimum, leaf.maximum, (leaf.minimum + leaf.maximum) * scale);
    });
}

void BotWeightFileScaleRanges(bot_weight_file_t& file, float scale) {
    scale = Com_LimitFloat(0, MAX_RANGE_SCALE, scale);
    ForEachBalance(file, [scale](bot_weight_node_t& leaf) {
        const float middle = (leaf.minimum + leaf.maximum) * 0.5f;
        // A range of 10 to 30 scaled by 2 becomes 0 to 40, and scaled by 0 it shrinks to 20.
        leaf.minimum = middle + (leaf.minimum - middle) * scale;
        leaf.maximum = std::max(middle + (leaf.maximum - middle) * scale, leaf.minimum);
    });
}

void BotWeightFileInterbreed(const bot_weight_file_t& first, const bot_weight_file_t& second,
                             bot_weight_file_t& child) {
    const std::size_t count = first.weights.size();
    if (second.weights.size() != count || child.weights.size() != count) {
        CannotInterbreed("numweights");
        return;
    }
    for (std::size_t index = 0; index < count; ++index) {
        // Weights are paired by position, not by name. A mismatch ends only its own weight, and
        // the loop goes on with the next.
        Interbreed(first.weights[index].root, second.weights[index].root, child.weights[index].root);
    }
}

int BotGeneticSelect(std::span<const float> rankings) {
    const int count = static_cast<int>(rankings.size());
    float remainder = 0;
    for (const float ranking : rankings) remainder += IsEligible(ranking) ? ranking : 0;

    // No chance enters here, and modules rely on that.
    for (int index = 0; index < count && remainder > 0; ++index) {
        if (!IsEligible(rankings[index])) continue;
        // Ranks 3, 0, 5, 0 sum to 8, which falls to 5, stays there and reaches 0 at index 2.
        remainder -= rankings[index];
        if (remainder <= 0) return index;
    }

    // The search wraps around from a random start: with four entries and a start of 3, it tries 3,
    // 0, 1, 2. An empty list skips the loop and gives 0.
    const int start = static_cast<int>(BotRandomIndex(std::max(count, 1)));
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (IsEligible(rankings[index])) return index;
    }
    return 0;
}

bool GeneticParentsAndChildSelection(std::span<const float> ranks, int32_t& firstParent, int32_t& secondParent,
                                     int32_t& child) {
    const bool tooMany = ranks.size() > MAX_RANKED_BOTS;
    // Each of the three selections takes one entry away, so fewer eligible ranks would not
    // suffice. The upper limit is the size of the storage below.
    if (tooMany || std::ranges::count_if(ranks, IsEligible) < FAMILY_SIZE) {
        BotPrint(BOTPRINT_WARNING, "GeneticParentsAndChildSelection: %s\n",
                 tooMany ? "too many bots" : "too few valid bots");
        firstParent = secondParent = child = 0;
        return false;
    }

    std::array<float, MAX_RANKED_BOTS> storage{};
    // Selecting overwrites ranks, so it works on a copy.
    const std::span<float> rankings(storage.data(), ranks.size());
    std::ranges::copy(ranks, rankings.begin());
    firstParent = TakeSelection(rankings);
    secondParent = TakeSelection(rankings);
    // This must follow both parents' selection, so that the highest rank is taken from those left.
    // Ranks 1, 4, 6, 2 give parents 3 and 2; the remaining 1 and 4 turn into 3 and 0, and the
    // child is 0.
    InvertRankings(rankings);
    child = TakeSelection(rankings);
    return true;
}
