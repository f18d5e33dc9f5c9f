// The IPv6 multicast group in which clients look for servers nearby, since IPv6 has no broadcast.
#pragma once

#include "platform/socket.h"

/// Of administrative scope. All engines that are to find each other must use the same group.
constexpr const char* NET_DEFAULT_MULTICAST_GROUP = "ff04::7665:786f:72";

/// Reads the group from its variables. One that is no IPv6 address turns multicast off.
void NET_ConfigureMulticast6();

const MulticastGroup& NET_MulticastGroup();

/// Whether `net_enabled` allows multicast.
bool NET_UsesMulticast6();

/// Open only while the group is joined and the IPv6 socket, being bound to one host, could not hear it.
const Socket& NET_SeparateMulticastSocket();
