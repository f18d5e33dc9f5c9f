/*
 * Turns the lumps of a map file into the arrays of `cm`, one record at a time. Each step checks
 * its numbers against arrays that earlier steps have filled, so the order of calls in
 * `CMod_LoadLumps` matters. Leafs and models refer to brushes and patches that are loaded after
 * them, so their plain fields are filled first and their lists are linked at the end. A bad number
 * ends the load with a drop error, except in the list of leaf brushes, where it is repaired.
 */
#include "collision/map/lumps.h"

#include <algorithm>

#include "collision/map/records.h"
#include "collision/patch/facets.h"
#include "core/error.h"
#include "core/hunk.h"

namespace {

constexpr int MAX_PATCH_VERTS = 1024;

/// Added to every side of a model's bounds.
constexpr float MODEL_MARGIN = 1;

template <typename T>
std::span<T> Allocate(int64_t count) {
    return Hunk_NewArray<T>(count, HUNK_HIGH);
}

/// An array in the hunk of what `convert` makes of each record.
template <typename Record, typename Convert>
auto Converted(MapRecords<Record> records, Convert convert) {
    const auto out = Allocate<std::invoke_result_t<Convert, Record>>(records.size());
    for (int32_t i = 0; i < records.size(); ++i) out[i] = convert(records[i]);
    return out;
}

// The caller passes its own name as `loader`, so that the message tells which step met the bad
// lump.
template <typename Record>
MapRecords<Record> ReadLump(std::string_view loader, const MapFile& file, MapLumpId lump) {
    const auto records = file.records<Record>(lump);
    if (!records) Com_RaiseError(ERR_DROP, "%s: funny lump size", loader);
    return *records;
}

// The shaders must be loaded by now, because the number is checked against their count. Brushes,
// sides and patches copy the flags that they need from the result.
const cmShader_t& Shader(std::string_view loader, int32_t shaderNum) {
    return cm.shaders[Map_CheckIndex(loader, "shaderNum", shaderNum, std::ssize(cm.shaders))];
}

void CMod_LoadShaders(const MapFile& file) {
    const auto shaders = ReadLump<mapShader_t>(__func__, file, LUMP_SHADERS);
    if (shaders.empty()) Com_RaiseError(ERR_DROP, "%s: map with no shaders", __func__);
    cm.shaders = Converted(shaders, [](const mapShader_t& shader) { return shader; });
}

// Fills only the cluster and the area of each leaf. The file's records are returned so that
// `LinkLeafs` can add the brushes and surfaces once those exist.
MapRecords<mapLeaf_t> CMod_LoadLeafs(const MapFile& file) {
    const auto leafs = ReadLump<mapLeaf_t>(__func__, file, LUMP_LEAFS);
    if (leafs.empty()) Com_RaiseError(ERR_DROP, "%s: map with no leafs", __func__);
    const MapLeafCounts counts = Map_CountClustersAndAreas(__func__, leafs);

    // Callers know only -1 as "none", and would index with any other negative number.
    cm.leafs = Converted(leafs, [](const mapLeaf_t& leaf) {
        return cmLeaf_t{.cluster = std::max(leaf.cluster, -1), .area = std::max(leaf.area, -1)};
    });
    // This count comes from the leafs. Stored visibility data replaces it later by a count of its
    // own.
    cm.numClusters = counts.numClusters;
    cm.areas = Allocate<cmArea_t>(counts.numAreas);
    // A square table with a counter for each ordered pair of areas, so 3 areas take 9. The first
    // factor is widened so that the product is worked out in 64 bits.
    cm.portalCounts = Allocate<int32_t>(int64_t{counts.numAreas} * counts.numAreas);
    return leafs;
}

void CMod_LoadPlanes(const MapFile& file) {
    const auto planes = ReadLump<mapPlane_t>(__func__, file, LUMP_PLANES);
    if (planes.empty()) Com_RaiseError(ERR_DROP, "%s: map with no planes", __func__);
    cm.planes = Converted(planes, [](const mapPlane_t& plane) { return Plane_Make(plane.normal, plane.dist); });
}

void CMod_LoadBrushSides(const MapFile& file) {
    constexpr std::string_view loader = "CMod_LoadBrushSides";
    cm.brushSides = Converted(ReadLump<mapBrushSide_t>(loader, file, LUMP_BRUSHSIDES), [&](const mapBrushSide_t& side) {
        // The side keeps a pointer into `cm.planes`, which therefore has to be filled before the
        // sides are.
        const int32_t planeNum = Map_CheckIndex(loader, "planeNum", side.planeNum, std::ssize(cm.planes));
        return cmBrushSide_t{&cm.planes[planeNum], Shader(loader, side.shaderNum).surfaceFlags, side.shaderNum};
    });
}

// Reads the box off the first six sides, which come in pairs of low side and high side for each
// axis. The low side faces down its axis, so its distance is the negated minimum: for a brush from
// x = -16 to x = 48, side 0 has distance 16 and side 1 has distance 48. `BoxHull` keeps its pairs
// the other way round.
Bounds BoundsOfSides(std::span<const cmBrushSide_t> sides) {
    Bounds bounds;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        bounds.mins[axis] = -sides[2 * axis].plane->distance;
        bounds.maxs[axis] = sides[2 * axis + 1].plane->distance;
    }
    return bounds;
}

