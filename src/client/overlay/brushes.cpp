/*
 * Turns trigger, player-clip and slick brushes into polygons once per level, then adds the visible
 * ones to scenes. Building reads the map's entity text and brushes, has each brush outlined and
 * stores the sides by kind in a shared array. Drawing walks that array, so it must be built again
 * when another map is loaded. A work budget shared by the three kinds bounds the time that
 * building takes.
 */
#include "client/overlay/brushes.h"

#include <vector>

#include "base/script_tokenizer.h"
#include "base/text.h"
#include "client/overlay/outline.h"
#include "client/screen/renderer.h"
#include "collision/map.h"
#include "core/cvar.h"
#include "core/error.h"

namespace {

enum overlayKind_t { OVERLAY_TRIGGER, OVERLAY_CLIP, OVERLAY_SLICK, OVERLAY_KIND_COUNT };

/// A steeper side is no floor.
constexpr float MIN_FLOOR_NORMAL = 0.7f;

struct OverlayStyle {
    const char* switchName;
    const char* shaderName;
    Rgba color;
};

// Indexed by overlayKind_t, so the rows must keep the order of that enum.
constexpr std::array<OverlayStyle, OVERLAY_KIND_COUNT> STYLES{{
    {"r_renderTriggerBrushes", "r_renderTriggerBrushesShader", {0, 128, 0, 255}},
    {"r_renderClipBrushes", "r_renderClipBrushesShader", {128, 0, 0, 255}},
    {"r_renderSlickSurfaces", "r_renderSlickSurfacesShader", {0, 64, 128, 255}},
}};

struct Overlay {
    const cvar_t* shown = nullptr;
    shaderHandle_t shader = 0;
    std::vector<std::vector<overlaySide_t>> brushes;  // The sides of each, in the order of building.
};
std::array<Overlay, OVERLAY_KIND_COUNT> overlays;

/// Outlining costs the fourth power of a brush's sides, and a stranger's map can have any number of both.
/// This allows for a quarter of a million boxes, or a second or so.
constexpr double OUTLINE_BUDGET = 3e8;
// Spent by all three kinds together, and set back to zero at the start of a build.
double outlineWork = 0;

struct MapEntity {
    int32_t model = -1;
    bool isTrigger = false;
    Vec3 origin;
};

// A normal with a z of 0.7 belongs to a slope of about 45.6 degrees.
bool IsFloor(const cmBrushSide_t& side) { return side.plane->normal.z >= MIN_FLOOR_NORMAL; }

void AddBrush(overlayKind_t kind, const cmBrush_t& brush, Vec3 offset = {}) {
    // A box costs 6^4 = 1296. A brush of 132 sides costs about 3.04e8 and is refused even with
    // nothing spent. A refused brush is not charged, so a smaller one after it may still fit.
    const double work = std::pow(brush.sides.size(), 4);
    if (outlineWork + work > OUTLINE_BUDGET) return;
    outlineWork += work;
    std::vector<overlaySide_t> sides = OutlineBrush(brush, offset, STYLES[kind].color);
    std::vector<overlaySide_t>& shown = overlays[kind].brushes.emplace_back();
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // The outlines come back in the order of the brush's sides, one for each, so index i means
        // the same side in both. Sides without corners are dropped, and for slick brushes so are
        // those too steep for a floor.
        if (sides[i].verts.empty() || (kind == OVERLAY_SLICK && !IsFloor(brush.sides[i]))) continue;
        shown.push_back(std::move(sides[i]));
    }
}

Vec3 ParseVector(std::string_view text) {
    std::array<std::string_view, 3> fields;
    Com_FieldSplit(text, fields, ' ');
    return {Zx_atofFinite(fields[0]), Zx_atofFinite(fields[1]), Zx_atofFinite(fields[2])};
}

[[noreturn]] void RaiseMalformedText() { Com_RaiseError(ERR_DROP, "mape is borked\n"); }

