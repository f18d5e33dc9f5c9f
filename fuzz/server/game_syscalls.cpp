// Any bytes as a bytecode game module's memory and system calls. The worst outcome allowed is a drop error.
//
// An input is a run of calls. The special argument is the address of a field of an entity.
#include <algorithm>

#include "api/game_calls.h"
#include "botlib/connect.h"
#include "botlib/library.h"
#include "core/command.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "relay/fuzzed_call.h"
#include "server/fixtures/test_server.h"
#include "vm/memory.h"

namespace {

/// Starting afresh takes long, so several inputs share a level.
constexpr int INPUTS_PER_LEVEL = 256;

/// A module may predict a movement for as many frames as it likes, as it may loop for ever, but an input that asks
/// for millions only spends the fuzzer's time. Games ask for a few dozen.
constexpr int64_t MOST_PREDICTED_FRAMES = 256;
constexpr std::size_t PREDICTED_FRAMES_ARGUMENT = 9;

/// Searching one text for another takes time that grows with the product of their lengths, and the texts may be as
/// long as the module's memory; but games search chat lines, of a few hundred characters.
constexpr int64_t MOST_SEARCHED_CHARACTERS = 1024;
constexpr std::array SEARCHED_TEXT_ARGUMENTS{std::size_t{1}, std::size_t{2}};

/// Ends the module's text at `address` within that many characters.
void Shorten(int64_t address) {
    if (address == 0) return;
    const ModuleMemory memory(ScriptedGame::vm());
    if (std::ssize(memory.text(address, MOST_SEARCHED_CHARACTERS)) < MOST_SEARCHED_CHARACTERS) return;
    memory.write(address + MOST_SEARCHED_CHARACTERS - 1, '\0');
}

void MakeCall(ByteReader& input, ScriptedGame& game) {
    SyscallValues call = ReadFuzzedCall(input, game, [&] {
        const int32_t entity = game.entityAddress(input.u8());
        return entity + input.u8() * int32_t{sizeof(int32_t)};
    });
    if (call[0] == static_cast<int>(gameTrap_t::AAS_ForecastMovement)) {
        call[PREDICTED_FRAMES_ARGUMENT] = std::min(call[PREDICTED_FRAMES_ARGUMENT], MOST_PREDICTED_FRAMES);
    }
    if (call[0] == static_cast<int>(gameTrap_t::BotFindSubstring)) {
        for (const std::size_t argument : SEARCHED_TEXT_ARGUMENTS) Shorten(call[argument]);
    }
    game.dispatch(call);
}

class Session {
public:
    Session() {
        server_.game.recording = false;
        server_.startMap("bot_enable 1; map lanes");
        server_.seatBot();
        server_.seat(1);
        server_.seat(2, CS_PRIMED);
    }
    /// The next session starts a new zone, so the library must hold none of this one's blocks, even after a setup
    /// that failed half way, which its teardown refuses.
    ~Session() {
        Drops([&] { server_.game.trap(gameTrap_t::BotLibTeardown); });
        BotLibShutDownModules();
    }

    /// False when the level is spent.
    bool run(ByteReader input) {
        // A refused call leaves nothing half done, so the next may follow it. A frame that fails is the level's end.
        server_.game.onCall = [&](const GameCall& call) {
            while (call.call == GAMEVM_CONSOLE_COMMAND && !input.atEnd()) MakeCall(input, server_.game);
            return 1;
        };
        while (!input.atEnd()) Drops([] { Cmd_ExecuteLine("play"); });
        server_.game.onCall = nullptr;
        Cbuf_Reset();
        const bool failed = Drops([&] { server_.pass(TestServer::FRAME_MSEC); });
        server_.takeSent();
        return !failed && SV_IsRunning() && ++inputs_ < INPUTS_PER_LEVEL;
    }

private:
    TestServer server_{TestGame::Scripted, {.connectBotLibrary = BotLibConnect}};
    int inputs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::optional<Session> session;
    if (!session) {
        StartCore(32);
        session.emplace();
    }
    if (!session->run(ByteReader({data, size}))) session.reset();
    return 0;
}
