/*
 * Collects what each bot wants to do in one record per client slot. Through a think step the
 * setters overwrite or add to the record, `BotInputFetch` copies it out, and `BotInputClear`
 * readies it for the next step. They all reach it through `InputOf`, which gives null before setup
 * and for a bad client number.
 */
#include "botlib/input.h"

#include "botlib/host.h"
#include "botlib/library.h"
#include "botlib/memory.h"

namespace {

constexpr float MAX_SPEED = 400;

/// One for each client slot, in the zone because one setup may serve many maps.
std::span<bot_input_frame_t> inputs;

bot_input_frame_t* InputOf(int client) {
    return botlib.isSetUp && IsIndex(client, std::ssize(inputs)) ? &inputs[client] : nullptr;
}

// After a jump the flag is taken away, even if `BotInputAddFlags` had set it in the same step.
// With a jump asked for in each step, every second one is granted: the denied step leaves no
// BOTACTION_JUMP for `BotInputClear` to see, so the next is free again.
void RequestJump(int client, int32_t flag) {
    bot_input_frame_t* input = InputOf(client);
    if (!input) return;
    if (input->actionFlags & BOTACTION_JUMPED_LAST_FRAME) {
        input->actionFlags &= ~flag;
    } else {
        input->actionFlags |= flag;
    }
}

}  // namespace

botlibError_t BotInputSetup() {
    BotMem_FreeArray(inputs);
    inputs = BotMem_NewArray<bot_input_frame_t>(botlib.maxClients);
    return BOTERR_NONE;
}

void BotInputShutdown() { BotMem_FreeArray(inputs); }

// Commands leave at once and touch no record; `InputOf` serves only as the check.
void BotInputCommand(int client, std::string_view text) {
    if (InputOf(client)) botHost.clientCommand(client, text);
}

void BotInputSay(int client, std::string_view text) { BotInputCommand(client, Com_FormatTemp("say %s", text)); }

void BotInputSayTeam(int client, std::string_view text) {
    BotInputCommand(client, Com_FormatTemp("say_team %s", text));
}

void BotInputAddFlags(int client, int32_t flags) {
    if (bot_input_frame_t* input = InputOf(client)) input->actionFlags |= flags;
}

void BotInputJump(int client) { RequestJump(client, BOTACTION_JUMP); }

void BotInputDelayedJump(int client) { RequestJump(client, BOTACTION_DELAYED_JUMP); }

void BotInputSetWeapon(int client, int weapon) {
    if (bot_input_frame_t* input = InputOf(client)) input->weapon = weapon;
}

void BotInputSetMove(int client, Vec3 direction, float speed) {
    if (bot_input_frame_t* input = InputOf(client)) {
        input->direction = direction;
        input->speed = Com_LimitFloat(-MAX_SPEED, MAX_SPEED, speed);
    }
}

void BotInputSetView(int client, Vec3 angles) {
    if (bot_input_frame_t* input = InputOf(client)) input->viewAngles = angles;
}

void BotInputFetch(int client, float thinkTime, bot_input_frame_t& input) {
    bot_input_frame_t* stored = InputOf(client);
    if (stored) stored->thinkTime = thinkTime;
    input = stored ? *stored : bot_input_frame_t{};
}

void BotInputClear(int client) {
    bot_input_frame_t* input = InputOf(client);
    if (!input) return;
    // Only BOTACTION_JUMP counts; a delayed jump alone doesn't hold back the next step's.
    const bool jumped = input->actionFlags & BOTACTION_JUMP;
    *input = {.viewAngles = input->viewAngles,
              .actionFlags = jumped ? BOTACTION_JUMPED_LAST_FRAME : 0,
              .weapon = input->weapon};
}
