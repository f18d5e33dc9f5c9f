/*
 * Loads characters into a table of 128 handles, shares them by reference count and blends skills
 * that lie between the fixed ones. BotCharacterLoad sends a fixed skill straight to
 * BotCharacterLoadFixedSkill, and any other through the cache to LoadBlended, which loads the two
 * neighbours and mixes them. Inside, a handle is unheld until Hold is called, and making room may
 * evict an unheld character, so a handle must be held before the next load or blend.
 */
#include "botlib/ai/character/cache.h"

#include <cmath>

#include "botlib/ai/state_table.h"
#include "botlib/variables.h"

namespace {

constexpr int MAX_CHARACTERS = 128;
constexpr std::string_view DEFAULT_CHARACTER = "bots/default_c.c";

constexpr float LOWEST_SKILL = 1;
constexpr float MIDDLE_SKILL = 4;
constexpr float HIGHEST_SKILL = 5;
constexpr float SKILL_TOLERANCE = 0.01f;

BotStateTable<bot_character_t, MAX_CHARACTERS> characters{"character handle %d out of range\n",
                                                          "invalid character %d\n"};

/// For a handle that is known to be in use.
bot_character_t& CharacterAt(int handle) { return *characters.peek(handle); }

void BotCharacterFree(int handle) { characters.destroy(handle); }

/// Takes a reference, unless the handle is 0.
int Hold(int handle) {
    if (handle) ++CharacterAt(handle).references;
    return handle;
}

// Stamps the time when the count falls to 0, which BotCharacterEvictOldest goes by. A count
// already at 0 stays there, and its time is not renewed.
void LetGo(bot_character_t& character) {
    if (character.references > 0 && --character.references == 0) character.releaseTime = botHost.milliseconds();
}

/// Frees the character that has gone unused for longest and returns its handle, or 0 when all are held.
int BotCharacterEvictOldest() {
    const int32_t now = botHost.milliseconds();
    int oldest = 0;
    int32_t greatestAge = 0;
    for (int handle = 1; handle <= MAX_CHARACTERS; ++handle) {
        const bot_character_t* character = characters.peek(handle);
        if (!character || character->references > 0) continue;
        // The subtraction wraps, so ages stay right when the host's clock overflows: released at
        // 2147483600 with now at -2147483596 gives 100.
        const int32_t age = WrappingSub(now, character->releaseTime);
        // The first candidate is accepted whatever its age, so one of age 0 can still be evicted.
        // On a tie the lower handle goes.
        if (!oldest || age > greatestAge) {
            oldest = handle;
            greatestAge = age;
        }
    }
    if (oldest) BotCharacterFree(oldest);
    return oldest;
}

bool MakeRoom() { return characters.freeHandle() || BotCharacterEvictOldest(); }

/// Without a skill, any will do.
int BotCharacterCacheLookup(std::string_view fileName, std::optional<float> skill) {
    for (int handle = 1; handle <= MAX_CHARACTERS; ++handle) {
        const bot_character_t* character = characters.peek(handle);
        if (!character || character->fileName != fileName) continue;
        // With the tolerance, 2.505 finds a character of skill 2.5.
        if (!skill || std::abs(character->skill - *skill) < SKILL_TOLERANCE) return handle;
    }
    return 0;
}

// While reload is set, each cache lookup misses, for the default character too, so that the files
// are read again.
struct Request {
    std::string_view fileName;
    float skill;
    bool reload;

