/*
 * Collects entities, polygons and lights into the frame's shared lists, and then renders them as
 * one scene. The lists mark where the current scene begins, so several scenes can share a frame
 * without copying. R_RenderScene opens windows onto the newest part, draws the main view from them
 * and moves the marks on, so the next scene starts empty.
 */
#include "renderer/scene/scene.h"

#include <cmath>
#include <utility>

#include "renderer/gl/driver.h"
#include "renderer/luminance.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/fog.h"

namespace {

// Stays set across scenes and frames, so bad origins do not flood the console.
bool warnedOfNaN = false;

bool HasNaN(Vec3 v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

int FogOfPolygon(std::span<const polyVertex_t> verts) {
    // The bounds start at the first vertex, so the span must not be empty. RE_AddPolyToScene
    // refuses polygons of fewer than three.
    Bounds bounds{verts[0].position, verts[0].position};
    for (const polyVertex_t& vert : verts) Bounds_Include(bounds, vert.position);
    return R_FogTouching(bounds);
}

sceneLight_t PointLight(Vec3 origin, float radius, Vec3 color) {
    sceneLight_t light;
    light.origin = origin;
    light.radius = radius;
    light.color = color;
    return light;
}

void R_PushDlight(sceneLight_t light) {
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!renderer.registered || !(light.radius > 0) || !frameData.dlights.hasRoom()) return;
    if (R_DlightMode() != DLIGHTS_CLASSIC) {
        light.color *= r_dlightIntensity->value;
        light.radius *= r_dlightScale->value;
    }
    // At saturation 1 the colour is left alone. At 0.25 it is moved towards grey by 0.75.
    if (r_dlightSaturation->value != 1) light.color = TowardsGrey(light.color, 1 - r_dlightSaturation->value);
    frameData.dlights.add(light);
}

// The stereo eye and the count of lit surfaces are not touched: the eye comes from
// R_BeginSceneFrame, and the count runs on through the frame.
void Activate(const sceneDef_t& definition, activeScene_t& scene) {
    scene.x = definition.x;
    scene.y = definition.y;
    scene.width = definition.width;
    scene.height = definition.height;
    scene.fovX = definition.fovX;
    scene.fovY = definition.fovY;
    scene.viewOrigin = definition.viewOrigin;
    scene.viewAxis = definition.viewAxis;
    scene.time = definition.time;
    scene.floatTime = definition.time * 0.001;
    scene.flags = definition.flags;
    scene.areaMask = definition.areaMask;
    for (std::size_t line = 0; line < scene.text.size(); ++line) scene.text[line] = definition.text[line].view();

    // These windows take in what was added since the last RE_NewScene, so they must be opened
    // before the marks move again.
    scene.entities = frameData.entities.ofScene();
    scene.dlights = r_dynamiclight->integer ? frameData.dlights.ofScene() : std::span<sceneLight_t>();
    scene.polys = frameData.polys.ofScene();
}

viewDef_t MainView(const activeScene_t& scene) {
    viewDef_t view;
    // Scenes measure y from the top and the viewport from the bottom. With a height of 480, a
    // scene at y 100 and 200 high starts at 180.
    const int bottom = WrappingSub(glConfig.vidHeight, WrappingAdd(scene.y, scene.height));
    view.viewport = view.scissor = {scene.x, bottom, scene.width, scene.height};
    view.fovX = scene.fovX;
    view.fovY = scene.fovY;
    view.stereoFrame = scene.stereoFrame;
    // In the main view, visibility starts at the camera itself. A portal view later replaces that
    // point with its own.
    view.camera.origin = view.pvsOrigin = scene.viewOrigin;
    view.camera.axis = scene.viewAxis;
    view.dlights = scene.dlights;
    return view;
}

}  // namespace

void RE_NewScene() {
    frameData.entities.startScene();
    frameData.dlights.startScene();
    frameData.polys.startScene();
}

