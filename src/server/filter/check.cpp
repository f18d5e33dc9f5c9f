/*
 * Walks the tree of filter rules for a player and returns the reason of the first drop that it
 * reaches. Nodes in a list are alternatives, and a condition's children are looked at only when it
 * holds, so nesting means "and". What the conditions ask about is gathered once in `Subjects` and
 * passed down the recursion. The same tree and date test also serve to mark rules whose end date
 * has passed.
 */
#include "server/filter/check.h"

#include <compare>

#include "base/color_code.h"
#include "base/info_string.h"
#include "base/wildcard.h"
#include "core/clock.h"
#include "core/cvar.h"
#include "server/filter/date.h"
#include "server/filter/file.h"
#include "server/filter/rule.h"

namespace {

constexpr std::size_t MAX_CLEAN_NAME_LENGTH = 255;

/// All that conditions can ask about, worked out once for a walk over the rules.
class Subjects {
public:
    explicit Subjects(std::string_view userinfo) {
        Info_BuildPairTable(pairs_, userinfo);
        cleanName_ = Info_PairTableValue(pairs_, "name");
        Zx_strCleanPrintable(cleanName_);
        // Cut after the cleaning, so colour codes do not use up the length.
        cleanName_.truncate(MAX_CLEAN_NAME_LENGTH);
    }

    std::string_view of(const FilterNode& condition) const {
        // Comes from one reading of the clock, so all dates in a walk are compared with the same
        // moment.
        if (condition.isDate) return now_;
        return condition.isName ? cleanName_.view() : Info_PairTableValue(pairs_, condition.keyText);
    }

private:
    InfoPairTable pairs_;
    InfoString cleanName_;
    FilterDate now_ = Filter_DateText(Com_LocalCalendar());
};

bool Satisfies(std::strong_ordering order, FilterOp op) {
    switch (op) {
        case FilterOp::NotEqual: return std::is_neq(order);
        case FilterOp::Less: return std::is_lt(order);
        case FilterOp::LessOrEqual: return std::is_lteq(order);
        case FilterOp::Greater: return std::is_gt(order);
        case FilterOp::GreaterOrEqual: return std::is_gteq(order);
        // Equality ends up here. A wildcard does not, because `Holds` deals with it first.
        default: return std::is_eq(order);
    }
}

bool Holds(const FilterNode& condition, const Subjects& subjects) {
    const std::string_view subject = subjects.of(condition);
    // The first character only marks the value as a cvar's name. The cvar is read at each check,
    // so a change to it counts at once.
    const std::string_view value = condition.isCvar ? Cvar_StringByName(condition.value.substr(1)) : condition.value;
    if (condition.op == FilterOp::Wildcard) return Com_WildcardMatch(value, subject);
    // Quoted values compare as text without regard to case, others as numbers. The subject "9" is
    // less than an unquoted 10, but greater than a quoted "10".
    if (condition.isQuoted) return Satisfies(Zx_strCompareNoCase(subject, value) <=> 0, condition.op);
    return Satisfies(ParseInt(subject) <=> (condition.isText ? ParseInt(value) : condition.integer), condition.op);
}

const FilterNode* FindDrop(const FilterNode* list, const Subjects& subjects) {
    for (const FilterNode* node = list; node; node = node->next) {
        if (node->isDrop()) return node;
        if (!Holds(*node, subjects)) continue;
        // A condition that holds but leads to no drop does not end the search. It goes on with the
        // next node in the list.
        if (const FilterNode* drop = FindDrop(node->child, subjects)) return drop;
    }
    return nullptr;
}

// An empty list counts as all deleted, so a condition without children governs nothing.
bool IsAllDeleted(const FilterNode* list) {
    while (list && list->isDeleted) list = list->next;
    return !list;
}

bool MarkExpired(FilterNode* list, const Subjects& subjects) {
    bool anyExpired = false;
    for (FilterNode* node = list; node; node = node->next) {
        if (node->isDrop()) continue;
        const bool expired = node->isEndDate() && !Holds(*node, subjects);
        // An expired condition takes its whole branch with it, so its children are not walked.
        // Otherwise they must be marked before the next line looks at them: if a name condition
        // holds nothing but a date that has passed, the date is marked first and then the name.
        anyExpired |= expired || MarkExpired(node->child, subjects);
        node->isDeleted = expired || IsAllDeleted(node->child);
    }
    return anyExpired;
}

}  // namespace

std::string_view SV_FilterCheck(std::string_view userinfo, const netAddr_t& address) {
    const bool isExempt = address.type == ADR_NONE || address.type == ADR_BOT || NET_IsLoopback(address);
    return isExempt || !SV_FilterRules() ? "" : Filter_Verdict(SV_FilterRules(), userinfo);
}

std::string_view Filter_Verdict(const FilterNode* rules, std::string_view userinfo) {
    // The subjects last only for this statement, but the node belongs to `rules`, so its reason
    // can be returned as a view.
    const FilterNode* drop = FindDrop(rules, Subjects(userinfo));
    if (!drop) return "";
    return drop->keyText.empty() ? FILTER_DEFAULT_REASON : drop->keyText;
}

// Only end dates are tested while marking, and they need the clock but no player.
bool Filter_MarkExpired(FilterNode* rules) { return MarkExpired(rules, Subjects("")); }
