// How the game module reads a character. A bad handle, index or type gives a message and 0.
#pragma once

#include <span>

/// Integers and floats convert to each other, towards zero.
float BotCharFloat(int handle, int index);
int BotCharInt(int handle, int index);

/// Here the 0 of a bad index or type is bounded like any value.
float BotCharFloatBounded(int handle, int index, float min, float max);
int BotCharIntBounded(int handle, int index, int min, int max);

/// On failure the buffer stays as it is.
void BotCharString(int handle, int index, std::span<char> buffer);