    int block() const { return static_cast<int>(std::lround(skill)); }
    int cached(std::string_view file, std::optional<float> wanted) const {
        return reload ? 0 : BotCharacterCacheLookup(file, wanted);
    }
};

// A missing file, a missing block and a syntax error all give 0, so the callers fall back in the
// same way for each.
int Read(std::string_view fileName, std::optional<int> block) {
    auto character = BotCharacterRead(fileName, block);
    return character ? characters.create(std::move(*character)) : 0;
}

/// Says where a character came from, and passes its handle on.
template <typename... Args>
int Loaded(int handle, FormatString<Args...> format, const Args&... args) {
    BotPrint(BOTPRINT_MESSAGE, format, args...);
    return handle;
}

int LoadRequestedSkill(const Request& request) {
    const std::string_view name = request.fileName;
    const int block = request.block();
    if (const int handle = request.cached(name, request.skill)) {
        return Loaded(handle, "loaded cached skill %f from %s\n", request.skill, name);
    }
    if (const int handle = Read(name, block)) return Loaded(handle, "loaded skill %d from %s\n", block, name);

    BotPrint(BOTPRINT_WARNING, "couldn't find skill %d in %s\n", block, name);
    if (const int handle = request.cached(DEFAULT_CHARACTER, request.skill)) {
        return Loaded(handle, "loaded cached default skill %d from %s\n", block, name);
    }
    const int handle = Read(DEFAULT_CHARACTER, block);
    return handle ? Loaded(handle, "loaded default skill %d from %s\n", block, name) : 0;
}

// The last resort once the wanted block has come from neither file. It takes the first match by
// handle in the cache, or else the file's first block, so the message names the skill that was
// found and not the one asked for.
int LoadAnySkill(const Request& request) {
    const auto loaded = [&](int handle, FormatString<float, std::string_view> format) {
        return Loaded(handle, format, CharacterAt(handle).skill, request.fileName);
    };
    if (const int handle = request.cached(request.fileName, std::nullopt)) {
        return loaded(handle, "loaded cached skill %f from %s\n");
    }
    if (const int handle = Read(request.fileName, std::nullopt)) return loaded(handle, "loaded skill %f from %s\n");
    if (const int handle = request.cached(DEFAULT_CHARACTER, std::nullopt)) {
        return loaded(handle, "loaded cached default skill %f from %s\n");
    }
    const int handle = Read(DEFAULT_CHARACTER, std::nullopt);
    return handle ? loaded(handle, "loaded default skill %f from %s\n") : 0;
}

int BotCharacterLoadWithFallback(const Request& request) {
    // Room is made before the lookups, because making it afterwards could evict the unheld
    // character just found.
    if (!MakeRoom()) return 0;
    if (const int handle = LoadRequestedSkill(request)) return handle;
    if (const int handle = LoadAnySkill(request)) return handle;
    BotPrint(BOTPRINT_WARNING, "couldn't load any skill from %s\n", request.fileName);
    return 0;
}

/// The caller holds the result.
int BotCharacterLoadFixedSkill(std::string_view fileName, float skill) {
    const bool reload = SaturatingCast(BotVar_GetNumber("bot_reloadcharacters")) != 0;
    // The defaults are held while the second load makes room. When both loads give the same handle
    // it is held twice, and the one LetGo below leaves the caller's reference.
    const int defaults = Hold(BotCharacterLoadWithFallback({DEFAULT_CHARACTER, skill, false}));
    const int handle = Hold(BotCharacterLoadWithFallback({fileName, skill, reload}));
    if (defaults && handle) BotCharacterFillDefaults(CharacterAt(handle), CharacterAt(defaults));
    if (defaults) LetGo(CharacterAt(defaults));
    return handle;
}

/// Both must be held, or making room could evict them.
int BotCharacterBlend(int lower, int upper, float skill) {
    return MakeRoom() ? characters.create(BotCharacterInterpolate(CharacterAt(lower), CharacterAt(upper), skill)) : 0;
}

// For 2.5 the neighbours are 1 and 4, for 4.5 they are 4 and 5. If only the lower one loads, it is
// returned as it is, still held.
int LoadBlended(std::string_view fileName, float skill) {
    const bool isLow = skill < MIDDLE_SKILL;
    const int lower = BotCharacterLoadFixedSkill(fileName, isLow ? LOWEST_SKILL : MIDDLE_SKILL);
    if (!lower) return 0;
    const int upper = BotCharacterLoadFixedSkill(fileName, isLow ? MIDDLE_SKILL : HIGHEST_SKILL);
    if (!upper) return lower;

    const int blend = Hold(BotCharacterBlend(lower, upper, skill));
    // Let go only after the blend has copied their values. Both go even when the blend failed, and
    // the result is then 0.
    LetGo(CharacterAt(lower));
    LetGo(CharacterAt(upper));
    if (blend) BotCharacterLogDump(CharacterAt(blend));
    return blend;
}

}  // namespace

int BotCharacterLoad(std::string_view fileName, float skill) {
    skill = Com_LimitFloat(LOWEST_SKILL, HIGHEST_SKILL, skill);
    if (skill == LOWEST_SKILL || skill == MIDDLE_SKILL || skill == HIGHEST_SKILL) {
        return BotCharacterLoadFixedSkill(fileName, skill);
    }
    if (const int handle = BotCharacterCacheLookup(fileName, skill)) {
        return Loaded(Hold(handle), "loaded cached skill %f from %s\n", skill, fileName);
    }
    return LoadBlended(fileName, skill);
}

void BotCharacterRelease(int handle) {
    bot_character_t* character = characters.find(handle);
    if (!character) return;
    LetGo(*character);
    if (character->references == 0 && BotVar_GetNumber("bot_reloadcharacters") != 0) BotCharacterFree(handle);
}

const bot_character_t* BotCharacterGet(int handle) { return characters.find(handle); }

void BotCharactersFreeAll() { characters.clear(); }
