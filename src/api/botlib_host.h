// What the bot library asks of the engine. The server fills the table, and the library keeps a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "api/files.h"
#include "api/trace.h"
#include "base/bytes.h"
#include "base/function.h"
#include "base/geometry.h"

enum botlib_print_type : int32_t {
    BOTPRINT_MESSAGE = 1,
    BOTPRINT_WARNING,
    BOTPRINT_ERROR,
    BOTPRINT_FATAL,  // Only a heading: the library carries on.
    BOTPRINT_EXIT,   // Raises a drop error. The library never passes it.
};

/// The most that one print carries, with its terminator.
constexpr int MAX_BOT_PRINT_CHARS = 2048;

/// A trace through the map and its entities.
struct botlib_trace_t {
    int32_t allSolid;
    int32_t startSolid;
    float fraction;
    Vec3 endPoint;
    cmPlane_t plane;
    float exitDistance;           // Always 0.
    int32_t sideNumber;           // Always 0.
    FixedString<16> surfaceName;  // Always empty.
    int32_t surfaceFlags;
    int32_t surfaceValue;  // Always 0.
    int32_t contents;      // Always 0.
    int32_t entity;
};
static_assert(sizeof(botlib_trace_t) == 84 && offsetof(botlib_trace_t, plane) == 24);

constexpr botlib_trace_t BotTraceOf(const traceResult_t& trace) {
    return {
        .allSolid = trace.allSolid,
        .startSolid = trace.startSolid,
        .fraction = trace.moveFraction,
        .endPoint = trace.endPos,
        .plane = trace.hitPlane,
        .surfaceFlags = trace.hitSurfaceFlags,
        .entity = trace.hitEntity,
    };
}

struct botlib_host_t {
    Hook<void(botlib_print_type kind, std::string_view text)> print;

    /// Sweeps the box through the world and every entity but `passEntity`.
    Hook<botlib_trace_t(Vec3 start, const Bounds& box, Vec3 end, int passEntity, int contentMask)> traceBox;
    /// Sweeps it against one entity alone.
    Hook<botlib_trace_t(Vec3 start, const Bounds& box, Vec3 end, int entity, int contentMask)> traceEntity;
    Hook<int(Vec3 point)> pointContents;
    Hook<bool(Vec3 a, Vec3 b)> inPvs;
    /// Valid while the map is loaded.
    Hook<std::string_view()> bspEntityText;
    /// An inline model's bounds about the zero origin. With any angle, a cube that holds every orientation.
    Hook<Bounds(int model, Vec3 angles)> bspModelBounds;

    /// Runs the text as if the client had sent it.
    Hook<void(int client, std::string_view text)> clientCommand;

    /// Blocks are aligned to 8 bytes and need not be cleared.
    Hook<void*(int64_t size)> zoneAlloc;
    Hook<void(void* block)> zoneFree;
    Hook<int()> zoneAvailable;
    /// Lasts until the next map change. Once the map has started, asking is a drop error.
    Hook<void*(int64_t size)> hunkAlloc;

    /// Returns the length of a file opened for reading. The handle is 0 when the file cannot be opened.
    Hook<int64_t(std::string_view name, fsHandle_t& handle, fsOpenMode_t mode)> fileOpen;
    /// Each returns the number of bytes moved.
    Hook<int(MutableBytes buffer, fsHandle_t handle)> fileRead;
    Hook<int(Bytes data, fsHandle_t handle)> fileWrite;
    Hook<void(fsHandle_t handle)> fileClose;
    /// 0 on success.
    Hook<int(fsHandle_t handle, int64_t offset, fsSeekOrigin_t origin)> fileSeek;

    /// Lines and polygons are numbered from 1; 0 means that none was free.
    Hook<int()> debugLineNew;
    Hook<void(int line)> debugLineFree;
    Hook<void(int line, Vec3 start, Vec3 end, int color)> debugLineSet;
    Hook<int(int color, std::span<const Vec3> points)> debugPolygonNew;
    Hook<void(int polygon)> debugPolygonFree;

    /// It wraps, so subtract with `WrappingSub`.
    Hook<int32_t()> milliseconds;
};
static_assert(sizeof(botlib_host_t) == 23 * sizeof(Hook<void()>));
