// This machine's own addresses, and which peers are near it.
#pragma once

#include "network/address.h"

/// Replaces the table with the addresses of the host's name, and prints them.
void NET_ScanLocalAddresses();

/// Adds to the table, unless it is full. `netmask` is of the same kind as `address`.
void NET_RecordLocalAddress(const netAddr_t& address, const netAddr_t& netmask);

void NET_PrintLocalAddresses();

/// True for loopback, for the private and link-local ranges, and for the networks in the table.
bool NET_AddressIsLocalNetwork(const netAddr_t& address);
