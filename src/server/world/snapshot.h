// Snapshots: what each client is told about the world, frame by frame.
#pragma once

struct msg_t;
struct svClient_t;

void SV_SendDueSnapshots();

/// Whether one is due or not, and whatever the client's rate.
void SV_SendSnapshotNow(svClient_t& client);

/// Writes every reliable command that the client has not acknowledged.
void SV_WritePendingServerCommands(svClient_t& client, msg_t& msg);

/// Sends a snapshot or a gamestate, whose acknowledgement will count towards the ping.
void SV_SendToClient(msg_t& msg, svClient_t& client);