/// Reads from after the opening brace.
MapEntity ReadEntity(comParseState& text) {
    MapEntity entity;
    for (std::string_view key; (key = Com_ScanToken(text)) != "}";) {
        const std::string_view value = Com_ScanToken(text);
        // One check after the value also covers text that ended at the key. Without it, an entity
        // with no closing brace would keep the loop going forever.
        if (text.ended) RaiseMalformedText();
        // "*12" selects submodel 12. A value without the asterisk names no submodel of the map,
        // and the model stays -1.
        if (EqualsNoCase(key, "model") && value.starts_with('*')) entity.model = ParseInt(value.substr(1));
        if (EqualsNoCase(key, "classname")) entity.isTrigger = Zx_strstrNoCase(value, "trigger").has_value();
        if (EqualsNoCase(key, "origin")) entity.origin = ParseVector(value);
    }
    return entity;
}

void AddTriggers() {
    comParseState text = Com_ParseBegin("entities", CM_EntityText());
    for (std::string_view token = Com_ScanToken(text); !text.ended; token = Com_ScanToken(text)) {
        if (token != "{") RaiseMalformedText();
        const MapEntity entity = ReadEntity(text);
        // Submodel 0 is the world itself, and -1 means no brush model was named. The number comes
        // from the map's text, so it is checked before it is used as an index.
        if (!entity.isTrigger || entity.model <= 0 || entity.model >= cm.numModels()) continue;
        for (const cmBrush_t* brush : cm.subModels[entity.model].leaf.brushes)
            AddBrush(OVERLAY_TRIGGER, *brush, entity.origin);
    }
}

}  // namespace

void CL_BuildBrushOverlays() {
    for (std::size_t kind = 0; kind < overlays.size(); ++kind) {
        const cvar_t* shaderName = Cvar_Get(STYLES[kind].shaderName, "tcRenderShader", CVAR_SETTING);
        // Assigning a fresh overlay discards the former level's brushes. The shader name is read
        // just here, so a change to it shows after the next build.
        overlays[kind] = {Cvar_Get(STYLES[kind].switchName, "0", CVAR_SETTING), re.RegisterShader(shaderName->string)};
    }
    outlineWork = 0;
    // Triggers are built first and so have first claim on the budget.
    AddTriggers();
    const auto isSlickFloor = [](const cmBrushSide_t& side) {
        return (side.surfaceFlags & SFLAG_SLICK) && IsFloor(side);
    };
    for (const cmBrush_t& brush : cm.brushes) {
        // A brush can be both clip and slick. It is then outlined, charged and stored once for
        // each kind.
        if (brush.contents & CFLAG_PLAYERCLIP) AddBrush(OVERLAY_CLIP, brush);
        if (std::ranges::any_of(brush.sides, isSlickFloor)) AddBrush(OVERLAY_SLICK, brush);
    }
}

/// The brush built last is drawn first, which decides how the translucent polygons of two brushes blend.
void CL_AddBrushOverlays() {
    for (const Overlay& overlay : overlays) {
        // The switch is read for every scene and the brushes are built regardless of it, so
        // turning an overlay on needs no reload.
        if (overlay.brushes.empty() || !overlay.shown->enabled()) continue;
        const Frustum& frustum = re.GetViewFrustum();
        for (auto brush = overlay.brushes.rbegin(); brush != overlay.brushes.rend(); ++brush) {
            for (const overlaySide_t& side : *brush) {
                const auto hides = [&](const cmPlane_t& plane) {
                    return Bounds_PlaneSide(side.bounds, plane) == SIDE_BACK;
                };
                // A side is left out when its bounds lie wholly behind at least one plane of the
                // view. One that merely crosses a plane is still drawn.
                if (std::ranges::none_of(frustum, hides))
                    re.AddPolyToScene(overlay.shader, static_cast<int>(side.verts.size()), side.verts);
            }
        }
    }
}
