// Reading a script file as tokens, with its directives run and its defines expanded. A file's reader goes:
//
//     auto source = Precomp_LoadBotFile(fileName);
//     if (!source) return std::nullopt;
//     while (const auto keyword = Precomp_ReadToken(*source)) {
//         if (keyword->text != "weight") return Precomp_Error(*source, "invalid name %s", keyword->text);
//         const auto name = Precomp_ExpectString(*source);
//         if (!name || !Precomp_ExpectTokenString(*source, "{")) return std::nullopt;
//         ...
//
// Whatever "expects" has reported an error by the time that it gives false or none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "botlib/script/source.h"

/// The folder of the sources opened from now on, and of all that they include.
inline void Precomp_SetBaseFolder(std::string_view path) { Lex_SetBaseFolder(path); }

/// Opens a file with the global defines of the moment. None, without a message, when it cannot be opened.
std::optional<precompSource_t> Precomp_LoadSourceFile(std::string_view name);

/// The same for a file in "botfiles", with an error message.
std::optional<precompSource_t> Precomp_LoadBotFile(std::string_view name);

/// None at the end of the input, and also after reporting an error.
std::optional<scriptToken_t> Precomp_ReadToken(precompSource_t& source);

/// The next read gives the last token again.
void Precomp_UnreadLastToken(precompSource_t& source);

/// Takes the next token only if it has this text.
bool Precomp_CheckTokenString(precompSource_t& source, std::string_view text);

[[nodiscard]] bool Precomp_ExpectTokenString(precompSource_t& source, std::string_view text);
std::optional<scriptToken_t> Precomp_ExpectAnyToken(precompSource_t& source);

/// `flags` are the bits that a number must have, or the punctuation's number.
std::optional<scriptToken_t> Precomp_ExpectTokenType(precompSource_t& source, scriptTokenType_t type,
                                                     int32_t flags = 0);

/// A string's contents, without the quotes.
std::optional<std::string> Precomp_ExpectString(precompSource_t& source);

/// A number without a point. It has no sign, but reads as negative from 0x80000000 on.
std::optional<int32_t> Precomp_ExpectInteger(precompSource_t& source);

/// A number of any kind, without a sign.
std::optional<float> Precomp_ExpectNumber(precompSource_t& source);

/// Expects the rest of a block whose "{" has been read, and drops it.
[[nodiscard]] bool Precomp_SkipBlock(precompSource_t& source);
