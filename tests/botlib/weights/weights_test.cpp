// Fuzzy weights against a model of their interpolation, the files that hold them, their evolution and the choice of
// parents by rank.
#include <algorithm>
#include <cmath>

#include "botlib/ai/weights/evaluation.h"
#include "botlib/ai/weights/evolution.h"
#include "botlib/ai/weights/weight_file.h"
#include "botlib/fixtures/bot_test.h"

using testing::EndsWith;
using testing::HasSubstr;

namespace {

class Weights : public BotTest {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts with a library already set
    // up and with files_ at 0.
    Weights() { initialize(); }

    /// Loads the text as a file of its own.
    std::shared_ptr<bot_weight_file_t> load(std::string text) {
        // A new name for each load keeps the library from handing back an earlier file that it
        // shares by name. Numbering starts at w1.c, and tests that compare messages rely on the
        // names, so an added load shifts them.
        const std::string name = "w" + std::to_string(++files_) + ".c";
        host.files["botfiles/" + name] = std::move(text);
        return BotWeightFileLoad(name);
    }

    // The inventory is checked against the file first, since evaluation reads the slots that the
    // switches name. The weight name must exist in the file, as its index is taken with value()
    // without a test.
    float evaluate(const bot_weight_file_t& file, std::string_view name, std::vector<int32_t> inventory) {
        EXPECT_TRUE(BotWeightsFitInventory(file, inventory));
        return BotWeightEvaluate(inventory, file, BotWeightIndex(file, name).value());
    }

private:
    int files_ = 0;
};

/// A switch as a sorted list of cases with their values, the last being the default: what the library must give.
float Model(const std::vector<std::pair<int, float>>& cases, float defaultValue, int stock) {
    // Cases must be non-empty and in ascending order. Below the first case its value holds
    // unchanged, with no extrapolation: a stock of -5 under case 0 gives the value of case 0.
    if (stock < cases.front().first) return cases.front().second;
    for (std::size_t upper = 1; upper < cases.size(); ++upper) {
        const auto [lowCase, low] = cases[upper - 1];
        const auto [highCase, high] = cases[upper];
        // The first upper case above the stock is taken, so the stock lies at or above the lower
        // one. A stock equal to a case falls into the next pair with a scale of 0 and gives
        // exactly that case's value.
        if (stock < highCase) {
            // The casts keep the division from being done in integers. For stock 25 between case 0
            // with 10 and case 50 with 30, the scale is 0.5 and the result 20.
            const float scale = static_cast<float>(stock - lowCase) / static_cast<float>(highCase - lowCase);
            return (1 - scale) * low + scale * high;
        }
    }
    // Reached from the last case upwards. With a last case of 80 worth 90, stock 79 still gives
    // 88, but 80 itself gives the default.
    return defaultValue;
}

TEST_F(Weights, SwitchesInterpolateBetweenCasesButNotTowardsTheDefault) {
    const auto file = load(R"(
        weight "stock" {
            switch (1) {
                case 0: return 10;
                case 50: { return balance(30, 20, 40); }
                case 80: return 90;
                default: return 7;
            }
        }
        weight "only default" switch (0) { default: return 4; }
        weight "bare" return 3;
        weight "negative" { return -4; }
    )");
    ASSERT_NE(file, nullptr);
    EXPECT_THAT(host.takeOutput(), HasSubstr("negative value set to zero"));

    // The stocks lie below, on, beside and between the cases, and far beyond the last one, because
    // the result changes its rule at the cases.
    for (const int stock : {-5, 0, 1, 25, 49, 50, 65, 79, 80, 81, 1000}) {
        SCOPED_TRACE(stock);
        // The last case before the default is not blended with it.
        const float expected = Model({{0, 10}, {50, 30}, {80, 90}}, 7, stock);
        // "stock" switches on slot 1 and "only default" on slot 0, so the value under test moves
        // to the other slot in the next call.
        EXPECT_FLOAT_EQ(evaluate(*file, "stock", {0, stock}), expected);
        EXPECT_FLOAT_EQ(evaluate(*file, "only default", {stock, 0}), 4);
        EXPECT_FLOAT_EQ(evaluate(*file, "bare", {stock, 0}), 3);
    }
    // These fixed numbers do not depend on the model. Stock 65 is halfway from 50 to 80, so it
    // gives the middle of 30 and 90.
    EXPECT_FLOAT_EQ(evaluate(*file, "stock", {0, 25}), 20);
    EXPECT_FLOAT_EQ(evaluate(*file, "stock", {0, 80}), 7);
    EXPECT_FLOAT_EQ(evaluate(*file, "stock", {0, 65}), 60);
    // The -4 was stored as 0 at load time, with the warning checked above.
    EXPECT_FLOAT_EQ(evaluate(*file, "negative", {0, 0}), 0);
    // Names are matched with their case, so "Bare" does not find "bare".
    EXPECT_FALSE(BotWeightIndex(*file, "Bare"));
}

TEST_F(Weights, NestedSwitchesBlendTheirWholeBranches) {
    // The outer switch reads slot 0 and the inner one slot 2. The inner switch has a single case,
    // so it jumps from 100 to 200 at 5 without blending.
    const auto file = load(R"(
        weight "nested" {
            switch (0) {
                case 10: switch (2) { case 5: return 100; default: return 200; }
                case 20: return 0;
                default: return 1;
            }
        }
    )");
    ASSERT_NE(file, nullptr);
    for (const int ammo : {0, 4, 5, 9}) {
        // A slot 0 of 3 is below case 10 and gives the whole inner result. A value of 15 is
        // halfway to case 20, which is worth 0, so it gives half of it: with ammo 5, 0.5 * 200 +
        // 0.5 * 0 = 100.
        const float branch = ammo < 5 ? 100 : 200;
        EXPECT_FLOAT_EQ(evaluate(*file, "nested", {3, 0, ammo}), branch);
        EXPECT_FLOAT_EQ(evaluate(*file, "nested", {15, 0, ammo}), branch / 2);
    }
}

TEST_F(Weights, RandomEvaluationDrawsLeavesFromTheirRanges) {
    // The balance weight of 1 lies outside its own range of 10 to 20, so a drawn value cannot be
    // mistaken for the fixed weight that the plain evaluation returns at the end.
    const auto file = load(R"(weight "w" switch (0) { case 5: return balance(1, 10, 20); default: return 3; })");
    // Set once a draw differs from the first one. A constant inside the range would pass the
    // bounds but not this.
    bool differ = false;
    const std::vector<int32_t> inventory{0};
    const float first = BotWeightEvaluateRandom(inventory, *file, 0);
    for (int draw = 0; draw < 50; ++draw) {
        const float value = BotWeightEvaluateRandom(inventory, *file, 0);
        EXPECT_GE(value, 10);
        EXPECT_LE(value, 20);
        differ |= value != first;
    }
    EXPECT_TRUE(differ);
    EXPECT_FLOAT_EQ(BotWeightEvaluate(inventory, *file, 0), 1);
}

TEST_F(Weights, FilesAreSharedUntilReloadingIsOn) {
    host.files["botfiles/shared.c"] = "weight \"a\" return 1;";
    const auto first = BotWeightFileLoad("shared.c");
    EXPECT_EQ(BotWeightFileLoad("shared.c"), first);
    // With this variable on, a load gives a copy of its own even for a name already loaded. It is
    // turned off again so that the loads below go into the shared list.
    api.BotLibSetVar("bot_reloadcharacters", "1");
    const auto own = BotWeightFileLoad("shared.c");
    EXPECT_NE(own, first);
    ASSERT_NE(own, nullptr);
    api.BotLibSetVar("bot_reloadcharacters", "0");

    // shared.c holds one place and these 127 files the rest of 128, so w128.c finds the list full.
    // The separate copy takes no place, or the last of these loads would fail.
    for (int file = 1; file < 128; ++file) ASSERT_NE(load("weight \"a\" return 1;"), nullptr) << file;
    host.takeOutput();
    EXPECT_EQ(load("weight \"a\" return 1;"), nullptr);
    EXPECT_EQ(host.takeOutput(), "Error: weightFileList was full trying to load w128.c\n");
}

TEST_F(Weights, ManyWeightsAreCutAndBadOnesFailTheFile) {
    std::string many;
    // One weight more than fits. The surplus is dropped with a message and the file still loads,
    // unlike the mistakes below, which give no file at all.
    for (int weight = 0; weight < 129; ++weight) many += "weight \"w" + std::to_string(weight) + "\" return 1;\n";
    const auto file = load(many);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->weights.size(), 128u);
    EXPECT_THAT(host.takeOutput(), HasSubstr("too many fuzzy weights"));

