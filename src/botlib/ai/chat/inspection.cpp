/*
 * Checks the messages of loaded chats for bad escapes and unknown random strings, and writes what
 * was loaded as text. The two checks share CheckLines, which takes messages apart with
 * BotTakeMessagePart just as construction does. The listings build their text from Joined and the
 * Describe functions, so a reply chat's keys look alike in the dump and in print. The random
 * strings must be loaded before a check runs, or the names in the messages count as missing.
 */
#include "botlib/ai/chat/inspection.h"

#include <algorithm>

#include "botlib/host.h"
#include "botlib/log.h"

namespace {

using NameList = std::vector<std::string_view>;

bool BotFindInStringList(const NameList& list, std::string_view text) {
    return std::ranges::find(list, text) != list.end();
}

void BotCheckChatMessageIntegrety(std::string_view message, NameList& reported) {
    for (std::string_view rest = message; !rest.empty();) {
        const auto [kind, name] = BotTakeMessagePart(rest);
        if (kind == MessagePart::BAD_ESCAPE) {
            BotPrint(BOTPRINT_FATAL, "BotCheckChatMessageIntegrety: message \"%s\" invalid escape char\n", message);
        }
        // An empty list counts as missing too, because BotRandomString passes over it. A name
        // already in `reported` is skipped, so a name used in ten lines is logged once.
        if (kind != MessagePart::RANDOM_STRING || BotRandomString(name) || BotFindInStringList(reported, name))
            continue;
        BotLog_Write("%s = {\"%s\"} //MISSING RANDOM\r\n", name, name);
        // `reported` holds views into the line texts, so the chats must not change while the check
        // runs.
        reported.push_back(name);
    }
}

// Takes both kinds of chats, as their elements have `lines`. The list of reported names spans one
// call, so another check logs the same name again.
template <typename Chats>
void CheckLines(const Chats& chats) {
    NameList reported;
    for (const auto& chat : chats) {
        for (const ChatLine& line : chat.lines) BotCheckChatMessageIntegrety(line.text, reported);
    }
}

template <typename T, typename Describe>
std::string Joined(const std::vector<T>& items, std::string_view separator, Describe describe) {
    std::string text;
    for (const T& item : items) {
        // Comparing addresses finds the first item without a counter: "a", "b" and "c" with "|"
        // give a|b|c, and an empty list gives an empty text.
        if (&item != items.data()) text += separator;
        text += describe(item);
    }
    return text;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::string DescribePieces(const MatchPieces& pieces) {
    return Joined(pieces, ", ", [](const MatchPiece& piece) {
        return piece.isVariable() ? std::to_string(piece.variable) : Joined(piece.alternatives, "|", Quoted);
    });
}

std::string DescribeKey(const ReplyKey& key) {
    const std::string prefix = key.role == ReplyKey::REQUIRED ? "&" : key.role == ReplyKey::FORBIDDEN ? "!" : "";
    switch (key.kind) {
        case ReplyKey::WORD: return prefix + Quoted(key.text);
        case ReplyKey::TEMPLATE: return prefix + '(' + DescribePieces(key.pieces) + ')';
        // A list written as <"ada", "bob"> was stored with a backslash between its names, so it
        // shows as one quoted text, <"ada\bob">.
        case ReplyKey::BOT_NAMES: return prefix + '<' + Quoted(key.text) + '>';
        default: return prefix + key.text;
    }
}

// Keys come out in their stored order, the reverse of the file's: ["hello", &female, !name] = 2
// shows as [!name, &female, "hello"] = 2. The priority is rounded to a whole number.
FixedString<MAX_BOT_PRINT_CHARS> Heading(const ReplyChat& chat) {
    return Formatted<MAX_BOT_PRINT_CHARS>("[%s] = %1.0f\n", Joined(chat.keys, ", ", DescribeKey), chat.priority);
}

}  // namespace

void BotCheckInitialChatIntegrity(const InitialChats& chats) { CheckLines(chats); }
void BotCheckReplyChatIntegrity(const ReplyChats& chats) { CheckLines(chats); }

void BotLogSynonyms(const SynonymGroups& groups) {
    const auto describe = [](const Synonym& synonym) {
        return Formatted<MAX_BOT_LOG_CHARS>("(\"%s\", %1.2f)", synonym.text, synonym.weight);
    };
    for (const SynonymGroup& group : groups) {
        BotLog_Write("%ld : [%s]\n", group.context, Joined(group.synonyms, ", ", describe));
    }
}

void BotLogRandomStrings(const RandomStringLists& lists) {
    for (const RandomStringList& list : lists) {
        BotLog_Write("%s = {", list.name);
        BotLog_WriteText(Joined(list.strings, ", ", [](const ChatLine& line) { return Quoted(line.text); }));
        BotLog_Write("}\n");
    }
}

void BotLogMatchTemplates(const MatchTemplates& templates) {
    for (const MatchTemplate& each : templates) {
        BotLog_Write("{ %s = (%d, %d);}\n", DescribePieces(each.pieces), each.type, each.subtype);
    }
}

void BotLogInitialChats(const InitialChats& chats) {
    BotLog_Write("{\n");
    for (const ChatType& type : chats) {
        BotLog_Write(" type \"%s\"\n {\n  numchatmessages = %d\n", type.name, type.lines.size());
        for (const ChatLine& line : type.lines) BotLog_Write("  \"%s\"\n", line.text);
        BotLog_Write(" }\n");
    }
    BotLog_Write("}\n");
}

void BotDumpReplyChat(const ReplyChats& chats) {
    BotLog_Write("BotDumpReplyChat:\n");
    for (const ReplyChat& chat : chats) {
        BotLog_Write("%s{\n", Heading(chat));
        for (const ChatLine& line : chat.lines) BotLog_Write("\t\"%s\";\n", line.text);
        BotLog_Write("}\n");
    }
}

void BotLogReplyChatKeys(const ReplyChat& chat) { BotPrint(BOTPRINT_MESSAGE, "%s", Heading(chat)); }
