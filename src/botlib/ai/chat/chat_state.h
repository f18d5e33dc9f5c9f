// A bot as a talker: who it is, what it has heard, what it can say and what it is about to say.
#pragma once

#include <memory>

#include "api/botlib.h"
#include "botlib/ai/chat/console_queue.h"
#include "botlib/ai/chat/initial_file.h"

enum ChatGender { CHAT_GENDER_NEUTER, CHAT_GENDER_FEMALE, CHAT_GENDER_MALE };

/// Any other kind of sending is to everyone.
constexpr int CHAT_TO_TEAM = 1;
constexpr int CHAT_TO_CLIENT = 2;

struct bot_chat_state_t {
    ChatGender gender = CHAT_GENDER_NEUTER;
    int client = 0;
    FixedString<32> name;
    ChatText message;  // Composed and not yet sent.
    ConsoleQueue heard;
    std::shared_ptr<InitialChats> initialChats;
};

/// Reads the files that all bots share. One that fails leaves its list empty without failing the setup.
botlibError_t BotChatSetup();
void BotChatShutdown();

/// 0 when all are taken.
int BotNewChatState();
void BotDeleteChatState(int handle);

/// Null after a message.
bot_chat_state_t* BotChatStateGet(int handle);

void BotAssignChatGender(int handle, int gender);
void BotAssignChatName(int handle, std::string_view name, int client);

void BotAddConsoleMessage(int handle, int type, std::string_view text);
void BotDropConsoleMessage(int handle, int message);
int BotConsoleMessageCount(int handle);

/// Copies the oldest message and returns its handle, or 0.
int BotPeekConsoleMessage(int handle, bot_console_line_t& line);

int BotPendingChatLength(int handle);

/// Both use the pending message up. While "bot_testichat" is set, it is printed and not sent.
void BotSendChat(int handle, int targetClient, int kind);
void BotTakeChatMessage(int handle, std::span<char> buffer);
