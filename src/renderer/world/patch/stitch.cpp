/*
 * Makes neighbouring grids of a group agree along their edges, first in their vertexes and then in
 * their errors. Stitching looks for two neighbouring points of one grid that another grid joins
 * through a third, and inserts that third point, repeating until a pass adds nothing. Sharing
 * copies errors between vertexes that coincide, so it can only match lines that both grids already
 * have. Both use a neighbourhood that rules out distant pairs cheaply and keeps a budget of work;
 * once that is spent, they stop with what has been done so far.
 */
#include "renderer/world/patch/stitch.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/number.h"

namespace {

constexpr float SAME_POINT = 0.1f;
constexpr float COLLAPSED_SEGMENT = 0.01f;

// Compares axis by axis, so points that differ by the full distance on all three axes still match.
bool Within(Vec3 a, Vec3 b, float distance) {
    return std::abs(a.x - b.x) <= distance && std::abs(a.y - b.y) <= distance && std::abs(a.z - b.z) <= distance;
}

/// An outer row or column of a grid, valid until the grid grows.
struct Edge {
    PatchGrid& grid;
    bool isRow;
    int line;

    int length() const { return isRow ? grid.width : grid.height; }
    Vec3 point(int index) const { return (isRow ? grid.at(line, index) : grid.at(index, line)).xyz; }
    // A point's index along a row is its column, so a row edge reads the column errors and a
    // column edge the row errors.
    float& error(int index) const { return (isRow ? grid.columnLodError : grid.rowLodError)[index]; }

    /// As at the tip of a cone, where position no longer tells which vertex is meant.
    bool hasMergedPoints() const {
        // The end points are left out, so an edge that closes into a ring does not count as
        // merged.
        for (int a = 1; a < length() - 1; ++a) {
            for (int b = a + 1; b < length() - 1; ++b) {
                if (Within(point(a), point(b), SAME_POINT)) return true;
            }
        }
        return false;
    }

    void insert(int index, Vec3 position, float lodError) const {
        (isRow ? R_GridAddColumn : R_GridAddRow)(grid, index, line, position, lodError);
    }
};

std::array<Edge, 4> EdgesOf(PatchGrid& grid) {
    return {{{grid, true, 0}, {grid, true, grid.height - 1}, {grid, false, 0}, {grid, false, grid.width - 1}}};
}

/// Finds the grids that may share an edge, for as long as the allowance of work lasts.
class Neighbourhood {
public:
    explicit Neighbourhood(std::span<const PatchGrid> grids) : grids_(grids), bounds_(grids.size()) {
        std::ranges::transform(grids, bounds_.begin(), GridBounds);
    }

    bool exhausted() const { return workLeft_ <= 0; }

    /// A true answer is charged the comparing of the two grids' edges.
    bool mayMeet(std::size_t first, std::size_t second) {
        const PatchGrid& a = grids_[first];
        const PatchGrid& b = grids_[second];
        // Each question costs one unit, even when the answer is no. Once the budget is spent the
        // answer is always no, which also ends the callers' inner loops.
        if (--workLeft_ <= 0 || a.groupRadius != b.groupRadius || a.groupCentre != b.groupCentre) return false;
        if (!Bounds_Touch(Bounds_Widened(bounds_[first], 2 * SAME_POINT), bounds_[second])) return false;
        const int64_t lines = a.width + a.height + b.width + b.height;
        // For two grids of 9 by 9, `lines` is 36 and the charge is 1296, so the budget covers
        // roughly 300,000 such comparisons.
        workLeft_ -= lines * lines;
        return true;
    }

    // Has to follow each insertion, since the inserted point may lie outside the old box and
    // mayMeet would then miss neighbours.
    void noteGrowth(std::size_t index) {
        bounds_[index] = GridBounds(grids_[index]);
        workLeft_ -= WORK_OF_A_VERTEX * std::ssize(grids_[index].verts);
    }

private:
    static constexpr int64_t WORK_OF_A_VERTEX = 4;

