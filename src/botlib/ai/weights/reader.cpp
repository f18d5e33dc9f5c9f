/*
 * Parses a weight script by recursive descent, each function taking the tokens of one construct
 * and passing a failure up at once. A weight is a name and a statement, which is a return or a
 * switch, and each case of a switch holds a statement again. This builds the tree that the
 * evaluation walks. The highest inventory index is gathered on the way, so that one comparison can
 * later tell whether an inventory fits the whole file.
 */
#include "botlib/ai/weights/reader.h"

#include <algorithm>

#include "botlib/host.h"
#include "botlib/script/precompiler.h"

namespace {

constexpr std::size_t MAX_WEIGHTS = 128;

/// Reading and evaluating recurse once for each level.
constexpr int MAX_SWITCH_DEPTH = 128;

bool ReadValue(precompSource_t& source, float& value) {
    auto token = Precomp_ExpectAnyToken(source);
    if (!token) return false;
    // The minus sign is a token of its own. A negative value is not an error but becomes 0, and a
    // number must still follow the sign.
    const bool isNegative = token->punctuation() == PUNCT_MINUS;
    if (isNegative) {
        Precomp_Warning(source, "negative value set to zero");
        token = Precomp_ReadToken(source);
        if (!token) return Precomp_Error(source, "Missing return value");
    }
    if (token->type != TOKEN_NUMBER) return Precomp_Error(source, "invalid return value %s", token->text);
    value = isNegative ? 0 : token->floatValue;
    return true;
}

bool ReadReturnValue(precompSource_t& source, bot_weight_node_t& leaf) {
    // Reads one value and the token that has to follow it, so the chains below stop at the first
    // thing that does not fit.
    const auto valueThen = [&](float& value, std::string_view next) {
        return ReadValue(source, value) && Precomp_ExpectTokenString(source, next);
    };
    leaf.isBalance = Precomp_CheckTokenString(source, "balance");
    if (leaf.isBalance) {
        return Precomp_ExpectTokenString(source, "(") && valueThen(leaf.weight, ",") && valueThen(leaf.minimum, ",") &&
               valueThen(leaf.maximum, ")") && Precomp_ExpectTokenString(source, ";");
    }
    if (!valueThen(leaf.weight, ";")) return false;
    // A range without width makes a random draw yield the same fixed value.
    leaf.minimum = leaf.maximum = leaf.weight;
    return true;
}

bool ReadSwitch(precompSource_t& source, BotWeightSwitch& cases, int depth);

/// A return or a switch, with or without braces around it.
bool ReadStatement(precompSource_t& source, bot_weight_node_t& node, int depth) {
    const bool isBraced = Precomp_CheckTokenString(source, "{");
    const auto keyword = Precomp_ExpectAnyToken(source);
    if (!keyword) return false;
    if (keyword->text == "return") {
        if (!ReadReturnValue(source, node)) return false;
    } else if (keyword->text == "switch") {
        if (!ReadSwitch(source, node.child, depth + 1)) return false;
    } else {
        return Precomp_Error(source, "invalid name %s", keyword->text);
    }
    // The closing brace is demanded only if an opening one was taken.
    return !isBraced || Precomp_ExpectTokenString(source, "}");
}

/// The value of the case that a label stands for.
std::optional<int32_t> ReadLabel(precompSource_t& source, bool& hasDefault) {
    const auto keyword = Precomp_ExpectAnyToken(source);
    if (!keyword) return std::nullopt;
    if (keyword->text == "case") return Precomp_ExpectInteger(source);
    if (keyword->text != "default") return Precomp_Error(source, "invalid name %s", keyword->text);
    if (hasDefault) return Precomp_Error(source, "switch already has a default");
    hasDefault = true;
    return WEIGHT_DEFAULT_CASE;
}

bool ReadSwitch(precompSource_t& source, BotWeightSwitch& cases, int depth) {
    // The outermost switch has depth 1, so 128 levels are accepted and the next is refused.
    if (depth > MAX_SWITCH_DEPTH) return Precomp_Error(source, "more than %d nested switches", MAX_SWITCH_DEPTH);
    if (!Precomp_ExpectTokenString(source, "(")) return false;
    const auto index = Precomp_ExpectInteger(source);
    if (!index) return false;
    // With negative indexes refused here, comparing the highest index with the inventory's size is
    // enough later.
    if (*index < 0) return Precomp_Error(source, "invalid inventory index %d", *index);
    if (!Precomp_ExpectTokenString(source, ")") || !Precomp_ExpectTokenString(source, "{")) return false;

    bool hasDefault = false;
    // A label is read before the closing brace is looked for, so an empty switch fails and an
    // accepted one has at least one case.
    do {
        const auto value = ReadLabel(source, hasDefault);
        if (!value) return false;
        cases.push_back({.inventoryIndex = *index, .caseValue = *value});
        // The statement fills the case in place. The reference stays good because nested switches
        // append to the case's own child list and not to `cases`.
        if (!Precomp_ExpectTokenString(source, ":") || !ReadStatement(source, cases.back(), depth)) return false;
    } while (!Precomp_CheckTokenString(source, "}"));

    // Without a default at the end, a stock past the last case would find no upper case in the
    // evaluation. The added one keeps the node's initial values apart from the index.
    if (!hasDefault) {
        Precomp_Warning(source, "switch without default");
        cases.push_back({.inventoryIndex = *index});
    }
    return true;
}

std::optional<bot_weight_t> ReadWeight(precompSource_t& source) {
    const auto name = Precomp_ExpectString(source);
    bot_weight_node_t body;
    if (!name || !ReadStatement(source, body, 0)) return std::nullopt;
    // A bare return is wrapped in a switch of one case, so the root of a weight is never empty and
    // the evaluation can start with a switch.
    return bot_weight_t{*name, body.isLeaf() ? BotWeightSwitch{body} : std::move(body.child)};
}

int32_t HighestInventoryIndex(const BotWeightSwitch& cases) {
    // A leaf's empty child list gives 0, which ends the recursion without affecting the maximum.
    int32_t highest = 0;
    for (const bot_weight_node_t& node : cases) {
        highest = std::max({highest, node.inventoryIndex, HighestInventoryIndex(node.child)});
    }
    return highest;
}

}  // namespace

std::optional<bot_weight_file_t> BotWeightFileRead(std::string_view fileName) {
    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return std::nullopt;

    bot_weight_file_t file{.fileName = GamePath(fileName)};
    while (const auto keyword = Precomp_ReadToken(*source)) {
        if (keyword->text != "weight") return Precomp_Error(*source, "invalid name %s", keyword->text);
        // The limit is tested after the next keyword is seen, so a file with exactly 128 weights
        // gives no warning. A longer one is still accepted with its first 128.
        if (file.weights.size() == MAX_WEIGHTS) {
            Precomp_Warning(*source, "too many fuzzy weights");
            break;
        }
        auto weight = ReadWeight(*source);
        // One bad weight discards the whole file, including the weights read before it.
        if (!weight) return std::nullopt;
        // This has to come before the next line, which moves the tree away.
        file.highestInventoryIndex = std::max(file.highestInventoryIndex, HighestInventoryIndex(weight->root));
        file.weights.push_back(std::move(*weight));
    }
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    return file;
}
