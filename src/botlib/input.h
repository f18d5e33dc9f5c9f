// A bot's elementary actions: the input that it collects in one think step, and the commands that it sends at once.
// Each call does nothing before the library is set up, or for a client number out of range.
#pragma once

#include <string_view>

#include "api/botlib.h"

botlibError_t BotInputSetup();
void BotInputShutdown();

/// Each runs a command as the bot's client.
void BotInputCommand(int client, std::string_view text);
void BotInputSay(int client, std::string_view text);
void BotInputSayTeam(int client, std::string_view text);

void BotInputAddFlags(int client, int32_t flags);
inline void BotInputAttack(int client) { BotInputAddFlags(client, BOTACTION_ATTACK); }
inline void BotInputCrouch(int client) { BotInputAddFlags(client, BOTACTION_CROUCH); }

/// The flags that only the game module knows the meaning of.
inline void BotInputBit1(int client) { BotInputAddFlags(client, 1 << 1); }
inline void BotInputBit3(int client) { BotInputAddFlags(client, 1 << 3); }
inline void BotInputBit5(int client) { BotInputAddFlags(client, 1 << 5); }
inline void BotInputBit8(int client) { BotInputAddFlags(client, 1 << 8); }
inline void BotInputBit9(int client) { BotInputAddFlags(client, 1 << 9); }
inline void BotInputBit11(int client) { BotInputAddFlags(client, 1 << 11); }
inline void BotInputBit12(int client) { BotInputAddFlags(client, 1 << 12); }
inline void BotInputBit13(int client) { BotInputAddFlags(client, 1 << 13); }
inline void BotInputBit16(int client) { BotInputAddFlags(client, 1 << 16); }
inline void BotInputBit17(int client) { BotInputAddFlags(client, 1 << 17); }
inline void BotInputBit19(int client) { BotInputAddFlags(client, 1 << 19); }

/// Neither jumps in the frame after a jump: a player must let go of the key in between.
void BotInputJump(int client);
void BotInputDelayedJump(int client);

void BotInputSetWeapon(int client, int weapon);

/// The direction is kept as given; the speed is limited to 400 either way.
void BotInputSetMove(int client, Vec3 direction, float speed);

void BotInputSetView(int client, Vec3 angles);

/// The library has no work at the end of a bot's frame.
inline void BotInputEndFrame(int /*client*/, float /*thinkTime*/) {}

/// Stores the think time and copies the input out; all zeros for a client that has none.
void BotInputFetch(int client, float thinkTime, bot_input_frame_t& input);

/// Begins the next think step. The view and the weapon stay.
void BotInputClear(int client);
