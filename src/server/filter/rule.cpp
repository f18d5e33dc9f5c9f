/*
 * Allocates, frees and counts the nodes of the rule tree, following `next` in a loop and `child`
 * by recursion.
 */
#include "server/filter/rule.h"

#include <algorithm>
#include <utility>

#include "core/zone.h"

void FilterListDeleter::operator()(FilterNode* first) const {
    while (first) {
        (*this)(first->child);
        // `first` moves on before the free, since `next` cannot be read afterwards.
        Z_Free(std::exchange(first, first->next));
    }
}

FilterNode* Filter_NewNode(const FilterNode& pattern) {
    void* block = Z_Malloc(static_cast<int64_t>(sizeof(FilterNode) + pattern.keyText.size() + pattern.value.size()));
    FilterNode* node = std::construct_at(static_cast<FilterNode*>(block), pattern);
    char* room = static_cast<char*>(block) + sizeof(FilterNode);
    for (std::string_view* text : {&node->keyText, &node->value}) {
        // Until this copy the view still points at the pattern's text; then it is turned to the
        // node's own.
        std::ranges::copy(*text, room);
        *text = {room, text->size()};
        room += text->size();
    }
    return node;
}

int Filter_CountNodes(const FilterNode* list, bool (FilterNode::*counts)() const) {
    int count = 0;
    for (const FilterNode* node = list; node; node = node->next) {
        count += (!counts || (node->*counts)()) + Filter_CountNodes(node->child, counts);
    }
    return count;
}
