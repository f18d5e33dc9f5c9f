/*
 * Turns a portal or mirror surface of the main view into a nested view and draws it. The surface
 * is measured by R_SightOfPortal, its world plane is matched with a portal entity, and a pair of
 * frames then maps the outer camera to its new place. The outer view in frontEnd is put back
 * afterwards, so its own drawing can go on.
 */
#include "renderer/scene/portal.h"

#include <cmath>

#include "base/scope_guard.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/scene/front_end.h"
#include "renderer/scene/portal_sight.h"
#include "renderer/services.h"
#include "renderer/shader/shader.h"
#include "renderer/variables.h"
#include "renderer/world/surfaces.h"

namespace {

/// How far from a surface's plane the entity that belongs to it may be.
constexpr float PORTAL_PLANE_RANGE = 64;

// The sway reaches 4 degrees to either side of the angle at rest, and one full swing takes about
// 2094 milliseconds.
constexpr double SWAY_DEGREES = 4;
constexpr double SWAY_RADIANS_PER_MSEC = 0.003;

struct Frame {
    Vec3 origin;
    Mat3 axis;
};

/// What goes into `surface` comes out of `camera`.
struct Passage {
    Frame surface;
    Frame camera;
};

Vec3 R_MirrorVector(Vec3 direction, const Passage& passage) {
    // The inner step measures the direction along the surface's axes, and the outer one rebuilds
    // it from the same amounts of the camera's axes.
    return Vec3_RotateByAxis(Vec3_RotateByAxis(direction, passage.surface.axis), Mat3_Transpose(passage.camera.axis));
}

cmPlane_t PlaneInWorld(const cmPlane_t& plane, const viewOrientation_t& frame) {
    const Vec3 normal = R_LocalDirToWorld(plane.normal, frame);
    // An entity's origin shifts the plane along its normal: a local plane x = 10 in an unrotated
    // entity at x = 100 becomes x = 110.
    return Plane_Make(normal, plane.distance + Dot(frame.origin, normal));
}

const refEntity_t* FindPortalEntity(const cmPlane_t& plane) {
    for (const sceneEntity_t& entity : frontEnd.scene.entities) {
        const refEntity_t& ref = entity.ref;
        // The first portal entity in range wins, even if a later one is nearer. Distance is
        // measured to the infinite plane, not to the surface's edges.
        if (ref.reType == RET_PORTAL && std::abs(plane.distanceTo(ref.origin)) <= PORTAL_PLANE_RANGE) return &ref;
    }
    return nullptr;
}

/// In degrees. A portal entity has no model, and uses its fields thus: `oldFrame` makes the camera move, `frame` is
/// its speed in degrees a second or 0 to sway, and `skinNumber` is the angle at rest.
float CameraRoll(const refEntity_t& portal, int32_t time) {
    if (portal.oldFrame == 0) return static_cast<float>(portal.skinNumber);
    // At 45 degrees a second, a time of 2000 milliseconds gives 90 degrees. The angle at rest
    // plays no part in this case.
    if (portal.frame != 0) return static_cast<float>(time / 1000.0 * portal.frame);
    return static_cast<float>(portal.skinNumber + SWAY_DEGREES * std::sin(time * SWAY_RADIANS_PER_MSEC));
}

Frame SurfaceFrame(const cmPlane_t& plane, Vec3 origin) {
    const Vec3 side = Vec3_AnyPerpendicular(plane.normal);
    return {origin, {plane.normal, side, Cross(plane.normal, side)}};
}

Passage MirrorPassage(const cmPlane_t& plane) {
    const Frame surface = SurfaceFrame(plane, plane.distance * plane.normal);
    // Both frames share an origin and two axes, and only the normal is reversed. A camera 10 units
    // in front of the plane therefore lands 10 units behind it.
    return {surface, {surface.origin, {-surface.axis[0], surface.axis[1], surface.axis[2]}}};
}

Passage PortalPassage(const cmPlane_t& plane, const refEntity_t& portal) {
    // Reversing two axes is a half turn about the third, so handedness is kept. Someone looking
    // straight into the surface then looks out along the portal's first axis.
    Mat3 axis{-portal.axis[0], -portal.axis[1], portal.axis[2]};
    if (const float roll = CameraRoll(portal, frontEnd.scene.time); roll != 0) {
        axis[1] = Vec3_RotateAroundDir(axis[0], axis[1], roll);
        // The third axis is rebuilt from the other two, which keeps it square to them after the
        // roll.
        axis[2] = Cross(axis[0], axis[1]);
    }
    // Moving the entity's origin along the normal puts it exactly on the plane, so its gap of up
    // to 64 units does not shift the picture.
    const Vec3 onPlane = portal.origin - plane.distanceTo(portal.origin) * plane.normal;
    return {SurfaceFrame(plane, onPlane), {portal.oldOrigin, axis}};
}

viewDef_t NestedView(viewDef_t view, const Passage& passage) {
    view.camera.origin = passage.camera.origin + R_MirrorVector(view.camera.origin - passage.surface.origin, passage);
    for (Vec3& axis : view.camera.axis) axis = R_MirrorVector(axis, passage);
    // The moved camera sits behind this plane, and the projection later clips what lies between
    // the two.
    const Vec3 outwards = -passage.camera.axis[0];
    view.portalPlane = Plane_Make(outwards, Dot(passage.camera.origin, outwards));

    // Each view keeps lists of lit surfaces in its lights, so it needs lights of its own.
    const bool roomForLights = frameData.dlights.hasRoom(view.dlights.size());
    // The lights are copied whole or not at all. Without room, the nested view has no dynamic
    // lights.
    view.dlights = roomForLights ? frameData.dlights.addAll(view.dlights) : std::span<sceneLight_t>();
    return view;
}

}  // namespace

