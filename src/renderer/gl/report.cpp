/*
 * Prints what the console shows about the driver, the video mode and the picture settings.
 * `R_GfxInfo_f` runs the two public reports one after the other, the first drawing mainly on
 * `glConfig` and the `gl` table, the second mainly on console variables. Extension support is read
 * from the function pointers themselves, so those lines reflect what was really resolved.
 */
#include "renderer/gl/report.h"

#include "base/text.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/image/gamma.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

const char* EnabledOrNot(bool enabled) { return enabled ? "enabled" : "disabled"; }

/// It may be longer than one print can carry.
void R_PrintExtensionString() {
    // One less than the limit leaves room for the terminating null. Were the limit 1024, a string
    // of 2500 characters would go out as 1023, 1023 and 454.
    constexpr std::size_t PIECE = MAX_STRING_CHARS - 1;
    for (std::string_view rest = GL_ExtensionString(); !rest.empty(); rest = TextFrom(rest, PIECE)) {
        R_DevPrint("%s", rest.substr(0, PIECE));
    }
}

void PrintMode() {
    // `r_modeFullscreen` counts only in fullscreen and only when it is not empty. Otherwise the
    // mode number comes from `r_mode`.
    const bool hasOwnMode = glConfig.isFullscreen && !engine.CvarString("r_modeFullscreen").empty();
    const int mode = hasOwnMode ? ParseInt(engine.CvarString("r_modeFullscreen")) : engine.CvarInt("r_mode");
    const char* kind = glConfig.isFullscreen ? "fullscreen" : "windowed";
    const PixelSize window = glDriver.windowSize;
    // One size is enough when the picture is rendered at the window's size; otherwise both are
    // printed. Either way the line is left open after "hz:" for the refresh rate.
    if (window == PixelSize{glConfig.vidWidth, glConfig.vidHeight}) {
        R_Print("MODE: %d, %d x %d %s hz:", mode, window.width, window.height, kind);
    } else {
        R_Print("RENDER: %d x %d, MODE: %d, %d x %d %s hz:", glConfig.vidWidth, glConfig.vidHeight, mode, window.width,
                window.height, kind);
    }
    // Ends the line begun above. A frequency of 0 stands for an unknown rate and prints as N/A.
    if (glConfig.displayFrequency != 0) {
        R_Print("%d\n", glConfig.displayFrequency);
    } else {
        R_Print("N/A\n");
    }
}

}  // namespace

void R_PrintGLInfo() {
    R_Print("\nGL_VENDOR: %s\n", glConfig.vendorString);
    R_Print("GL_RENDERER: %s\n", glConfig.rendererString);
    R_Print("GL_VERSION: %s\n", glConfig.versionString);
    R_DevPrint("GL_EXTENSIONS: ");
    R_PrintExtensionString();
    R_Print("\n");
    R_Print("GL_MAX_TEXTURE_SIZE: %d\n", glConfig.maxTextureSize);
    R_Print("GL_MAX_TEXTURE_UNITS_ARB: %d\n", glConfig.textureUnits);
    R_Print("\nPIXELFORMAT: color(%d-bits) Z(%d-bit) stencil(%d-bits)\n", glConfig.colorBits, glConfig.depthBits,
            glConfig.stencilBits);
    PrintMode();
    R_Print("multitexture: %s\n", EnabledOrNot(gl.hasMultitexture()));
    R_Print("compiled vertex arrays: %s\n", EnabledOrNot(gl.hasCompiledArrays()));
    R_Print("texenv add: %s\n", EnabledOrNot(glConfig.textureEnvAddAvailable));
    R_Print("compressed textures: %s\n", EnabledOrNot(glConfig.textureCompression != TEXCOMP_NONE));
}

void R_PrintRenderSettings() {
    if (glConfig.deviceSupportsGamma) {
        R_Print("GAMMA: hardware w/ %d overbright bits\n", R_ChooseOverbrightBits());
    } else {
        R_Print("GAMMA: software w/ %d overbright bits\n", R_ChooseOverbrightBits());
    }
    R_Print("texturemode: %s\n", r_textureMode->string);
    // When the variable is off, the report gives 32 bits in its place.
    R_Print("texture bits: %d\n", r_texturebits->enabled() ? r_texturebits->integer : 32);
    // With `r_picmip` at 1 and `r_nomip` on, this reads "picmip: 1, worldspawn only".
    R_Print("picmip: %d%s\n", r_picmip->integer, r_nomip->enabled() ? ", worldspawn only" : "");
    if (r_vertexLight->enabled()) R_Print("HACK: using vertex lightmap approximation\n");
    if (r_finish->enabled()) R_Print("Forcing glFinish\n");
}

void R_GfxInfo_f() {
    R_PrintGLInfo();
    R_PrintRenderSettings();
}
