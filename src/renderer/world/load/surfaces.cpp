// Loading the world's surfaces: faces, patches, triangle soups and flares.

#include "renderer/world/surfaces.h"

#include <vector>

#include "api/trace.h"
#include "renderer/scene/sort_key.h"
#include "renderer/shader/registry.h"
#include "renderer/variables.h"
#include "renderer/world/lightmaps.h"
#include "renderer/world/load/lumps.h"
#include "renderer/world/load/patches.h"
#include "renderer/world/load/shaders.h"
#include "renderer/world/patch/subdivide.h"

namespace {

/// Stands for every patch that is there only to be collided with.
Surface skipSurface{SURFTYPE_SKIP};

/// Some map compilers leave it out.
bool IsMissingNormal(Vec3 normal) {
    // A unit normal has a component of at least 0.57, so it cannot be taken for a missing one.
    return std::max({std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)}) < 0.01f;
}

// Adds up the normals of the triangles around each vertex, then normalizes the sums. The indexes
// must come in whole triangles and be in range, as KeepTriangles returns them.
void MakeVertexNormals(const faceSurface_t& face) {
    for (mapDrawVert_t& vert : face.verts) vert.normal = {};
    for (std::size_t i = 0; i < face.indexes.size(); i += 3) {
        mapDrawVert_t& a = face.verts[face.indexes[i]];
        mapDrawVert_t& b = face.verts[face.indexes[i + 1]];
        mapDrawVert_t& c = face.verts[face.indexes[i + 2]];
        // The cross product is as long as twice the triangle's area, so larger triangles count for
        // more. Corners at (0, 0, 0), (0, 1, 0) and (1, 0, 0) give (0, 0, 1): the normal points to
        // the side from which they run clockwise.
        const Vec3 weightedNormal = Cross(c.xyz - a.xyz, b.xyz - a.xyz);
        for (mapDrawVert_t* corner : {&a, &b, &c}) corner->normal += weightedNormal;
    }
    for (mapDrawVert_t& vert : face.verts) Vec3_Normalize(vert.normal);
}

/// The whole triangles among the indexes that use only the first `vertexCount` vertexes.
std::span<uint32_t> KeepTriangles(MapRecords<int32_t> indexes, int64_t vertexCount) {
    // Has room for all the indexes; what is dropped leaves its end unused.
    const auto kept = R_HunkArray<uint32_t>(indexes.size());
    std::size_t count = 0;
    for (int32_t i = 0; i + 2 < indexes.size(); i += 3) {
        const std::array triangle{indexes[i], indexes[i + 1], indexes[i + 2]};
        // With 4 vertexes, the triangles (0, 1, 2) and (2, 3, 4) leave the first one. Negative
        // indexes would pass this test, so callers check for them beforehand.
        if (std::ranges::max(triangle) >= vertexCount) continue;
        for (const int32_t index : triangle) kept[count++] = index;
    }
    return kept.first(count);
}

// Converts the surfaces one at a time with load; finish must follow the last, because patches get
// their data there. It keeps a reference to the reader, which must outlive it.
class SurfaceLoader {
public:
    explicit SurfaceLoader(const LumpReader& lumps)
        : lumps_(lumps),
          verts_(lumps.records<mapDrawVert_t>(LUMP_DRAWVERTS)),
          indexes_(lumps.records<int32_t>(LUMP_DRAWINDEXES)) {}

