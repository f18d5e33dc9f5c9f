// The 32-bit key that orders a view's surfaces: by shader, then entity, fog and dynamic light.
#pragma once

#include <cstdint>

#include "renderer/scene/surface.h"

struct shader_t;

constexpr int KEY_FOG_SHIFT = 1;
constexpr int KEY_ENTITY_SHIFT = 6;
constexpr int KEY_SHADER_SHIFT = 18;

/// The key has room for fog numbers below this.
constexpr int KEY_FOG_LIMIT = 1 << (KEY_ENTITY_SHIFT - KEY_FOG_SHIFT);

/// The entity number of the world's surfaces and of a scene's polygons.
constexpr int WORLD_ENTITY_NUM = (1 << (KEY_SHADER_SHIFT - KEY_ENTITY_SHIFT)) - 1;
constexpr uint32_t KEY_ENTITY_MASK = WORLD_ENTITY_NUM << KEY_ENTITY_SHIFT;

struct sortedSurf_t {
    uint32_t key;
    const Surface* surface;
};

/// One of the surfaces that a programmable dynamic light reaches. Its key never has the dynamic-light bit.
struct litSurfLink_t {
    uint32_t key;
    const Surface* surface;
    litSurfLink_t* next;
};

struct SortKeyFields {
    int entityNum;
    shader_t* shader;
    int fogNum;  // 0, or an index into the world's fogs.
    bool dlit;
};

SortKeyFields R_SplitSortKey(uint32_t key);
inline SortKeyFields R_SplitLitSortKey(uint32_t key) { return R_SplitSortKey(key & ~1u); }
