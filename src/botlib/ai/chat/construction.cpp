/*
 * Builds what a bot says by replacing the escapes in a stored message with the texts of variables
 * and with random strings. BotComposeChatMessage runs BotConstructChat over its own result until a
 * pass draws no random string, and BotConstructChat takes the message apart and hands the parts to
 * the append helpers. The helpers share `out`, whose fixed capacity limits the message. A variable
 * or random string that cannot be added ends the work with what was built so far.
 */
#include "botlib/ai/chat/construction.h"

#include <algorithm>

#include "base/text.h"
#include "botlib/ai/chat/random_strings.h"
#include "botlib/ai/chat/synonyms.h"
#include "botlib/ai/chat/templates.h"
#include "botlib/host.h"

namespace {

constexpr int MAX_EXPANSIONS = 10;

bool Fits(const ChatText& out, std::string_view text) { return out.length() + text.size() <= ChatText::capacity(); }

void ReportTooLong(std::string_view message) {
    BotPrint(BOTPRINT_ERROR, "BotConstructChat: message \"%s\" too long\n", message);
}

/// False when it had to be cut.
bool AppendText(ChatText& out, std::string_view message, std::string_view text) {
    const bool fits = Fits(out, text);
    if (!fits) ReportTooLong(message);
    out += text;
    return fits;
}

bool AppendRandomString(ChatText& out, std::string_view message, std::string_view name) {
    const auto text = BotRandomString(name);
    if (!text) {
        BotPrint(BOTPRINT_ERROR, "BotConstructChat: unknown random string %s\n", name);
        return false;
    }
    if (!Fits(out, *text)) {
        ReportTooLong(message);
        return false;
    }
    out += *text;
    return true;
}

/// The number that the leading digits make, or `INT32_MAX` when it is more.
int VariableNumber(std::string_view text) {
    int64_t number = 0;
    for (const char c : text) {
        if (!IsDigit(c)) break;
        // Capping at every digit keeps the product far inside 64 bits however long the text is.
        // "12a" gives 12, and a text without a leading digit gives 0.
        number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int>(number);
}

bool AppendVariable(ChatText& out, std::string_view message, int variable, const ChatIngredients& ingredients) {
    if (variable >= MAX_MATCH_VARIABLES) {
        BotPrint(BOTPRINT_ERROR, "BotConstructChat: message %s variable %d out of range\n", message, variable);
        return false;
    }
    ChatText text(BotMatchVariableText(ingredients.match, variable));
    // The text is standardised before its length is checked, since a synonym may change the
    // length.
    const auto standardise = ingredients.isReply ? BotCanonicalReplySynonyms : BotSubstituteSynonyms;
    standardise(text, ingredients.variableContext);
    if (!Fits(out, text)) {
        BotPrint(BOTPRINT_ERROR, "BotConstructChat: message %s too long\n", message);
        return false;
    }
    out += text;
    return true;
}

}  // namespace

bool BotConstructChat(ChatText& out, std::string_view message, const ChatIngredients& ingredients) {
    out.clear();
    bool drewRandomString = false;
    for (std::string_view rest = message; !rest.empty();) {
        const MessagePart part = BotTakeMessagePart(rest);
        switch (part.kind) {
            case MessagePart::TEXT:
                // The cut text is already in `out`, so this ends the loop but still lets the
                // synonyms vary, unlike a failed variable or random string, which returns at once.
                if (!AppendText(out, message, part.text)) rest = {};
                break;
            case MessagePart::VARIABLE:
                if (!AppendVariable(out, message, VariableNumber(part.text), ingredients)) return false;
                break;
            case MessagePart::RANDOM_STRING:
                if (!AppendRandomString(out, message, part.text)) return false;
                drewRandomString = true;
                break;
            case MessagePart::BAD_ESCAPE:
                BotPrint(BOTPRINT_FATAL, "BotConstructChat: message \"%s\" invalid escape char\n", message);
                break;
        }
    }
    BotVarySynonyms(out, ingredients.messageContext);
    return drewRandomString;
}

ChatText BotComposeChatMessage(std::string_view message, const ChatIngredients& ingredients) {
    ChatText result(message);
    for (int expansion = 0; expansion < MAX_EXPANSIONS; ++expansion) {
        // The pass clears `result` before it reads, so it needs a copy to read from. A message
        // that draws PRAISE, whose line draws VERB, takes three passes: one for each name and a
        // last one that draws nothing and returns.
        const ChatText source = result;
        if (!BotConstructChat(result, source, ingredients)) return result;
    }
    BotPrint(BOTPRINT_WARNING, "too many expansions in chat message\n");
    BotPrint(BOTPRINT_WARNING, "%s\n", result);
    return result;
}
