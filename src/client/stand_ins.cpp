// The calls into parts of the client that the executable does not link yet. Each goes when its part arrives.

#include "client/browser/queries.h"
#include "client/browser/remote_console.h"
#include "client/browser/syscalls.h"
#include "client/capture/capture.h"
#include "client/demo/playback.h"
#include "client/demo/recording.h"
#include "client/download/http.h"
#include "client/download/sequence.h"
#include "client/film/cinematic.h"
#include "client/modules/level_load.h"
#include "client/overlay/brushes.h"

// browser/
void CL_LocalServers_f() {}
void CL_GlobalServers_f() {}
void CL_Ping_f() {}
void CL_ServerStatus_f() {}
void CL_ServerInfoPacket(const netAddr_t&, msg_t&) {}
void CL_ServerStatusResponse(const netAddr_t&, msg_t&) {}
void CL_ServersResponse(const netAddr_t&, msg_t&, bool) {}
void CL_Rcon_f() {}
void CL_CompleteRcon(std::string_view, int) {}
bool CL_IsRconAddress(const netAddr_t&) { return false; }
std::optional<int64_t> CL_DispatchBrowserTrap(const SyscallArgs&) { return std::nullopt; }

// demo/
void CL_Record_f() {}
void CL_StopRecord_f() {}
void CL_CompleteRecordName(std::string_view, int) {}
void CL_WriteDemoMessage(int32_t, Bytes) {}
void CL_PlayDemo_f() {}
void CL_CompleteDemoName(std::string_view, int) {}
void CL_ReadDemoMessage() {}

// download/
void CL_InitDownloads() { CL_LoadLevel(); }
bool CL_ParseDownload(msg_t&) { return false; }
void CL_Download_f() {}
bool CL_cURL_Active() { return false; }
void CL_cURL_Step() {}
void CL_cURL_Cleanup() {}
bool CL_MapDownloadActive() { return false; }
void CL_StepMapDownload() {}
void CL_CancelMapDownload() {}
void CL_CancelInteractiveMapDownload() {}
std::string_view CL_MapDownloadStatus() { return ""; }

// film/
int CIN_PlayCinematic(std::string_view, int, int, int, int, int) { return -1; }
int CIN_StopCinematic(int) { return 0; }
int CIN_RunCinematic(int) { return 0; }
void CIN_DrawCinematic(int) {}
void CIN_SetExtents(int, int, int, int, int) {}
void CIN_UploadCinematic(int) {}
void CIN_StopAll() {}
void SCR_RunCinematic() {}
void SCR_DrawCinematic() {}
void SCR_StopCinematic() {}
void CL_PlayCinematic_f() {}

// capture/
void CL_Video_f() {}
void CL_CompleteVideoName(std::string_view, int) {}
bool CL_AviIsRecording() { return false; }
void CL_AviCaptureFrame() {}
void CL_AviWriteVideoFrame(Bytes) {}
void CL_AviQueueAudio(Bytes) {}
bool CL_AviStop() { return false; }

// overlay/
void CL_BuildBrushOverlays() {}
void CL_AddBrushOverlays() {}
