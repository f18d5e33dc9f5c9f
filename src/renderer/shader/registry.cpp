/*
 * Looks shaders up by name and lightmap, and on a miss builds a draft, completes it and copies it
 * into the hunk. A stored shader is entered in three tables: by handle, in drawing order, and at
 * the head of its name's hash bucket. R_InitShaderSystem has to run first, since it empties the
 * registry and gives handle 0 to the default shader, on which the failure value 0 of the
 * registering functions rests. A name that could not be built is stored too, marked `isDefault`,
 * so that the next request finds it instead of trying again.
 */
#include "renderer/shader/registry.h"

#include "base/text.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/shader/build.h"
#include "renderer/shader/complete.h"
#include "renderer/shader/script/library.h"
#include "renderer/state.h"

namespace {

constexpr int SHADER_HASH_SIZE = 1024;

// `count` bounds `byHandle` and `sorted` alike. Entries past it mean nothing, which is why a
// restart resets just `count` and the buckets.
struct Registry {
    int count = 0;
    std::array<shader_t*, MAX_SHADERS> byHandle{};
    std::array<shader_t*, MAX_SHADERS> sorted{};
    std::array<shader_t*, SHADER_HASH_SIZE> buckets{};
};
Registry registry;

// The key has no extension, so "a/b.tga" and "a/b" share their shaders.
GamePath ShaderName(std::string_view name) { return GamePath(Com_PathStripExt(name)); }

shader_t*& BucketOf(std::string_view name) { return registry.buckets[Com_HashName(name, SHADER_HASH_SIZE)]; }

/// The first shader of that name from `shader` on in its bucket.
shader_t* NextNamed(shader_t* shader, std::string_view name) {
    while (shader && !EqualsNoCase(shader->name, name)) shader = shader->hashNext;
    return shader;
}

shader_t* FirstNamed(std::string_view name) { return NextNamed(BucketOf(name), name); }

/// Among equal sorts the newest comes last.
void InsertSorted(shader_t& shader) {
    // The handle is the count from before this shader, so the search starts at the free slot at
    // the end. With sorts 3, 5, 9 and a new 5, the 9 moves from place 2 to 3 and the new shader
    // takes 2, behind its equal.
    int place = shader.handle;
    for (; place > 0 && registry.sorted[place - 1]->sort > shader.sort; --place) {
        registry.sorted[place] = registry.sorted[place - 1];
        registry.sorted[place]->sortedIndex = place;
    }
    registry.sorted[place] = &shader;
    shader.sortedIndex = place;
    // Appending shifts no other shader, so places noted elsewhere stay right and the hook need not
    // run.
    if (place != shader.handle) shaderHooks.sortedIndexTaken(place);
}

// Copies level by level, because the texMods of a parsed stage point into the draft, which does
// not outlive the request. When the registry is full the default shader comes back, so the result
// may bear another name than the one asked for.
shader_t* GeneratePermanentShader(const shader_t& completed) {
    if (registry.count == MAX_SHADERS) {
        R_PrintWarning("WARNING: GeneratePermanentShader - MAX_SHADERS hit\n");
        return standardShaders.defaultShader;
    }
    shader_t& shader = *R_HunkNew(completed);
    shader.stages = R_HunkCopy(completed.stages);
    for (shaderStage_t& stage : shader.stages) {
        for (stageTexture_t& texture : stage.bundle) texture.texMods = R_HunkCopy(texture.texMods);
    }
    // Must be set before InsertSorted, which starts its search from the handle.
    shader.handle = registry.count++;
    registry.byHandle[shader.handle] = &shader;
    InsertSorted(shader);
    // At the head of the bucket, so that R_ShaderByName meets the newest of a name first.
    shader.hashNext = std::exchange(BucketOf(shader.name), &shader);
    return &shader;
}

shader_t* Register(ShaderDraft& draft) {
    R_CompleteShader(draft.shader);
    return GeneratePermanentShader(draft.shader);
}

// An index past the loaded lightmaps quietly turns into LIGHTMAPNUM_BY_VERTEX: with 3 lightmaps, 2
// stays and 3 is replaced. One below LIGHTMAPNUM_2D is replaced as well, but with a warning.
int UsableLightmapIndex(std::string_view name, int index) {
    if (index >= LIGHTMAPNUM_2D) return index < std::ssize(renderer.lightmaps) ? index : LIGHTMAPNUM_BY_VERTEX;
    R_PrintWarning("WARNING: shader '%s' has invalid lightmap index of %d\n", name, index);
    return LIGHTMAPNUM_BY_VERTEX;
}

// The stripped name is the key, while the name as requested goes to the stage builder. `mipmaps`
// takes no part in the match: the first request for a name and lightmap settles it.
shader_t* R_LookupOrBuildShader(std::string_view requestedName, int requestedIndex, bool mipmaps) {
    const int lightmapIndex = UsableLightmapIndex(requestedName, requestedIndex);
    const GamePath name = ShaderName(requestedName);
    for (shader_t* shader = FirstNamed(name); shader; shader = NextNamed(shader->hashNext, name)) {
        // What failed for one lightmap would fail for any other.
        if (shader->lightmapRequest == lightmapIndex || shader->isDefault) return shader;
    }
    ShaderDraft draft(name, lightmapIndex);
    draft.shader.isDefault = !R_BuildShaderStages(draft, requestedName, mipmaps);
    return Register(draft);
}

shaderHandle_t RegisterByName(OptionalName name, int lightmapIndex, bool mipmaps) {
    if (!name) {
        R_Print("NULL shader\n");
        return 0;
    }
    if (name->size() >= MAX_ZXPATH) {
        R_Print("Shader name exceeds MAX_ZXPATH\n");
        return 0;
    }
    const shader_t* shader = R_ShaderForName(*name, lightmapIndex, mipmaps);
    return shader->isDefault ? 0 : shader->handle;
}

shader_t* MakeInternal(std::string_view name, sortLevel_t sort, rgbGenKind_t rgbGen, glStateBits stateBits) {
    ShaderDraft draft(name, LIGHTMAPNUM_NONE);
    draft.shader.sort = sort;
    draft.addStage(R_ImageStage(standardImages.defaultImage, rgbGen, stateBits));
    return Register(draft);
}

/// Flares test their own depth and fade themselves in fog.
shader_t* MakeFlareShader() {
    shader_t* flare = R_ShaderForName("flareShader", LIGHTMAPNUM_NONE, true);
    if (flare->isDefault) return flare;
    // These are the registered stages, not a draft's, so later requests for this name get the
    // changes too.
    for (shaderStage_t& stage : flare->stages) {
        stage.stateBits |= GSB_NO_DEPTHTEST;
        stage.fogAdjust = FOGADJ_NONE;
    }
    return flare;
}

/// Null when there is no such shader.
shader_t* FindOrRegister(std::string_view name) {
    shader_t* shader = R_ShaderByName(name);
    // A failed registration gives handle 0, which leads back to the default shader and so to null
    // below.
    if (shader == standardShaders.defaultShader) shader = R_GetShaderByHandle(R_RegisterShaderForLightmap(name, 0));
    return shader == standardShaders.defaultShader ? nullptr : shader;
}

void PrintShader(const shader_t& shader) {
    R_Print("%i %s%s%s%s", shader.stageCount(), shader.lightmapIndex >= 0 ? "L " : "  ",
            shader.hasMultitexture ? "MT(x) " : "      ", shader.isScripted ? "E " : "  ",
            shader.iterate == StageIterator::Sky ? "sky " : "gen ");
    if (shader.isDefault) {
        R_Print(": %s (DEFAULTED)\n", shader.name);
    } else {
        R_Print(": %s\n", shader.name);
    }
}

}  // namespace

