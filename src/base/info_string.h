// Info strings: pairs written as "\key\value", one after another. Keys ignore case.
// Returned views point into the info string, so they last only until it changes.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "base/fixed_string.h"
#include "base/limits.h"

using InfoString = FixedString<MAX_STRING_CHARS>;
using BigInfoString = FixedString<BIG_INFO_STRING>;

struct InfoPair {
    std::string_view key;
    std::string_view value;
    bool hasValue = false;  // False for a last key with no backslash after it.
};

/// Takes the next pair off the front of `info`. At the end both texts are empty.
InfoPair Info_ReadPair(std::string_view& info);

/// The value of the key's first pair, or an empty text.
std::string_view Info_ValueForKey(std::string_view info, std::string_view key);

/// Removes every pair of the key and returns the number of characters removed.
int Info_DeleteKey(std::span<char> info, std::string_view key);

/// Replaces the key's pairs by one at the end; an empty value only removes them. Prints why when it fails.
/// When the new pair does not fit the old ones stay removed: a client's own "ip" must not survive.
bool Info_SetValueForKey(std::span<char> info, std::string_view key, std::string_view value);

/// Prints the pairs in two columns.
void Info_PrintPairs(std::string_view info);

/// An info string split once, for looking up many keys. It borrows the string.
struct InfoPairTable {
    std::array<InfoPair, MAX_STRING_CHARS / 2> pairs;
    std::size_t count = 0;
};

/// Splits the first 1023 characters of `info`.
void Info_BuildPairTable(InfoPairTable& table, std::string_view info);

/// The value of the key's first pair, or an empty text.
std::string_view Info_PairTableValue(const InfoPairTable& table, std::string_view key);
