// The polygons that the bot library and the game module draw into the world for debugging.
// They are numbered from 1, and any other number is ignored.
#pragma once

#include <cstdint>
#include <span>

#include "api/trace.h"

constexpr int MAX_DEBUG_POLYGON_POINTS = 128;

/// Replaces the pool by an empty one with `count` entries, the unused number 0 among them. Below 1 there is none.
void SV_AllocateDebugPolygons(int32_t count);

/// The new polygon's number; 0 when none is free or there are too many points.
int32_t SV_BotDebugPolygonNew(int32_t color, std::span<const Vec3> points);
void SV_BotDebugPolygonFree(int32_t number);

/// A line is a polygon that gets its points later, and is drawn as a ribbon.
int32_t SV_BotDebugLineNew();
void SV_BotDebugLineSet(int32_t number, Vec3 start, Vec3 end, int32_t color);

/// Hands every polygon in use to `draw`.
void SV_RenderBotDebugPolys(DebugPolygonDrawer draw);
