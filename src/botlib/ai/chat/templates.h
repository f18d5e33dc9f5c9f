// Templates that recognise a message and pick its variable parts out. Here, in context 1, is one of type 3:
//
//     1 { 0, ": meet me " | ": wait ", "at the ", 1 = (3, 0); }
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "api/botlib.h"
#include "botlib/script/precompiler.h"

/// A choice of texts or, without any, a variable.
struct MatchPiece {
    std::vector<std::string> alternatives;
    int variable = 0;

    bool isVariable() const { return alternatives.empty(); }
};

using MatchPieces = std::vector<MatchPiece>;

struct MatchTemplate {
    uint32_t context;
    int32_t type;
    int32_t subtype;
    MatchPieces pieces;
};

using MatchTemplates = std::vector<MatchTemplate>;

/// Those of all bots.
inline MatchTemplates botMatchTemplates;

/// None after a message.
std::optional<MatchTemplates> BotReadMatchFile(std::string_view fileName);

/// Reads pieces up to and including the token `end`.
std::optional<MatchPieces> BotReadMatchPieces(precompSource_t& source, std::string_view end);

/// A record of as much of the text as fits, with no variable set.
bot_chat_match_t BotMatchRecordFor(std::string_view text);

/// Whether the pieces make up the record's whole message, ignoring case. Only then are their variables set.
bool BotMatchPieces(const MatchPieces& pieces, bot_chat_match_t& match);

/// Tries the templates that share a bit with `context` in file order, and describes the first that fits.
bool BotMatchTemplates(std::string_view text, bot_chat_match_t& match, uint32_t context);

/// Sets each variable that is given, by appending as much of its text as fits to the record's message.
void BotAppendMatchVariables(bot_chat_match_t& match, const BotChatVariables& variables);

/// Empty when it is unset. The number must be in range; the record may hold anything.
std::string_view BotMatchVariableText(const bot_chat_match_t& match, int variable);

/// The same for the game module, with any number.
void BotMatchVariable(const bot_chat_match_t& match, int variable, std::span<char> buffer);
