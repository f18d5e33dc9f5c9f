/*
 * Shows parts of the navigation data in the map. Areas are drawn through their faces, and a
 * reachability as the footing of its target area, a predicted flight where it has one, and an
 * arrow. A face or area number that is out of range prints an error and draws nothing. What the
 * cycling view showed last is the one thing remembered between calls.
 */
#include "botlib/aas/debug/shapes.h"

#include <vector>

#include "base/fixed_vector.h"
#include "botlib/aas/areas.h"
#include "botlib/aas/faces.h"
#include "botlib/aas/links.h"
#include "botlib/aas/physics/motion.h"
#include "botlib/aas/physics/prediction.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/world.h"

namespace {

constexpr std::size_t MAX_POLYGON_POINTS = 128;
constexpr std::size_t MAX_AREA_EDGES = 1024;
constexpr int FLIGHT_FRAMES = 30;

/// Which reachability `AAS_CycleAreaReachabilities` shows.
struct {
    int area = 0;
    // -1 means that nothing has been shown yet, so the next call moves on to 0 without waiting.
    int index = -1;
    float switchTime = 0;
} cycle;

bool RequireFace(int face) {
    if (!aasworld.faces.has(face)) BotPrint(BOTPRINT_ERROR, "facenum %d out of range\n", face);
    return aasworld.faces.has(face);
}

bool RequireArea(int area) {
    if (aasworld.areas.has(area)) return true;
    BotPrint(BOTPRINT_ERROR, "area %d out of range [0, %d]\n", area, aasworld.areas.size());
    return false;
}

// False means only that there is no room for more lines. A bad edge number gives true, so that the
// caller goes on with the other edges.
bool DrawEdge(int edge, DebugColor color) {
    if (!aasworld.edges.has(edge)) {
        BotPrint(BOTPRINT_ERROR, "edgenum %d out of range\n", edge);
        return true;
    }
    const auto [from, to] = AAS_EdgePoints(edge);
    return AAS_DrawDebugLine(from, to, color);
}

bool IsShown(const aas_face_t& face, bool footingOnly) {
    return !footingOnly || (face.flags & (FACEFLAG_GROUND | FACEFLAG_LADDER));
}

/// The movement by which a bot takes the reachability through the air; none for those that stay on the ground.
std::optional<MovementQuery> FlightOf(const aas_reachability_t& reach) {
    // The height is left out, so the speeds below apply along the ground and the upward part is
    // set separately.
    const Vec3 heading = Normalized({reach.end.x - reach.start.x, reach.end.y - reach.start.y, 0});
    const auto runFor = [&](float upSpeed) {
        return AAS_SpeedForJumpArc(upSpeed, reach.start, reach.end).value_or(aasPhysics.maxVelocity) * heading;
    };
    // These defaults suit rocket jumps and jump pads: the command lasts for the whole prediction,
    // which may end on landing in the target area.
    MovementQuery flight = {
        .entity = AAS_NO_ENTITY,
        .origin = reach.start,
        .presenceType = PRESENCETYPE_NORMAL,
        .onGround = true,
        .commandFrames = FLIGHT_FRAMES,
        .maxFrames = FLIGHT_FRAMES,
        .frameTime = PREDICTION_FRAME_TIME,
        .stopEvents = MOVESTOP_ENTER_WATER | MOVESTOPS_HARMFUL | MOVESTOP_TOUCH_JUMPPAD | MOVESTOP_LAND_IN_AREA,
        .stopArea = reach.area,
        .visualize = true};

    switch (reach.type()) {
        case TT_JUMP:
        case TT_WALKOFFLEDGE:
            // Jumps and ledges start at running speed, hold the upward command for just 3 of the
            // 30 frames, and stop at the first ground they hit.
            flight.velocity = runFor(aasPhysics.jumpVelocity);
            flight.commandMove.z = aasPhysics.jumpVelocity;
            flight.commandFrames = 3;
            flight.stopEvents = MOVESTOP_HIT_GROUND | MOVESTOP_ENTER_WATER | MOVESTOPS_HARMFUL;
            return flight;
        case TT_ROCKETJUMP:
            flight.velocity.z = AAS_RocketJumpUpSpeed(reach.start);
            // The rocket gives only the upward velocity. The horizontal part is a command, and so
            // steers throughout the flight.
            flight.commandMove = runFor(flight.velocity.z);
            return flight;
        case TT_JUMPPAD:
            // For a jump pad these two fields hold speeds: an edge of 300 and a face of 600 mean
            // 300 along the heading and 600 upwards.
            flight.velocity = static_cast<float>(reach.edge) * heading + Vec3{0, 0, static_cast<float>(reach.face)};
            return flight;
        default: return std::nullopt;
    }
}

}  // namespace

void AAS_DrawFaceEdges(int face) {
    constexpr float NORMAL_LENGTH = 20;
    if (!RequireFace(face)) return;
    const auto edges = AAS_FaceEdges(AAS_Face(face));
    // The colours run from 1 to 4 and start again with the fifth edge. The sign only tells an
    // edge's direction, which a line does not need.
    for (int drawn = 0; const int32_t edge : edges) DrawEdge(std::abs(edge), drawn++ % 4 + 1);
    if (edges.empty()) return;
    const Vec3 corner = AAS_EdgePoints(std::abs(edges.front())).from;
    AAS_DrawDebugLine(corner, corner + NORMAL_LENGTH * AAS_FacePlaneOf(face).normal, 1);
}

