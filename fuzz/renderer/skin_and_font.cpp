// The input as a skin file and, repeated to the right length, as a font's data.
#include "material_session.h"
#include "renderer/shader/font.h"
#include "renderer/shader/skin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    RunWithFile("fuzz.skin", {data, size}, [&] {
        RE_RegisterSkin("fuzz.skin");
        R_ListSkins_f();

        std::string& file = fakeEngine.files["fonts/fontImage_12.dat"];
        while (size > 0 && file.size() < sizeof(fontRecord_t)) file += AsText({data, size});
        file.resize(sizeof(fontRecord_t));
        static fontRecord_t font;
        RE_RegisterFont("fuzz", 12, font);
        for (const fontGlyph_t& glyph : font.glyphs) {
            if (glyph.shaderName.length() > glyph.shaderName.capacity()) __builtin_trap();
        }
    });
    return 0;
}
