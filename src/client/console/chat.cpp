/*
 * Runs the chat prompt from the key that opens it to the command that reaches the server. A
 * messagemode command fixes the recipient and the layout and takes the keys through
 * KEYCAPTURE_CHAT; Message_Key then edits the field until Enter or Escape gives the keys back. The
 * recipient is kept in chatTarget and chatTeam, which ChatCommand reads only when the line is
 * sent.
 */
#include "client/console/chat.h"

#include "api/game_state.h"
#include "base/number.h"
#include "client/cgame/module.h"
#include "client/connection/reliable.h"
#include "client/console/console.h"
#include "client/input/edit_field.h"
#include "client/input/key_events.h"
#include "client/screen/draw.h"
#include "client/state.h"
#include "core/command.h"

namespace {

// Lies outside the client numbers, so IsIndex refuses it.
constexpr int EVERYBODY = -1;

struct PromptLayout {
    std::string_view label;
    int fieldX;
    int columns;
};

constexpr PromptLayout PUBLIC_PROMPT{"say:", 80, 30};
constexpr PromptLayout TEAM_PROMPT{"say_team:", 160, 25};

int chatTarget = EVERYBODY;
bool chatTeam = false;

const PromptLayout& Layout() { return chatTeam ? TEAM_PROMPT : PUBLIC_PROMPT; }

void OpenPrompt(int target, bool team) {
    chatTarget = target;
    chatTeam = team;
    chatField = {.widthInChars = Layout().columns};
    // The bit is flipped, not set: a second messagemode command while the prompt is open shuts it.
    Key_SetCaptureMask(Key_GetCaptureMask() ^ KEYCAPTURE_CHAT);
}

void OpenPrivatePrompt(cgameVmCall_t question) {
    // Without a running cgame the answer is EVERYBODY, which fails the check below, so no prompt
    // opens.
    const int client = cgameVM ? CL_CallCGame(question) : EVERYBODY;
    if (IsIndex(client, MAX_CLIENTS)) return OpenPrompt(client, false);
    chatTarget = EVERYBODY;
}

FixedString<MAX_STRING_CHARS> ChatCommand(std::string_view text) {
    // A single recipient takes precedence over the team flag.
    if (chatTarget != EVERYBODY) return Formatted<MAX_STRING_CHARS>("tell %i \"%s\"\n", chatTarget, text);
    if (chatTeam) return Formatted<MAX_STRING_CHARS>("say_team \"%s\"\n", text);
    return Formatted<MAX_STRING_CHARS>("say \"%s\"\n", text);
}

constexpr CommandDefinition COMMANDS[]{
    {"messagemode", [] { OpenPrompt(EVERYBODY, false); }},
    {"messagemode2", [] { OpenPrompt(EVERYBODY, true); }},
    {"messagemode3", [] { OpenPrivatePrompt(CGAMEVM_CROSSHAIR_CLIENT); }},
    {"messagemode4", [] { OpenPrivatePrompt(CGAMEVM_LAST_ATTACKER); }},
};

}  // namespace

void Con_AddChatCommands() { Cmd_AddCommands(COMMANDS); }

void Con_RemoveChatCommands() { Cmd_DeleteCommands(COMMANDS); }

void Message_Key(int key) {
    const bool sends = key == K_ENTER || key == K_KP_ENTER;
    if (!sends && key != K_ESCAPE) return EditLine_KeyEvent(chatField, key);
    // Enter on an empty line, or outside a game, sends nothing but still closes the prompt.
    if (sends && !chatField.buffer.empty() && cls.state == CONNSTATE_IN_GAME) {
        CL_QueueReliableCommand(ChatCommand(chatField.buffer));
    }
    Key_SetCaptureMask(Key_GetCaptureMask() & ~KEYCAPTURE_CHAT);
    EditLine_Clear(chatField);
}

void Con_DrawChatPrompt(int y) {
    SCR_DrawBigString(consoleFont.charWidth, y, Layout().label, 1, false);
    EditLine_DrawBig(chatField, Layout().fieldX, y, true, true);
}
