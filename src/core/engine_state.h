// The variables and facts of the running engine that many subsystems read.
#pragma once

#include <cstdint>
#include <string_view>

#include "api/cvar.h"

constexpr std::string_view ENGINE_NAME = "Vrel harn2021";
constexpr std::string_view CONFIG_FILE_NAME = "vxconfig.cfg";

/// Each is null until start-up has registered it.
struct EngineVariables {
    cvar_t* developer;
    cvar_t* vmRtChecks;
    cvar_t* journal;
    cvar_t* protocol;
    cvar_t* dedicated;
    cvar_t* maxFps;
    cvar_t* maxFpsUnfocused;
    cvar_t* yieldCpu;
    cvar_t* affinityMask;
    cvar_t* logfile;
    cvar_t* timescale;
    cvar_t* fixedTime;
    cvar_t* showTrace;
    cvar_t* viewlog;
    cvar_t* speeds;
    cvar_t* cameraMode;
    cvar_t* timedemo;
    cvar_t* clPaused;
    cvar_t* svPaused;
    cvar_t* clPacketDelay;
    cvar_t* svPacketDelay;
    cvar_t* clRunning;
    cvar_t* svRunning;
    cvar_t* buildScript;
    cvar_t* introPlayed;
    cvar_t* skipLogo;
    cvar_t* version;
};
inline EngineVariables comVars{};

/// For code that may run before the variable is registered.
inline bool IsEnabled(const cvar_t* variable) { return variable && variable->enabled(); }

/// The variable before its owner registers it, too: a "set" on the command line makes it exist from the start.
const cvar_t* Com_EarlyVariable(const cvar_t* registered, std::string_view name);

/// The name, platform and date that peers see in `version`.
FixedString<64> Com_VersionText();

/// Start-up registers the variables in these three stages, since each needs something of the one before.
void Com_RegisterBootVariables();
void Com_RegisterDedicatedVariable();
void Com_RegisterFrameVariables();

inline bool com_startupDone = false;
inline bool com_dedicatedMode = false;
inline bool com_restartingGameDir = false;

/// Set from when a change of game resets the variables until the user's configuration has been read again, even across
/// an error. Saving meanwhile would replace the user's settings by the defaults.
inline bool com_configUnread = false;

/// The event clock at the start of this frame.
inline int32_t com_frameEventTime = 0;

/// Milliseconds of this frame spent in the game module and in the renderer's two halves, for `com_speeds`.
inline int com_timeGame = 0;
inline int com_timeFrontend = 0;
inline int com_timeBackend = 0;

/// Taken from the command line, so that neither appears among the variables.
inline FixedString<256> com_cmdLineRconPassword;
inline FixedString<256> com_gameWindowTitle{ENGINE_NAME};

/// The bits of `com_cpuFlags`. Every 64-bit processor has those that it starts with.
enum CpuFeature : uint32_t { CPU_CMOV = 0x1, CPU_MMX = 0x2, CPU_SSE = 0x4, CPU_SSE2 = 0x8, CPU_SSE41 = 0x20 };
inline uint32_t com_cpuFlags = CPU_CMOV | CPU_SSE | CPU_SSE2;
