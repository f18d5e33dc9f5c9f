// The loaded characters, shared by file and skill. One that nobody holds stays until its handle is needed.
#pragma once

#include "botlib/ai/character/record.h"

/// A handle that the caller holds until it releases it, or 0. Files have blocks for the skills 1, 4 and 5, and those
/// between are blended. What a file lacks, be it a value or a whole block, comes from "bots/default_c.c".
int BotCharacterLoad(std::string_view fileName, float skill);

/// While "bot_reloadcharacters" is set, the last release frees the character.
void BotCharacterRelease(int handle);

/// Null after a message.
const bot_character_t* BotCharacterGet(int handle);

/// Frees even those that are held.
void BotCharactersFreeAll();
