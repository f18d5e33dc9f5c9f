/*
 * Searches the world's fogs in order and answers with the first match, or 0, which also stands for
 * a world that is not loaded.
 */
#include "renderer/world/fog.h"

#include "renderer/scene/sort_key.h"

namespace {

std::span<const worldFog_t> UsableFogs() {
    const bspWorld_t* world = R_World();
    if (!world) return {};
    // Fogs past the limit are left out, since a sort key could not hold their index.
    return world->fogs.first(std::min<std::size_t>(world->fogs.size(), KEY_FOG_LIMIT));
}

int FirstFog(bool (*meets)(const Bounds&, const Bounds&), const Bounds& box) {
    const std::span<const worldFog_t> fogs = UsableFogs();
    // Skips index 0, which means no fog.
    for (int index = 1; index < std::ssize(fogs); ++index) {
        if (meets(box, fogs[index].bounds)) return index;
    }
    return 0;
}

// Strict, so boxes that only share a face do not overlap.
bool Overlap(const Bounds& a, const Bounds& b) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(a.mins[axis] < b.maxs[axis] && a.maxs[axis] > b.mins[axis])) return false;
    }
    return true;
}

}  // namespace

int R_UsableFog(int fogIndex) { return IsIndex(fogIndex, std::ssize(UsableFogs())) ? fogIndex : 0; }

int R_FogTouching(const Bounds& box) { return FirstFog(Bounds_Touch, box); }

int R_FogAround(Vec3 centre, float radius) { return FirstFog(Overlap, Bounds_Widened({centre, centre}, radius)); }
