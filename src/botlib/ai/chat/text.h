// Searching and editing the text of chat. A word is bounded by the text's ends, blanks, commas, full stops and
// exclamation marks. Whatever edits a buffer works on the terminated text in it and ignores one with no terminator.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "api/botlib_ai.h"

using ChatText = FixedString<MAX_CHAT_MESSAGE>;

/// Where `part` first occurs; -1 when it does not, or when either is missing.
int BotFindSubstring(std::optional<std::string_view> text, std::optional<std::string_view> part, bool caseSensitive);

inline bool ContainsNoCase(std::string_view text, std::string_view part) {
    return BotFindSubstring(text, part, false) >= 0;
}

/// Whether the text begins with all of the word and no more.
bool BotStartsWithWord(std::string_view text, std::string_view word, bool caseSensitive = false);

/// Where the word first occurs, from `start` on.
std::optional<std::size_t> BotFindWord(std::string_view text, std::string_view word, bool caseSensitive = false,
                                       std::size_t start = 0);

/// Replaces `length` characters, unless the text would then be too long for the buffer or for a chat message.
bool BotReplaceAt(std::span<char> text, std::size_t position, std::size_t length, std::string_view replacement);

/// Ignores case. Where the word is part of an occurrence of the replacement, it stays.
void BotReplaceWord(std::span<char> text, std::string_view word, std::string_view replacement);

/// Leaves one blank between words and none at the ends. Most punctuation counts as white space.
void BotCollapseWhiteSpace(std::span<char> text);

/// Chat files put a '~' into a word to keep it from being taken for a synonym.
void BotStripTildes(std::span<char> text);