void CMod_LoadBrushes(const MapFile& file) {
    constexpr std::string_view loader = "CMod_LoadBrushes";
    cm.brushes = Converted(ReadLump<mapBrush_t>(loader, file, LUMP_BRUSHES), [&](const mapBrush_t& brush) {
        // `BoundsOfSides` reads the axial sides without a check of its own, so a shorter brush, or
        // one with a negative count, has to stop here.
        if (brush.numSides < MAP_AXIAL_SIDES) {
            Com_RaiseError(ERR_DROP, "%s: brush with %i sides", loader, brush.numSides);
        }
        const auto sides = Map_CheckedSlice(loader, "side", cm.brushSides, brush.firstSide, brush.numSides);
        return cmBrush_t{brush.shaderNum, Shader(loader, brush.shaderNum).contentFlags, BoundsOfSides(sides), sides};
    });
}

MapRecords<mapModel_t> CMod_LoadSubmodels(const MapFile& file) {
    const auto models = ReadLump<mapModel_t>(__func__, file, LUMP_MODELS);
    if (models.empty()) Com_RaiseError(ERR_DROP, "%s: map with no models", __func__);
    if (models.size() > MAX_SUBMODELS) Com_RaiseError(ERR_DROP, "%s: MAX_SUBMODELS exceeded", __func__);
    cm.subModels = Converted(models, [](const mapModel_t& model) {
        // The model's leaf stays empty for now. `LinkInlineModels` fills it for every model but
        // the world.
        return cmModel_t{.bounds = Bounds_Widened({model.mins, model.maxs}, MODEL_MARGIN)};
    });
    return models;
}

void CMod_LoadNodes(const MapFile& file) {
    const auto nodes = ReadLump<mapNode_t>(__func__, file, LUMP_NODES);
    if (nodes.empty()) Com_RaiseError(ERR_DROP, "%s: map has no nodes", __func__);
    // The conversion below uses the plane numbers as they are, so the tree must pass this check
    // first.
    Map_CheckTree(__func__, nodes, std::ssize(cm.planes), std::ssize(cm.leafs));
    cm.nodes = Converted(nodes, [](const mapNode_t& node) {
        return cmNode_t{&cm.planes[node.planeNum], node.children};
    });
}

void CMod_LoadEntityText(const MapFile& file) {
    const std::string_view text = AsText(file.bytes(LUMP_ENTITIES));
    // One char more than the lump holds, to leave room for the terminator.
    const auto terminated = Allocate<char>(std::ssize(text) + 1);
    std::ranges::copy(text, terminated.begin());
    cm.entityText = TerminatedText(terminated);
}

void CMod_LoadVisibility(const MapFile& file) {
    const auto stored = Map_ReadVisibility(__func__, file, cm.numClusters);
    cm.hasVisibility = stored.has_value();
    // Without stored data the single row is as long as the number of clusters rounded up to a
    // multiple of 32, taken as bytes. 40 clusters give 64 bytes, which is more than one bit for
    // each cluster needs.
    cm.visRowBytes = stored ? stored->rowBytes : RoundUp(cm.numClusters, 32);

    const auto rows = Allocate<uint8_t>(stored ? std::ssize(stored->rows) : cm.visRowBytes);
    if (stored) {
        cm.numClusters = stored->numClusters;
        std::ranges::copy(stored->rows, rows.begin());
    } else {
        std::ranges::fill(rows, uint8_t{0xFF});
    }
    cm.visibility = rows;
}

cmPatch_t* LoadPatch(std::string_view loader, const mapSurface_t& surface, MapRecords<mapDrawVert_t> allVerts) {
    // Widened before the multiplication, so that large factors in a bad file cannot wrap round to
    // a count that passes the test below.
    const int64_t count = int64_t{surface.patchColumns} * surface.patchRows;
    // This bounds the product alone, which is what the `points` array needs.
    // `CM_GeneratePatchFacets` checks the width and the height themselves.
    if (count > MAX_PATCH_VERTS) Com_RaiseError(ERR_DROP, "%s: MAX_PATCH_VERTS", loader);

    const auto verts = allVerts.checkedSlice(loader, "vertex", surface.firstVert, count);
    std::array<Vec3, MAX_PATCH_VERTS> points;
    for (int32_t i = 0; i < verts.size(); ++i) points[i] = verts[i].xyz;

    const cmShader_t& shader = Shader(loader, surface.shaderNum);
    cmPatch_t& patch = Allocate<cmPatch_t>(1).front();
    patch.surfaceFlags = shader.surfaceFlags;
    patch.contents = shader.contentFlags;
    // The result holds its own copies of planes and facets, so `points` may end with this call.
    patch.collide = &CM_GeneratePatchFacets(surface.patchColumns, surface.patchRows, std::span(points).first(count));
    return &patch;
}

