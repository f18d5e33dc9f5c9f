// Turning a stored message into what a bot says.
#pragma once

#include "botlib/ai/chat/text.h"

/// What goes into a message besides random strings.
struct ChatIngredients {
    const bot_chat_match_t& match;  // Holds the variables.
    uint32_t messageContext;        // The synonyms to vary in the result.
    uint32_t variableContext = 0;   // The synonyms to make standard in the variables.
    bool isReply = false;
};

/// Expands the message's escapes once. True when that put a random string in, which may have escapes of its own.
/// After an error, `out` holds what came before the fault. It must not be what `message` views.
bool BotConstructChat(ChatText& out, std::string_view message, const ChatIngredients& ingredients);

/// Expands the message until no random string is left, or ten times.
ChatText BotComposeChatMessage(std::string_view message, const ChatIngredients& ingredients);
