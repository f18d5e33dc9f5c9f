/*
 * Turns skin names into handles, each the index of a slot in `skins`, and handles back into lists
 * that pair surfaces with shaders. A name ending in ".skin" is read as a file of such pairs;
 * another name is taken as one shader for the whole model. Slot 0 is the default skin, so 0 can
 * also serve as the failure answer. R_StartSkins must run first, once the standard shaders exist.
 * The records live on the hunk and the array only points to them.
 */
#include "renderer/shader/skin.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"

namespace {

std::array<skinRecord_t*, MAX_SKINS> skins;
int skinCount = 0;

// The cast keeps bytes above 127 from turning negative and counting as blanks.
bool IsSeparator(char c) { return static_cast<uint8_t>(c) <= ' ' || c == ','; }

std::string_view TextAfter(std::string_view text, std::string_view mark, std::size_t from) {
    const std::size_t found = text.find(mark, from);
    // Without a closing mark nothing is left, so an unfinished comment ends the text.
    return found == std::string_view::npos ? "" : text.substr(found + mark.size());
}

/// Takes the next word or quoted string from `text`. Empty at the end.
std::string_view R_SkinToken(std::string_view& text) {
    while (true) {
        text.remove_prefix(std::ranges::find_if_not(text, IsSeparator) - text.begin());
        if (!text.starts_with("//") && !text.starts_with("/*")) break;
        // Searching from 2 keeps the opening mark's own star from closing the comment.
        text = TextAfter(text, text[1] == '/' ? "\n" : "*/", 2);
    }
    std::string_view token;
    if (text.starts_with('"')) {
        text.remove_prefix(1);
        token = TakeUntil(text, '"');
    } else {
        token = text.substr(0, std::ranges::find_if(text, IsSeparator) - text.begin());
        text.remove_prefix(token.size());
    }
    return token.substr(0, MAX_STRING_CHARS - 1);
}

shader_t* ModelShader(std::string_view name) { return R_ShaderForName(name, LIGHTMAPNUM_NONE, true); }

// The empty name matches whatever surface shaderFor is asked about.
std::span<const skinSurface_t> EverySurface(shader_t* shader) { return {R_HunkNew(skinSurface_t{{}, shader}), 1}; }

std::span<const skinSurface_t> LoadSkinFile(std::string_view path) {
    const FileBuffer file = engine.FileRead(path);
    std::string_view text = TerminatedText(file.text());
    std::vector<skinSurface_t> surfaces;
    int found = 0;
    for (std::string_view name = R_SkinToken(text); !name.empty(); name = R_SkinToken(text)) {
        // A tag line such as "tag_head," has no shader. The comma is a separator, so reading a
        // second token here would swallow the next line's surface name.
        if (Contains(name, "tag_")) continue;
        const std::string_view shaderName = R_SkinToken(text);
        // Counting goes on past the limit so that the warning can give the full number.
        if (++found > MAX_SKIN_SURFACES) continue;
        surfaces.push_back({GamePath(name), ModelShader(shaderName)});
        Zx_strToLower(surfaces.back().name);
    }
    if (found > MAX_SKIN_SURFACES) {
        R_PrintWarning("WARNING: Ignoring excess surfaces (found %d, max is %d) in skin '%s'!\n", found,
                       MAX_SKIN_SURFACES, path);
    }
    // The vector ends with this call, so the list is copied to the hunk.
    return R_HunkCopy(std::span(surfaces));
}

// Checks no limit: the caller must have made sure that a slot is free.
skinRecord_t& AddSkin(std::string_view name) {
    skinRecord_t* skin = R_HunkNew(skinRecord_t{GamePath(name)});
    skins[skinCount++] = skin;
    return *skin;
}

/// A name that gave no surfaces keeps its slot, so that it is not tried again.
skinHandle_t IfUsable(skinHandle_t handle) { return skins[handle]->surfaces.empty() ? 0 : handle; }

}  // namespace

shader_t* skinRecord_t::shaderFor(std::string_view surfaceName) const {
    // The first match wins when a name is listed twice.
    const auto found = std::ranges::find_if(
        surfaces, [&](const skinSurface_t& surface) { return surface.name.empty() || surface.name == surfaceName; });
    return found == surfaces.end() ? nullptr : found->shader;
}

void R_StartSkins() {
    skinCount = 0;
    AddSkin("<default skin>").surfaces = EverySurface(standardShaders.defaultShader);
}

skinHandle_t RE_RegisterSkin(std::string_view name) {
    if (name.empty()) {
        R_DevPrint("Empty name passed to RE_RegisterSkin\n");
        return 0;
    }
    if (name.size() >= MAX_ZXPATH) {
        R_DevPrint("Skin name exceeds MAX_ZXPATH\n");
        return 0;
    }
    // Starts at 1, so the default skin is not found by its name.
    for (skinHandle_t handle = 1; handle < skinCount; ++handle) {
        if (EqualsNoCase(skins[handle]->name, name)) return IfUsable(handle);
    }
    // Tested after the search, so known names still resolve when the table is full.
    if (skinCount == MAX_SKINS) {
        R_PrintWarning("WARNING: RE_RegisterSkin( '%s' ) MAX_SKINS hit\n", name);
        return 0;
    }
    skinRecord_t& skin = AddSkin(name);
    skin.surfaces = name.ends_with(".skin") ? LoadSkinFile(name) : EverySurface(ModelShader(name));
    return IfUsable(skinCount - 1);
}

int R_SkinCount() { return skinCount; }

const skinRecord_t& R_SkinForHandle(skinHandle_t handle) { return *skins[IsIndex(handle, skinCount) ? handle : 0]; }

void R_ListSkins_f() {
    R_Print("------------------\n");
    for (skinHandle_t handle = 0; handle < skinCount; ++handle) {
        const skinRecord_t& skin = *skins[handle];
        R_Print("%3i:%s (%d surfaces)\n", handle, skin.name, skin.surfaces.size());
        for (const skinSurface_t& surface : skin.surfaces)
            R_Print("       %s = %s\n", surface.name, surface.shader->name);
    }
    R_Print("------------------\n");
}
