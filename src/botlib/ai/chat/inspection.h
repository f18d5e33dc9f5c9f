// Aids for whoever writes chat files: checks of their messages, and listings of what was read, in the library's log.
#pragma once

#include "botlib/ai/chat/initial_file.h"
#include "botlib/ai/chat/random_strings.h"
#include "botlib/ai/chat/reply_file.h"
#include "botlib/ai/chat/synonyms.h"

/// Each reports bad escapes, and logs a definition to paste for every random string that is missing.
void BotCheckInitialChatIntegrity(const InitialChats& chats);
void BotCheckReplyChatIntegrity(const ReplyChats& chats);

void BotLogSynonyms(const SynonymGroups& groups);
void BotLogRandomStrings(const RandomStringLists& lists);
void BotLogMatchTemplates(const MatchTemplates& templates);
void BotLogInitialChats(const InitialChats& chats);
void BotDumpReplyChat(const ReplyChats& chats);

/// This one prints.
void BotLogReplyChatKeys(const ReplyChat& chat);
