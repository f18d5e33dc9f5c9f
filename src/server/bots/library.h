// The server's connection to the bot library.
#pragma once

#include <cstdint>

struct botlib_api_t;

void SV_BotRegisterCvars();

/// Allocates the debug polygons and connects the library.
void SV_BotInitBotLib();

/// Null when the library is not connected.
const botlib_api_t* SV_BotLibrary();

/// Takes the value of `bot_enable` for the level that is starting.
void SV_LatchBotsEnabled();
bool SV_BotsEnabled();

/// Each gives the library's result, or -1 without a library. With bots disabled the first does nothing and gives 0.
int32_t SV_BotLibSetup();
int32_t SV_BotLibTeardown();

/// Lets the game module's bots think.
void SV_BotRunFrame(int32_t time);
