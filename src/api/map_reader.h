// Takes a map file from a stranger apart. Every refusal is a drop error that begins with `loader`, the name of the
// calling function. Each reader of a map makes these checks for itself: none may rely on another having passed it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "api/map_file.h"
#include "base/bytes.h"

/// Walks of the tree recurse, so its depth is bounded.
constexpr int MAX_MAP_TREE_DEPTH = 2048;

/// Returns `index`, or refuses it with "loader: bad what: index".
int32_t Map_CheckIndex(std::string_view loader, std::string_view what, int32_t index, int64_t count);

/// Refuses a range that leaves its table, and returns where it begins: 0 for an empty one, whatever the file says.
int32_t Map_CheckRange(std::string_view loader, std::string_view what, int32_t first, int64_t count, int64_t total);

/// The part of a loaded table that a record of the file names.
template <typename T>
std::span<T> Map_CheckedSlice(std::string_view loader, std::string_view what, std::span<T> table, int32_t first,
                              int64_t count) {
    return table.subspan(Map_CheckRange(loader, what, first, count, std::ssize(table)), count);
}

/// The records of a lump, borrowed from the file and handed out as copies, since they may lie at any address.
template <PlainRecord T>
class MapRecords {
public:
    class Iterator {
    public:
        Iterator(const MapRecords& records, int32_t index) : records_(&records), index_(index) {}
        T operator*() const { return (*records_)[index_]; }
        void operator++() { ++index_; }
        bool operator==(const Iterator&) const = default;

    private:
        const MapRecords* records_;
        int32_t index_;
    };

    MapRecords() = default;
    explicit MapRecords(Bytes bytes) : bytes_(bytes) {}

    int32_t size() const { return static_cast<int32_t>(bytes_.size() / sizeof(T)); }
    bool empty() const { return size() == 0; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

    /// Zeros for an index outside the lump.
    T operator[](int64_t index) const {
        const ByteReader all{bytes_};
        return all.slice(index * STRIDE, STRIDE).template read<T>();
    }

    /// The records that another one names, such as a surface's vertexes.
    MapRecords checkedSlice(std::string_view loader, std::string_view what, int32_t first, int64_t count) const {
        const int64_t start = Map_CheckRange(loader, what, first, count, size());
        return MapRecords(bytes_.subspan(start * STRIDE, count * STRIDE));
    }

private:
    static constexpr int64_t STRIDE = sizeof(T);

    Bytes bytes_;
};

/// A borrowed map file whose lumps all lie inside it.
class MapFile {
public:
    /// Refuses a truncated header, another version and a lump that leaves the file. `name` is for the messages.
    MapFile(std::string_view loader, std::string_view name, Bytes file);

    Bytes bytes(MapLumpId lump) const { return lumps_[lump]; }

    /// None when the lump does not hold a whole number of records, which each loader reports in its own words.
    template <PlainRecord T>
    std::optional<MapRecords<T>> records(MapLumpId lump) const {
        if (bytes(lump).size() % sizeof(T) != 0) return std::nullopt;
        return MapRecords<T>(bytes(lump));
    }

private:
    std::array<Bytes, MAP_LUMP_COUNT> lumps_;
};

/// Checks every node's plane and children, and that what hangs from node 0 is a tree: no cycle, no node with two
/// parents, and no deeper than `MAX_MAP_TREE_DEPTH`. Nodes may share a leaf, and there may be no nodes at all.
void Map_CheckTree(std::string_view loader, MapRecords<mapNode_t> nodes, int64_t numPlanes, int64_t numLeafs);

/// One more than the highest numbers that the leafs carry.
struct MapLeafCounts {
    int32_t numClusters = 0;
    int32_t numAreas = 0;
};

/// Refuses more than `MAX_MAP_AREAS` areas, and cluster numbers in the millions.
MapLeafCounts Map_CountClustersAndAreas(std::string_view loader, MapRecords<mapLeaf_t> leafs);

struct MapVisibility {
    int32_t numClusters = 0;
    int32_t rowBytes = 0;
    Bytes rows;  // One for each cluster, and at least one.
};

/// None for an empty lump. Every row has a bit for each cluster of the lump and for each of the `leafClusters`; a
/// leaf may still name a cluster that has no row of its own.
std::optional<MapVisibility> Map_ReadVisibility(std::string_view loader, const MapFile& file, int32_t leafClusters);

/// Whether a visibility row has the cluster's bit set; false for a cluster that it has no bit for.
constexpr bool Map_RowSeesCluster(Bytes row, int32_t cluster) {
    return IsIndex(cluster, std::ssize(row) * 8) && (row[cluster / 8] >> cluster % 8 & 1) != 0;
}
