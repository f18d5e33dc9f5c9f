// The calls into subsystems that the executable does not link yet. Each goes when its subsystem arrives.
#pragma once

#include <cstdint>
#include <string_view>

// client/
inline void CL_Initialize() {}
inline void CL_Shutdown(std::string_view, bool) {}
inline void CL_RunFrame(int, int) {}
inline bool CL_SkipFrameWait() { return false; }
inline void CL_DisconnectIfRunning(bool) {}
inline void CL_StartLocalMapLoad() {}
inline void CL_StopAllModules() {}
inline void CL_StopLevelModules() {}
inline void CL_ClearLevelMemory() {}
inline void CL_RestartLevelModules() {}
inline void CL_StartModulesIfRunning() {}
inline void CL_ReapplySystemInfoIfRestarting() {}