void CMod_LoadPatches(const MapFile& file) {
    constexpr std::string_view loader = "CMod_LoadPatches";
    const auto surfaces = ReadLump<mapSurface_t>(loader, file, LUMP_SURFACES);
    const auto verts = ReadLump<mapDrawVert_t>(loader, file, LUMP_DRAWVERTS);
    // Surfaces of other kinds keep a null entry, so that the surface numbers of leafs and models
    // still serve as indices.
    cm.surfaces = Converted(surfaces, [&](const mapSurface_t& surface) {
        return surface.surfaceKind == MST_PATCH ? LoadPatch(loader, surface, verts) : nullptr;
    });
}

/// A bad entry is repaired to brush 0, where there is one.
std::span<cmBrush_t*> ResolveLeafBrushes(MapRecords<int32_t> numbers) {
    const auto brushes = Allocate<cmBrush_t*>(numbers.size());
    for (int32_t i = 0; i < numbers.size(); ++i) {
        const bool isValid = IsIndex(numbers[i], std::ssize(cm.brushes));
        if (!isValid) Com_DevPrint("^3[%i] invalid leaf brush %08x\n", i, numbers[i]);
        // In a map of 10 brushes, the entries 12 and -1 both become brush 0. In a map without
        // brushes the entries are not set at all, and `LinkLeafs` must keep them out of reach.
        if (!cm.brushes.empty()) brushes[i] = &cm.brushes[isValid ? numbers[i] : 0];
    }
    return brushes;
}

// Turns each leaf's first index and count into a slice of two shared lists of pointers. A surface
// number out of range is a drop error, unlike a brush number.
void LinkLeafs(MapRecords<mapLeaf_t> leafs, MapRecords<int32_t> brushNumbers, MapRecords<int32_t> surfaceNumbers) {
    constexpr std::string_view loader = "CMod_LoadLeafs";
    const auto brushes = ResolveLeafBrushes(brushNumbers);
    const auto surfaces = Converted(surfaceNumbers, [](int32_t number) {
        return cm.surfaces[Map_CheckIndex("CMod_LoadLeafSurfaces", "surface", number, std::ssize(cm.surfaces))];
    });
    for (int32_t i = 0; i < leafs.size(); ++i) {
        const mapLeaf_t in = leafs[i];
        cmLeaf_t& leaf = cm.leafs[i];
        leaf.surfaces = Map_CheckedSlice(loader, "surface", surfaces, in.firstMarkIndex, in.numMarkIndexes);
        leaf.brushes = Map_CheckedSlice(loader, "brush", brushes, in.firstLeafBrush, in.numLeafBrushes);
        // Without brushes the slice would cover pointers that were never set. It is dropped only
        // after the range check, so a bad range is an error in such a map too.
        if (cm.brushes.empty()) leaf.brushes = {};
    }
}

// Models name their brushes and surfaces by a range in the file's order, not through the leafs'
// lists. The table of pointers to every brush in that order lets a slice serve: first brush 20
// with a count of 3 gives brushes 20, 21 and 22.
void LinkInlineModels(MapRecords<mapModel_t> models) {
    constexpr std::string_view loader = "CMod_LoadSubmodels";
    const auto brushes = Allocate<cmBrush_t*>(std::ssize(cm.brushes));
    std::ranges::transform(cm.brushes, brushes.begin(), [](cmBrush_t& brush) { return &brush; });
    // Starts at 1 because model 0 is the world, which is traced through the tree and keeps an
    // empty leaf.
    for (int32_t i = 1; i < models.size(); ++i) {
        const mapModel_t in = models[i];
        cmLeaf_t& leaf = cm.subModels[i].leaf;
        leaf.brushes = Map_CheckedSlice(loader, "brush", brushes, in.firstBrush, in.numBrushes);
        leaf.surfaces = Map_CheckedSlice(loader, "surface", cm.surfaces, in.firstSurface, in.numSurfaces);
    }
}

}  // namespace

void CMod_LoadLumps(const MapFile& file) {
    CMod_LoadShaders(file);
    const auto leafs = CMod_LoadLeafs(file);
    const auto leafBrushes = ReadLump<int32_t>("CMod_LoadLeafBrushes", file, LUMP_LEAFBRUSHES);
    const auto leafSurfaces = ReadLump<int32_t>("CMod_LoadLeafSurfaces", file, LUMP_LEAFSURFACES);
    CMod_LoadPlanes(file);
    CMod_LoadBrushSides(file);
    CMod_LoadBrushes(file);
    const auto models = CMod_LoadSubmodels(file);
    CMod_LoadNodes(file);
    CMod_LoadEntityText(file);
    CMod_LoadVisibility(file);
    CMod_LoadPatches(file);

    // Linking comes last, as it takes pointers into the finished brushes and surfaces.
    LinkLeafs(leafs, leafBrushes, leafSurfaces);
    LinkInlineModels(models);
}
