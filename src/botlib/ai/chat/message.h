// The messages of every chat file, such as `"Hello, ", 0, ". ", REMARK;`: strings, numbers of variables and names of
// random strings. They are stored as one text, with each number or name between two escape bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "botlib/ai/chat/text.h"
#include "botlib/library.h"
#include "botlib/script/precompiler.h"

constexpr char CHAT_ESCAPE = '\x01';

/// Reads up to and including the semicolon.
std::optional<std::string> BotLoadChatMessage(precompSource_t& source);

/// A message that is not said again soon.
struct ChatLine {
    static constexpr float REST_SECONDS = 20;

    std::string text;
    float restsUntil = -2 * REST_SECONDS;  // Library time.

    bool isRested() const { return restsUntil <= botlib.time; }
    void markUsed() { restsUntil = botlib.time + REST_SECONDS; }
};

/// Reads messages between braces, and gives the last one first.
std::optional<std::vector<ChatLine>> BotLoadChatLines(precompSource_t& source);

/// A random one of the lines that have rested, or null.
ChatLine* BotPickRestedLine(std::span<ChatLine> lines);

struct MessagePart {
    enum Kind { TEXT, VARIABLE, RANDOM_STRING, BAD_ESCAPE };

    Kind kind;
    std::string_view text;  // Also a variable's digits or a random string's name.
};

/// Removes the first part from a stored message, which must not be empty. Any bytes may be passed: players' text
/// gets into messages that are then expanded again.
MessagePart BotTakeMessagePart(std::string_view& message);
