// The filter's rules: a tree of conditions, whose leaves refuse the player who meets all conditions above them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

enum class FilterOp : uint8_t { Drop, Wildcard, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

/// One zone block, with its texts behind it.
struct FilterNode {
    FilterNode* next = nullptr;
    FilterNode* child = nullptr;  // Every condition has one, and no drop.
    std::string_view keyText;     // In lower case. Of a drop, the reason.
    std::string_view value;       // Unless it is an integer.
    int32_t integer = 0;
    FilterOp op = FilterOp::Drop;
    bool isDate = false;     // The subject is the present time.
    bool isName = false;     // The subject is the player's name without its colours.
    bool isText = false;     // The value is no integer.
    bool isQuoted = false;   // It is compared as text.
    bool isCvar = false;     // It names a variable, whose text stands for it.
    bool isDeleted = false;  // The node is left out when the file is written.

    bool isDrop() const { return op == FilterOp::Drop; }

    /// Once such a condition fails, it will never hold again.
    bool isEndDate() const { return isDate && op == FilterOp::Less; }

    /// The operator that need not be written.
    FilterOp defaultOp() const { return isDate ? FilterOp::Less : FilterOp::Equal; }
};

/// Frees a node with all that follow it and all below them.
struct FilterListDeleter {
    void operator()(FilterNode* first) const;
};
using FilterList = std::unique_ptr<FilterNode, FilterListDeleter>;

/// Copies the node and its texts into the zone.
FilterNode* Filter_NewNode(const FilterNode& pattern);

/// "$name" is a variable; "$$" begins ordinary text.
constexpr bool Filter_NamesCvar(std::string_view value) {
    return value.size() > 1 && value[0] == '$' && value[1] != '$';
}

/// The nodes of the list and below it; with `counts`, only those for which that is true.
int Filter_CountNodes(const FilterNode* list, bool (FilterNode::*counts)() const = nullptr);
