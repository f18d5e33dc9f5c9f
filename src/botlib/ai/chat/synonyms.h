// Groups of words that mean the same, which make what bots hear uniform and what they say varied. A group applies to
// a text when their contexts share a bit, and its first word is the standard one.
//
//     1 { [("hello", 3), ("hi", 1)] }
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Synonym {
    std::string text;  // Never empty.
    float weight;
};

struct SynonymGroup {
    uint32_t context = 0;
    float totalWeight = 0;
    std::vector<Synonym> synonyms;  // At least two.
};

using SynonymGroups = std::vector<SynonymGroup>;

/// Those of all bots, which the functions below apply.
inline SynonymGroups botSynonyms;

/// None after a message.
std::optional<SynonymGroups> BotReadSynonymFile(std::string_view fileName);

/// Makes synonyms standard, one group after another.
void BotSubstituteSynonyms(std::span<char> text, uint32_t context);

/// Makes them standard one word after another, so that no word is replaced twice.
void BotCanonicalReplySynonyms(std::span<char> text, uint32_t context);

/// Replaces the words of each group by one of them, drawn by weight.
void BotVarySynonyms(std::span<char> text, uint32_t context);
