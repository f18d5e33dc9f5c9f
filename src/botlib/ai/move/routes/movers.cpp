/*
 * Works out where a ride's platform is by joining the origin that its entity reports with the
 * bounds of its model, found through the model number in the reachability. Elevators need only the
 * box and the ride's start height, while bobbing platforms also unpack their axis and end
 * positions from the face and edge numbers. A missing entity reads as not standing on it and not
 * down.
 */
#include "botlib/ai/move/routes/movers.h"

#include "api/game_state.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/entities.h"
#include "botlib/ai/move/obstacles.h"
#include "botlib/ai/move/routes/routines.h"
#include "botlib/ai/move/steering.h"

namespace {

std::optional<Vec3> MoverOrigin(const aas_reachability_t& ride, std::string_view messagePrefix = {}) {
    const auto origin = AAS_MoverOrigin(BotRiddenModel(ride));
    if (!origin) BotPrint(BOTPRINT_MESSAGE, "%sno entity with model %d\n", messagePrefix, BotRiddenModel(ride));
    return origin;
}

Bounds MoverBox(const aas_reachability_t& ride) { return AAS_ModelBounds(BotRiddenModel(ride)); }

/// By the platform's spawn flags, which lie above its model in the face number.
std::size_t BobbingAxis(const aas_reachability_t& ride) {
    // A face number of 0x00020005 gives spawn flags 2 and so axis 1; with neither bit set the
    // platform bobs up and down.
    const int32_t spawnFlags = ride.face >> 16;
    if (spawnFlags & 0x1) return 0;
    return spawnFlags & 0x2 ? 1 : 2;
}

}  // namespace

bool BotStandsOnMover(Vec3 origin, int passEntity, const aas_reachability_t& ride) {
    constexpr float OVERHANG = 16;
    constexpr Bounds SOLES = {{-OVERHANG, -OVERHANG, -8}, {OVERHANG, OVERHANG, 8}};

    const auto moverOrigin = MoverOrigin(ride);
    if (!moverOrigin) return false;
    const Bounds extent = Bounds_Widened(MoverBox(ride), OVERHANG);
    const Vec3 place = Flattened(origin - *moverOrigin);
    // A level overlap is tested first, with heights flattened away, and spares the trace when the
    // bot is clearly off to the side.
    if (!Bounds_Touch({place, place}, {Flattened(extent.mins), Flattened(extent.maxs)})) return false;

    const botlib_trace_t trace =
        AAS_HostTrace(Raised(origin, 24), SOLES, Raised(origin, -48), passEntity, BOT_WALL_CONTENTS);
    // The model must match, so standing on some other entity above the platform does not count.
    return !trace.startSolid && !trace.allSolid && trace.entity != ENTITY_NONE &&
           AAS_EntityModelNum(trace.entity) == BotRiddenModel(ride);
}

bool BotMoverIsDown(const aas_reachability_t& ride) {
    const auto origin = MoverOrigin(ride);
    return origin && origin->z + MoverBox(ride).maxs.z < ride.start.z;
}

Vec3 BotMoverBottomCenter(const aas_reachability_t& ride) {
    return Raised(Flattened(MoverOrigin(ride).value_or(Vec3{}) + Bounds_Center(MoverBox(ride))), ride.start.z);
}

BobbingPositions BotFuncBobStartEnd(const aas_reachability_t& ride) {
    const auto origin = MoverOrigin(ride, "BotFuncBobStartEnd: ");
    if (!origin) return {};
    const Vec3 middle = Bounds_Center(MoverBox(ride));
    const std::size_t axis = BobbingAxis(ride);

    // The edge number holds the two ends as signed halves.
    BobbingPositions positions{middle, middle, middle};
    // These replace the middle's coordinate, while the present origin is added to it below. An
    // edge number of 0xFF800080 gives a start of -128 and an end of 128.
    positions.start[axis] = static_cast<int16_t>(ride.edge >> 16);
    positions.end[axis] = static_cast<int16_t>(ride.edge);
    positions.current[axis] += (*origin)[axis];
    return positions;
}
