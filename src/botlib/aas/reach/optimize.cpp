/*
 * Cuts the world's geometry down to the faces flagged as ladders, with the edges and vertexes that
 * those use, and gives what is left new numbers. Every area is walked in order and its ladder
 * faces are copied into a separate set, which then takes the place of the world's arrays in one
 * step. Only after that are the reachabilities rewritten, through the same tables of old and new
 * numbers. Areas keep their numbers, so whatever refers to an area needs no change.
 */
#include "botlib/aas/reach/optimize.h"

#include <algorithm>
#include <vector>

#include "botlib/aas/world.h"

namespace {

/// The records that are kept of one lump, and the new numbers of the old ones.
template <typename T>
class Selection {
public:
    /// With `hasNone`, record 0 stays the zeroed one that stands for none.
    Selection(const AasLump<T>& old, bool hasNone) : records_(hasNone ? 1 : 0), numbers_(old.size(), NOT_KEPT) {}

    // The sign is ignored and a number out of range counts as not kept. So does 0 until a record
    // is kept under it, even where a zeroed record 0 exists.
    bool has(int number) const { return IsIndex(std::abs(number), std::ssize(numbers_)) && at(number) != NOT_KEPT; }

    void keep(int number, const T& record) {
        // The number is taken before the record is added. With a zeroed record in front, the first
        // one kept becomes 1. Callers ask `has` first, as a second `keep` would store the record
        // twice.
        numbers_[std::abs(number)] = static_cast<int>(records_.size());
        records_.push_back(record);
    }

    /// With the old number's sign; 0 for a record that was not kept.
    int renumbered(int number) const { return !has(number) ? 0 : number < 0 ? -at(number) : at(number); }

    std::span<const T> records() const { return records_; }

private:
    static constexpr int NOT_KEPT = -1;

    int at(int number) const { return numbers_[std::abs(number)]; }

    std::vector<T> records_;
    std::vector<int> numbers_;
};

struct LadderGeometry {
    Selection<Vec3> vertexes{aasworld.vertexes, false};
    Selection<aas_edge_t> edges{aasworld.edges, true};
    Selection<aas_face_t> faces{aasworld.faces, true};
    std::vector<int32_t> edgeIndex;
    std::vector<int32_t> faceIndex;
    std::vector<aas_area_t> areas{aas_area_t{}};
};

/// Each returns the new number, with the sign of the old one.
int AAS_OptimizeEdge(LadderGeometry& kept, int number) {
    if (!kept.edges.has(number)) {
        aas_edge_t edge = AAS_Edge(number);
        for (int32_t& vertex : edge.vertexes) {
            // Edges share vertexes, so each is copied on first use only. It is kept before it is
            // renumbered, because 0 is a real vertex here and could not be told from a missing
            // one.
            if (!kept.vertexes.has(vertex)) kept.vertexes.keep(vertex, aasworld.vertexes[vertex]);
            vertex = kept.vertexes.renumbered(vertex);
        }
        kept.edges.keep(number, edge);
    }
    return kept.edges.renumbered(number);
}

int AAS_OptimizeFace(LadderGeometry& kept, int number) {
    if ((AAS_Face(number).flags & FACEFLAG_LADDER) && !kept.faces.has(number)) {
        aas_face_t face = AAS_Face(number);
        face.firstEdge = static_cast<int32_t>(kept.edgeIndex.size());
        // Each old edge yields one entry and the nested call never touches `edgeIndex`, so the run
        // stays unbroken and the copied `edgeCount` still fits.
        for (const int edge : AAS_FaceEdges(AAS_Face(number))) kept.edgeIndex.push_back(AAS_OptimizeEdge(kept, edge));
        kept.faces.keep(number, face);
    }
    return kept.faces.renumbered(number);
}

void AAS_OptimizeArea(LadderGeometry& kept, int number) {
    aas_area_t area = aasworld.areas[number];
    area.firstFace = static_cast<int32_t>(kept.faceIndex.size());
    for (const int face : AAS_AreaFaces(number)) {
        // A result of 0 means that the face is no ladder, and it is left out of the area's list.
        if (const int keptFace = AAS_OptimizeFace(kept, face)) kept.faceIndex.push_back(keptFace);
    }
    area.faceCount = static_cast<int32_t>(kept.faceIndex.size()) - area.firstFace;
    kept.areas.push_back(area);
}

/// All or nothing, so that a want of memory leaves the world whole.
bool ReplaceGeometry(const LadderGeometry& kept) {
    aas_world_t spare;
    const bool fits = spare.vertexes.assign(kept.vertexes.records()) && spare.edges.assign(kept.edges.records()) &&
                      spare.faces.assign(kept.faces.records()) && spare.edgeIndex.assign(kept.edgeIndex) &&
                      spare.faceIndex.assign(kept.faceIndex) && spare.areas.assign(kept.areas);
    // After a swap `spare` holds the old arrays, and after a failure the partial copies. Either
    // way they are cleared here.
    const auto settle = [&](auto lump) {
        if (fits) std::swap(aasworld.*lump, spare.*lump);
        (spare.*lump).clear();
    };
    settle(&aas_world_t::vertexes);
    settle(&aas_world_t::edges);
    settle(&aas_world_t::faces);
    settle(&aas_world_t::edgeIndex);
    settle(&aas_world_t::faceIndex);
    settle(&aas_world_t::areas);
    return fits;
}

}  // namespace

void AAS_OptimizeWorld() {
    LadderGeometry kept;
    for (int area = 1; area < aasworld.areas.size(); ++area) AAS_OptimizeArea(kept, area);
    // Leaving here keeps the reachabilities' old numbers, which still match the old geometry.
    if (!ReplaceGeometry(kept)) return AAS_ReportError("no memory to optimize the AAS data\n");

    for (aas_reachability_t& reach : aasworld.reachabilities) {
        // These travel types store other data in both fields, which renumbering would destroy.
        if (!reach.hasFaceAndEdge()) continue;
        reach.face = kept.faces.renumbered(reach.face);
        reach.edge = kept.edges.renumbered(reach.edge);
    }
    BotPrint(BOTPRINT_MESSAGE, "AAS data optimized.\n");
}