cmPlane_t R_SurfacePlane(const Surface& surface) {
    if (const auto* face = surface.as<faceSurface_t>()) return face->plane;
    std::optional<cmPlane_t> plane;
    if (const auto* soup = surface.as<triSurface_t>(); soup && !soup->indexes.empty()) {
        const auto corner = [soup](int index) { return soup->verts[soup->indexes[index]].xyz; };
        plane = Plane_FromTriangle(corner(0), corner(1), corner(2));
    } else if (const auto* poly = surface.as<scenePoly_t>()) {
        plane = Plane_FromTriangle(poly->verts[0].position, poly->verts[1].position, poly->verts[2].position);
    }
    // Surfaces of other kinds and soups without indexes reach this point with no plane.
    return plane.value_or(Plane_Make({1, 0, 0}, 0));
}

bool R_TryPortalView(const sortedSurf_t& surface) {
    // Only the main view may open another one, which stops two facing mirrors from nesting without
    // end.
    if (frontEnd.view.portalKind != VIEW_MAIN) {
        R_DevPrint("WARNING: recursive mirror/portal found\n");
        return false;
    }
    // Values above 1 stop here, while 1 still lets the surface be measured and gives up below.
    if (r_noportals->integer > 1) return false;

    const SortKeyFields key = R_SplitSortKey(surface.key);
    const viewOrientation_t frame =
        key.entityNum == WORLD_ENTITY_NUM
            ? frontEnd.view.world
            : R_SetSurfaceOrientation(frontEnd.scene.entities[key.entityNum], frontEnd.view);
    const std::optional<PortalSight> sight = R_SightOfPortal(surface, frame);
    const cmPlane_t plane = PlaneInWorld(R_SurfacePlane(*surface.surface), frame);
    const refEntity_t* portal = FindPortalEntity(plane);
    if (!sight || !portal || r_noportals->integer) return false;

    // A portal entity whose camera position equals its own origin marks a mirror.
    const bool isMirror = portal->oldOrigin == portal->origin;
    // Both sides are squared, which saves a root: at range 256, a distance of 300 fails because
    // 90000 exceeds 65536. Mirrors have no such limit.
    if (!isMirror && sight->nearestSquared > key.shader->portalRange * key.shader->portalRange) return false;

    viewDef_t nested = NestedView(frontEnd.view, isMirror ? MirrorPassage(plane) : PortalPassage(plane, *portal));
    nested.portalKind = isMirror ? VIEW_MIRROR : VIEW_PORTAL;
    // Visibility starts from the portal's own camera point, because the moved camera lies behind
    // the exit plane, possibly inside a wall.
    nested.pvsOrigin = portal->oldOrigin;
    if (r_fastsky->integer) nested.scissor = sight->window;

    const ScopedValue restoreOuterView(frontEnd.view, nested);
    R_DrawView(nested);
    return true;
}
