/*
 * Reads files of named message lists and draws a random message from a list by name. The reader
 * returns its lists without storing them in `botRandomStrings`, where the lookup searches.
 */
#include "botlib/ai/chat/random_strings.h"

#include "botlib/host.h"
#include "botlib/random.h"

std::optional<RandomStringLists> BotReadRandomStringFile(std::string_view fileName) {
    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return std::nullopt;

    RandomStringLists lists;
    while (const auto name = Precomp_ReadToken(*source)) {
        if (name->type != TOKEN_NAME) return Precomp_Error(*source, "unknown random %s", name->text);
        if (!Precomp_ExpectTokenString(*source, "=")) return std::nullopt;
        auto strings = BotLoadChatLines(*source);
        if (!strings) return std::nullopt;
        lists.push_back({name->text, std::move(*strings)});
    }
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
    return lists;
}

std::optional<std::string_view> BotRandomString(std::string_view name) {
    for (const RandomStringList& list : botRandomStrings) {
        // The view points into the list's own text, so it holds until `botRandomStrings` changes.
        if (list.name == name && !list.strings.empty()) return list.strings[BotRandomIndex(list.strings.size())].text;
    }
    return std::nullopt;
}
