// Serving archives over the game channel.
#pragma once

#include <cstdint>

struct svClient_t;

/// Sends one block to each client that waits for one, and returns the number of messages.
int32_t SV_SendDownloadBlocks();

/// Sends each client's next fragment or queued message if its rate allows. Returns the milliseconds until another may
/// be due, or -1 when nothing waits.
int32_t SV_MinSendDelay();

/// Ends the client's download, if it has one, and frees what that held.
void SV_CloseDownload(svClient_t& client);

/// The client commands "download", "nextdl", "stopdl" and "donedl".
void SV_BeginDownloadCommand(svClient_t& client);
void SV_NextDownloadCommand(svClient_t& client);
void SV_StopDownloadCommand(svClient_t& client);
void SV_DoneDownloadCommand(svClient_t& client);