    // In the last case 4294967295 wraps to -1 as a 32-bit index, and the message shows the wrapped
    // number.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"wait \"a\" return 1;", "invalid name wait"},
        {"weight \"a\" jump 1;", "invalid name jump"},
        {"weight \"a\" switch (0) { default: return 1; default: return 2; }", "switch already has a default"},
        {"weight \"a\" switch (0) { when 1: return 1; }", "invalid name when"},
        {"weight \"a\" return x;", "invalid return value x"},
        {"weight \"a\" return -", "Missing return value"},
        {"weight \"a\" switch (4294967295) { default: return 1; }", "invalid inventory index -1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(load(test.text), nullptr);
        EXPECT_THAT(host.takeOutput(), HasSubstr(test.message));
    }
    // A missing default is only warned about, while a second default fails the file.
    ASSERT_NE(load("weight \"a\" switch (0) { case 1: return 1; }"), nullptr);
    EXPECT_THAT(host.takeOutput(), HasSubstr("switch without default"));
}

TEST_F(Weights, AnInventoryShorterThanTheFileNeedsIsRefused) {
    // Reading slot 3 takes an inventory of at least four entries, so three are refused and four
    // accepted, even though the switch has only a default.
    const auto file = load("weight \"a\" switch (3) { default: return 1; }");
    EXPECT_FALSE(BotWeightsFitInventory(*file, std::vector<int32_t>(3)));
    EXPECT_THAT(host.takeOutput(), HasSubstr("inventory index 3 in w1.c is out of range"));
    EXPECT_TRUE(BotWeightsFitInventory(*file, std::vector<int32_t>(4)));
}

