/*
 * Turns a server name from the console, or the start of a local map, into the beginning of a
 * handshake. The name is cleaned and resolved first, then the current game is left, and only then
 * does BeginHandshake fill `clConn`, because the disconnect clears it. For a remote server the
 * frame loop's resend function sends the first packet, while a local join sends it straight away.
 * A local server that the client is already connected to keeps its connection over a map change.
 */
#include "client/connection/connect.h"

#include "base/text.h"
#include "client/connection/connection.h"
#include "client/connection/disconnect.h"
#include "client/connection/handshake.h"
#include "client/console/console.h"
#include "client/hooks.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/random.h"

namespace {

constexpr std::string_view LOCAL_SERVER = "localhost";

using ServerName = FixedString<MAX_OSPATH>;

// Expects two or three words. With two there is no family word, and an unknown one only draws a
// warning and leaves the family open, so the command still goes on.
netAddrType RequestedFamily(std::string_view warningColor) {
    if (Cmd_ArgCount() == 2) return ADR_NONE;
    if (Cmd_Arg(1) == "-4") return ADR_IPV4;
    if (Cmd_Arg(1) == "-6") return ADR_IPV6;
    Com_Print("%swarning: only -4 or -6 as address type understood.\n", warningColor);
    return ADR_NONE;
}

/// A link in a browser hands the address over as "pelvar://host:port/".
ServerName WithoutLinkSyntax(std::string_view text) {
    // Holds just one of the two slashes; the skip below takes the other, and any more. Text of
    // nothing but slashes ends up empty, which CL_StartConnect_f quietly ignores.
    constexpr std::string_view SCHEME = "pelvar:/";
    text = text.substr(0, ServerName::capacity());
    if (StartsWithNoCase(text, SCHEME)) text.remove_prefix(SCHEME.size());
    text = Com_SkipOverSet(text, "/");
    if (text.ends_with('/')) text.remove_suffix(1);
    return ServerName(text);
}

// The keep flag has to be set before the disconnect, which uses it up. `sv_killserver` likewise
// comes before the server frame, so that this frame can already see it.
void LeaveCurrentGame(std::string_view nextServer) {
    Cvar_ForceSet("ui_singlePlayerActive", "0");
    clConn.serverMessage.clear();
    if (comVars.svRunning->enabled() && nextServer == LOCAL_SERVER) clientHooks.stopLocalServer("Server quit");
    Cvar_ForceSet("sv_killserver", "1");
    clientHooks.runLocalServerFrame(0);

    CL_KeepGameDirOnDisconnect(true);  // The next server may well want the same one.
    CL_DisconnectIfRunning(true);
    Con_Close();
}

void BeginHandshake(std::string_view name, const netAddr_t& address) {
    cls.servername = name;
    clConn.serverAddress = address;
    clConn.connectTime = CONNECT_AT_ONCE;
    clConn.connectPacketCount = 0;
    // Nobody can forge a packet within the process, so no challenge is needed there.
    cls.state = NET_IsLoopback(address) ? CONNSTATE_REQUESTING_CONNECT : CONNSTATE_REQUESTING_CHALLENGE;
    if (!NET_IsLoopback(address)) Com_RandomBytes(MutableBytesOf(clConn.challenge));
}

// Falls back to the connected state without touching the channel, so no new handshake is needed.
// The old gamestate is emptied, and a packet is made due at once.
void AwaitNextLocalGamestate() {
    cls.state = CONNSTATE_CONNECTED;
    clConn.serverMessage.clear();
    cl.gameState = {};
    clConn.lastPacketSentTime = SEND_AT_ONCE;
    SCR_UpdateScreen();
}

void JoinLocalServer() {
    Cvar_ForceSet("nextmap", "");
    CL_DisconnectIfRunning(true);
    netAddr_t loopback;
    NET_ParseAddress(LOCAL_SERVER, loopback, ADR_NONE);
    BeginHandshake(LOCAL_SERVER, loopback);
    SCR_UpdateScreen();
    // Loopback starts in CONNSTATE_REQUESTING_CONNECT with the time set to CONNECT_AT_ONCE, so
    // this sends the connect packet now instead of in a later frame.
    CL_ResendConnectRequest();
}

}  // namespace

bool CL_HasServerArguments() { return Cmd_ArgCount() == 2 || Cmd_ArgCount() == 3; }

// Call it only when CL_HasServerArguments holds. Unlike CL_StartConnect_f it fills in no default
// port.
std::optional<netAddr_t> CL_ResolveServerArguments() {
    netAddr_t address;
    if (NET_ParseAddress(Cmd_Arg(Cmd_ArgCount() - 1), address, RequestedFamily("")) == ADDRESS_INVALID) return {};
    return address;
}

void CL_StartConnect_f() {
    if (!CL_HasServerArguments()) return Com_Print("usage: connect [-4|-6] <server>\n");
    const netAddrType family = RequestedFamily("^3");
    const ServerName server = WithoutLinkSyntax(Cmd_Arg(Cmd_ArgCount() - 1));
    if (server.empty()) return;

    netAddr_t address;
    // Resolved before anything is torn down, so a mistyped name leaves the current game running.
    if (NET_ParseAddress(server, address, family) == ADDRESS_INVALID) {
        return Com_Print("^3Bad server address - %s\n", server);
    }
    if (address.port == 0) address.setPortNumber(NET_DEFAULT_PORT);
    // Copied while this command's words are still at hand, family option included, so that
    // "reconnect" can repeat them.
    const FixedString<MAX_OSPATH + MAX_CVAR_VALUE_STRING> arguments(Cmd_JoinArgs(1));

    LeaveCurrentGame(server);
    Com_Print("%s resolved to %s\n", server, NET_AddressToTextWithPort(address));
    BeginHandshake(server, address);
    Key_SetCaptureMask(0);
    Cvar_ForceSet("cl_reconnectArgs", arguments);
    Cvar_ForceSet("cl_currentServerAddress", server);
}

void CL_Reconnect_f() {
    const std::string_view arguments = clVars.reconnectArgs->string;
    if (arguments.empty() || EqualsNoCase(arguments, LOCAL_SERVER)) return;
    Cvar_ForceSet("ui_singlePlayerActive", "0");
    // Queued with the source of the variable, not run directly, so the command has no more rights
    // than whoever set the arguments.
    Cbuf_AddText(Com_FormatTemp("connect %s\n", arguments), Cvar_RunSource(*clVars.reconnectArgs));
}

// A dedicated process only shows its console. If the client is not running, nothing changes.
void CL_StartLocalMapLoad() {
    if (comVars.dedicated->enabled()) {
        cls.state = CONNSTATE_DISCONNECTED;
        return Key_SetCaptureMask(KEYCAPTURE_CONSOLE);
    }
    if (!comVars.clRunning->enabled()) return;
    Con_Close();
    Key_SetCaptureMask(0);
    CL_IsConnected() && EqualsNoCase(cls.servername, LOCAL_SERVER) ? AwaitNextLocalGamestate() : JoinLocalServer();
}