void R_InitShaderSystem() {
    R_Print("Initializing Shaders\n");
    registry.count = 0;
    registry.buckets = {};
    // The default shader comes first and thereby gets handle 0. These three are made without a
    // script, so they can precede the scan.
    standardShaders = {
        .defaultShader = MakeInternal("<default>", SORT_NONE, RGBGEN_NONE, GSB_DEPTHMASK),
        .stencilShadow = MakeInternal("<stencil shadow>", SORT_STENCIL_SHADOW, RGBGEN_NONE, GSB_DEPTHMASK),
        .cinematic = MakeInternal("<cinematic>", SORT_NONE, RGBGEN_IDENTITY_LIGHTING, GSB_NO_DEPTHTEST),
    };
    // Has to come before the shaders below, which are looked up by name and may be defined in a
    // script.
    R_ScanShaderScripts();
    standardShaders.projectionShadow = R_ShaderForName("projectionShadow", LIGHTMAPNUM_NONE, true);
    standardShaders.flare = MakeFlareShader();
    standardShaders.sun = R_ShaderForName("sun", LIGHTMAPNUM_NONE, true);
}

std::span<shader_t* const> R_AllShaders() { return std::span(registry.byHandle).first(registry.count); }
// A later registration can move entries under this view, and the view does not grow with it.
std::span<shader_t* const> R_SortedShaders() { return std::span(registry.sorted).first(registry.count); }

