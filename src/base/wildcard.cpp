/*
 * Runs both kinds of match through one loop that eats the pattern and the text from the front, and
 * goes back to the latest '*' on a mismatch. The dialect decides whether '[' opens a set and
 * whether text may be left over. Path matching evens out the separators first and then filters as
 * usual.
 */
#include "base/wildcard.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"

namespace {

enum class Dialect { Wildcard, Filter };

/// How one element of a pattern, other than '*', fares against one character.
struct Step {
    bool matches;
    std::size_t patternLength;
};

/// `pattern` begins with the '['. A doubled ']' is a member.
Step MatchSet(std::string_view pattern, char c) {
    bool matches = false;
    std::size_t i = 1;
    while (i < pattern.size() && (pattern[i] != ']' || CharAt(pattern, i + 1) == ']')) {
        // A '-' makes a range only when another member follows it, so "[a-]" holds just 'a' and
        // '-'.
        const bool isRange = CharAt(pattern, i + 1) == '-' && i + 2 < pattern.size() && pattern[i + 2] != ']';
        const char last = isRange ? pattern[i + 2] : pattern[i];
        matches |= ToUpper(c) >= ToUpper(pattern[i]) && ToUpper(c) <= ToUpper(last);
        i += isRange ? 3 : 1;
    }
    // Without a closing ']' the scan stops at the pattern's end, and the cap keeps `remove_prefix`
    // within the view.
    return {matches, std::min(i + 1, pattern.size())};
}

Step MatchElement(std::string_view pattern, char c, Dialect dialect) {
    if (pattern[0] == '[' && dialect == Dialect::Filter) return MatchSet(pattern, c);
    return {pattern[0] == '?' || ToLower(pattern[0]) == ToLower(c), 1};
}

/// After a mismatch only the latest '*' needs to take one more character: it can absorb whatever an earlier one could.
bool Match(std::string_view pattern, std::string_view text, Dialect dialect) {
    std::optional<std::string_view> patternAfterStar;
    std::string_view textAfterStar;
    // A filter is done once the pattern is used up: "ab" accepts "abc". The other dialect goes on,
    // finds 'c' with no pattern left and fails.
    while (!pattern.empty() || (dialect == Dialect::Wildcard && !text.empty())) {
        if (pattern.starts_with('*')) {
            pattern.remove_prefix(1);
            patternAfterStar = pattern;
            textAfterStar = text;
            continue;
        }
        const Step step = pattern.empty() || text.empty() ? Step{} : MatchElement(pattern, text[0], dialect);
        if (step.matches) {
            pattern.remove_prefix(step.patternLength);
            text.remove_prefix(1);
        } else if (patternAfterStar && !textAfterStar.empty()) {
            // For "*ab" on "aab", 'b' fails against the second 'a'. The star then takes the first
            // 'a', and "ab" is tried against "ab".
            textAfterStar.remove_prefix(1);
            pattern = *patternAfterStar;
            text = textAfterStar;
        } else {
            return false;
        }
    }
    return true;
}

GamePath WithForwardSlashes(std::string_view text) {
    GamePath path(text);
    std::ranges::replace_if(
        path.buffer(), [](char c) { return c == ':' || c == '\\'; }, '/');
    return path;
}

}  // namespace

bool Com_WildcardMatch(std::string_view pattern, std::string_view text) {
    return Match(pattern, text, Dialect::Wildcard);
}

bool Com_FilterMatch(std::string_view filter, std::string_view name) { return Match(filter, name, Dialect::Filter); }

bool Com_PathPatternMatch(std::string_view pattern, std::string_view path) {
    return Com_FilterMatch(WithForwardSlashes(pattern), WithForwardSlashes(path));
}

bool Com_HasWildcard(std::string_view text) { return ContainsAnyOf(text, "*?"); }
