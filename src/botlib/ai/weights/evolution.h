// Breeding better weights: choosing parents by rank, and changing the balance leaves of a file.
// A change to a shared file reaches every state that shares it.
#pragma once

#include <span>

#include "botlib/ai/weights/weight_file.h"

/// Moves each leaf at random, widening its range when it leaves it.
void BotWeightFileMutate(bot_weight_file_t& file);

/// Sets each leaf of one weight to `scale` (0..1) times the sum of its range's ends, within that range.
void BotWeightScale(bot_weight_file_t& file, std::string_view name, float scale);

/// Stretches each range about its middle by `scale` (0..100).
void BotWeightFileScaleRanges(bot_weight_file_t& file, float scale);

/// Sets the child's leaves to the mean of the parents'. A weight whose three trees differ is reported and left there.
void BotWeightFileInterbreed(const bot_weight_file_t& first, const bot_weight_file_t& second, bot_weight_file_t& child);

/// The last entry ranked above 0, or a random one when none is. A negative ranking excludes its entry.
int BotGeneticSelect(std::span<const float> rankings);

/// False, with a warning and zeros, unless there are at most 256 ranks and at least three of them are not negative.
bool GeneticParentsAndChildSelection(std::span<const float> ranks, int32_t& firstParent, int32_t& secondParent,
                                     int32_t& child);