    void load(const mapSurface_t& stored, worldSurface_t& surface) {
        // The file's -1 for no fog becomes entry 0. The sum is in 64 bits so that the largest
        // stored number cannot overflow.
        const int64_t fogIndex = int64_t{stored.fogNum} + 1;
        // A number outside the table, or too large for the sort key, leaves the surface's fog as
        // it was.
        if (IsIndex(fogIndex, std::min<int64_t>(std::ssize(lumps_.world.fogs), KEY_FOG_LIMIT))) {
            surface.fogIndex = static_cast<int>(fogIndex);
        }
        switch (stored.surfaceKind) {
            case MST_PLANAR: loadFace(stored, surface); break;
            case MST_PATCH: loadPatch(stored, surface); break;
            case MST_TRIANGLE_SOUP: loadSoup(stored, surface); break;
            case MST_FLARE: loadFlare(stored, surface); break;
            default: R_RaiseError(ERR_DROP, "Bad surfaceType %i", int32_t{stored.surfaceKind});
        }
        // The switch has refused unknown kinds by now, so the kind is a valid index.
        ++counts_[stored.surfaceKind];
    }

    void finish() {
        patches_.finish();
        R_Print("...loaded %d faces, %i meshes, %i trisurfs, %i flares\n", counts_[MST_PLANAR], counts_[MST_PATCH],
                counts_[MST_TRIANGLE_SOUP], counts_[MST_FLARE]);
    }

private:
    shader_t* shaderOf(const mapSurface_t& stored, int lightmapIndex) const {
        shader_t* shader = ShaderForShaderNum(lumps_.world, stored.shaderNum, lightmapIndex);
        // The sky keeps its own shader even when all else is drawn with one.
        return r_singleShader->integer && !shader->isSky ? standardShaders.defaultShader : shader;
    }

    /// Gives the surface its shader. Soups are lit by their vertexes, though a script may still ask for a lightmap.
    LightmapPlace takeShader(const mapSurface_t& stored, worldSurface_t& surface) const {
        // A soup's place is worked out too, since its lightmap coordinates must still fit the
        // image.
        const LightmapPlace place = R_PlaceOfLightmap(stored.lightmapNumber);
        surface.shader =
            shaderOf(stored, stored.surfaceKind == MST_TRIANGLE_SOUP ? LIGHTMAPNUM_BY_VERTEX : place.image);
        surface.shader->lightmapOffset = place.offset;
        return place;
    }

    MapRecords<mapDrawVert_t> vertsOf(const mapSurface_t& stored, int64_t count) const {
        return verts_.checkedSlice(lumps_.loader, "vertex", stored.firstVert, count);
    }

    MapRecords<int32_t> indexesOf(const mapSurface_t& stored) const {
        return indexes_.checkedSlice(lumps_.loader, "index", stored.firstIndex, stored.numIndexes);
    }

    // The length of `to` decides how many are converted, so `from` may be longer, as it is for a
    // face that is cut short.
    static void convertVerts(MapRecords<mapDrawVert_t> from, std::span<mapDrawVert_t> to, const LightmapPlace& place) {
        for (std::size_t i = 0; i < to.size(); ++i) {
            to[i] = from[static_cast<int64_t>(i)];
            to[i].lightmap = place.map(to[i].lightmap);
            to[i].color = R_ShiftLightColor(to[i].color);
        }
    }

    void loadFace(const mapSurface_t& stored, worldSurface_t& surface) const {
        const LightmapPlace place = takeShader(stored, surface);
        const auto verts = vertsOf(stored, stored.numVerts);
        const auto indexes = verts.empty() ? MapRecords<int32_t>() : indexesOf(stored);
        // Checked against the full count, before any cut. An index outside the face is an error,
        // while one that merely falls beyond MAX_FACE_POINTS costs its triangle in KeepTriangles.
        for (const int32_t index : indexes) Map_CheckIndex(lumps_.loader, "face index", index, verts.size());
        if (verts.size() > MAX_FACE_POINTS) {
            R_PrintWarning("WARNING: MAX_FACE_POINTS exceeded: %i\n", verts.size());
            // A face with too many vertexes is still drawn, cut short and with the default shader.
            surface.shader = standardShaders.defaultShader;
        }

        faceSurface_t face;
        face.verts = R_HunkArray<mapDrawVert_t>(std::min(verts.size(), MAX_FACE_POINTS));
        convertVerts(verts, face.verts, place);
        face.indexes = KeepTriangles(indexes, std::ssize(face.verts));
        face.plane = Plane_Make(stored.vectorC, Dot(verts[0].xyz, stored.vectorC));
        // Normals are worked out just for shaders with a dynamic light stage. Other faces take the
        // stored normal, even one near zero.
        if (IsMissingNormal(stored.vectorC) && !surface.shader->stages.empty() && surface.shader->dlightStage >= 0) {
            MakeVertexNormals(face);
        } else {
            for (mapDrawVert_t& vert : face.verts) vert.normal = stored.vectorC;
        }
        surface.data = R_HunkNew(face);
    }

