// Loading the world's structure: its planes, its tree, its submodels and what can be seen from where.

#include "renderer/model/model.h"
#include "renderer/world/load/lumps.h"

namespace {

// A child number from 0 up is a node, and a negative one a leaf: -1 is leaf 0, -2 is leaf 1. The
// child may not be converted yet, which does no harm as just its address is taken. Numbers are not
// checked here, so Map_CheckTree must have run.
worldNode_t ConvertNode(const bspWorld_t& world, const mapNode_t& stored) {
    const auto child = [&world](int32_t number) {
        return number >= 0 ? &world.nodes[number] : &world.leaves()[Map_LeafOfChild(number)];
    };
    worldNode_t node;
    node.contents = CONTENTS_NODE;
    node.bounds = Map_BoundsOf(stored);
    node.plane = &world.planes[stored.planeNum];
    node.children = {child(stored.children[0]), child(stored.children[1])};
    return node;
}

worldNode_t ConvertLeaf(const LumpReader& lumps, const mapLeaf_t& stored) {
    constexpr int32_t NO_AREA = -1;
    // An area of -1 is allowed, and a leaf without a cluster may hold any area number.
    if (stored.cluster >= 0 && stored.area != NO_AREA) Map_CheckIndex(lumps.loader, "area", stored.area, MAX_MAP_AREAS);
    worldNode_t leaf;
    leaf.bounds = Map_BoundsOf(stored);
    leaf.cluster = stored.cluster;
    leaf.area = stored.area;
    // A view into the world's table, so R_LoadMarksurfaces must run before this stage.
    leaf.markSurfaces = Map_CheckedSlice(lumps.loader, "mark surface", lumps.world.markSurfaces, stored.firstMarkIndex,
                                         stored.numMarkIndexes);
    return leaf;
}

// Walks down from the root, giving each child its parent. It ends only if the nodes form a tree
// without loops.
void R_SetNodeParents(worldNode_t& node, worldNode_t* parent) {
    node.parent = parent;
    if (node.isLeaf()) return;
    for (worldNode_t* child : node.children) R_SetNodeParents(*child, &node);
}

}  // namespace

void R_LoadPlanes(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadPlanes", file, world};
    world.planes = R_ConvertRecords(lumps.records<mapPlane_t>(LUMP_PLANES),
                                    [](mapPlane_t plane) { return Plane_Make(plane.normal, plane.dist); });
}

void R_LoadMarksurfaces(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadMarksurfaces", file, world};
    // Stores pointers to the surfaces, so their table must be complete and stay where it is.
    world.markSurfaces = R_ConvertRecords(lumps.records<int32_t>(LUMP_LEAFSURFACES), [&](int32_t number) {
        return &world.surfaces[Map_CheckIndex(lumps.loader, "surface", number, std::ssize(world.surfaces))];
    });
}

void R_LoadNodesAndLeafs(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadNodesAndLeafs", file, world};
    const auto nodes = lumps.records<mapNode_t>(LUMP_NODES);
    const auto leafs = lumps.records<mapLeaf_t>(LUMP_LEAFS);
    if (nodes.empty()) R_RaiseError(ERR_DROP, "%s: %s has no nodes", lumps.loader, world.name);
    Map_CheckTree(lumps.loader, nodes, std::ssize(world.planes), leafs.size());
    world.numClusters = Map_CountClustersAndAreas(lumps.loader, leafs).numClusters;

    // Nodes and leaves share one array, leaves last: with 3 nodes and 4 leaves, leaf 0 is entry 3.
    world.nodes = R_HunkArray<worldNode_t>(nodes.size() + leafs.size());
    // Set before the conversions, which use leaves() to find where the leaves begin.
    world.numInnerNodes = nodes.size();
    for (int32_t i = 0; i < nodes.size(); ++i) world.nodes[i] = ConvertNode(world, nodes[i]);
    for (int32_t i = 0; i < leafs.size(); ++i) world.leaves()[i] = ConvertLeaf(lumps, leafs[i]);
    R_SetNodeParents(world.nodes.front(), nullptr);
}

void R_LoadSubmodels(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadSubmodels", file, world};
    world.submodels = R_ConvertRecords(lumps.records<mapModel_t>(LUMP_MODELS), [&](const mapModel_t& stored) {
        const auto surfaces =
            Map_CheckedSlice(lumps.loader, "surface", world.surfaces, stored.firstSurface, stored.numSurfaces);
        return brushModel_t{{stored.mins, stored.maxs}, surfaces};
    });
    if (world.submodels.empty()) R_RaiseError(ERR_DROP, "%s: %s has no models", lumps.loader, world.name);

    // Each submodel also becomes a model named by its number, "*0" being the first, so that it can
    // be found by name like other models.
    for (int i = 0; i < std::ssize(world.submodels); ++i) {
        model_t* model = R_AllocModel();
        if (!model) R_RaiseError(ERR_DROP, "R_LoadSubmodels: R_AllocModel() failed");
        model->name = Formatted<MAX_ZXPATH>("*%d", i);
        model->kind = MODEL_BRUSH;
        model->brushModel = &world.submodels[i];
    }
}

void R_LoadVisibility(bspWorld_t& world, const MapFile& file, Bytes externalRows) {
    // One bit for each cluster, rounded up to whole groups of 64: 65 clusters take 128 bits, or 16
    // bytes. With all bits set, the row shows everything. It is made before the early return, so a
    // map without visibility data has it too.
    world.allVisibleRow = R_HunkArray<uint8_t>(RoundUp(world.numClusters, 64) / 8);
    std::ranges::fill(world.allVisibleRow, uint8_t{0xFF});

    const std::optional<MapVisibility> visibility = Map_ReadVisibility("R_LoadVisibility", file, world.numClusters);
    if (!visibility) return;
    world.numClusters = visibility->numClusters;
    world.clusterRowBytes = visibility->rowBytes;
    // External rows are used in place if they are at least as long as the map's own, so their
    // memory must last as long as the world. Shorter ones are ignored, and the map's rows are
    // copied to the hunk.
    world.vis = externalRows.size() >= visibility->rows.size() ? externalRows : R_HunkCopy(visibility->rows);
}
