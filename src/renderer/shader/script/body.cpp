// The keywords that concern a shader as a whole.
#include <cmath>

#include "api/trace.h"
#include "renderer/image/registry.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/script/parser.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

// Stands in for a height of 0 in "skyparms".
constexpr float DEFAULT_CLOUD_HEIGHT = 512;

// A word that is not in this table is read as a number by ParseSort.
constexpr Named<sortLevel_t> SORT_LEVELS[] = {
    {"portal", SORT_PORTAL},     {"sky", SORT_ENVIRONMENT},        {"opaque", SORT_OPAQUE},
    {"decal", SORT_DECAL},       {"seeThrough", SORT_SEE_THROUGH}, {"banner", SORT_BANNER},
    {"additive", SORT_ADDITIVE}, {"nearest", SORT_NEAREST},        {"underwater", SORT_UNDERWATER},
};

constexpr Named<cullMode_t> CULL_MODES[] = {
    {"none", CULL_NONE}, {"twosided", CULL_NONE}, {"disable", CULL_NONE},
    {"back", CULL_BACK}, {"backside", CULL_BACK}, {"backsided", CULL_BACK},
};

// Reads red, green, blue, intensity, azimuth and elevation, the angles in degrees. The color is
// normalized, so its own brightness is lost and the intensity alone sets the length. Azimuth 90
// with elevation 0 points along +y, and elevation 90 along +z. The result goes to the renderer,
// not the shader, so the sun parsed last holds.
void ParseSun(ShaderReader& in) {
    // The braces matter: they guarantee that the three reads run from left to right.
    const Vec3 color{in.number(), in.number(), in.number()};
    renderer.sunLight = Normalized(color) * in.number();
    const double azimuth = in.number() * RADIANS_PER_DEGREE;
    const double elevation = in.number() * RADIANS_PER_DEGREE;
    renderer.sunDirection = {static_cast<float>(std::cos(azimuth) * std::cos(elevation)),
                             static_cast<float>(std::sin(azimuth) * std::cos(elevation)),
                             static_cast<float>(std::sin(elevation))};
    in.skipLine();
}

void ParseClampTime(ShaderReader& in) {
    // Read into a local first, so that a missing value leaves `clampTime` as it was.
    if (float time = 0; in.numbers({&time})) in.shader.clampTime = time;
}

void ParseCull(ShaderReader& in) {
    const auto* mode = FindNamed(CULL_MODES, in.argument());
    // A missing or unknown word, "front" among them, gives CULL_FRONT without a warning.
    in.shader.cullMode = mode ? mode->value : CULL_FRONT;
}

void ParseSort(ShaderReader& in) {
    const std::string_view word = in.argument();
    if (word.empty()) {
        in.warn("WARNING: missing sort parameter in shader '%s'\n");
        return;
    }
    const auto* level = FindNamed(SORT_LEVELS, word);
    in.shader.sort = level ? level->value : Zx_atofFinite(word);
}

// False, and with it the failure of the whole shader, when the color cannot be read. Further words
// on the line are ignored.
bool ParseFog(ShaderReader& in) {
    if (!in.vector(in.shader.fogColor)) return false;
    in.shader.fogOpaqueDepth = in.number();
    in.skipLine();
    return true;
}

void TurnOffMipmaps(ShaderReader& in) { in.shader.imageOptions.noMipmaps = in.shader.imageOptions.noPicmip = true; }

/// False when the argument is missing.
bool ParseSkyBox(ShaderReader& in, SkyBox& box, imageFlags flags) {
    // This order fixes which element of the box holds which side: "env/a" puts "env/a_rt.tga" at
    // index 0 and "env/a_dn.tga" at 5.
    constexpr std::array SIDES{"rt", "bk", "lf", "ft", "up", "dn"};
    const std::string_view name = in.argument();
    if (name.empty()) return false;
    // A dash counts as given, but leaves the box as it is.
    if (name == "-") return true;
    if (!r_neatsky->enabled()) flags |= IMAGE_MIPMAP | IMAGE_PICMIP;
    std::ranges::transform(SIDES, box.begin(), [&](const char* side) {
        image_t* image = R_FindImageFile(Formatted<MAX_ZXPATH>("%s_%s.tga", name, side), flags);
        // A side without an image does not fail the sky; it shows the default image.
        return image ? image : standardImages.defaultImage;
    });
    return true;
}

bool ParseCloudHeight(ShaderReader& in) {
    if (!in.numbers({&in.shader.cloudHeight})) return false;
    if (in.shader.cloudHeight == 0) in.shader.cloudHeight = DEFAULT_CLOUD_HEIGHT;
    // Called after the 0 has been replaced, so listeners get the height that will be used.
    shaderHooks.skyParsed(in.shader.cloudHeight);
    return true;
}

void ParseSky(ShaderReader& in) {
    if (r_neatsky->enabled()) TurnOffMipmaps(in);
    // The arguments stand in this order, and `&&` reads them in turn up to the first missing one.
    // All three are needed for `isSky`, but a lack of one does not fail the shader by itself.
    if (ParseSkyBox(in, in.shader.farBox, IMAGE_CLAMP) && ParseCloudHeight(in) &&
        ParseSkyBox(in, in.shader.nearBox, 0)) {
        in.shader.isSky = true;
    } else {
        in.warn("WARNING: 'skyParms' missing parameter in shader '%s'\n");
    }
}

