/*
 * Packs shader, entity, fog and a lit flag into one 32-bit key, so that sorting plain integers
 * groups surfaces by shader first. The entity comes from `frontEnd.entityNum`, which must be set
 * before a surface is added. Surfaces to draw are sorted as an array, lit ones as a linked list
 * for each light.
 */
#include "renderer/scene/draw_surfaces.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <utility>

#include "renderer/scene/frame_lists.h"
#include "renderer/scene/front_end.h"
#include "renderer/shader/registry.h"
#include "renderer/world/fog.h"

namespace {

// The shader index fills the key's top bits exactly; more shaders would not fit.
static_assert(MAX_SHADERS == 1 << (32 - KEY_SHADER_SHIFT));

uint32_t KeyOf(const shader_t& shader, int fogNum) {
    const uint32_t fog = fogNum != 0 ? R_UsableFog(fogNum) : 0;
    return static_cast<uint32_t>(shader.sortedIndex) << KEY_SHADER_SHIFT |
           static_cast<uint32_t>(frontEnd.entityNum) << KEY_ENTITY_SHIFT | fog << KEY_FOG_SHIFT;
}

constexpr int KEY_BYTES = 4;
using ByteCounts = std::array<uint32_t, 256>;

/// A stable counting sort by the key's byte at `shift`, whose counts are given.
void R_RadixPass(int shift, ByteCounts next, std::span<const sortedSurf_t> from, std::span<sortedSurf_t> to) {
    // Turns counts into starting places: 3, 0, 2 become 0, 3, 3. The counts are passed by value
    // because they are used up here.
    std::exclusive_scan(next.begin(), next.end(), next.begin(), 0u);
    for (const sortedSurf_t& surface : from) to[next[surface.key >> shift & 0xFF]++] = surface;
}

/// Of equal keys, those of `earlier` come first.
litSurfLink_t* Merge(litSurfLink_t* earlier, litSurfLink_t* later) {
    litSurfLink_t* head = nullptr;
    litSurfLink_t** end = &head;
    while (earlier && later) {
        // Strictly less, so that a tie takes from `earlier`.
        litSurfLink_t*& lower = later->key < earlier->key ? later : earlier;
        *end = std::exchange(lower, lower->next);
        end = &(*end)->next;
    }
    *end = earlier ? earlier : later;
    return head;
}

}  // namespace

SortKeyFields R_SplitSortKey(uint32_t key) {
    return {
        .entityNum = static_cast<int>((key & KEY_ENTITY_MASK) >> KEY_ENTITY_SHIFT),
        .shader = R_SortedShaders()[key >> KEY_SHADER_SHIFT],
        .fogNum = static_cast<int>((key >> KEY_FOG_SHIFT) % KEY_FOG_LIMIT),
        .dlit = (key & 1) != 0,
    };
}

void R_PushDrawSurface(const Surface& surface, const shader_t& shader, int fogNum, bool dlit) {
    if (frameData.drawSurfs.hasRoom()) frameData.drawSurfs.add({KeyOf(shader, fogNum) | (dlit ? 1 : 0), &surface});
}

void R_LinkLitSurface(sceneLight_t& dlight, const Surface& surface, const shader_t& shader, int fogNum) {
    if (!frameData.litSurfs.hasRoom()) return;
    // Lists point straight at this record, which works because the frame's storage does not move.
    litSurfLink_t& link = frameData.litSurfs.add({KeyOf(shader, fogNum), &surface, nullptr});
    (dlight.litHead ? dlight.litTail->next : dlight.litHead) = &link;
    dlight.litTail = &link;
    ++frontEnd.counters.litLinks;
}

void R_RenumberQueuedSurfaces(int sortedIndex) {
    const auto renumber = [sortedIndex](uint32_t& key) {
        // For a shader inserted at 5, a key with shader 7 gets 8 and one with 4 stays. The lower
        // fields are untouched.
        if (static_cast<int>(key >> KEY_SHADER_SHIFT) >= sortedIndex) key += 1u << KEY_SHADER_SHIFT;
    };
    for (sortedSurf_t& surface : frameData.drawSurfs.all()) renumber(surface.key);
    for (litSurfLink_t& link : frameData.litSurfs.all()) renumber(link.key);
}

void R_SortDrawSurfaces(std::span<sortedSurf_t> surfaces) {
    // One count serves every pass, since passes move keys without changing them.
    std::array<ByteCounts, KEY_BYTES> counts{};
    for (const sortedSurf_t& surface : surfaces) {
        const uint32_t key = surface.key;
        ++counts[0][key & 0xFF];
        ++counts[1][key >> 8 & 0xFF];
        ++counts[2][key >> 16 & 0xFF];
        ++counts[3][key >> 24];
    }
    // A byte that all keys share would leave the order as it is, and is passed over.
    std::span<sortedSurf_t> from = surfaces;
    std::span<sortedSurf_t> to = frameData.sortScratch.first(surfaces.size());
    for (int byte = 0; byte < KEY_BYTES; ++byte) {
        const ByteCounts& count = counts[byte];
        // One value holding all surfaces means a shared byte. An empty list matches at once and
        // skips every pass.
        if (std::ranges::find(count, surfaces.size()) != count.end()) continue;
        R_RadixPass(8 * byte, count, from, to);
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch space.
    if (from.data() != surfaces.data()) std::ranges::copy(from, surfaces.begin());
}

void R_SortLitSurfaces(sceneLight_t& dlight) {
    // Like the digits of a binary counter: entry i is empty or a sorted run of 2^i links, the later ones lower.
    std::array<litSurfLink_t*, std::bit_width(unsigned{MAX_LIT_SURFS})> runs{};
    for (litSurfLink_t* rest = dlight.litHead; rest;) {
        litSurfLink_t* run = rest;
        rest = std::exchange(run->next, nullptr);
        std::size_t digit = 0;
        // The fourth link merges with a run of 1, then with a run of 2, and rests as a run of 4 in
        // entry 2. The stored run holds earlier links, so it goes first.
        for (; runs[digit]; ++digit) run = Merge(std::exchange(runs[digit], nullptr), run);
        runs[digit] = run;
    }
    dlight.litHead = nullptr;
    // Goes from the latest links to the earliest, which keeps equal keys in order. The old tail
    // may now be in the middle, so it is then moved on to the end.
    for (litSurfLink_t* run : runs) dlight.litHead = Merge(run, dlight.litHead);
    while (dlight.litTail && dlight.litTail->next) dlight.litTail = dlight.litTail->next;
}