TEST_F(Weights, ScalingAndBreedingMoveOnlyBalanceLeaves) {
    // In the loaded tree root[0] is the balance leaf, with weight 5 and range 2 to 8, and root[1]
    // is the fixed default of 6. Three separate loads give trees that can be changed
    // independently.
    const auto text = R"(weight "w" switch (0) { case 1: return balance(5, 2, 8); default: return 6; })";
    const auto a = load(text);
    const auto b = load(text);
    const auto child = load(text);
    // The new weight is held within the leaf's range, so doubling ends at the maximum of 8.
    BotWeightScale(*a, "w", 2);
    EXPECT_FLOAT_EQ(a->weights[0].root[0].weight, 8);
    // The expected 2.5 is the sum of the bounds, 2 + 8, times 0.25. It does not build on the 8
    // left by the call before, which would give 2.
    BotWeightScale(*a, "w", 0.25f);
    EXPECT_FLOAT_EQ(a->weights[0].root[0].weight, 2.5f);
    // A negative factor closes the range at 5, the middle of 2 and 8, and does not swap its ends.
    BotWeightFileScaleRanges(*b, -1);
    EXPECT_FLOAT_EQ(b->weights[0].root[0].minimum, 5);
    EXPECT_FLOAT_EQ(b->weights[0].root[0].maximum, 5);
    // The child's balance leaf gets the mean of its parents, (2.5 + 5) / 2 = 3.75. This depends on
    // the scaling of a above, while b still has its weight of 5.
    BotWeightFileInterbreed(*a, *b, *child);
    EXPECT_FLOAT_EQ(child->weights[0].root[0].weight, 3.75f);
    EXPECT_FLOAT_EQ(child->weights[0].root[1].weight, 6);

    // Breeding needs trees of the same shape: here the number of weights differs, and in plain the
    // first leaf is fixed where the one in a is a balance.
    const auto other = load("weight \"w\" return 1; weight \"v\" return 2;");
    BotWeightFileInterbreed(*a, *other, *child);
    EXPECT_THAT(host.takeOutput(), EndsWith("Error: cannot interbreed weight configs, unequal numweights\n"));
    const auto plain = load(R"(weight "w" switch (0) { case 1: return 5; default: return 6; })");
    BotWeightFileInterbreed(*a, *plain, *child);
    EXPECT_THAT(host.takeOutput(), EndsWith("Error: cannot interbreed weight configs, unequal balance\n"));

    // Mutation is random, so many rounds are run and only the rule is checked that the weight
    // stays within its leaf's range. The fixed leaf must still be 6.
    for (int round = 0; round < 100; ++round) BotWeightFileMutate(*child);
    const bot_weight_node_t& leaf = child->weights[0].root[0];
    EXPECT_LE(leaf.minimum, leaf.weight);
    EXPECT_GE(leaf.maximum, leaf.weight);
    EXPECT_FLOAT_EQ(child->weights[0].root[1].weight, 6);
}