/// Those that cannot make the shader fail.
constexpr Named<void (*)(ShaderReader&)> KEYWORDS[] = {
    {"vxmap_sun", ParseSun},
    {"vxmap_sunExt", ParseSun},
    {"deformVertexes", R_ParseDeform},
    {"tesssize", [](ShaderReader& in) { in.skipLine(); }},
    {"clampTime", ParseClampTime},
    {"surfaceParm", R_ParseSurfaceParm},
    {"nomipmaps", TurnOffMipmaps},
    {"nopicmip", [](ShaderReader& in) { in.shader.imageOptions.noPicmip = true; }},
    {"polygonOffset", [](ShaderReader& in) { in.shader.polygonOffset = true; }},
    {"entityMergable", [](ShaderReader& in) { in.shader.mergesEntities = true; }},
    {"portal", [](ShaderReader& in) { in.shader.sort = SORT_PORTAL; }},
    {"skyparms", ParseSky},
    {"light", [](ShaderReader& in) { in.argument(); }},
    {"cull", ParseCull},
    {"sort", ParseSort},
};

/// How far the chain of "if", "elif" and "else" has come.
enum class Chain { Closed, NothingTaken, PartTaken };

/// A stage block, or else one line.
void SkipGuardedPart(ShaderReader& in) {
    if (in.keyword() == "{") {
        // The opening brace has already been read, hence the depth of 1.
        Com_SkipBlock(in.cursor, 1);
    } else {
        in.skipLine();
    }
}

// Handles the keyword and its condition, and skips the part when it is not to be taken. With "if
// (0) A elif (1) B else C", A is skipped, B is taken and sets PartTaken, and C is skipped although
// "else" holds. False fails the shader.
bool ParseConditional(ShaderReader& in, std::string_view word, Chain& chain) {
    // An "if" starts a new chain, whatever state the last one was left in.
    if (EqualsNoCase(word, "if")) chain = Chain::NothingTaken;
    if (chain == Chain::Closed) return in.warn("WARNING: unexpected '%s' in '%s'\n", word);

    const bool isElse = EqualsNoCase(word, "else");
    // Read even when an earlier part was taken, because the cursor has to get past the condition.
    const std::optional<bool> holds = isElse ? true : R_ParseCondition(in);
    if (!holds) return in.warn("WARNING: error parsing condition in '%s'\n");
    if (*holds && chain == Chain::NothingTaken) {
        // The part itself is left unread: the loop in R_ParseShaderBody goes on with it as with
        // any stage or keyword.
        chain = Chain::PartTaken;
    } else {
        SkipGuardedPart(in);
    }
    if (isElse) chain = Chain::Closed;
    return true;
}

// The extension words count in extended scripts alone; elsewhere they end as unknown parameters,
// which fail the shader. The table is searched before the prefixes, or else "vxmap_sun" would be
// skipped along with the other "vxmap" words.
bool ParseKeyword(ShaderReader& in, std::string_view word, Chain& chain) {
    const auto isExtension = [&](std::string_view name) { return in.extended && EqualsNoCase(word, name); };
    if (isExtension("if") || isExtension("elif") || isExtension("else")) return ParseConditional(in, word, chain);
    if (EqualsNoCase(word, "fogParms")) return ParseFog(in);

    if (const auto* keyword = FindNamed(KEYWORDS, word)) {
        keyword->value(in);
    } else if (isExtension("novlcollapse")) {
        in.shader.imageOptions.noVertexLightCollapse = true;
    } else if (StartsWithNoCase(word, "zxer") || StartsWithNoCase(word, "vxmap")) {
        in.skipLine();  // For the editor and the map compiler.
    } else {
        return in.warn("WARNING: unknown general shader parameter '%s' in '%s'\n", word);
    }
    return true;
}

// One stage too many fails the whole shader instead of being dropped.
bool ParseStageIfRoom(ShaderReader& in) {
    if (in.shader.stageCount() < SHADER_STAGE_LIMIT) return R_ParseStage(in);
    R_PrintWarning("WARNING: too many stages in shader %s (max is %i)\n", in.shader.name, SHADER_STAGE_LIMIT);
    return false;
}

}  // namespace

bool R_ParseShaderBody(ShaderReader& in) {
    if (const std::string_view word = in.keyword(); word != "{") {
        return in.warn("WARNING: expecting '{', found '%s' instead in shader '%s'\n", word);
    }
    Chain chain = Chain::Closed;
    // Stage blocks are consumed by their own parser, so a "}" seen here closes the shader. An
    // empty word means that the text has run out.
    for (std::string_view word = in.keyword(); word != "}"; word = in.keyword()) {
        if (word.empty()) return in.warn("WARNING: no concluding '}' in shader %s\n");
        if (!(word == "{" ? ParseStageIfRoom(in) : ParseKeyword(in, word, chain))) return false;
    }
    // A body without stages, sky or fog, such as one that holds nothing but a "cull" line, gives
    // false just as a faulty one does, though without a warning.
    in.shader.isScripted = !in.shader.stages.empty() || in.shader.isSky || (in.shader.contentFlags & CFLAG_FOG);
    return in.shader.isScripted;
}
