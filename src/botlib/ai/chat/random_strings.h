// Named lists of messages, from which other messages draw one at random.
//
//     PRAISE = { "Nice shot"; "Well ", VERB; }
#pragma once

#include "botlib/ai/chat/message.h"

struct RandomStringList {
    std::string name;
    std::vector<ChatLine> strings;  // These never rest.
};

using RandomStringLists = std::vector<RandomStringList>;

/// Those of all bots.
inline RandomStringLists botRandomStrings;

/// None after a message.
std::optional<RandomStringLists> BotReadRandomStringFile(std::string_view fileName);

/// One from the first list of exactly this name that has any.
std::optional<std::string_view> BotRandomString(std::string_view name);
