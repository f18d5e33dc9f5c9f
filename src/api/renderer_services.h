// Everything that the renderer asks of the engine. The client fills this table; the renderer keeps a copy.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "api/cvar.h"
#include "api/files.h"
#include "api/picture.h"
#include "api/renderer_config.h"
#include "api/services.h"
#include "base/bytes.h"
#include "base/error.h"

enum class PrintLevel { Normal, Developer, Warning, Error };

/// Draws one polygon of the collision model. Bits 0 to 2 of `color` are red, green and blue.
using DebugPolygonDrawer = void (*)(int color, std::span<const Vec3> points);

struct refServices_t {
    void (*Print)(PrintLevel level, std::string_view text);
    /// Does not return.
    void (*RaiseError)(errorKind_t kind, std::string_view text);
    int32_t (*Milliseconds)();
    int64_t (*Microseconds)();

    /// Cleared, and lasting until the engine clears the hunk.
    void* (*HunkAlloc)(int64_t size, hunkPref_t preference);
    /// Not cleared, and freed newest first.
    void* (*HunkAllocTemp)(int64_t size);
    void (*HunkFreeTemp)(const void* block);
    /// Not cleared. These blocks carry the renderer's tag.
    void* (*ZoneAlloc)(int64_t size);
    void (*ZoneFree)(const void* block);
    void (*ZoneFreeAll)();

    cvar_t* (*CvarGet)(std::string_view name, std::string_view defaultValue, cvarFlags flags);
    void (*CvarForceSet)(std::string_view name, std::string_view value);
    void (*CvarSetValue)(std::string_view name, float value);
    void (*CvarSetValidation)(cvar_t* variable, const char* min, const char* max, cvarValidation_t kind);
    void (*CvarSetHelp)(cvar_t* variable, std::string_view text);
    void (*CvarSetGroup)(cvar_t* variable, cvarGroup group);
    bool (*CvarGroupChanged)(cvarGroup group);
    void (*CvarClearGroupChanged)(cvarGroup group, bool clearModified);
    void (*CvarCopyString)(std::string_view name, std::span<char> out);
    std::string_view (*CvarString)(std::string_view name);
    int32_t (*CvarInt)(std::string_view name);

    void (*CmdAdd)(std::string_view name, void (*handler)());
    void (*CmdRemove)(std::string_view name);
    int (*CmdArgc)();
    std::string_view (*CmdArgv)(int index);
    void (*CmdExecuteText)(execMode_t mode, std::string_view text);

    /// One bit for each cluster that can be seen from `cluster`.
    Bytes (*ClusterVisRow)(int cluster);
    void (*DrawDebugSurfaces)(DebugPolygonDrawer draw);

    /// Files and listings free themselves.
    FileBuffer (*FileRead)(std::string_view path);
    ::FileList (*FileList)(std::string_view directory, std::string_view extension);
    /// Under the home path. False when the file could not be written.
    bool (*FileWrite)(std::string_view path, Bytes data);
    bool (*HomeFileExists)(std::string_view path);

    /// Hands the cinematic's current frame back to `RE_UploadCinematicFrame`.
    void (*CinematicUpload)(int handle);
    /// A handle below `MAX_CINEMATIC_HANDLES`, or -1.
    int (*CinematicPlay)(std::string_view name, int x, int y, int width, int height, int flags);
    /// Advances the cinematic to the present and returns its status.
    int (*CinematicRun)(int handle);
    void (*VideoWriteFrame)(Bytes frame);

    /// The number of bytes written; 0 on failure.
    std::size_t (*JpegCompressToBuffer)(MutableBytes out, int quality, const FramePixels& frame);
    /// False when the file could not be written.
    bool (*JpegSaveFile)(std::string_view path, int quality, const FramePixels& frame);
    /// The pixels are a block for `ZoneFree`.
    std::optional<Picture> (*JpegLoad)(std::string_view path);

    bool (*IsWindowMinimized)();
    void (*NotifyRenderSize)(float scale, int width, int height);
    /// A device-independent bitmap: its information header, then its pixels.
    void (*ClipboardSetBitmap)(Bytes bitmap);
    bool (*IsLowPhysicalMemory)();
    CalendarTime (*WallClock)();

    /// Creates the window and its OpenGL context, and fills in what the record says about them.
    void (*WindowInit)(glDriverConfig_t& config);
    void (*WindowShutdown)(bool unloadDriver);
    void (*WindowEndFrame)();
    /// Sets `deviceSupportsGamma` when the display's ramp can be changed.
    void (*GammaInit)(glDriverConfig_t& config);
    void (*GammaSetRamp)(const GammaRamp& red, const GammaRamp& green, const GammaRamp& blue);
    /// Null when the driver has no such function.
    void* (*GLGetProcAddress)(const char* name);
};

constexpr int MAX_CINEMATIC_HANDLES = 16;
