/*
 * Declares the renderer's console variables as two tables of rows and registers them with the
 * engine. Each row joins the address of a pointer from the header to a name, a default and flags,
 * and where needed a rule, a help text and a group. Register passes these to the engine and stores
 * the variable it gets back in that pointer. The main table is registered on each call of
 * R_RegisterVariables, the driver table only on request. One limit depends on another variable's
 * value and is therefore set between the two.
 */
#include "renderer/variables.h"

#include "renderer/services.h"

namespace {

// Registering again is what lets the waiting value of a latched variable take effect, so these
// hold still between two calls of R_RegisterVariables.
constexpr cvarFlags LATCHED_ARCHIVE = CVAR_ARCHIVE | CVAR_LATCHED;
// Carried by each row of the driver table, directly or as part of EXTENSION_SWITCH.
constexpr cvarFlags LATCHED_SETTING = CVAR_SETTING | CVAR_LATCHED;
constexpr cvarFlags EXTENSION_SWITCH = LATCHED_SETTING | CVAR_DEVELOPER_ONLY;
// No row joins this group with CVAR_LATCHED: a latched value would wait for the next registration,
// not for the end of a frame.
constexpr cvarGroup APPLIED_AT_FRAME_END = CVAR_GROUP_RENDERER;

// Modes 1 and 2 differ from 3 and 4 in the filter, odd from even ones in the shape. The range "0"
// to "4" on r_renderScale must follow when a mode is added.
constexpr const char* RENDER_SCALE_HELP =
    "Scaling mode to be used with custom render resolution:\n"
    " 0 - disabled\n"
    " 1 - nearest filtering, stretch to full size\n"
    " 2 - nearest filtering, preserve aspect ratio (black bars on sides)\n"
    " 3 - linear filtering, stretch to full size\n"
    " 4 - linear filtering, preserve aspect ratio (black bars on sides)\n";

// When these rows are left out, a waiting value of theirs goes on waiting, so the variables keep
// describing the window in use. IntRange with one argument gives just the lower bound:
// r_renderWidth starts at 96 and r_renderHeight at 72, and neither row names an upper limit.
// Bounds and defaults are written as text, which is how Register hands them to the engine.
constexpr CvarDefinition DRIVER_VARIABLES[] = {
    {&r_allowExtensions, "r_allowExtensions", "1", EXTENSION_SWITCH},
    {&r_ext_compressed_textures, "r_ext_compressed_textures", "0", EXTENSION_SWITCH},
    {&r_ext_multitexture, "r_ext_multitexture", "1", EXTENSION_SWITCH},
    {&r_ext_compiled_vertex_array, "r_ext_compiled_vertex_array", "1", EXTENSION_SWITCH},
    {&r_ext_texture_env_add, "r_ext_texture_env_add", "1", EXTENSION_SWITCH},
    {&r_ext_texture_filter_anisotropic, "r_ext_texture_filter_anisotropic", "0", LATCHED_SETTING, IntRange("0", "1")},
    {&r_ext_max_anisotropy, "r_ext_max_anisotropy", "2", LATCHED_SETTING, IntRange("1")},
    {&r_stencilbits, "r_stencilbits", "8", LATCHED_SETTING},
    {&r_ignorehwgamma, "r_ignorehwgamma", "0", LATCHED_SETTING},
    {&r_flares, "r_flares", "0", LATCHED_SETTING},
    {&r_fbo, "r_fbo", "0", LATCHED_SETTING},
    {&r_ext_supersample, "r_ext_supersample", "0", LATCHED_SETTING, IntRange("0", "1")},
    {&r_renderWidth, "r_renderWidth", "800", LATCHED_SETTING, IntRange("96")},
    {&r_renderHeight, "r_renderHeight", "600", LATCHED_SETTING, IntRange("72")},
    {&r_renderScale, "r_renderScale", "0", LATCHED_SETTING, IntRange("0", "4"), RENDER_SCALE_HELP},
};

// The members of a row go by position: pointer, name, default, flags, rule, help, group. A row
// that needs only the group must still spell out {} and "" before it, as r_hdr does. A row may
// also stop early, as r_clear does after its default. r_saveFontData has a null pointer, so the
// engine knows it but the header has nothing for it. r_bloom_blend_base has no rule here because
// its upper limit is known only at run time.
constexpr CvarDefinition VARIABLES[] = {
    {&r_ignoreGLErrors, "r_ignoreGLErrors", "1", CVAR_SETTING},
    {&r_maxpolys, "r_maxpolys", "8192", CVAR_LATCHED},
    {&r_maxpolyverts, "r_maxpolyverts", "32768", CVAR_LATCHED},
    {&r_speeds, "r_speeds", "0", CVAR_CHEAT_PROTECT},
    {&r_skipBackEnd, "r_skipBackEnd", "0", CVAR_CHEAT_PROTECT},
    {&r_drawBuffer, "r_drawBuffer", "GL_BACK", CVAR_CHEAT_PROTECT},
    {&r_anaglyphMode, "r_anaglyphMode", "0", CVAR_SETTING},
    {&r_fastsky, "r_fastsky", "0", CVAR_SETTING},
    {&r_finish, "r_finish", "0", CVAR_SETTING},
    {&r_clear, "r_clear", "0"},
    {&r_showImages, "r_showImages", "0", CVAR_TRANSIENT},
    {&r_drawSun, "r_drawSun", "0", CVAR_SETTING},
    {&r_debugSurface, "r_debugSurface", "0", CVAR_CHEAT_PROTECT},
    {&r_nobind, "r_nobind", "0", CVAR_CHEAT_PROTECT},
    {&r_screenshotJpegQuality, "r_screenshotJpegQuality", "90", CVAR_SETTING},
    {&r_aviMotionJpegQuality, "r_aviMotionJpegQuality", "90", CVAR_SETTING},

    {&r_norefresh, "r_norefresh", "0", CVAR_CHEAT_PROTECT},
    {&r_znear, "r_znear", "4", CVAR_CHEAT_PROTECT, FloatRange("0.001", "200")},
    {&r_zproj, "r_zproj", "64", CVAR_SETTING},
    {&r_stereoSeparation, "r_stereoSeparation", "64", CVAR_SETTING},
    {&r_drawentities, "r_drawentities", "1", CVAR_CHEAT_PROTECT},
    {&r_portalOnly, "r_portalOnly", "0", CVAR_CHEAT_PROTECT},
    {&r_noportals, "r_noportals", "0"},
    {&r_nocull, "r_nocull", "0", CVAR_CHEAT_PROTECT},
    {&r_drawworld, "r_drawworld", "1", CVAR_CHEAT_PROTECT},
    {&r_lockpvs, "r_lockpvs", "0", CVAR_CHEAT_PROTECT},
    {&r_novis, "r_novis", "0", CVAR_CHEAT_PROTECT},
    {&r_showcluster, "r_showcluster", "0", CVAR_CHEAT_PROTECT},
    {&r_nocurves, "r_nocurves", "0", CVAR_CHEAT_PROTECT},
    {&r_facePlaneCull, "r_facePlaneCull", "1", CVAR_SETTING},
    {&r_marksOnTriangleMeshes, "r_marksOnTriangleMeshes", "0", CVAR_SETTING},

    {&r_dynamiclight, "r_dynamiclight", "1", CVAR_ARCHIVE},
    {&r_dlightMode, "r_dlightMode", "1", CVAR_ARCHIVE, IntRange("0", "2")},
    {&r_dlightScale, "r_dlightScale", "0.5", CVAR_SETTING, FloatRange("0.1", "1")},
    {&r_dlightIntensity, "r_dlightIntensity", "1.0", CVAR_SETTING, FloatRange("0.1", "1")},
    {&r_dlightSaturation, "r_dlightSaturation", "1", CVAR_SETTING, FloatRange("0", "1")},
    {&r_dlightBacks, "r_dlightBacks", "1", CVAR_ARCHIVE},
    {&r_dlightSpecPower, "r_dlightSpecPower", "8", CVAR_ARCHIVE, FloatRange("1", "32"), "", APPLIED_AT_FRAME_END},
    {&r_dlightSpecColor, "r_dlightSpecColor", "-0.25", CVAR_ARCHIVE, FloatRange("-1", "1"), "", APPLIED_AT_FRAME_END},
    {&r_ambientScale, "r_ambientScale", "0.6", CVAR_CHEAT_PROTECT},
    {&r_directedScale, "r_directedScale", "1", CVAR_CHEAT_PROTECT},
    {&r_debuglight, "r_debuglight", "0", CVAR_TRANSIENT},
    {&cg_shadows, "cg_shadows", "1"},
    {&r_flareSize, "r_flareSize", "40", CVAR_CHEAT_PROTECT},
    {&r_flareFade, "r_flareFade", "10", CVAR_CHEAT_PROTECT},
    {&r_flareCoeff, "r_flareCoeff", "150", CVAR_CHEAT_PROTECT},

    {&r_printShaders, "r_printShaders", "0"},
    {&r_neatsky, "r_neatsky", "0", LATCHED_ARCHIVE},
    {&r_detailtextures, "r_detailtextures", "1", LATCHED_ARCHIVE},
    {&r_debugSort, "r_debugSort", "0", CVAR_CHEAT_PROTECT},
    {&r_shownormals, "r_shownormals", "0", CVAR_CHEAT_PROTECT},
    {&r_showtris, "r_showtris", "0", CVAR_CHEAT_PROTECT},
    {&r_showsky, "r_showsky", "0", CVAR_CHEAT_PROTECT},
    {&r_lightmap, "r_lightmap", "0", CVAR_CHEAT_PROTECT},
    {&r_lodCurveError, "r_lodCurveError", "250", CVAR_ARCHIVE},
    {&r_railWidth, "r_railWidth", "16", CVAR_ARCHIVE},
    {&r_railCoreWidth, "r_railCoreWidth", "6", CVAR_ARCHIVE},
    {&r_railSegmentLength, "r_railSegmentLength", "32", CVAR_ARCHIVE},
    {&r_offsetfactor, "r_offsetfactor", "-1", CVAR_CHEAT_PROTECT},
    {&r_offsetunits, "r_offsetunits", "-2", CVAR_CHEAT_PROTECT},

    {&r_fullbright, "r_fullbright", "0", CVAR_LATCHED},
    {&r_vertexLight, "r_vertexLight", "0", LATCHED_ARCHIVE},
    {&r_singleShader, "r_singleShader", "0", CVAR_LATCHED},
    {&r_mapOverBrightBits, "r_mapOverBrightBits", "2", LATCHED_SETTING},
    {&r_mapGreyScale, "r_mapGreyScale", "0", LATCHED_SETTING, FloatRange("-1", "1")},
    {&r_mergeLightmaps, "r_mergeLightmaps", "1", LATCHED_SETTING},
    {&r_subdivisions, "r_subdivisions", "4", LATCHED_SETTING},
    {&r_lodbias, "r_lodbias", "0", CVAR_SETTING},
    {&r_lodscale, "r_lodscale", "5", CVAR_CHEAT_PROTECT},
    {&r_vbo, "r_vbo", "0", LATCHED_SETTING},

    {&r_overBrightBits, "r_overBrightBits", "1", LATCHED_ARCHIVE},
    {&r_intensity, "r_intensity", "1", LATCHED_ARCHIVE, FloatRange("1", "255")},
    {&r_gamma, "r_gamma", "1", CVAR_SETTING, FloatRange("0.5", "3"), "", APPLIED_AT_FRAME_END},
    {&r_defaultImage, "r_defaultImage", "", LATCHED_ARCHIVE},
    {&r_simpleMipMaps, "r_simpleMipMaps", "1", LATCHED_ARCHIVE},
    {&r_picmip, "r_picmip", "1", LATCHED_ARCHIVE, IntRange("0", "16"), "Set texture quality, lower is better"},
    {&r_nomip, "r_nomip", "0", LATCHED_ARCHIVE, IntRange("0", "1"), "Apply picmip only on worldspawn textures"},
    {&r_roundImagesDown, "r_roundImagesDown", "1", LATCHED_ARCHIVE},
    {&r_colorMipLevels, "r_colorMipLevels", "0", CVAR_LATCHED},
    {&r_texturebits, "r_texturebits", "0", LATCHED_ARCHIVE},
    {&r_textureMode, "r_textureMode", "GL_LINEAR_MIPMAP_NEAREST", CVAR_ARCHIVE, {}, "", APPLIED_AT_FRAME_END},
    {nullptr, "r_saveFontData", "0"},

    {&r_greyscale, "r_greyscale", "0", CVAR_ARCHIVE, FloatRange("-1", "1"), "", APPLIED_AT_FRAME_END},
    {&r_ext_multisample, "r_ext_multisample", "0", CVAR_SETTING, IntRange("0", "8"), "", APPLIED_AT_FRAME_END},
    {&r_hdr, "r_hdr", "0", CVAR_SETTING, {}, "", APPLIED_AT_FRAME_END},
    {&r_bloom, "r_bloom", "0", CVAR_ARCHIVE},
    {&r_bloom_threshold, "r_bloom_threshold", "0.6", CVAR_ARCHIVE, {}, "", APPLIED_AT_FRAME_END},
    {&r_bloom_threshold_mode, "r_bloom_threshold_mode", "0", CVAR_ARCHIVE, {}, "", APPLIED_AT_FRAME_END},
    {&r_bloom_intensity, "r_bloom_intensity", "0.5", CVAR_SETTING},
    {&r_bloom_passes, "r_bloom_passes", "5", LATCHED_ARCHIVE, IntRange("3", "8")},
    {&r_bloom_blend_base, "r_bloom_blend_base", "1", CVAR_ARCHIVE, {}, "", APPLIED_AT_FRAME_END},
    {&r_bloom_modulate, "r_bloom_modulate", "0", CVAR_ARCHIVE, {}, "", APPLIED_AT_FRAME_END},
    {&r_bloom_filter_size, "r_bloom_filter_size", "6", CVAR_ARCHIVE, IntRange("1", "20"), "", APPLIED_AT_FRAME_END},
    {&r_bloom_reflection, "r_bloom_reflection", "0", CVAR_ARCHIVE, FloatRange("-4", "4")},
};

// May run again on the same table: each run asks the engine for the variable by name and
// overwrites the pointer with the answer.
void Register(std::span<const CvarDefinition> table) {
    for (const CvarDefinition& row : table) {
        cvar_t* variable = engine.CvarGet(row.name, row.defaultValue, row.flags);
        // A row without a rule makes no call here, so a limit that was set elsewhere is not
        // touched by this loop.
        if (row.rule.kind != CVAL_NONE) engine.CvarSetValidation(variable, row.rule.min, row.rule.max, row.rule.kind);
        engine.CvarSetHelp(variable, row.help);
        if (row.group != CVAR_GROUP_DEFAULT) engine.CvarSetGroup(variable, row.group);
        // Null for a variable that is registered without keeping a pointer to it.
        if (row.record) *row.record = variable;
    }
}

}  // namespace

// The main table has to come first: the lines after it read r_bloom_passes and r_bloom_blend_base,
// whose pointers are null before the first registration.
void R_RegisterVariables(bool withDriverGroup) {
    Register(VARIABLES);
    // The blend base counts from 0, so its highest value is one less than the number of passes.
    // With the default of 5 passes it runs from 0 to 4, and with the most allowed, 8, from 0 to 7.
    const auto lastBloomPass = Formatted<16>("%i", r_bloom_passes->integer - 1);
    // This limit is not followed up when r_bloom_passes is set later. It need not be, because that
    // variable is latched: a new number arrives only with a registration, which comes through here
    // again.
    engine.CvarSetValidation(r_bloom_blend_base, "0", lastBloomPass.c_str(), CVAL_INT_RANGE);
    if (withDriverGroup) Register(DRIVER_VARIABLES);
}
