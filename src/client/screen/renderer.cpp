/*
 * Connects client and renderer through two tables of functions: SERVICES, which the renderer
 * calls, and `re`, which the client calls. CL_InitRenderer hands over the first and copies the
 * second, and CL_ShutdownRenderer calls through `re` before emptying it. The renderer also reports
 * its surface through SERVICES: CL_SetRenderSize derives `consoleFont` from that size, the pixel
 * ratio and `clVars.conScale`.
 */
#include "client/screen/renderer.h"

#include "api/renderer_services.h"
#include "base/number.h"
#include "client/capture/capture.h"
#include "client/console/console.h"
#include "client/film/cinematic.h"
#include "client/hooks.h"
#include "client/media/jpeg.h"
#include "client/state.h"
#include "client/variables.h"
#include "collision/leafs.h"
#include "collision/patch/debug.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/engine_state.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "filesystem/file.h"
#include "filesystem/listing.h"
#include "filesystem/whole_file.h"
#include "platform/clipboard.h"
#include "platform/system.h"
#include "platform/window.h"
#include "platform/window_state.h"

namespace {

// The text is passed as an argument and not as the format, so percent signs in it are printed as
// they are.
void CL_RefPrint(PrintLevel level, std::string_view text) {
    switch (level) {
        case PrintLevel::Developer: return Com_DevPrint("%s", text);
        case PrintLevel::Warning: return Com_Print("^3%s", text);
        case PrintLevel::Error: return Com_Print("^1%s", text);
        default: return Com_Print("%s", text);
    }
}

// The tag marks the block as the renderer's, which lets CL_RefFreeAll release all such blocks
// without a list of pointers.
void* CL_RefMalloc(int64_t size) { return Z_TagMalloc(size, TAG_RENDERER); }
void CL_RefFreeAll() { Z_FreeTags(TAG_RENDERER); }
bool CL_WindowMinimized() { return sysWindowState.windowMinimized; }

/// The renderer writes screenshots, whose names the player chooses.
bool CL_RefWriteFile(std::string_view path, Bytes data) {
    // The check comes first and && stops there, so nothing is written to a refused path.
    return FS_CheckGameFileWritable("R_Screenshot_f", path) && FS_WriteFile(path, data);
}

bool CL_RefWriteJPG(std::string_view path, int quality, const FramePixels& frame) {
    return FS_CheckGameFileWritable("R_Screenshot_f", path) && WriteJPGFile(path, quality, frame);
}

// Designated initialisers must follow the order of the members in refServices_t, so a new service
// goes in at its declared place.
constexpr refServices_t SERVICES{
    .Print = CL_RefPrint,
    .RaiseError = [](errorKind_t kind, std::string_view text) { Com_RaiseError(kind, "%s", text); },
    .Milliseconds = CL_RefMilliseconds,
    .Microseconds = Com_Microseconds,

    .HunkAlloc = Hunk_Alloc,
    .HunkAllocTemp = Hunk_AllocateTempMemory,
    .HunkFreeTemp = Hunk_FreeTempMemory,
    .ZoneAlloc = CL_RefMalloc,
    .ZoneFree = Z_Free,
    .ZoneFreeAll = CL_RefFreeAll,

    .CvarGet = Cvar_Get,
    .CvarForceSet = Cvar_ForceSet,
    .CvarSetValue = Cvar_SetNumber,
    .CvarSetValidation = Cvar_SetValidation,
    .CvarSetHelp = Cvar_SetHelp,
    .CvarSetGroup = Cvar_SetGroup,
    .CvarGroupChanged = Cvar_GroupChanged,
    .CvarClearGroupChanged = Cvar_ClearGroupChanged,
    .CvarCopyString = Cvar_CopyStringByName,
    .CvarString = Cvar_StringByName,
    .CvarInt = Cvar_IntByName,

    .CmdAdd = Cmd_AddCommand,
    .CmdRemove = Cmd_DeleteCommand,
    .CmdArgc = Cmd_ArgCount,
    .CmdArgv = Cmd_Arg,
    .CmdExecuteText = Cbuf_ExecuteText,

    .ClusterVisRow = CM_ClusterVisRow,
    .DrawDebugSurfaces = CM_DrawDebugSurface,

    .FileRead = FS_ReadFile,
    .FileList = FS_ListFilesInDir,
    .FileWrite = CL_RefWriteFile,
    .HomeFileExists = FS_HomeGameFileExists,

    .CinematicUpload = CIN_UploadCinematic,
    .CinematicPlay = CIN_PlayCinematic,
    .CinematicRun = CIN_RunCinematic,
    .VideoWriteFrame = CL_AviWriteVideoFrame,

    .JpegCompressToBuffer = CompressJPGToBuffer,
    .JpegSaveFile = CL_RefWriteJPG,
    .JpegLoad = LoadJPG,

    .IsWindowMinimized = CL_WindowMinimized,
    .NotifyRenderSize = CL_SetRenderSize,
    .ClipboardSetBitmap = Sys_SetClipboardBitmap,
    .IsLowPhysicalMemory = Sys_PhysicalMemoryLow,
    .WallClock = Com_LocalCalendar,

    .WindowInit = GLW_StartOpenGL,
    .WindowShutdown = GLW_StopOpenGL,
    .WindowEndFrame = GLimp_EndFrame,
    .GammaInit = GLW_ProbeGamma,
    .GammaSetRamp = GLW_SetGammaRamp,
    .GLGetProcAddress = GLW_GetProcAddress,
};

/// Beyond 1080 lines the characters grow with the surface, in steps of one pixel of their height.
float CharacterFactor(float pixelRatio, int height) {
    // At 1440 lines, 23040 / 1080 gives 21 sixteenths: a factor of 1.3125 at pixel ratio 1, which
    // makes 16 pixels into 21. Up to 1080 lines the ratio stands alone. The 64-bit product cannot
    // overflow.
    const int64_t sixteenths = height * int64_t{16} / 1080;
    return sixteenths >= 16 ? pixelRatio * (static_cast<float>(sixteenths) / 16) : pixelRatio;
}

float ConsoleScale(float factor, int width) {
    constexpr float LEAST_SCALE = 0.5f;
    constexpr float LEAST_LINE_PIXELS = 96;  // Twelve characters.
    const float wanted = clVars.conScale->value;
    // The upper bound leaves room for twelve characters of 8 pixels: at factor 1 and width 1920 it
    // is 20. The floor tests the wanted value alone, so at factor 1 a surface narrower than 48
    // pixels still gets a scale below 0.5.
    return wanted < LEAST_SCALE ? LEAST_SCALE
                                : std::min(wanted, static_cast<float>(width) / (LEAST_LINE_PIXELS * factor));
}

// At least 1, so that no character loses its width or height on a tiny surface.
int WholePixels(float size) { return std::max(SaturatingCast(size), 1); }

}  // namespace

