// The syntax of weight files:
//
//     weight "item_health" {
//         switch (0) {
//             case 30: return balance(200, 160, 240);
//             case 100: switch (1) { ... }
//             default: return 5;
//         }
//     }
#pragma once

#include "botlib/ai/weights/weight_file.h"

/// None after a message.
std::optional<bot_weight_file_t> BotWeightFileRead(std::string_view fileName);