/// The entry that the selection must give: by the running remainder of the total, or for no total the first
/// eligible entry from the start, which the tests fix by having one.
int BruteForceSelect(const std::vector<float>& ranks) {
    float sum = 0;
    // Negative ranks add nothing to the total, as they mark entries that may not be chosen.
    for (const float rank : ranks) sum += std::max(rank, 0.0f) * (rank >= 0);
    for (std::size_t index = 0; index < ranks.size(); ++index) {
        if (ranks[index] < 0) continue;
        // For {1, 2, 3, 4} the total of 10 falls to 9, 7, 4 and 0, which gives index 3. With a
        // total of 0 the first entry that is not negative is returned at once.
        sum -= ranks[index];
        if (sum <= 0) return static_cast<int>(index);
    }
    return -1;
}

TEST_F(Weights, ParentsAreTheBestRankedAndTheChildTheWorst) {
    const std::vector<std::vector<float>> cases = {{1, 2, 3, 4}, {4, 3, 2, 1}, {0.5f, 9, -1, 2, 7}, {3, 3, 3, 0}};
    for (const auto& ranks : cases) {
        std::vector<float> copy = ranks;
        const int first = BruteForceSelect(copy);
        // A rank of -1 takes the chosen parent out of the later selections, so no entry is picked
        // twice.
        copy[first] = -1;
        const int second = BruteForceSelect(copy);
        copy[second] = -1;
        const float best = std::ranges::max(copy);
        // Ranks are turned round for the child, so the lowest counts most, while the excluded ones
        // stay negative. From {1, 2, -1, -1} comes {1, 0, -1, -1}, and the child is entry 0.
        for (float& rank : copy) rank = rank < 0 ? rank : best - rank;
        const int child = BruteForceSelect(copy);

        // Starting from -1, which is no valid index, shows an output that the call did not write.
        int32_t parents[2] = {-1, -1};
        int32_t chosenChild = -1;
        ASSERT_TRUE(api.GeneticParentsAndChildSelection(ranks, parents[0], parents[1], chosenChild));
        EXPECT_EQ(parents[0], first);
        EXPECT_EQ(parents[1], second);
        ASSERT_GE(child, 0);
        EXPECT_EQ(chosenChild, child);
        EXPECT_GE(chosenChild, 0);
        EXPECT_NE(chosenChild, first);
        EXPECT_NE(chosenChild, second);
    }
    int32_t parents[2] = {};
    int32_t child = 0;
    // The first case again with its results written out, as a check that does not rest on the
    // model.
    ASSERT_TRUE(api.GeneticParentsAndChildSelection(std::vector<float>{1, 2, 3, 4}, parents[0], parents[1], child));
    EXPECT_EQ(parents[0], 3);
    EXPECT_EQ(parents[1], 2);
    EXPECT_EQ(child, 0);
}

TEST_F(Weights, SelectionRefusesTooFewOrTooManyBots) {
    // The sevens make it visible that a refused call sets its outputs to 0. The child gets its 7
    // back before the last refusal for the same reason.
    int32_t first = 7, second = 7, child = 7;
    // Two parents and a child take three entries with a rank of 0 or more, and here there are only
    // two.
    EXPECT_FALSE(api.GeneticParentsAndChildSelection(std::vector<float>{5, -1, 3}, first, second, child));
    EXPECT_EQ(host.takeOutput(), "Warning: GeneticParentsAndChildSelection: too few valid bots\n");
    EXPECT_EQ(first + second + child, 0);
    EXPECT_FALSE(api.GeneticParentsAndChildSelection({}, first, second, child));
    EXPECT_EQ(host.takeOutput(), "Warning: GeneticParentsAndChildSelection: too few valid bots\n");
    child = 7;
    EXPECT_FALSE(api.GeneticParentsAndChildSelection(std::vector<float>(257, 1), first, second, child));
    EXPECT_EQ(host.takeOutput(), "Warning: GeneticParentsAndChildSelection: too many bots\n");
    EXPECT_EQ(child, 0);

    // With no rank above 0 the choice is random, among those that may be chosen.
    const std::vector<float> zeros{0, -1, 0, 0, -1};
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(api.GeneticParentsAndChildSelection(zeros, first, second, child));
        for (const int chosen : {first, second, child}) EXPECT_TRUE(chosen == 0 || chosen == 2 || chosen == 3);
        EXPECT_NE(first, second);
    }
}

}  // namespace