void CL_InitRenderer() {
    GLW_RegisterVariables();
    Com_Print("----- Initializing Renderer ----\n");
    const refFunctions_t* functions = clientHooks.connectRenderer(REF_API_VERSION, SERVICES);
    Com_Print("-------------------------------\n");
    if (!functions) Com_RaiseError(ERR_FATAL, "Couldn't initialize refresh");
    // Copied only after the null check, so a failed connection leaves `re` as it was.
    re = *functions;
    Cvar_ForceSet("cl_paused", "0");
}

void CL_ShutdownRenderer(rendererShutdown_t level) {
    if (!CL_HasRenderer()) return;
    re.Shutdown(level);
    // After RSHUT_LEVEL the renderer stays connected. Otherwise the empty table makes
    // CL_HasRenderer false, and a second shutdown does nothing.
    if (level != RSHUT_LEVEL) re = {};
}

void CL_SetRenderSize(float pixelRatio, int width, int height) {
    cls.renderWidth = width;
    cls.renderHeight = height;
    const float factor = CharacterFactor(pixelRatio, height);
    const float scale = ConsoleScale(factor, width);
    // Only the small characters follow the console scale; the big ones depend on the factor alone.
    consoleFont = {.charWidth = WholePixels(8 * scale * factor),
                   .charHeight = WholePixels(16 * scale * factor),
                   .bigCharWidth = WholePixels(16 * factor),
                   .bigCharHeight = WholePixels(16 * factor)};
}

// Multiplied as doubles and limited on conversion: 10000 msec at a timescale of 0.5 gives 5000,
// and a product too large for 32 bits stays at the limit instead of wrapping.
int32_t CL_RefMilliseconds() { return SaturatingCast(Sys_ElapsedMsec() * double{comVars.timescale->value}); }
