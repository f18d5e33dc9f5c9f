/*
 * Finds whole words in chat text and edits that text inside fixed buffers. Searching works on
 * views, while editing happens in place and moves the terminator, so `BotReplaceWord` measures the
 * text anew for every search. The editing functions never make the text outgrow its buffer: a
 * replacement that doesn't fit is refused whole rather than cut short.
 */
#include "botlib/ai/chat/text.h"

#include <algorithm>
#include <string>

#include "base/text.h"

namespace {

bool IsWordBoundary(char c) { return Contains(" ,.!", c); }

// This is not the opposite of `IsWordBoundary`. Commas and full stops bound a word in a search,
// yet collapsing keeps them; an exclamation mark bounds a word and is dropped.
bool IsWordCharacter(char c) { return IsLetter(c) || IsDigit(c) || Contains("'()+,-./:=?[]_", c); }

bool IsWordAt(std::string_view text, std::size_t position, std::string_view word, bool caseSensitive) {
    return (position == 0 || IsWordBoundary(text[position - 1])) &&
           BotStartsWithWord(text.substr(position), word, caseSensitive);
}

/// Whether an occurrence of `word` covers the `length` characters at `position`.
bool LiesInside(std::string_view text, std::size_t position, std::size_t length, std::string_view word) {
    // `lead` is how far into `word` the range would begin. For "hi" at 3 in "oh hi" and the word
    // "oh hi", a lead of 3 finds it at 0.
    for (std::size_t lead = 0; lead <= position && lead + length <= word.size(); ++lead) {
        if (IsWordAt(text, position - lead, word, false)) return true;
    }
    return false;
}

}  // namespace

int BotFindSubstring(std::optional<std::string_view> text, std::optional<std::string_view> part, bool caseSensitive) {
    if (!text || !part) return -1;
    constexpr std::size_t NOWHERE = std::string_view::npos;
    const std::size_t position = caseSensitive ? text->find(*part) : Zx_strstrNoCase(*text, *part).value_or(NOWHERE);
    return position == NOWHERE ? -1 : static_cast<int>(position);
}

bool BotStartsWithWord(std::string_view text, std::string_view word, bool caseSensitive) {
    const bool starts = caseSensitive ? text.starts_with(word) : StartsWithNoCase(text, word);
    return starts && (text.size() == word.size() || IsWordBoundary(text[word.size()]));
}

std::optional<std::size_t> BotFindWord(std::string_view text, std::string_view word, bool caseSensitive,
                                       std::size_t start) {
    // Adding on the left avoids a subtraction that would wrap around when the word is longer than
    // the text.
    for (std::size_t position = start; position + word.size() <= text.size(); ++position) {
        if (IsWordAt(text, position, word, caseSensitive)) return position;
    }
    return std::nullopt;
}

// The range must lie within the text, and the replacement must not lie in the buffer, whose
// contents move before it is copied. A buffer of 8 takes at most 7 characters, as the terminator
// needs the last place.
bool BotReplaceAt(std::span<char> text, std::size_t position, std::size_t length, std::string_view replacement) {
    const std::size_t oldSize = TerminatedText(text).size();
    const std::size_t newSize = oldSize - length + replacement.size();
    if (oldSize == text.size() || newSize >= std::min<std::size_t>(text.size(), MAX_CHAT_MESSAGE)) return false;

    // The tail includes the terminator and moves first, because a longer replacement would
    // otherwise overwrite it. Source and target may overlap.
    const std::span<const char> tail = text.first(oldSize + 1).subspan(position + length);
    std::char_traits<char>::move(&text[position + replacement.size()], tail.data(), tail.size());
    std::ranges::copy(replacement, &text[position]);
    return true;
}

void BotReplaceWord(std::span<char> text, std::string_view word, std::string_view replacement) {
    std::size_t start = 0;
    while (const auto found = BotFindWord(TerminatedText(text), word, false, start)) {
        const bool replaced = !LiesInside(TerminatedText(text), *found, word.size(), replacement) &&
                              BotReplaceAt(text, *found, word.size(), replacement);
        // Going on behind the replacement keeps a word inside it from being replaced again. After
        // a refusal, one step is enough to get past this occurrence.
        start = *found + (replaced ? replacement.size() : 1);
    }
}

void BotCollapseWhiteSpace(std::span<char> text) {
    const std::string_view original = TerminatedText(text);
    if (original.size() == text.size()) return;

    std::size_t length = 0;
    bool followsSpace = false;
    // Writing into the text being read works because a blank is written only after at least one
    // character was dropped, so `length` never overtakes the reading. " hi!!  you " becomes "hi
    // you".
    for (const char c : original) {
        if (IsWordCharacter(c)) {
            if (followsSpace && length > 0) text[length++] = ' ';
            text[length++] = c;
        }
        followsSpace = !IsWordCharacter(c);
    }
    text[length] = '\0';
}

// A tilde is no word character, so collapsing white space first would split "h~i" into "h i"
// instead of giving "hi".
void BotStripTildes(std::span<char> text) {
    const auto terminator = std::ranges::find(text, '\0');
    if (terminator != text.end()) *std::remove(text.begin(), terminator, '~') = '\0';
}
