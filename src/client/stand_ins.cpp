// The calls into parts of the client that the executable does not link yet. Each goes when its part arrives.

#include "client/capture/capture.h"
#include "client/film/cinematic.h"
#include "client/overlay/brushes.h"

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
bool CL_AviStart(std::string_view, bool) { return false; }
bool CL_AviIsRecording() { return false; }
void CL_AviCaptureFrame() {}
void CL_AviWriteVideoFrame(Bytes) {}
void CL_AviQueueAudio(Bytes) {}
bool CL_AviStop() { return false; }

// overlay/
void CL_BuildBrushOverlays() {}
void CL_AddBrushOverlays() {}
