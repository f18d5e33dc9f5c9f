// Any bytes as what a player says, split at the first NUL into the message and a variable for the answer. Bots hear
// it, match it, answer it and rework it without overrunning a message or leaving it unterminated.
#include <algorithm>
#include <cstdlib>

#include "base/text.h"
#include "botlib/fixtures/fake_host.h"

namespace {

// The last group pairs a single letter with a far longer word, so substitution can make a message
// grow towards its limit.
constexpr const char* SYNONYMS = R"(1 { [("hello", 3), ("hi", 2), ("hey", 1)] [("you", 1), ("u", 1)]
    [("a", 1), ("aaaaaaaaaaaaaaaaaaaaaaaa", 1)] })";
// GREET can expand to itself, so expansion has to be bounded by the library.
constexpr const char* RANDOMS = R"(GREET = { "hi ", 0; "hey", GREET; } NAME = { 7; })";
constexpr const char* TEMPLATES = R"(1 { 0, ": where are you" | ": where r u", 1 = (1, 0); 0, ": ", 1 = (2, 0); })";
// Variable 7 is the last of the eight handed over below. The tildes in the last reply must be gone
// by the time a command reaches the host.
constexpr const char* REPLIES = R"(
    ["hello", "hi"] = 2 { GREET, ", ", 7, "!"; 7, " said ", 0; }
    [("i like ", 0), !"not"] = 3 { "why ", 0, ", ", NAME, "?"; }
    [name] = 1 { "~yes~?"; }
)";

void Check(bool condition) {
    if (!condition) std::abort();
}

// At most 255 characters, with a terminator inside the buffer.
bool IsMessage(std::span<const char> text) {
    const auto end = std::ranges::find(text, '\0');
    return end != text.end() && end - text.begin() <= 255;
}

void Match(const botlib_api_t& api, std::string_view message) {
    bot_chat_match_t match{};
    api.BotMatchTemplates(message, match, 1);
    // The templates set only variables 0 and 1. The others, -1 and 8 among them, must still give
    // terminated text, and so must all of them when nothing matched.
    for (int variable = -1; variable <= 8; ++variable) {
        std::array<char, MAX_CHAT_MESSAGE> text{};
        api.BotMatchVariable(match, variable, text);
        Check(IsMessage(text));
    }
}

void Rework(const botlib_api_t& api, std::string_view message) {
    std::array<char, MAX_CHAT_MESSAGE> text{};
    Zx_strncpyz(text, message);
    api.BotSubstituteSynonyms(text, 1);
    Check(IsMessage(text));
    api.BotCollapseWhiteSpace(text);
    Check(IsMessage(text));
    // The result does not matter; the search only has to cope with any message and its reworked
    // form.
    api.BotFindSubstring(message, TerminatedText(text), false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FakeBotHost host;
    host.files["botfiles/syn.c"] = SYNONYMS;
    host.files["botfiles/rnd.c"] = RANDOMS;
    host.files["botfiles/match.c"] = TEMPLATES;
    host.files["botfiles/rchat.c"] = REPLIES;
    const botlib_api_t& api = host.api();
    api.BotLibSetVar("max_messages", "4");
    // The files are fixed here, so unlike a bad input, a failed start is itself an error.
    if (api.BotLibInitialize() != BOTERR_NONE) std::abort();

    std::string_view input = AsText({data, size});
    const std::string_view message = TakeUntil(input, '\0');
    const int state = api.BotNewChatState();
    // Naming the bot after the start of the message lets the message contain the bot's name, which
    // the [name] reply asks for.
    api.BotAssignChatName(state, message.substr(0, 40), 1);
    // Two more messages than max_messages allows, so the library also has to handle running out.
    for (int heard = 0; heard < 6; ++heard) api.BotAddConsoleMessage(state, heard, message);
    bot_console_line_t line{};
    api.BotPeekConsoleMessage(state, line);
    Check(IsMessage(line.text.buffer()));

    Match(api, message);
    Rework(api, message);
    for (const uint32_t context : {0u, 1u}) {
        // The message serves as variable 0 and the input after the NUL as variable 7, the two
        // numbers that the replies use. When no reply is composed, there is nothing to measure or
        // send.
        if (api.BotComposeReplyChat(state, message, context, 1, {message, {}, {}, {}, {}, {}, {}, input})) {
            Check(api.BotPendingChatLength(state) <= 255);
            api.BotSendChat(state, 0, 0);
        }
    }
    // Looks at what actually reached the host, allowing 16 characters for what the command adds
    // around the message.
    for (const auto& [client, command] : host.commands)
        Check(command.size() <= MAX_CHAT_MESSAGE + 16 && !Contains(command, '~'));
    api.BotDeleteChatState(state);
    api.BotLibTeardown();
    return 0;
}
