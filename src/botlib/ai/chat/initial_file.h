// Initial chats: the lines that a bot starts a conversation with, by types that the game module names.
//
//     chat "ada" {
//         type "kill" { "You stood still, ", 0, "."; PRAISE; }
//     }
#pragma once

#include <memory>

#include "botlib/ai/chat/message.h"

struct ChatType {
    FixedString<32> name;
    std::vector<ChatLine> lines;
};

/// The file's last type comes first.
using InitialChats = std::vector<ChatType>;

/// Reads the chats of this name, whatever its case. None after a message.
std::optional<InitialChats> BotReadInitialChatFile(std::string_view fileName, std::string_view chatName);

/// Null after a message. While "bot_reloadcharacters" is 0, all who load a chat share it, and so its lines' rests.
std::shared_ptr<InitialChats> BotLoadInitialChats(std::string_view fileName, std::string_view chatName);

void BotInitialChatCacheFree();
