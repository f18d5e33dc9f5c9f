// The prompt for a line of chat, shown over the game.
#pragma once

#include "core/edit_line.h"

inline editLine_t chatField;

/// "messagemode" to "messagemode4": for everybody, the team, the player aimed at and the last attacker.
void Con_AddChatCommands();
void Con_RemoveChatCommands();

/// Sends, abandons or edits the line, as the key asks.
void Message_Key(int key);

/// `y` is on the virtual screen.
void Con_DrawChatPrompt(int y);
