#include "server/clients/client_commands.h"

#include <algorithm>

#include "base/text.h"
#include "core/command_args.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "server/clients/download.h"
#include "server/clients/drop.h"
#include "server/clients/gamestate.h"
#include "server/clients/pure_check.h"
#include "server/clients/slots.h"
#include "server/clients/userinfo.h"
#include "server/console/player_tables.h"
#include "server/game/module.h"
#include "server/variables.h"

namespace {

constexpr int32_t USERINFO_BURST = 5;
constexpr int32_t USERINFO_PERIOD_MSEC = 1000;
constexpr int32_t GAME_COMMAND_BURST = 8;
constexpr int32_t GAME_COMMAND_PERIOD_MSEC = 500;

bool MayChangeUserinfo(svClient_t& client) {
    return client.isBot() || !SV_RateLimitBucket(client.userinfoBucket, USERINFO_BURST, USERINFO_PERIOD_MSEC);
}

bool MayFinishDownload(svClient_t& client) { return client.state == CS_ACTIVE || SV_MayResendGamestate(client); }

struct EngineCommand {
    std::string_view name;
    void (*run)(svClient_t& client);
    /// For a command that is costly but must not be lost: while this is false, the client keeps sending it.
    bool (*mayRunNow)(svClient_t& client) = nullptr;
};

constexpr EngineCommand ENGINE_COMMANDS[] = {
    {"userinfo", SV_UserinfoCommand, MayChangeUserinfo},
    {"disconnect", [](svClient_t& client) { SV_DisconnectSlot(client, "disconnected"); }},
    {"cp", SV_PureCheckCommand},
    {"vdr", SV_ForgetPureCheck},
    {"download", SV_BeginDownloadCommand},
    {"nextdl", SV_NextDownloadCommand},
    {"stopdl", SV_StopDownloadCommand},
    {"donedl", SV_DoneDownloadCommand, MayFinishDownload},
    {"locations", [](svClient_t& client) { SV_PrintLocations(&client); }},
};

const EngineCommand* FindEngineCommand(std::string_view name) {
    if (name == "locations" && !svVars.clientTLD->enabled()) return nullptr;
    const EngineCommand* command = std::ranges::find(ENGINE_COMMANDS, name, &EngineCommand::name);
    return command == std::end(ENGINE_COMMANDS) ? nullptr : command;
}

/// A command may be passed on to everybody, as chat is, and too many of those would overflow the others' queues.
bool IsFlooding(svClient_t& client) {
    return !client.isBot() && !IsEnabled(comVars.clRunning) && svVars.floodProtect->enabled() &&
           SV_RateLimitBucket(client.commandBucket, GAME_COMMAND_BURST, GAME_COMMAND_PERIOD_MSEC);
}

void PassToGame(svClient_t& client) {
    if (svLevel.runState != SVRS_GAME || client.state < CS_PRIMED) return;
    if (IsFlooding(client)) return Com_DevPrint("client text ignored for %s: %s\n", client.name, Cmd_Arg(0));
    // A module may paste the words into a console command, as for a vote, where a ';' would start another.
    if (SV_GameNeedsGuardedInput()) Cmd_BlankArgChars(1, [](char c) { return c == ';'; });
    SV_CallGame(GAMEVM_CLIENT_COMMAND, SV_ClientNumber(client));
}

}  // namespace

bool SV_RunClientCommand(svClient_t& client, std::string_view text) {
    if (!client.isConnected()) return true;
    Cmd_Tokenize(text);
    // Every word may be printed, kept or passed on: a download's name is logged, a module may answer with its
    // command's name, and chat goes to the other players. A line break there would start a line that the player wrote,
    // and a terminal would take other control characters for commands of its own.
    Cmd_BlankArgChars(0, [](char c) { return IsControlCharacter(c); });
    const EngineCommand* command = FindEngineCommand(Cmd_Arg(0));
    if (command && command->mayRunNow && !command->mayRunNow(client)) return false;
    (command ? command->run : PassToGame)(client);
    return true;
}