    std::span<const PatchGrid> grids_;
    std::vector<Bounds> bounds_;
    int64_t workLeft_ = 400'000'000;
};

/// Splits the first segment of the grid's edges that runs from `from` to `to`.
bool SplitSegment(PatchGrid& grid, Vec3 from, Vec3 to, Vec3 middle, float error) {
    for (const Edge& edge : EdgesOf(grid)) {
        // An insertion lengthens this edge by one, so an edge at the limit is passed over while
        // the shorter sides can still grow.
        if (edge.length() >= GRID_SIZE_LIMIT) continue;
        for (int index = 0; index + 1 < edge.length(); ++index) {
            const Vec3 start = edge.point(index);
            const Vec3 end = edge.point(index + 1);
            if (Within(start, from, SAME_POINT) && Within(end, to, SAME_POINT) &&
                !Within(start, end, COLLAPSED_SEGMENT)) {
                edge.insert(index + 1, middle, error);
                // The edges describe the grid as it was before the insertion, so the search must
                // end here and start afresh on the next call.
                return true;
            }
        }
    }
    return false;
}

/// Gives `target` one vertex of `source` that it lacks. The two may be the same grid.
bool R_StitchGridPair(PatchGrid& source, PatchGrid& target) {
    // Neighbouring edges may run in opposite directions, whereas SplitSegment matches start with
    // start. Walking the source both ways covers either case.
    for (const int step : {1, -1}) {
        for (const Edge& edge : EdgesOf(source)) {
            if (edge.hasMergedPoints()) continue;
            // Takes points in threes that share their ends. An edge of 5 gives 0-1-2 and 2-3-4
            // forwards, then 4-3-2 and 2-1-0 backwards; the middle one is offered to the target.
            for (int k = step > 0 ? 0 : edge.length() - 1; IsIndex(k + 2 * step, edge.length()); k += 2 * step) {
                const int middle = k + step;
                if (SplitSegment(target, edge.point(k), edge.point(middle + step), edge.point(middle),
                                 edge.error(middle))) {
                    // Stops after one insertion because source and target may be the same grid,
                    // which would leave `edge` out of date.
                    return true;
                }
            }
        }
    }
    return false;
}

/// Whether `target` took any error from `source`.
bool CopySharedErrors(PatchGrid& source, PatchGrid& target) {
    std::vector<Edge> targetEdges;
    for (const Edge& edge : EdgesOf(target)) {
        // Checked once for each target edge, because the test compares all pairs of inner points
        // and would otherwise be repeated in the loops below.
        if (!edge.hasMergedPoints()) targetEdges.push_back(edge);
    }
    bool copied = false;
    for (const Edge& from : EdgesOf(source)) {
        if (from.hasMergedPoints()) continue;
        // Corners are skipped: they belong to the outermost lines, whose errors are not shared.
        for (int k = 1; k < from.length() - 1; ++k) {
            for (const Edge& to : targetEdges) {
                for (int l = 1; l < to.length() - 1; ++l) {
                    if (!Within(from.point(k), to.point(l), SAME_POINT)) continue;
                    to.error(l) = from.error(k);
                    copied = true;
                }
            }
        }
    }
    return copied;
}

}  // namespace

int R_StitchGrids(std::span<PatchGrid> grids) {
    Neighbourhood neighbourhood(grids);
    std::vector<bool> stitchExamined(grids.size());
    int stitches = 0;
    for (int stitchesBefore = -1; stitches != stitchesBefore;) {
        stitchesBefore = stitches;
        for (std::size_t source = 0; source < grids.size() && !neighbourhood.exhausted(); ++source) {
            if (stitchExamined[source]) continue;
            stitchExamined[source] = true;
            // Includes the source itself, as a patch can be bent round until its own edges meet.
            for (std::size_t target = 0; target < grids.size(); ++target) {
                // Asked again after every insertion, so that each further comparison is paid for
                // and uses the grown grid's new box.
                while (neighbourhood.mayMeet(source, target) && R_StitchGridPair(grids[source], grids[target])) {
                    neighbourhood.noteGrowth(target);
                    // A grown grid has vertexes that its neighbours may lack, so it must serve as
                    // source again, in the next pass if its turn is over.
                    stitchExamined[target] = false;
                    ++stitches;
                }
            }
        }
    }
    return stitches;
}

void R_ShareGridLodErrors(std::span<PatchGrid> grids) {
    struct Search {
        std::size_t source;
        std::size_t nextTarget;
    };
    Neighbourhood neighbourhood(grids);
    std::vector<bool> errorsShared(grids.size());
    std::vector<Search> searches;  // Depth first, with a stack of its own: a map chooses how long the chain is.
    for (std::size_t first = 0; first < grids.size(); ++first) {
        if (errorsShared[first]) continue;
        errorsShared[first] = true;
        // Grids before `first` have all been marked by now, so the search for targets can start
        // behind it.
        searches.push_back({first, first + 1});
        while (!searches.empty() && !neighbourhood.exhausted()) {
            const std::size_t source = searches.back().source;
            // Copied out and advanced before anything is pushed, since push_back may move the
            // stack's elements.
            const std::size_t target = searches.back().nextTarget++;
            if (target == grids.size()) {
                searches.pop_back();
            } else if (neighbourhood.mayMeet(source, target) && !errorsShared[target] &&
                       CopySharedErrors(grids[source], grids[target])) {
                // A grid takes errors from one source only, so values already passed on are not
                // overwritten. An error belongs to a whole line, so what arrives at one edge
                // leaves by the opposite one: grid 0 supplies 1, which then supplies 2.
                errorsShared[target] = true;
                searches.push_back({target, first + 1});
            }
        }
    }
}
