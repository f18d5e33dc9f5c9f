// The network's variables, and opening and closing the sockets by them.
#include <array>
#include <utility>

#include "core/command.h"
#include "core/cvar.h"
#include "core/print.h"
#include "network/local_addresses.h"
#include "network/socket/multicast.h"
#include "network/socket/open.h"
#include "network/socket/sockets.h"
#include "network/socket/socks.h"
#include "network/variables.h"

namespace {

/// Several engines on one machine take neighbouring ports.
constexpr int PORTS_TO_TRY = 10;

constexpr cvarFlags LATCHED_SETTING = CVAR_SETTING | CVAR_LATCHED;
constexpr cvarFlags PROXY_SETTING = LATCHED_SETTING | CVAR_RESTRICTED;
constexpr CvarRule PORT_RANGE = IntRange("0", "65535");

/// A change to any of these takes new sockets.
constexpr std::array<CvarDefinition, 12> SOCKET_VARIABLES{{
    {&netVars.enabled, "net_enabled", "3", LATCHED_SETTING | CVAR_KEEP_ON_RESTART, IntRange(),
     "Networking options, bitmask:\n 1 - enable IPv4\n 2 - enable IPv6\n 4 - prioritize IPv6 connections over IPv4\n"
     " 8 - disable IPv6 multicast"},
    {&netVars.ip, "net_ip", "0.0.0.0", CVAR_LATCHED},
    {&netVars.port, "net_port", "27960", CVAR_LATCHED | CVAR_KEEP_ON_RESTART, PORT_RANGE},
    {&netVars.ip6, "net_ip6", "::", CVAR_LATCHED},
    {&netVars.port6, "net_port6", "27960", CVAR_LATCHED | CVAR_KEEP_ON_RESTART, PORT_RANGE},
    {&netVars.multicastAddress, "net_mcast6addr", NET_DEFAULT_MULTICAST_GROUP, LATCHED_SETTING},
    {&netVars.multicastInterface, "net_mcast6iface", "0", LATCHED_SETTING},
    // The proxy gets its user's name and password, and every packet after: no restricted source may choose it.
    {&netVars.socksEnabled, "net_socksEnabled", "0", PROXY_SETTING, IntRange("0", "1")},
    {&netVars.socksServer, "net_socksServer", "", PROXY_SETTING},
    {&netVars.socksPort, "net_socksPort", "1080", PROXY_SETTING, PORT_RANGE},
    {&netVars.socksUsername, "net_socksUsername", "", PROXY_SETTING},
    {&netVars.socksPassword, "net_socksPassword", "", CVAR_LATCHED | CVAR_HIDDEN_FROM_MODULES},
}};

bool networkingOn = false;
Socket ipv4Socket;
Socket ipv6Socket;

/// Lets latched values take effect, and tells whether any of the sockets' variables has changed since the last call.
bool RegisterVariables() {
    Cvar_Register(SOCKET_VARIABLES);
    netVars.dropSim = Cvar_Get("net_dropsim", "", CVAR_TRANSIENT);

    bool modified = false;
    for (const CvarDefinition& row : SOCKET_VARIABLES) modified |= std::exchange((*row.record)->modified, false);
    return modified;
}

/// Takes the first free port from the variable's on, and stores in the variable which it was.
Socket OpenOnFreePort(Socket (*open)(std::string_view host, int port), const cvar_t& host, const cvar_t& port) {
    const int last = std::min<int>(port.integer + PORTS_TO_TRY - 1, UINT16_MAX);
    for (int candidate = port.integer; candidate <= last; ++candidate) {
        if (Socket socket = open(host.string, candidate)) {
            Cvar_ForceSetInt(port.name, socket.localAddress().port);
            return socket;
        }
        if (Sys_LastSocketError() == SocketError::FamilyNotSupported) break;
    }
    return {};
}

void OpenSockets() {
    NET_ScanLocalAddresses();
    if (netVars.enabled->integer & NETF_IPV6) {
        ipv6Socket = OpenOnFreePort(NET_IP6Socket, *netVars.ip6, *netVars.port6);
        if (!ipv6Socket) Com_Print("WARNING: Couldn't bind to a v6 ip address.\n");
    }
    if (netVars.enabled->integer & NETF_IPV4) {
        ipv4Socket = OpenOnFreePort(NET_IPSocket, *netVars.ip, *netVars.port);
        if (!ipv4Socket) Com_Print("WARNING: Couldn't bind to a v4 ip address.\n");
        if (ipv4Socket && netVars.socksEnabled->enabled()) NET_OpenSocks(ipv4Socket.localAddress().port);
    }
    NET_ConfigureMulticast6();
}

void CloseSockets() {
    NET_LeaveMulticast6();
    NET_CloseSocks();
    ipv4Socket = {};
    ipv6Socket = {};
}

void NET_Restart_f() { NET_Configure(true); }

}  // namespace

void NET_Startup() {
    if (const int error = Sys_StartSockets(); error != 0) {
        Com_Print("^3WARNING: Winsock initialization failed, returned %d\n", error);
        return;
    }
    Com_DevPrint("Winsock Initialized\n");
    NET_Configure(true);
    // It puts into effect where the proxy is, and the proxy receives its user's name and password.
    Cmd_AddCommand("net_restart", NET_Restart_f, CommandUse::TrustedOnly);
}

void NET_Configure(bool enable) {
    const bool modified = RegisterVariables();
    const bool wanted = enable && netVars.enabled->enabled();
    if (wanted == networkingOn && !modified) return;

    CloseSockets();
    networkingOn = wanted;
    if (wanted) OpenSockets();
}

const Socket& NET_SocketOf(AddressFamily family) { return family == AddressFamily::Ipv4 ? ipv4Socket : ipv6Socket; }
