/*
 * Parses groups of weighted synonyms from a script and rewrites chat text in place with them.
 * Reading builds a list of its own and hands it back; the rewriting functions look only at the
 * shared `botSynonyms`. They pick the groups by context bits, then leave the finding and swapping
 * of words to the functions in text.h, which also decide whether a longer word still fits the
 * buffer.
 */
#include "botlib/ai/chat/synonyms.h"

#include "botlib/ai/chat/text.h"
#include "botlib/host.h"
#include "botlib/random.h"
#include "botlib/script/precompiler.h"

namespace {

constexpr std::size_t MAX_CONTEXT_LEVELS = 32;

std::optional<Synonym> ReadSynonym(precompSource_t& source) {
    if (!Precomp_ExpectTokenString(source, "(")) return std::nullopt;
    const auto text = Precomp_ExpectString(source);
    if (!text) return std::nullopt;
    // An empty word would be found wherever two boundaries meet, as between a comma and a blank,
    // and a synonym would be inserted there.
    if (text->empty()) return Precomp_Error(source, "empty string");
    if (!Precomp_ExpectTokenString(source, ",")) return std::nullopt;
    const auto weight = Precomp_ExpectNumber(source);
    if (!weight || !Precomp_ExpectTokenString(source, ")")) return std::nullopt;
    return Synonym{*text, *weight};
}

/// Follows the opening bracket.
bool ReadGroup(precompSource_t& source, SynonymGroup& group) {
    do {
        // The comma is asked for from the second synonym on, so a group can neither be empty nor
        // end in a comma.
        if (!group.synonyms.empty() && !Precomp_ExpectTokenString(source, ",")) return false;
        const auto synonym = ReadSynonym(source);
        if (!synonym) return false;
        group.totalWeight += synonym->weight;
        group.synonyms.push_back(*synonym);
    } while (!Precomp_CheckTokenString(source, "]"));
    if (group.synonyms.size() < 2) return Precomp_Error(source, "synonym must have at least two entries");
    return true;
}

// Levels nest, and a group gets the bits of those open around it. In `1 { 2 { [...] } [...] }` the
// first group has context 3 and the second, after the inner brace has closed, context 1.
bool ReadGroups(precompSource_t& source, SynonymGroups& groups) {
    std::vector<uint32_t> levels;
    uint32_t context = 0;
    while (const auto token = Precomp_ReadToken(source)) {
        if (token->type == TOKEN_NUMBER) {
            // The message spells the limit out, so it must change along with the constant.
            if (levels.size() == MAX_CONTEXT_LEVELS) return Precomp_Error(source, "more than 32 context levels");
            if (!Precomp_ExpectTokenString(source, "{")) return false;
            context |= levels.emplace_back(token->intValue);
        } else if (token->punctuation() == PUNCT_CLOSE_BRACE) {
            if (levels.empty()) return Precomp_Error(source, "too many }");
            context &= ~levels.back();
            levels.pop_back();
        } else if (token->punctuation() == PUNCT_OPEN_BRACKET) {
            // The group joins the list before it is read. A failure leaves it there half filled,
            // which does no harm because `BotReadSynonymFile` then drops the whole list.
            if (!ReadGroup(source, groups.emplace_back(SynonymGroup{context}))) return false;
        } else if (token->type == TOKEN_PUNCTUATION) {
            return Precomp_Error(source, "unexpected %s", token->text);
        }
    }
    if (!levels.empty()) return Precomp_Error(source, "missing }");
    return true;
}

void ReplaceOthers(std::span<char> text, const SynonymGroup& group, const Synonym& chosen) {
    for (const Synonym& synonym : group.synonyms) {
        // The chosen synonym is told apart by its address, so it must be an element of this group
        // and not a copy.
        if (&synonym != &chosen) BotReplaceWord(text, synonym.text, chosen.text);
    }
}

// Weights 3 and 1 make a total of 4: a draw of 2.5 takes the first synonym, one of 3.5 the second.
// A synonym of weight 0 never raises the sum above the draw and so is never taken. Null means that
// the group leaves the text as it is.
const Synonym* DrawSynonym(const SynonymGroup& group) {
    const float draw = BotRandom() * group.totalWeight;
    if (draw == 0) return nullptr;
    float sum = 0;
    for (const Synonym& synonym : group.synonyms) {
        sum += synonym.weight;
        if (sum > draw) return &synonym;
    }
    return nullptr;
}

/// Makes a synonym that begins at `position` standard. Returns the length of what it wrote there.
std::size_t StandardiseAt(std::span<char> text, std::size_t position, uint32_t context) {
    const std::string_view rest = TerminatedText(text).substr(position);
    for (const SynonymGroup& group : botSynonyms) {
        if (!(group.context & context)) continue;
        const std::string_view standard = group.synonyms.front().text;
        for (const Synonym& synonym : std::span(group.synonyms).subspan(1)) {
            if (!BotStartsWithWord(rest, synonym.text)) continue;
            // With "hi there" as the standard form of "hi", replacing here would make "hi there
            // there".
            if (BotStartsWithWord(rest, standard)) return 0;
            return BotReplaceAt(text, position, synonym.text.size(), standard) ? standard.size() : 0;
        }
    }
    return 0;
}

// Without the cast, bytes above 127 would be negative where char is signed, and would count as
// blanks.
bool SeparatesWords(char c) { return static_cast<uint8_t>(c) <= ' '; }

}  // namespace

std::optional<SynonymGroups> BotReadSynonymFile(std::string_view fileName) {
    auto source = Precomp_LoadBotFile(fileName);
    SynonymGroups groups;
    if (!source || !ReadGroups(*source, groups)) return std::nullopt;
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    return groups;
}

// A word that one group puts in can be replaced again by a later group, so the order of the groups
// matters.
void BotSubstituteSynonyms(std::span<char> text, uint32_t context) {
    for (const SynonymGroup& group : botSynonyms) {
        if (group.context & context) ReplaceOthers(text, group, group.synonyms.front());
    }
}

void BotCanonicalReplySynonyms(std::span<char> text, uint32_t context) {
    for (std::size_t position = 0; position < text.size() && text[position];) {
        const bool startsWord =
            !SeparatesWords(text[position]) && (position == 0 || SeparatesWords(text[position - 1]));
        // Going on inside a standard form that holds one of its own synonyms would replace that for ever.
        position += std::max<std::size_t>(startsWord ? StandardiseAt(text, position, context) : 0, 1);
    }
}

// One draw serves the whole text, so the words of a group all turn into the same synonym within
// one call.
void BotVarySynonyms(std::span<char> text, uint32_t context) {
    for (const SynonymGroup& group : botSynonyms) {
        if (!(group.context & context)) continue;
        if (const Synonym* chosen = DrawSynonym(group)) ReplaceOthers(text, group, *chosen);
    }
}