void AAS_DrawFaceFill(int face, DebugColor color, bool reversed) {
    if (!RequireFace(face)) return;
    FixedVector<Vec3, MAX_POLYGON_POINTS> points;
    // The edge keeps its sign here, because the outline needs the point at which each edge starts
    // when going round the face.
    for (const int32_t edge : AAS_FaceEdges(AAS_Face(face))) {
        // Points past the limit are left out, which cuts the polygon short.
        if (!points.full()) points.push_back(AAS_EdgePoints(edge).from);
    }
    if (reversed) std::ranges::reverse(points);
    AAS_DrawPolygon(color, points);
}

void AAS_DrawAreaEdges(int area, bool footingOnly) {
    constexpr DebugColor COLORS[] = {1, 3, 2, 4};
    if (!RequireArea(area)) return;
    FixedVector<int, MAX_AREA_EDGES> drawn;
    for (const int32_t face : AAS_AreaFaces(area)) {
        if (!IsShown(AAS_Face(face), footingOnly)) continue;
        for (const int32_t signedEdge : AAS_FaceEdges(AAS_Face(face))) {
            const int edge = std::abs(signedEdge);
            // Faces of an area share edges. Comparing unsigned numbers draws a shared edge once,
            // whichever way each face runs along it, and saves lines.
            if (std::ranges::find(drawn, edge) != drawn.end()) continue;
            // With the list or the lines used up, the rest of the area is given up, not just this
            // face.
            if (drawn.full() || !DrawEdge(edge, COLORS[drawn.size() % std::size(COLORS)])) return;
            drawn.push_back(edge);
        }
    }
}

void AAS_DrawAreaFaces(int area, DebugColor color, bool footingOnly) {
    if (!RequireArea(area)) return;
    for (const int32_t number : AAS_AreaFaces(area)) {
        const aas_face_t& face = AAS_Face(number);
        // The outline is turned round for an area that is not in front of the face, so that the
        // polygon faces the other way.
        if (IsShown(face, footingOnly)) AAS_DrawFaceFill(std::abs(number), color, face.frontArea != area);
    }
}

void AAS_DrawReachability(const aas_reachability_t& reach) {
    AAS_DrawAreaFaces(reach.area, 5, true);
    // A prediction begins by clearing the lines, so it comes before the others.
    if (const auto flight = FlightOf(reach)) PredictMovement(*flight);
    AAS_DrawDirectionArrow(reach.start, reach.end, 3, 4);
    if (reach.type() == TT_JUMP) AAS_DrawPointCross(AAS_JumpRunUpStart(reach), 4, 3);
}

void AAS_CycleAreaReachabilities(int area) {
    constexpr float SECONDS_EACH = 1.5f;
    if (!RequireArea(area)) return;
    const auto reachabilities = AAS_AreaReachabilities(area);
    if (reachabilities.empty()) return;

    // Another area starts the cycle afresh, and so does a clock that has gone back, which would
    // otherwise hold up the next switch.
    if (area != cycle.area || AAS_WorldTime() < cycle.switchTime) cycle = {.area = area};
    if (cycle.index < 0 || AAS_WorldTime() - cycle.switchTime > SECONDS_EACH) {
        ++cycle.index;
        cycle.switchTime = AAS_WorldTime();
        BotPrint(BOTPRINT_MESSAGE, "\n");
    }
    // The index just keeps growing, and the remainder brings it back into the list: 7 shows entry
    // 2 of 5.
    AAS_DrawReachability(reachabilities[cycle.index % reachabilities.size()]);
}

// Walks outwards from the point's area, over faces as well as reachabilities, and stays within
// that area's cluster. Areas are drawn as they are marked, so each is drawn once.
void AAS_DebugFloodFromPoint(Vec3 point) {
    const int firstArea = AAS_PointAreaNum(point);
    if (firstArea == 0) return;
    std::vector<bool> isMarked(aasworld.areas.size());
    std::vector<int> waiting;
    const auto mark = [&](int area) {
        const aas_area_settings_t& settings = aasworld.settings[area];
        if (area == 0 || isMarked[area] || settings.cluster != aasworld.settings[firstArea].cluster) return;
        isMarked[area] = true;
        AAS_DrawAreaFaces(area, 1, true);
        // A view portal is drawn but not walked through, unless the walk began in it.
        if (area == firstArea || !(settings.contents & AREACONT_VIEWPORTAL)) waiting.push_back(area);
    };
    for (mark(firstArea); !waiting.empty();) {
        const int area = waiting.back();
        waiting.pop_back();
        for (const int32_t face : AAS_AreaFaces(area)) mark(AAS_Face(face).otherArea(area));
        for (const aas_reachability_t& reach : AAS_AreaReachabilities(area)) mark(reach.area);
    }
}
