// Links from the map's teleporters to where a player comes to rest at their exits.
#include <optional>

#include "base/rotation.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/bsp.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/calculators.h"
#include "botlib/aas/reach/entity_keys.h"
#include "botlib/aas/reach/heap.h"
#include "botlib/aas/reach/probes.h"

namespace {

// Horizontal speed given to a player who leaves an exit that has a heading.
constexpr float EXIT_SPEED = 400;

/// A "trigger_multiple" teleports only by way of a "target_teleporter", which names the exit.
std::optional<std::string_view> RelayedExitName(std::string_view relayName) {
    for (const int relay : AAS_EntitiesWith("targetname", relayName)) {
        // Other entities may share the name, so the search goes on past them. The first relay of
        // the right class decides, even when it names no exit.
        if (AAS_KeyText(relay, "classname") != "target_teleporter") continue;
        const auto name = AAS_BSPEntityText(relay, "target");
        if (!name) BotPrint(BOTPRINT_ERROR, "target_teleporter without target\n");
        return name;
    }
    return std::nullopt;
}

/// None for an entity that is no teleporter.
std::optional<std::string_view> ExitName(int entity) {
    const std::string_view className = AAS_KeyText(entity, "classname");
    const bool isDirect = className == "trigger_teleport";
    // Leaving silently here matters, since the caller passes in every entity of the map.
    if (!isDirect && className != "trigger_multiple") return std::nullopt;

    BotPrint(BOTPRINT_MESSAGE, "%s model = \"%s\"\n", className, AAS_KeyText(entity, "model"));
    const auto target = AAS_BSPEntityText(entity, "target");
    if (!target) {
        const Vec3 place = Bounds_Center(AAS_ModelBounds(AAS_KeyModel(entity)));
        BotPrint(BOTPRINT_ERROR, "%s at %1.0f %1.0f %1.0f without target\n", className, place.x, place.y, place.z);
        return std::nullopt;
    }
    // A direct teleporter's target is the exit itself. For a "trigger_multiple" it is only the
    // relay's name and takes one more lookup.
    return isDirect ? target : RelayedExitName(*target);
}

/// Where a player lands who is thrown out of the exit.
std::optional<Vec3> Arrival(std::string_view exitName) {
    const int exit = AAS_FindTarget(exitName);
    if (exit == 0) {
        BotPrint(BOTPRINT_ERROR, "teleporter without misc_teleporter_dest (%s)\n", exitName);
        return std::nullopt;
    }
    Vec3 origin;
    if (!AAS_BSPEntityVector(exit, "origin", origin)) {
        BotPrint(BOTPRINT_ERROR, "teleporter destination (%s) without origin\n", exitName);
        return std::nullopt;
    }
    // An exit inside a teleporter or jump pad area is taken as it is, without predicting a flight
    // from it.
    if (AAS_AreaHolds(AAS_PointAreaNum(origin), AREACONT_TELEPORTER | AREACONT_JUMPPAD)) return origin;
    // Only `startSolid` is of interest: a player who does not fit at the exit even crouching gets
    // no link.
    if (AAS_TraceCrouching(origin, Raised(origin, -64)).startSolid) {
        BotPrint(BOTPRINT_ERROR, "teleporter destination (%s) in solid\n", exitName);
        return std::nullopt;
    }

    const float yaw = AAS_KeyNumber(exit, "angle");
    // With a yaw of 0 there is no push and the player simply drops from the exit. Any other yaw
    // throws them 400 units a second along that heading.
    const Vec3 velocity = yaw != 0 ? EXIT_SPEED * Angles_ToVectors({0, yaw, 0}).forward : Vec3{};
    const auto landing = PredictMovement(
        AAS_Flight(origin, velocity, MOVESTOP_HIT_GROUND | MOVESTOPS_SPLASH_OR_HARM | MOVESTOPS_TRIGGERS));
    // When prediction yields no landing, the exit's origin still serves as the end of the link.
    if (!landing) return origin;
    // This only warns. The link is made all the same and ends where the harmful liquid was met.
    if (landing->stopEvent & (MOVESTOP_ENTER_SLIME | MOVESTOP_ENTER_LAVA)) {
        BotPrint(BOTPRINT_WARNING, "teleported into slime or lava at dest %s\n", exitName);
    }
    return landing->endPoint;
}

void LinkTeleporter(int entity, Vec3 arrival) {
    const Bounds trigger = AAS_ModelBounds(AAS_KeyModel(entity));
    const std::vector<int> areas = AAS_AreasTouchingBox(trigger);
    if (areas.empty()) BotPrint(BOTPRINT_MESSAGE, "trigger_multiple not in any area\n");

    // The link is the same for all the trigger's areas: it starts at the trigger's center, not in
    // the area that it is stored under. Face and edge stay 0, and team limits of the entity go
    // into the travel type.
    const aas_reachability_t link{.area = AAS_PointAreaNum(arrival),
                                  .start = Bounds_Center(trigger),
                                  .end = arrival,
                                  .travelType = TT_TELEPORT | AAS_TeamTravelFlags(entity),
                                  .travelTime = AAS_StoredTime(aasPhysics.teleportTime)};
    for (const int area : areas) {
        // The box may also touch ordinary areas beside the teleporter, which must not get the
        // link.
        if (AAS_AreaIsTeleporter(area)) AAS_AddReachLink(area, link);
    }
}

}  // namespace

void AAS_CalcTeleporterReach() {
    // Passing 0 asks for the first entity, and 0 comes back after the last.
    for (int entity = AAS_BSPEntityNext(0); entity; entity = AAS_BSPEntityNext(entity)) {
        const auto exitName = ExitName(entity);
        // An empty result at either step means no link. The helpers report the broken teleporters
        // themselves, so nothing is printed here.
        if (const auto arrival = exitName ? Arrival(*exitName) : std::nullopt) LinkTeleporter(entity, *arrival);
    }
}