void RE_AddRefEntityToScene(const refEntity_t& entity, bool shaderTimeInMsec) {
    if (!renderer.registered) return;
    if (!frameData.entities.hasRoom()) {
        R_DevPrint("RE_AddRefEntityToScene: Dropping refEntity, reached MAX_REFENTITIES\n");
        return;
    }
    if (HasNaN(entity.origin)) {
        // The flag is raised on the first bad origin, but later ones are still dropped, without a
        // message.
        if (!std::exchange(warnedOfNaN, true)) {
            R_PrintWarning("RE_AddRefEntityToScene passed a refEntity which has an origin with a NaN component\n");
        }
        return;
    }
    // RET_PORTAL is the highest type accepted, so a new type beyond it needs this limit raised.
    if (const int type = entity.reType; !IsIndex(type, RET_PORTAL + 1)) {
        R_RaiseError(ERR_DROP, "RE_AddRefEntityToScene: bad reType %i", type);
    }
    // Starting from an empty record clears the light and the dynamic light bits that an earlier
    // frame may have left in the slot.
    sceneEntity_t& added = frameData.entities.add({});
    added.ref = entity;
    added.shaderTimeInMsec = shaderTimeInMsec;
}

void RE_AddPolyToScene(shaderHandle_t shader, int verticesPerPolygon, std::span<const polyVertex_t> vertices) {
    // A count of 0 would also keep the loop below from ever shrinking its span.
    if (!renderer.registered || verticesPerPolygon < 3) return;
    // Leftover vertexes are ignored: 10 of them at 4 a polygon make two polygons.
    for (; std::ssize(vertices) >= verticesPerPolygon; vertices = vertices.subspan(verticesPerPolygon)) {
        // Room in both lists is checked before either grows, so no polygon is added without its
        // vertexes. Those added earlier in the call remain.
        if (!frameData.polys.hasRoom() || !frameData.polyVerts.hasRoom(verticesPerPolygon)) {
            R_DevPrint("WARNING: RE_AddPolyToScene: r_max_polys or r_max_polyverts reached\n");
            return;
        }
        scenePoly_t& poly = frameData.polys.add({});
        poly.shader = shader;
        poly.verts = frameData.polyVerts.addAll(vertices.first(verticesPerPolygon));
        // Uses the copied vertexes, so it must follow their assignment.
        poly.fogIndex = FogOfPolygon(poly.verts);
    }
}

void RE_AddDlightToScene(Vec3 origin, float radius, Vec3 color) { R_PushDlight(PointLight(origin, radius, color)); }

void RE_AddAdditiveDlightToScene(Vec3 origin, float radius, Vec3 color) {
    sceneLight_t light = PointLight(origin, radius, color);
    light.additive = true;
    R_PushDlight(light);
}

void RE_AddLinearLightToScene(Vec3 start, Vec3 end, float radius, Vec3 color) {
    sceneLight_t light = PointLight(start, radius, color);
    light.end = end;
    // A line whose ends coincide has no direction and is treated as a point light.
    light.linear = start != end;
    R_PushDlight(light);
}

void R_RenderScene(const sceneDef_t& definition) {
    if (!renderer.registered || r_norefresh->integer) return;
    const int32_t startTime = engine.Milliseconds();
    // Raised before anything is activated or counted. Scenes that declare they have no world may
    // go on.
    if (!R_World() && !(definition.flags & SDF_NO_WORLD)) R_RaiseError(ERR_DROP, "R_RenderScene: NULL worldmodel");

    Activate(definition, frontEnd.scene);
    ++frontEnd.frameSceneNum;
    R_DrawView(MainView(frontEnd.scene));
    // Must follow the drawing, which reads the scene through the windows opened above.
    RE_NewScene();
    // Adds to the total, since a frame may hold several scenes. The wrapping difference stays
    // right when the millisecond clock overflows.
    frontEnd.msec = WrappingAdd(frontEnd.msec, WrappingSub(engine.Milliseconds(), startTime));
}
