/*
 * Reads one named chat from a chat file and shares the result between bots through a cache.
 * BotLoadInitialChats looks in the cache first and falls back on BotReadInitialChatFile, which
 * parses the file token by token and leaves the wanted block to ReadTypes. A parse error makes the
 * whole load fail, and failed loads are not cached, so the next request reads the file again.
 */
#include "botlib/ai/chat/initial_file.h"

#include <algorithm>

#include "base/text.h"
#include "botlib/ai/chat/inspection.h"
#include "botlib/host.h"
#include "botlib/variables.h"

namespace {

constexpr std::size_t MAX_CACHED_CHATS = 64;

struct CachedChat {
    GamePath fileName;
    FixedString<64> chatName;
    std::shared_ptr<InitialChats> chats;
};

std::vector<CachedChat> cache;

/// Follows a chat's opening brace.
bool ReadTypes(precompSource_t& source, InitialChats& chats) {
    while (const auto keyword = Precomp_ExpectAnyToken(source)) {
        if (keyword->punctuation() == PUNCT_CLOSE_BRACE) return true;
        if (keyword->text != "type") return Precomp_Error(source, "expected type found %s", keyword->text);
        const auto name = Precomp_ExpectString(source);
        auto lines = name ? BotLoadChatLines(source) : std::nullopt;
        if (!lines) return false;
        chats.push_back({FixedString<32>(*name), std::move(*lines)});
    }
    return false;
}

std::shared_ptr<InitialChats> ReadOrComplain(std::string_view fileName, std::string_view chatName) {
    auto chats = BotReadInitialChatFile(fileName, chatName);
    if (chats) return std::make_shared<InitialChats>(std::move(*chats));
    BotPrint(BOTPRINT_FATAL, "couldn't load chat %s from %s\n", chatName, fileName);
    return nullptr;
}

}  // namespace

std::optional<InitialChats> BotReadInitialChatFile(std::string_view fileName, std::string_view chatName) {
    auto source = Precomp_LoadBotFile(fileName);
    if (!source) return std::nullopt;

    InitialChats chats;
    bool wasFound = false;
    while (const auto keyword = Precomp_ReadToken(*source)) {
        if (keyword->text != "chat") return Precomp_Error(*source, "unknown definition %s", keyword->text);
        const auto name = Precomp_ExpectString(*source);
        if (!name || !Precomp_ExpectTokenString(*source, "{")) return std::nullopt;
        // Reading goes on after a match, so blocks of the same name add their types to one list,
        // and an unknown definition further down still fails the load.
        const bool isWanted = EqualsNoCase(*name, chatName);
        if (!(isWanted ? ReadTypes(*source, chats) : Precomp_SkipBlock(*source))) return std::nullopt;
        wasFound = wasFound || isWanted;
    }
    if (!wasFound) {
        BotPrint(BOTPRINT_ERROR, "couldn't find chat %s in %s\n", chatName, fileName);
        return std::nullopt;
    }

    std::ranges::reverse(chats);
    BotPrint(BOTPRINT_MESSAGE, "loaded %s from %s\n", chatName, fileName);
    if (botlib.developer) BotCheckInitialChatIntegrity(chats);
    return chats;
}

std::shared_ptr<InitialChats> BotLoadInitialChats(std::string_view fileName, std::string_view chatName) {
    // A nonzero value bypasses the cache both ways: the file is read anew, and the result is not
    // kept for others.
    if (BotVar_GetNumber("bot_reloadcharacters") != 0) return ReadOrComplain(fileName, chatName);

    for (const CachedChat& cached : cache) {
        if (cached.fileName == fileName && cached.chatName == chatName) return cached.chats;
    }
    // Tested after the search, so chats already cached are still served when the table is full.
    if (cache.size() == MAX_CACHED_CHATS) {
        BotPrint(BOTPRINT_FATAL, "ichatdata table full; couldn't load chat %s from %s\n", chatName, fileName);
        return nullptr;
    }
    auto chats = ReadOrComplain(fileName, chatName);
    if (chats) cache.push_back({GamePath(fileName), FixedString<64>(chatName), chats});
    return chats;
}

// Drops the cache's own references; a bot state that still holds a chat keeps it alive.
void BotInitialChatCacheFree() { cache.clear(); }
