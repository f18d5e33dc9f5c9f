/*
 * Turns the raw bytes of a map into lump views, and tests the numbers in its records before they
 * serve as indexes or sizes. The constructor cuts out the lumps, and records taken from them go to
 * the tree and leaf checks. The cluster count from the leafs is then meant for the visibility
 * check, which needs it to judge the row width. No state is kept between calls, and the code after
 * each test relies on `Base_RaiseError` not coming back.
 */
#include "api/map_reader.h"

#include <algorithm>
#include <vector>

#include "base/error.h"

namespace {

/// Far beyond any real map. Readers size a row of visibility bits from the highest cluster number.
constexpr int32_t MAX_MAP_CLUSTERS = 1 << 22;

void CheckNodeIndexes(std::string_view loader, MapRecords<mapNode_t> nodes, int64_t numPlanes, int64_t numLeafs) {
    for (const mapNode_t node : nodes) {
        Map_CheckIndex(loader, "planeNum", node.planeNum, numPlanes);
        for (const int32_t child : node.children) {
            if (child >= 0) {
                Map_CheckIndex(loader, "child node", child, nodes.size());
            } else {
                // -1 stands for leaf 0 and -5 for leaf 4, so no negative child can be mistaken for
                // a node.
                Map_CheckIndex(loader, "child leaf", Map_LeafOfChild(child), numLeafs);
            }
        }
    }
}

/// Even without a cycle, nodes with two parents would make a walk take exponential time.
void CheckTreeShape(std::string_view loader, MapRecords<mapNode_t> nodes) {
    // Walks breadth first without recursion, so a hostile depth cannot exhaust the stack here. The
    // node numbers index `reached` and `nodes` unchecked, which is why `CheckNodeIndexes` must run
    // first.
    std::vector<bool> reached(nodes.size());
    std::vector<int32_t> level{0};
    for (int depth = 0; !level.empty(); ++depth) {
        // A chain of 2048 nodes passes; one more leaves a node waiting at depth 2048 and is
        // refused.
        if (depth == MAX_MAP_TREE_DEPTH) Base_RaiseError(ERR_DROP, "%s: tree is too deep", loader);
        std::vector<int32_t> below;
        for (const int32_t number : level) {
            // Also ends every cycle, since a node is expanded only once. Nodes that the root never
            // leads to are not refused.
            if (reached[number]) Base_RaiseError(ERR_DROP, "%s: node %i is reached twice", loader, number);
            reached[number] = true;
            for (const int32_t child : nodes[number].children) {
                if (child >= 0) below.push_back(child);
            }
        }
        level = std::move(below);
    }
}

}  // namespace

int32_t Map_CheckIndex(std::string_view loader, std::string_view what, int32_t index, int64_t count) {
    if (!IsIndex(index, count)) Base_RaiseError(ERR_DROP, "%s: bad %s: %i", loader, what, index);
    return index;
}

int32_t Map_CheckRange(std::string_view loader, std::string_view what, int32_t first, int64_t count, int64_t total) {
    // An empty range may carry any `first`, even a negative one, so 0 is returned as an offset
    // that suits every table.
    if (count == 0) return 0;
    if (!IsRange(first, count, total)) {
        Base_RaiseError(ERR_DROP, "%s: bad %s range: %i from %i of %i", loader, what, count, first, total);
    }
    return first;
}

MapFile::MapFile(std::string_view loader, std::string_view name, Bytes file) {
    ByteReader reader(file);
    const auto header = reader.read<mapHeader_t>();
    // Tested before the version, so that a short file is reported as truncated.
    if (reader.overran()) Base_RaiseError(ERR_DROP, "%s: %s has truncated header", loader, name);
    if (header.version != MAP_VERSION) {
        Base_RaiseError(ERR_DROP, "%s: %s has wrong version number (%i should be %i)", loader, name, header.version,
                        MAP_VERSION);
    }
    for (int i = 0; i < MAP_LUMP_COUNT; ++i) {
        const ByteReader lump = reader.slice(header.lumps[i].offset, header.lumps[i].length);
        if (lump.overran()) Base_RaiseError(ERR_DROP, "%s: %s has wrong lump[%i] size/offset", loader, name, i);
        lumps_[i] = lump.rest();
    }
}

void Map_CheckTree(std::string_view loader, MapRecords<mapNode_t> nodes, int64_t numPlanes, int64_t numLeafs) {
    CheckNodeIndexes(loader, nodes, numPlanes, numLeafs);
    if (!nodes.empty()) CheckTreeShape(loader, nodes);
}

MapLeafCounts Map_CountClustersAndAreas(std::string_view loader, MapRecords<mapLeaf_t> leafs) {
    MapLeafCounts counts;
    for (const mapLeaf_t leaf : leafs) {
        if (leaf.cluster >= MAX_MAP_CLUSTERS) Base_RaiseError(ERR_DROP, "%s: bad cluster: %i", loader, leaf.cluster);
        if (leaf.area >= MAX_MAP_AREAS) Base_RaiseError(ERR_DROP, "%s: MAX_MAP_AREAS exceeded", loader);
        // The limit above keeps the + 1 from overflowing. A cluster of -1 gives 0 and leaves the
        // count alone.
        counts.numClusters = std::max(counts.numClusters, leaf.cluster + 1);
        counts.numAreas = std::max(counts.numAreas, leaf.area + 1);
    }
    return counts;
}

std::optional<MapVisibility> Map_ReadVisibility(std::string_view loader, const MapFile& file, int32_t leafClusters) {
    ByteReader lump(file.bytes(LUMP_VISIBILITY));
    if (lump.atEnd()) return std::nullopt;

    const auto [numClusters, rowBytes] = lump.read<mapVisibilityHeader_t>();
    // Row 0 also answers for clusters that have no row, so it must be there.
    const Bytes rows = lump.bytes(int64_t{std::max(numClusters, 1)} * rowBytes);
    // With 10 clusters in the lump but 20 among the leafs, a row needs 3 bytes: 2 would hold only
    // 16 bits. A negative `rowBytes` fails here too.
    if (lump.overran() || numClusters < 0 || int64_t{rowBytes} * 8 < std::max(numClusters, leafClusters)) {
        Base_RaiseError(ERR_DROP, "%s: bad visibility lump", loader);
    }
    return MapVisibility{numClusters, rowBytes, rows};
}
