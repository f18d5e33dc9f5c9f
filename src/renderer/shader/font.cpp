/*
 * Serves fonts from a small cache, loading a font's record from its file on first use. The path
 * built from the point size is both file name and cache key. Glyph shaders are registered while
 * loading, so the cache has to be emptied whenever those handles lapse.
 */
#include "renderer/shader/font.h"

#include "base/text.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"

namespace {

constexpr int MAX_FONTS = 6;
constexpr int DEFAULT_POINT_SIZE = 12;

std::array<fontRecord_t, MAX_FONTS> fonts;
int fontCount = 0;

/// Null, with a warning, when it cannot be had.
const fontRecord_t* LoadFont(std::string_view path) {
    if (fontCount == MAX_FONTS) {
        R_PrintWarning("RE_RegisterFont: Too many fonts registered already.\n");
        return nullptr;
    }
    const FileBuffer file = engine.FileRead(path);
    // The file is a raw image of the record, so any other size is refused.
    if (file.size() != sizeof(fontRecord_t)) {
        R_PrintWarning("RE_RegisterFont: FreeType code not available\n");
        return nullptr;
    }
    fontRecord_t& font = fonts[fontCount] = ByteReader(file.bytes()).read<fontRecord_t>();
    font.name = GamePath(path);
    for (fontGlyph_t& glyph : font.glyphs) {
        glyph.shaderName.truncate(glyph.shaderName.length());  // The file need not have terminated it.
        glyph.shader = RE_RegisterShaderNoMipmaps(glyph.shaderName.view());
    }
    // The slot counts only after its glyphs have their shaders.
    ++fontCount;
    return &font;
}

}  // namespace

void R_StartFonts() { fontCount = 0; }
void R_StopFonts() { fontCount = 0; }

void RE_RegisterFont(OptionalName name, int pointSize, fontRecord_t& font) {
    if (!name) {
        R_Print("RE_RegisterFont: called with empty name\n");
        return;
    }
    // Sizes below 1 become 12, giving `fonts/fontImage_12.dat`.
    const GamePath path =
        Formatted<MAX_ZXPATH>("fonts/fontImage_%i.dat", pointSize < 1 ? DEFAULT_POINT_SIZE : pointSize);
    const fontRecord_t* found = FindNamed(std::span<const fontRecord_t>(fonts).first(fontCount), path);
    if (!found) found = LoadFont(path);
    if (found) font = *found;
}