shader_t* R_ShaderForName(std::string_view name, int lightmapIndex, bool mipmaps) {
    return name.empty() ? standardShaders.defaultShader : R_LookupOrBuildShader(name, lightmapIndex, mipmaps);
}

shaderHandle_t RE_RegisterShader(OptionalName name) { return RegisterByName(name, LIGHTMAPNUM_2D, true); }
shaderHandle_t RE_RegisterShaderNoMipmaps(OptionalName name) { return RegisterByName(name, LIGHTMAPNUM_2D, false); }

shaderHandle_t R_RegisterShaderForLightmap(std::string_view name, int lightmapIndex) {
    return RegisterByName(name, lightmapIndex, true);
}

shader_t* R_GetShaderByHandle(shaderHandle_t handle) {
    if (IsIndex(handle, registry.count)) return registry.byHandle[handle];
    R_PrintWarning("R_GetShaderByHandle: out of range hShader '%d'\n", handle);
    return standardShaders.defaultShader;
}

shader_t* R_ShaderByName(std::string_view name) {
    shader_t* shader = name.empty() ? nullptr : FirstNamed(ShaderName(name));
    return shader ? shader : standardShaders.defaultShader;
}

void RE_RemapShader(std::string_view oldName, std::string_view newName, std::optional<std::string_view> timeOffset) {
    // Registers the old name if need be, so that there is a shader to carry the remap.
    if (!FindOrRegister(oldName)) {
        R_PrintWarning("WARNING: RE_RemapShader: shader %s not found\n", oldName);
        return;
    }
    shader_t* replacement = FindOrRegister(newName);
    if (!replacement) {
        R_PrintWarning("WARNING: RE_RemapShader: new shader %s not found\n", newName);
        return;
    }
    const GamePath name = ShaderName(oldName);
    // The variants for different lightmaps share name and bucket, and this walk reaches them all.
    for (shader_t* shader = FirstNamed(name); shader; shader = NextNamed(shader->hashNext, name)) {
        // Null stands for "not remapped"; a shader must not point to itself.
        shader->remappedShader = shader == replacement ? nullptr : replacement;
    }
    // Set on the replacement itself, so it also counts where that shader is drawn under its own
    // name.
    if (timeOffset) replacement->timeOffset = Zx_atofFinite(*timeOffset);
}

void R_ListShaders_f() {
    R_Print("-----------------------\n");
    // Any argument to the command switches the list from handle order to drawing order.
    for (const shader_t* shader : engine.CmdArgc() > 1 ? R_SortedShaders() : R_AllShaders()) PrintShader(*shader);
    R_Print("%i total shaders\n", registry.count);
    R_Print("------------------\n");
}
