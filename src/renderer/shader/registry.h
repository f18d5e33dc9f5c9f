// Every shader of the level: built on first request, from a script or from an image, and kept in drawing order.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "api/renderer.h"
#include "base/function.h"
#include "renderer/shader/shader.h"

constexpr int MAX_SHADERS = 16384;

struct StandardShaders {
    shader_t* defaultShader = nullptr;
    shader_t* stencilShadow = nullptr;
    shader_t* cinematic = nullptr;
    shader_t* projectionShadow = nullptr;
    shader_t* flare = nullptr;
    shader_t* sun = nullptr;
};
inline StandardShaders standardShaders;

/// What building a shader means to the layers above.
struct ShaderHooks {
    /// A new shader took this place in the drawing order: sort keys of the frame that hold it or more must grow by one.
    Hook<void(int sortedIndex)> sortedIndexTaken;
    Hook<void(float cloudHeight)> skyParsed;
};
inline ShaderHooks shaderHooks;

/// Empties the registry, loads the scripts and builds the standard shaders.
void R_InitShaderSystem();

/// By handle, and by `sortedIndex`.
std::span<shader_t* const> R_AllShaders();
std::span<shader_t* const> R_SortedShaders();

/// Never null. A name without a usable script or image gives a shader that `isDefault`, an empty one the default
/// shader itself.
shader_t* R_ShaderForName(std::string_view name, int lightmapIndex, bool mipmaps);

/// These give 0 in place of a shader that `isDefault`.
shaderHandle_t RE_RegisterShader(OptionalName name);
shaderHandle_t RE_RegisterShaderNoMipmaps(OptionalName name);
shaderHandle_t R_RegisterShaderForLightmap(std::string_view name, int lightmapIndex);

/// A bad handle gives the default shader, with a warning.
shader_t* R_GetShaderByHandle(shaderHandle_t handle);

/// The newest shader of that name whatever its lightmap, or the default shader. Builds nothing.
shader_t* R_ShaderByName(std::string_view name);

/// Has every shader of the old name drawn as the new one. Remapping a shader onto itself undoes that.
void RE_RemapShader(std::string_view oldName, std::string_view newName, std::optional<std::string_view> timeOffset);

/// "shaderlist"
void R_ListShaders_f();
