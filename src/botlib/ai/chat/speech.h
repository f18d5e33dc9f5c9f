// Choosing what a bot says, unasked or in reply. The result becomes its chat state's pending message.
#pragma once

#include <string_view>

#include "api/botlib.h"

/// Gives the state the initial chats of this name in place of its present ones.
botlibError_t BotReadChatFile(int handle, std::string_view fileName, std::string_view chatName);

/// How many lines of the type the bot has.
int BotInitialChatCount(int handle, std::string_view type);

/// Takes a random line of the type that has rested, or else the one that has rested longest.
void BotComposeInitialChat(int handle, std::string_view type, uint32_t messageContext,
                           const BotChatVariables& variables);

/// Answers with the highest reply chat that suits the message. The variables given replace those of its templates.
/// While "bot_testrchat" is set, all of that chat's lines are printed.
bool BotComposeReplyChat(int handle, std::string_view message, uint32_t messageContext, uint32_t variableContext,
                         const BotChatVariables& variables);
