#include "server/clients/server_commands.h"

#include "base/text.h"
#include "core/engine_state.h"
#include "core/print.h"
#include "server/clients/drop.h"
#include "server/state.h"

namespace {

/// Room for more than any client is sent, so that a text of the full length is recognised.
using CommandText = FixedString<MAX_STRING_CHARS + 128>;

void PrintPendingCommands(const svClient_t& client, std::string_view newest) {
    Com_Print("===== pending server commands =====\n");
    for (int32_t ahead = 1; ahead <= MAX_RELIABLE_COMMANDS + 1; ++ahead) {
        const int32_t sequence = WrappingAdd(client.reliableAcknowledge, ahead);
        Com_Print("cmd %5d: %s\n", sequence, client.reliableCommands[sequence]);
    }
    Com_Print("cmd %5d: %s\n", WrappingAdd(client.reliableSequence, 1), newest);
}

/// On one line, so that the text cannot pass for other lines of the log.
void LogBroadcast(std::string_view text) {
    constexpr std::size_t MAX_LOGGED_CHARS = 2046;
    Com_Print("broadcast: %s\n", Com_EscapeControls<MAX_LOGGED_CHARS + 1>(text));
}

void QueueIfAccepted(svClient_t& client, std::string_view text) {
    if (text.size() < ReliableCommands::Command::capacity() || client.longCommands) SV_QueueServerCommand(client, text);
}

}  // namespace

void SV_QueueServerCommand(svClient_t& client, std::string_view text) {
    if (client.state < CS_PRIMED) return;
    client.reliableSequence = WrappingAdd(client.reliableSequence, 1);
    // Only the first command too many counts: the drop queues more for this client, and would otherwise recurse.
    if (WrappingSub(client.reliableSequence, client.reliableAcknowledge) == MAX_RELIABLE_COMMANDS + 1) {
        PrintPendingCommands(client, text);
        SV_DisconnectSlot(client, "Server command overflow");
        return;
    }
    client.reliableCommands[client.reliableSequence] = text;
}

void SV_vSendCommandText(svClient_t* client, const FormatRequest& request) {
    CommandText formatted;
    FormatInto(formatted, request);
    const std::string_view text = formatted;
    if (client) return QueueIfAccepted(*client, text);
    if (comVars.dedicated->enabled() && text.starts_with("print")) LogBroadcast(text);
    for (svClient_t& each : svs.slots) QueueIfAccepted(each, text);
}
