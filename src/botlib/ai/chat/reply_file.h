// Reply chats: answers that all bots share, each with the keys that say which messages it suits and a priority.
//
//     ["hello", ("i like ", 0), &female, !name] = 2 { "Why ", 0, "?"; }
#pragma once

#include "botlib/ai/chat/message.h"
#include "botlib/ai/chat/templates.h"

struct ReplyKey {
    /// A chat suits a message when a `SUFFICIENT` key matches and no other key forbids it.
    enum Role { SUFFICIENT, REQUIRED, FORBIDDEN };

    enum Kind {
        OWN_NAME,   // The message contains the bot's name.
        WORD,       // It contains `text` as a word.
        TEMPLATE,   // It fits `pieces`.
        BOT_NAMES,  // The bot's name occurs in `text`, a list with backslashes between its names.
        FEMALE,
        MALE,
        NEUTER,
    };

    Role role = SUFFICIENT;
    Kind kind = WORD;
    std::string text;  // For the kinds that are written as a keyword, that keyword.
    MatchPieces pieces;
};

/// Keys, lines and the chats themselves are kept last first, which decides ties.
struct ReplyChat {
    std::vector<ReplyKey> keys;
    float priority = 0;
    std::vector<ChatLine> lines;
};

using ReplyChats = std::vector<ReplyChat>;

inline ReplyChats botReplyChats;

/// None after a message. Keys that cannot work together only draw warnings.
std::optional<ReplyChats> BotReadReplyChatFile(std::string_view fileName);

/// Ends the rest of every line.
void BotResetReplyChatTimes();
