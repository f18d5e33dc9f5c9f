// The records of the bot library's navigation that the game module reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/geometry.h"

/// Which player boxes fit somewhere, as bits.
constexpr int32_t PRESENCETYPE_NONE = 1;  // Outside every area.
constexpr int32_t PRESENCETYPE_NORMAL = 2;
constexpr int32_t PRESENCETYPE_CROUCH = 4;

/// The entity types that the library tells apart.
constexpr int32_t BOT_ENTITY_ITEM = 2;
constexpr int32_t BOT_ENTITY_MOVER = 4;

/// Where an entity's box comes from. With any other solid kind it keeps the box that it had.
constexpr int32_t BOT_SOLID_BOX = 2;
constexpr int32_t BOT_SOLID_MODEL = 3;

/// The tail that an entity's update and its info have in common.
struct bot_entity_traits_t {
    int32_t groundEntity;
    int32_t solidKind;
    int32_t modelIndex;
    int32_t secondModelIndex;
    int32_t frame;
    int32_t event;
    int32_t eventParameter;
    int32_t powerups;
    int32_t weapon;
    int32_t legsAnimation;
    int32_t torsoAnimation;
};

/// One entity's state, as the game module reports it each frame.
struct bot_entity_update_t {
    int32_t type;
    int32_t flags;
    Vec3 origin;
    Vec3 angles;
    Vec3 oldOrigin;
    Bounds box;  // Relative to the origin.
    bot_entity_traits_t traits;
};
static_assert(sizeof(bot_entity_update_t) == 112 && offsetof(bot_entity_update_t, traits) == 68);

/// What the library knows of one entity.
struct aas_entity_info_t {
    int32_t valid;  // It was updated during this frame.
    int32_t type;
    int32_t flags;
    float updateTime;      // Library time.
    float updateInterval;  // Seconds between the last two updates.
    int32_t number;
    Vec3 origin;
    Vec3 angles;
    Vec3 oldOrigin;       // As the update gave it.
    Vec3 previousOrigin;  // `origin` before the last update.
    Bounds box;
    bot_entity_traits_t traits;
};
static_assert(sizeof(aas_entity_info_t) == 140 && offsetof(aas_entity_info_t, traits) == 96);

struct aas_area_info_t {
    int32_t contents;
    int32_t flags;
    int32_t presenceType;
    int32_t cluster;  // Negative for a portal area.
    Bounds bounds;
    Vec3 center;
};
static_assert(sizeof(aas_area_info_t) == 52 && offsetof(aas_area_info_t, center) == 40);

/// Where a player's box stops on its way through the areas.
struct aas_trace_result_t {
    int32_t startSolid;
    float fraction;
    Vec3 endPoint;
    int32_t entity;    // 0 for none.
    int32_t lastArea;  // The last one passed through.
    int32_t area;      // The one that stopped the trace; 0 for solid.
    int32_t plane;
};
static_assert(sizeof(aas_trace_result_t) == 36);

/// What ends a route forecast: bits in the request, one value in the result.
constexpr int32_t ROUTESTOP_NOROUTE = 1;
constexpr int32_t ROUTESTOP_TRAVELFLAGS = 2;
constexpr int32_t ROUTESTOP_CONTENTS = 4;
constexpr int32_t ROUTESTOP_AREA = 8;

struct aas_route_forecast_t {
    Vec3 endPoint;
    int32_t endArea;
    int32_t stopEvent;
    int32_t endContents;
    int32_t endTravelFlags;
    int32_t reserved;
    int32_t time;  // Hundredths of a second.
};
static_assert(sizeof(aas_route_forecast_t) == 36 && offsetof(aas_route_forecast_t, time) == 32);

/// Which areas may become alternative goals, as bits.
constexpr int32_t ALTROUTE_ANY_AREA = 1;
constexpr int32_t ALTROUTE_CLUSTER_PORTALS = 2;
constexpr int32_t ALTROUTE_VIEW_PORTALS = 4;

/// A place to pass on a way that is not the shortest. Times are in hundredths of a second.
struct aas_altroute_goal_t {
    Vec3 origin;
    int32_t area;
    uint16_t timeFromStart;
    uint16_t timeToGoal;
    uint16_t extraTime;  // Beyond that of the direct route.
    uint16_t padding;
};
static_assert(sizeof(aas_altroute_goal_t) == 24 && offsetof(aas_altroute_goal_t, timeFromStart) == 16);

/// What ends a movement prediction, as bits.
enum movestop_t : int32_t {
    MOVESTOP_HIT_GROUND = 0x1,
    MOVESTOP_LEAVE_GROUND = 0x2,
    MOVESTOP_ENTER_WATER = 0x4,
    MOVESTOP_ENTER_SLIME = 0x8,
    MOVESTOP_ENTER_LAVA = 0x10,
    MOVESTOP_HARD_LANDING = 0x20,
    MOVESTOP_GAP = 0x40,
    MOVESTOP_TOUCH_JUMPPAD = 0x80,
    MOVESTOP_TOUCH_TELEPORTER = 0x100,
    MOVESTOP_ENTER_AREA = 0x200,
    MOVESTOP_LAND_IN_AREA = 0x400,
    MOVESTOP_HIT_BOX = 0x800,
    MOVESTOP_TOUCH_CLUSTER_PORTAL = 0x1000,
};

struct aas_move_prediction_t {
    Vec3 endPoint;
    int32_t endArea;
    Vec3 velocity;  // Units per second.
    aas_trace_result_t trace;
    int32_t presenceType;
    int32_t stopEvent;    // 0 when the frames ran out.
    int32_t endContents;  // Only after a stop in liquid.
    float time;           // Seconds.
    int32_t frames;       // Those completed before the stop.
};
static_assert(sizeof(aas_move_prediction_t) == 84 && offsetof(aas_move_prediction_t, presenceType) == 64);
