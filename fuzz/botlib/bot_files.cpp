// Any bytes as a bot's files, split at NULs: its character, item weights, weapon weights and chats, then the item
// config, the weapon config, and the synonyms, random strings, match templates and reply chats that bots share.
// Whatever they hold, a bot reads them, chooses a weapon and speaks within its limits.
#include <algorithm>
#include <cstdlib>

#include "base/text.h"
#include "botlib/fixtures/fake_host.h"

namespace {

// The order decides which piece of the input becomes which file, so a change here gives saved
// inputs another meaning. The calls below name the bots' own files without the leading
// "botfiles/".
constexpr const char* FILES[] = {
    "botfiles/bots/fuzz_c.c", "botfiles/bots/fuzz_i.c", "botfiles/bots/fuzz_w.c", "botfiles/bots/fuzz_t.c",
    "botfiles/items.c",       "botfiles/weapons.c",     "botfiles/syn.c",         "botfiles/rnd.c",
    "botfiles/match.c",       "botfiles/rchat.c",
};
constexpr int CHARACTERISTICS = 80;
constexpr std::size_t INVENTORY_SIZE = 64;

// Aborts rather than asserts, so the fuzzer sees a failure in builds without assertions too.
void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadCharacter(const botlib_api_t& api) {
    for (const float skill : {1.0f, 2.5f, 5.0f}) {
        const int character = api.BotCharacterLoad("bots/fuzz_c.c", skill);
        // Neither the handle nor the index is checked first: a character that failed to load, or
        // lacks a characteristic, must still give harmless answers.
        for (int index = 0; index < CHARACTERISTICS; ++index) {
            api.BotCharFloat(character, index);
            api.BotCharIntBounded(character, index, -5, 5);
            // Eight characters are few enough that an ordinary string has to be cut. The array
            // starts as zeros, so the check fails only when the call has filled all eight and left
            // no terminator.
            std::array<char, 8> text{};
            api.BotCharString(character, index, text);
            Check(std::ranges::find(text, '\0') != text.end());
        }
        api.BotCharacterRelease(character);
    }
}

void ChooseWeapon(const botlib_api_t& api, std::span<const int32_t> inventory) {
    const int state = api.BotNewWeaponState();
    if (api.BotReadWeaponWeights(state, "bots/fuzz_w.c") == BOTERR_NONE) {
        const int weapon = api.BotBestFightWeapon(state, inventory);
        // Weapon 0 means that none was chosen. For any other, the info must come back valid, and
        // as it starts zeroed, only the call can have made it so.
        bot_weapon_info_t info{};
        if (weapon) api.BotWeaponInfo(state, weapon, info);
        Check(!weapon || info.valid);
    }
    api.BotDeleteWeaponState(state);
}

void Speak(const botlib_api_t& api) {
    const int state = api.BotNewChatState();
    api.BotAssignChatName(state, "Fuzz", 1);
    if (api.BotReadChatFile(state, "bots/fuzz_t.c", "fuzz") == BOTERR_NONE) {
        for (const char* type : {"greeting", "kill", "t"}) {
            api.BotInitialChatCount(state, type);
            api.BotComposeInitialChat(state, type, ~0u, {"a", "b", "c", "d", "e", "f", "g", "h"});
            // A composed message may hold 255 characters, whatever the chat file and the eight
            // variables add up to.
            Check(api.BotPendingChatLength(state) <= 255);
            api.BotSendChat(state, 2, 2);
        }
    }
    // Replies come from the shared reply chats, so they are tried even when the bot's own chat
    // file could not be read.
    for (const char* message : {"Ada: hello there", "i like fuzz", "fuzz: where are you"}) {
        api.BotComposeReplyChat(state, message, ~0u, ~0u, {});
        std::array<char, MAX_CHAT_MESSAGE> said{};
        api.BotTakeChatMessage(state, said);
        Check(std::ranges::find(said, '\0') != said.end());
    }
    api.BotDeleteChatState(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FakeBotHost host;
    std::string_view input = AsText({data, size});
    // Each step takes one piece off the front of the input. With "a", a NUL and "b", the character
    // file is "a", the item weights are "b", and the other eight files are empty.
    for (const char* file : FILES) host.files[file] = TakeUntil(input, '\0');
    const botlib_api_t& api = host.api();
    // Limits this low can be exceeded by a short input. They are set before the library
    // initializes.
    api.BotLibSetVar("max_iteminfo", "8");
    api.BotLibSetVar("max_weaponinfo", "8");
    api.BotLibSetVar("max_projectileinfo", "8");

    // The shared files are arbitrary too, so a failure here is a proper outcome, and only the
    // check for open files remains.
    if (api.BotLibInitialize() == BOTERR_NONE) {
        std::array<int32_t, INVENTORY_SIZE> inventory{};
        // Gives the entries different amounts: 0, 7, 14 and so on up to 441.
        for (std::size_t index = 0; index < inventory.size(); ++index)
            inventory[index] = static_cast<int32_t>(index * 7);
        ReadCharacter(api);
        ChooseWeapon(api, inventory);
        const int goals = api.BotNewGoalState(1);
        api.BotReadItemWeights(goals, "bots/fuzz_i.c");
        api.BotDeleteGoalState(goals);
        Speak(api);
        api.BotLibTeardown();
    }
    // Applies after a failed start as well: a reader that gives up halfway must still close its
    // file.
    Check(host.openFileCount() == 0);
    return 0;
}
