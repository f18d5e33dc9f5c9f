// The stages of loading the world. Each fills its share of the record from the hunk, or raises a drop error.
#pragma once

#include "api/map_reader.h"
#include "renderer/services.h"
#include "renderer/world/world.h"

/// One stage's view of the map file.
struct LumpReader {
    std::string_view loader;  // The stage's name, for messages.
    const MapFile& file;
    const bspWorld_t& world;

    template <PlainRecord T>
    MapRecords<T> records(MapLumpId lump) const {
        const std::optional<MapRecords<T>> whole = file.records<T>(lump);
        if (!whole) R_RaiseError(ERR_DROP, "%s(): funny lump size in %s", loader, world.name);
        return *whole;
    }
};

/// Makes a table on the hunk by converting each of the file's records in turn.
template <typename T, typename Convert>
auto R_ConvertRecords(MapRecords<T> records, Convert convert) {
    const auto table = R_HunkArray<std::invoke_result_t<Convert, T>>(records.size());
    for (int32_t i = 0; i < records.size(); ++i) table[i] = convert(records[i]);
    return table;
}

/// In the order in which they run; each relies on those before it.
void R_LoadShaders(bspWorld_t& world, const MapFile& file);
void R_LoadPlanes(bspWorld_t& world, const MapFile& file);
void R_LoadFogs(bspWorld_t& world, const MapFile& file);
void R_LoadSurfaces(bspWorld_t& world, const MapFile& file);
void R_LoadMarksurfaces(bspWorld_t& world, const MapFile& file);
void R_LoadNodesAndLeafs(bspWorld_t& world, const MapFile& file);
void R_LoadSubmodels(bspWorld_t& world, const MapFile& file);
void R_LoadVisibility(bspWorld_t& world, const MapFile& file, Bytes externalRows);
void R_ReadWorldEntities(bspWorld_t& world, const MapFile& file);
