/*
 * Turns the messages of chat files into single texts with marked escapes, and takes such texts
 * apart again. BotLoadChatLines reads a braced block through BotLoadChatMessage, which joins the
 * parts from ReadPart; BotTakeMessagePart splits the stored text one part at a time. Both
 * directions must agree on the marks and on the closing escape.
 */
#include "botlib/ai/chat/message.h"

#include <algorithm>

#include "base/text.h"
#include "botlib/random.h"

namespace {

constexpr char VARIABLE_MARK = 'v';
constexpr char RANDOM_STRING_MARK = 'r';

// Variable 0 becomes four bytes: the escape, 'v', '0' and the escape again.
std::string Escaped(char mark, const std::string& body) { return std::string{CHAT_ESCAPE, mark} + body + CHAT_ESCAPE; }

std::optional<std::string> ReadPart(precompSource_t& source) {
    const auto token = Precomp_ExpectAnyToken(source);
    if (!token) return std::nullopt;
    if (token->type == TOKEN_STRING) return std::string(Lex_StripDoubleQuotes(token->text));
    if (token->isInteger()) return Escaped(VARIABLE_MARK, std::to_string(token->intValue));
    if (token->type == TOKEN_NAME) return Escaped(RANDOM_STRING_MARK, token->text);
    return Precomp_Error(source, "unknown message component %s", token->text);
}

}  // namespace

std::optional<std::string> BotLoadChatMessage(precompSource_t& source) {
    std::string message;
    // A message needs at least one part, and a comma must be followed by another, so `;` alone and
    // `"Hi", ;` are both errors.
    do {
        const auto part = ReadPart(source);
        if (!part) return std::nullopt;
        message += *part;
        if (message.size() > ChatText::capacity()) return Precomp_Error(source, "chat message too long");
        if (Precomp_CheckTokenString(source, ";")) return message;
    } while (Precomp_ExpectTokenString(source, ","));
    return std::nullopt;
}

std::optional<std::vector<ChatLine>> BotLoadChatLines(precompSource_t& source) {
    if (!Precomp_ExpectTokenString(source, "{")) return std::nullopt;
    std::vector<ChatLine> lines;
    while (!Precomp_CheckTokenString(source, "}")) {
        auto message = BotLoadChatMessage(source);
        if (!message) return std::nullopt;
        lines.push_back({std::move(*message)});
    }
    std::ranges::reverse(lines);
    return lines;
}

ChatLine* BotPickRestedLine(std::span<ChatLine> lines) {
    const auto restedCount = std::ranges::count_if(lines, &ChatLine::isRested);
    if (restedCount == 0) return nullptr;
    std::size_t toSkip = BotRandomIndex(restedCount);
    return &*std::ranges::find_if(lines, [&](const ChatLine& line) { return line.isRested() && toSkip-- == 0; });
}

// Callers loop until nothing is left, so a call has to shorten the message.
MessagePart BotTakeMessagePart(std::string_view& message) {
    if (message.front() != CHAT_ESCAPE) {
        const std::string_view text = message.substr(0, message.find(CHAT_ESCAPE));
        message.remove_prefix(text.size());
        return {MessagePart::TEXT, text};
    }
    const char mark = CharAt(message, 1);
    message = TextFrom(message, 2);
    switch (mark) {
        case VARIABLE_MARK: return {MessagePart::VARIABLE, TakeUntil(message, CHAT_ESCAPE)};
        case RANDOM_STRING_MARK: return {MessagePart::RANDOM_STRING, TakeUntil(message, CHAT_ESCAPE)};
        // Adds nothing and is not reported, unlike an unknown mark.
        case '\0': return {MessagePart::TEXT, {}};
        default: return {MessagePart::BAD_ESCAPE, {}};
    }
}
