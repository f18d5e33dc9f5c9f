// The value of a fuzzy weight for an inventory. Between two cases it is interpolated, but not towards the default.
#pragma once

#include "api/botlib.h"
#include "botlib/ai/weights/weight_file.h"

/// Whether the inventory has every index that the file tests; prints an error when not. Ask before evaluating.
bool BotWeightsFitInventory(const bot_weight_file_t& file, BotInventory inventory);

float BotWeightEvaluate(BotInventory inventory, const bot_weight_file_t& file, int index);

/// The same with leaves drawn from their ranges, so that bots with the same weights still differ.
float BotWeightEvaluateRandom(BotInventory inventory, const bot_weight_file_t& file, int index);