    void loadPatch(const mapSurface_t& stored, worldSurface_t& surface) {
        const LightmapPlace place = takeShader(stored, surface);
        // takeShader must come first: it raises an error for a bad shader number, which makes this
        // lookup valid.
        if (lumps_.world.shaders[stored.shaderNum].surfaceFlags & SFLAG_NODRAW) {
            // All such patches share one surface. They never reach the collection, so they are
            // neither subdivided nor stitched.
            surface.data = &skipSurface;
            return;
        }
        // PatchCollection::add relies on this check.
        if (!IsPatchSize(stored.patchColumns, stored.patchRows)) {
            R_RaiseError(ERR_DROP, "R_LoadPatchSurface: bad size %i x %i", stored.patchColumns, stored.patchRows);
        }
        // The number of control points comes from the patch's size; the stored vertex count is not
        // used.
        const auto verts = vertsOf(stored, int64_t{stored.patchColumns} * stored.patchRows);
        std::vector<mapDrawVert_t> points(verts.size());
        convertVerts(verts, points, place);
        patches_.add(surface, stored, points);
    }

    void loadSoup(const mapSurface_t& stored, worldSurface_t& surface) const {
        const LightmapPlace place = takeShader(stored, surface);
        const auto verts = vertsOf(stored, stored.numVerts);
        const auto indexes = indexesOf(stored);
        for (const int32_t index : indexes) {
            if (!IsIndex(index, verts.size())) R_RaiseError(ERR_DROP, "Bad index in triangle surface");
        }

        triSurface_t soup;
        soup.verts = R_HunkArray<mapDrawVert_t>(verts.size());
        convertVerts(verts, soup.verts, place);
        // The indexes are known to be in range and soups are not cut short, so this drops at most
        // an unfinished last triangle.
        soup.indexes = KeepTriangles(indexes, verts.size());
        // Starts from empty bounds, which each vertex then widens.
        soup.bounds = Bounds_Reset();
        for (const mapDrawVert_t& vert : soup.verts) Bounds_Include(soup.bounds, vert.xyz);
        surface.data = R_HunkNew(soup);
    }

    // A flare uses the record's vectors in its own way: the first is its colour, whereas for a
    // patch it is a corner of the group's box.
    void loadFlare(const mapSurface_t& stored, worldSurface_t& surface) const {
        surface.shader = shaderOf(stored, LIGHTMAPNUM_BY_VERTEX);
        flareSurface_t flare;
        flare.origin = stored.origin;
        flare.color = stored.vectorA;
        flare.normal = stored.vectorC;
        surface.data = R_HunkNew(flare);
    }

    const LumpReader& lumps_;
    MapRecords<mapDrawVert_t> verts_;
    MapRecords<int32_t> indexes_;
    PatchCollection patches_;
    std::array<int, MST_FLARE + 1> counts_{};
};

}  // namespace

void R_LoadSurfaces(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadSurfaces", file, world};
    const auto stored = lumps.records<mapSurface_t>(LUMP_SURFACES);
    SurfaceLoader loader(lumps);
    // Allocated in full before loading, since the patch collection keeps pointers to these entries
    // until finish.
    world.surfaces = R_HunkArray<worldSurface_t>(stored.size());
    for (int32_t i = 0; i < stored.size(); ++i) loader.load(stored[i], world.surfaces[i]);
    loader.finish();
}
