/*
 * Registers the engine's own variables from three tables, one call for each, and builds the
 * version text. A row can name a pointer in `comVars`, which registering fills in and through
 * which code reads the variable without a search by name. Code that may run before that has
 * `Com_EarlyVariable`, which falls back on the name.
 */
#include "core/engine_state.h"

#include "base/format.h"
#include "core/cvar.h"

namespace {

// A row with a null pointer creates a variable that is reached by name only.
constexpr CvarDefinition BOOT_VARIABLES[]{
    {&comVars.developer, "developer", "0", CVAR_TRANSIENT, IntRange()},
    {&comVars.vmRtChecks, "vm_rtChecks", "15", CVAR_WRITE_PROTECT | CVAR_RESTRICTED, IntRange("0", "15"),
     "Runtime checks in compiled vm code, bitmask:\n 1 - program stack overflow\n 2 - opcode stack overflow\n"
     " 4 - jump target range\n 8 - data read/write range"},
    {&comVars.journal, "journal", "0", CVAR_WRITE_PROTECT | CVAR_RESTRICTED, IntRange("0", "2")},
    {nullptr, "sv_master1", "", CVAR_WRITE_PROTECT},
    {nullptr, "sv_master2", "", CVAR_WRITE_PROTECT},
    {nullptr, "sv_master3", "", CVAR_WRITE_PROTECT},
    {&comVars.protocol, "protocol", "68", 0, IntRange("0")},
};

/// Kept on restarts, which would otherwise turn a dedicated server into a client.
constexpr CvarDefinition DEDICATED_VARIABLE[]{
    {&comVars.dedicated, "dedicated", "0", CVAR_LATCHED | CVAR_KEEP_ON_RESTART, IntRange("0", "2")}};

// The limits are texts, because `Cvar_Validate` puts a limit's own text in place of a value beyond
// it: 1200 for "com_maxfps" becomes "1000".
constexpr CvarDefinition FRAME_VARIABLES[]{
    {&comVars.maxFps, "com_maxfps", "125", 0, IntRange("0", "1000")},
    {&comVars.maxFpsUnfocused, "com_maxfpsUnfocused", "60", CVAR_SETTING, IntRange("0", "1000")},
    {&comVars.yieldCpu, "com_yieldCPU", "1", CVAR_SETTING, IntRange("0", "16")},
    {&comVars.affinityMask, "com_affinityMask", "0", CVAR_SETTING},
    {nullptr, "com_blood", "1", CVAR_SETTING},
    {&comVars.logfile, "logfile", "0", CVAR_TRANSIENT, IntRange("0", "4"),
     "System console logging:\n 0 - disabled\n 1 - overwrite mode, buffered\n 2 - overwrite mode, synced\n"
     " 3 - append mode, buffered\n 4 - append mode, synced\n"},
    {&comVars.timescale, "timescale", "1", CVAR_CHEAT_PROTECT | CVAR_SYSTEMINFO, FloatRange("0")},
    {&comVars.fixedTime, "fixedtime", "0", CVAR_CHEAT_PROTECT},
    {&comVars.showTrace, "com_showtrace", "0", CVAR_CHEAT_PROTECT},
    {&comVars.viewlog, "viewlog", "0", 0, IntRange("0", "2")},
    {&comVars.speeds, "com_speeds", "0"},
    {&comVars.cameraMode, "com_cameraMode", "0", CVAR_CHEAT_PROTECT},
    {&comVars.timedemo, "timedemo", "0", 0, IntRange("0", "1")},
    {&comVars.clPaused, "cl_paused", "0", CVAR_ROM},
    {&comVars.svPaused, "sv_paused", "0", CVAR_ROM},
    {&comVars.clPacketDelay, "cl_packetdelay", "0", CVAR_CHEAT_PROTECT},
    {&comVars.svPacketDelay, "sv_packetdelay", "0", CVAR_CHEAT_PROTECT},
    {&comVars.clRunning, "cl_running", "0", CVAR_ROM | CVAR_NO_COMPLETION},
    {&comVars.svRunning, "sv_running", "0", CVAR_ROM | CVAR_NO_COMPLETION},
    {&comVars.buildScript, "com_buildScript", "0"},
    {nullptr, "com_errorMessage", "", CVAR_ROM | CVAR_KEEP_ON_RESTART},
    {nullptr, "in_numpadbug", "1", CVAR_ARCHIVE},
    {nullptr, "com_protocol", "68", CVAR_SERVERINFO | CVAR_WRITE_PROTECT},
    {&comVars.introPlayed, "com_introplayed", "1", CVAR_ARCHIVE},
    {&comVars.skipLogo, "com_skipWqLogo", "1", CVAR_ARCHIVE},
    // Tells modules the number of the call that looks up extensions.
    {nullptr, "//trap_GetValue", "700", CVAR_ROM | CVAR_RESTRICTED | CVAR_NO_COMPLETION},
};

}  // namespace

// Before registration the pointer is null, and the search can still find a variable that was set
// earlier under that name. The result is null when there is none, so the caller must test it.
const cvar_t* Com_EarlyVariable(const cvar_t* registered, std::string_view name) {
    return registered ? registered : Cvar_Find(name);
}

FixedString<64> Com_VersionText() { return Formatted<64>("%s %s %s", ENGINE_NAME, "win_mingw-x86_64", "Oct 16 2021"); }

void Com_RegisterBootVariables() {
    // Must come first, as it fills in the `comVars.protocol` pointer that is used right after it.
    Cvar_Register(BOOT_VARIABLES);
    // Protected only now, so that a value from the command line stands.
    comVars.protocol->flags |= CVAR_ROM | CVAR_SERVERINFO;
}

void Com_RegisterDedicatedVariable() { Cvar_Register(DEDICATED_VARIABLE); }

void Com_RegisterFrameVariables() {
    Cvar_Register(FRAME_VARIABLES);
    // Clears any mark that registration left, so that from here on the mark stands for a later
    // change. The pointer is valid only once the table is registered.
    comVars.affinityMask->modified = false;
    // Its text is built by a call, so it is created here and not by a row of the constant table.
    // `CVAR_SERVERINFO` puts it into the server info, and `CVAR_ROM` keeps "varfunc", for one,
    // from changing it.
    comVars.version = Cvar_Get("version", Com_VersionText(), CVAR_ROM | CVAR_SERVERINFO | CVAR_RESTRICTED);
}
