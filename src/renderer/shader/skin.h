// Skins: which shader a model wears on each of its surfaces.
#pragma once

#include <span>
#include <string_view>

#include "renderer/shader/shader.h"

constexpr int MAX_SKINS = 1024;
constexpr int MAX_SKIN_SURFACES = 256;

struct skinSurface_t {
    GamePath name;  // In lower case. An empty one stands for every surface.
    shader_t* shader = nullptr;
};

struct skinRecord_t {
    GamePath name;
    std::span<const skinSurface_t> surfaces;

    /// Null when the skin says nothing about that surface.
    shader_t* shaderFor(std::string_view surfaceName) const;
};

void R_StartSkins();

/// The name is that of a ".skin" file, or else of a shader for all surfaces. 0 when there is no such skin.
skinHandle_t RE_RegisterSkin(std::string_view name);

/// Handles run from 1 up to below this.
int R_SkinCount();

/// A bad handle gives the default skin, which shows the default shader.
const skinRecord_t& R_SkinForHandle(skinHandle_t handle);

/// "skinlist"
void R_ListSkins_f();
