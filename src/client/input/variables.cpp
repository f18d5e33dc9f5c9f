/*
 * Ties the pointers of `inputVars` to console variables by name, default, flags and, for some, a
 * range. CL_InitInput has the table registered when the client starts; the input code reads its
 * settings straight through the pointers, so it must not run earlier.
 */
#include "client/input/variables.h"

#include "core/cvar.h"

namespace {

// Some ranges protect arithmetic elsewhere: `cl_maxpackets` is a divisor in IsPacketDue, and
// `cl_packetdup` decides how many packets back CommandsToSend looks in the ring.
constexpr CvarDefinition VARIABLES[]{
    {&inputVars.noDelta, "cl_nodelta", "0", CVAR_DEVELOPER_ONLY},
    {&inputVars.debugMove, "cl_debugMove", "0"},
    {&inputVars.showSend, "cl_showSend", "0", CVAR_TRANSIENT},
    {&inputVars.yawSpeed, "cl_yawspeed", "140", CVAR_SETTING},
    {&inputVars.pitchSpeed, "cl_pitchspeed", "140", CVAR_SETTING},
    {&inputVars.angleSpeedKey, "cl_anglespeedkey", "1.5"},
    {&inputVars.maxPackets, "cl_maxpackets", "125", CVAR_ARCHIVE, IntRange("15", "125")},
    {&inputVars.packetDup, "cl_packetdup", "1", CVAR_SETTING, IntRange("0", "5")},
    {&inputVars.run, "cl_run", "1", CVAR_SETTING},
    {&inputVars.sensitivity, "sensitivity", "5", CVAR_ARCHIVE},
    {&inputVars.menuSensitivity, "m_menuSensitivity", "1", CVAR_SETTING},
    {&inputVars.mouseAccel, "cl_mouseAccel", "0", CVAR_SETTING},
    {&inputVars.freeLook, "cl_freelook", "1", CVAR_SETTING},
    {&inputVars.mouseAccelStyle, "cl_mouseAccelStyle", "0", CVAR_SETTING},
    {&inputVars.mouseAccelOffset, "cl_mouseAccelOffset", "5", CVAR_SETTING, FloatRange("0.001", "50000")},
    {&inputVars.showMouseRate, "cl_showmouserate", "0"},
    {&inputVars.mousePitch, "m_pitch", "0.022", CVAR_SETTING},
    {&inputVars.mouseYaw, "m_yaw", "0.022", CVAR_SETTING},
    {&inputVars.mouseForward, "m_forward", "0.25", CVAR_SETTING},
    {&inputVars.mouseSide, "m_side", "0.25", CVAR_SETTING},
    {&inputVars.mouseFilter, "m_filter", "0", CVAR_SETTING},
};

}  // namespace

void CL_RegisterInputVariables() { Cvar_Register(VARIABLES); }
