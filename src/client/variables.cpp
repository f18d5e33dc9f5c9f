#include "client/variables.h"

#include "base/format.h"
#include "core/cvar.h"
#include "filesystem/locations.h"

namespace {

constexpr cvarFlags PLAYER_FACT = CVAR_USERINFO | CVAR_ARCHIVE;
constexpr cvarFlags PLAYER_SETTING = CVAR_USERINFO | CVAR_SETTING;
/// A setting that no module nor server may change.
constexpr cvarFlags PLAYER_CHOICE = CVAR_SETTING | CVAR_RESTRICTED;
/// A password for other servers, which none of their modules may read.
constexpr cvarFlags SECRET = CVAR_TRANSIENT | CVAR_HIDDEN_FROM_MODULES;

constexpr CvarDefinition VARIABLES[] = {
    {&clVars.noPrint, "cl_noprint", "0"},
    {&clVars.conColor, "cl_conColor", "60 60 70 220"},
    {&clVars.conScale, "con_scale", "1", CVAR_SETTING},
    {&clVars.inGameVideo, "r_inGameVideo", "1", CVAR_SETTING, {}, "Controls whether in game video should be draw"},

    {&clVars.timeout, "cl_timeout", "200", 0, IntRange("5")},
    {&clVars.autoNudge, "cl_autoNudge", "0", CVAR_TRANSIENT, FloatRange("0", "1")},
    {&clVars.timeNudge, "cl_timeNudge", "0", CVAR_TRANSIENT, IntRange("-250", "250")},
    {&clVars.showNet, "cl_shownet", "0", CVAR_TRANSIENT},
    {&clVars.showTimeDelta, "cl_showTimeDelta", "0", CVAR_TRANSIENT},
    {&clVars.lanForcePackets, "cl_lanForcePackets", "1", CVAR_SETTING},

    // The text of these reaches the command buffer. Were one missing, a server could create it.
    {&clVars.activeAction, "activeAction", "", CVAR_TRANSIENT},
    {&clVars.nextDemo, "nextdemo", ""},
    {&clVars.reconnectArgs, "cl_reconnectArgs", "", CVAR_SETTING | CVAR_NO_COMPLETION},

    {&clVars.rconPassword, "rconPassword", "", SECRET},
    // The password goes there when the player is not connected.
    {&clVars.rconAddress, "rconAddress", "", CVAR_RESTRICTED},
    {&clVars.serverStatusResendTime, "cl_serverStatusResendTime", "750"},
    {&clVars.maxPing, "cl_maxPing", "800", CVAR_SETTING},

    {&clVars.autoRecordDemo, "cl_autoRecordDemo", "0", CVAR_ARCHIVE},
    {&clVars.aviFrameRate, "cl_aviFrameRate", "25", CVAR_ARCHIVE, IntRange("1", "1000")},
    {&clVars.aviMotionJpeg, "cl_aviMotionJpeg", "1", CVAR_ARCHIVE},
    {&clVars.forceAviDemo, "cl_forceavidemo", "0"},
    {&clVars.aviPipeFormat, "cl_aviPipeFormat",
     "-preset medium -crf 23 -vcodec libx264 -flags +cgop -pix_fmt yuv420p -bf 2 -codec:a aac -strict -2 -b:a 160k "
     "-r:a 22050 -movflags faststart",
     CVAR_ARCHIVE},

    // Whether to download, and into which folder, are the player's to choose. What lands in the base folder is
    // trusted as the game's own.
    {&clVars.allowDownload, "cl_allowDownload", "0", PLAYER_CHOICE},
    {&clVars.mapAutoDownload, "cl_mapAutoDownload", "1", CVAR_ARCHIVE | CVAR_RESTRICTED},
    {&clVars.downloadSource, "dl_source", "http://maps.vexor.invalid/maps/download/%m", CVAR_ARCHIVE},
    {&clVars.downloadToBaseGame, "dl_usebasevx", "0", PLAYER_CHOICE, IntRange("0", "1")},

    {nullptr, "name", "UnnamedPlayer", PLAYER_SETTING},
    {nullptr, "rate", "25000", PLAYER_FACT},
    {nullptr, "snaps", "125", PLAYER_FACT},
    {nullptr, "model", "brunk", PLAYER_SETTING},
    {nullptr, "headmodel", "brunk", PLAYER_SETTING},
    {nullptr, "team_model", "brunk", PLAYER_SETTING},
    {nullptr, "team_headmodel", "brunk", PLAYER_SETTING},
    {nullptr, "color1", "4", PLAYER_FACT},
    {nullptr, "color2", "5", PLAYER_FACT},
    {nullptr, "handicap", "100", PLAYER_SETTING},
    {nullptr, "sex", "male", PLAYER_SETTING},
    {nullptr, "password", "", CVAR_USERINFO | SECRET_FLAG},
    {nullptr, "cg_predictItems", "1", PLAYER_FACT},

    // Only the modules read these.
    {nullptr, "cl_motd", "0"},
    {nullptr, "cl_motdString", "", CVAR_ROM},
    {nullptr, "cg_autoswitch", "1", CVAR_ARCHIVE},
    {nullptr, "cg_viewsize", "100", CVAR_SETTING},
    {nullptr, "cg_stereoSeparation", "0", CVAR_ROM},
};

}  // namespace

void CL_RegisterVariables() {
    Cvar_Register(VARIABLES);
    Cvar_SetHelp(clVars.downloadToBaseGame,
                 Com_FormatTemp("Save downloads initiated by \\dlmap and \\download commands in:\n"
                                " 0 - current game directory\n 1 - fs_basegame (%s) directory\n",
                                FS_BaseGameName()));
}
