// A stage block: its blending and tests, where its colours and coordinates come from, and its defaults.
#include "renderer/shader/script/parser.h"
#include "renderer/shader/script/textures.h"

namespace {

// Between SORT_OPAQUE (3) and SORT_DECAL (4): drawn after solid surfaces but before decals.
constexpr sortLevel_t SORT_JUST_AFTER_OPAQUE = 3.01f;
constexpr float DEFAULT_PORTAL_RANGE = 256;

constexpr Named<glStateBits> BLEND_SHORTHANDS[] = {
    {"add", GSB_BLEND_ADD},
    {"filter", GSB_BLEND_FILTER},
    {"blend", GSB_BLEND_ALPHA},
};

// GL_ONE must stay the first row here and in the destination table, because BlendFactor falls back
// to the first row and its warning names GL_ONE.
constexpr Named<glStateBits> SOURCE_FACTORS[] = {
    {"GL_ONE", GSB_SRC_ONE},
    {"GL_ZERO", GSB_SRC_ZERO},
    {"GL_DST_COLOR", GSB_SRC_DST_COLOR},
    {"GL_ONE_MINUS_DST_COLOR", GSB_SRC_ONE_MINUS_DST_COLOR},
    {"GL_SRC_ALPHA", GSB_SRC_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GSB_SRC_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GSB_SRC_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GSB_SRC_ONE_MINUS_DST_ALPHA},
    {"GL_SRC_ALPHA_SATURATE", GSB_SRC_ALPHA_SATURATE},
};

constexpr Named<glStateBits> DESTINATION_FACTORS[] = {
    {"GL_ONE", GSB_DST_ONE},
    {"GL_ZERO", GSB_DST_ZERO},
    {"GL_SRC_ALPHA", GSB_DST_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GSB_DST_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GSB_DST_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GSB_DST_ONE_MINUS_DST_ALPHA},
    {"GL_SRC_COLOR", GSB_DST_SRC_COLOR},
    {"GL_ONE_MINUS_SRC_COLOR", GSB_DST_ONE_MINUS_SRC_COLOR},
};

constexpr Named<glStateBits> ALPHA_TESTS[] = {
    {"GT0", GSB_ALPHA_GT0}, {"LT128", GSB_ALPHA_LT80}, {"GE128", GSB_ALPHA_GE80}};
// "lequal" is the state without the equal bit, so its value is 0 and choosing it clears an earlier
// "equal".
constexpr Named<glStateBits> DEPTH_TESTS[] = {{"lequal", 0}, {"equal", GSB_DEPTHFUNC_EQUAL}};

constexpr Named<rgbGenKind_t> RGB_GENERATORS[] = {
    {"wave", RGBGEN_WAVE},
    {"const", RGBGEN_CONST},
    {"identity", RGBGEN_IDENTITY},
    {"identityLighting", RGBGEN_IDENTITY_LIGHTING},
    {"entity", RGBGEN_ENTITY},
    {"oneMinusEntity", RGBGEN_ONE_MINUS_ENTITY},
    {"vertex", RGBGEN_VERTEX},
    {"exactVertex", RGBGEN_EXACT_VERTEX},
    {"lightingDiffuse", RGBGEN_LIGHTING_DIFFUSE},
    {"oneMinusVertex", RGBGEN_ONE_MINUS_VERTEX},
};

constexpr Named<alphaGenKind_t> ALPHA_GENERATORS[] = {
    {"wave", ALPHAGEN_WAVE},
    {"const", ALPHAGEN_CONST},
    {"identity", ALPHAGEN_IDENTITY},
    {"entity", ALPHAGEN_ENTITY},
    {"oneMinusEntity", ALPHAGEN_ONE_MINUS_ENTITY},
    {"vertex", ALPHAGEN_VERTEX},
    {"lightingSpecular", ALPHAGEN_LIGHTING_SPECULAR},
    {"oneMinusVertex", ALPHAGEN_ONE_MINUS_VERTEX},
    {"portal", ALPHAGEN_PORTAL},
};

constexpr Named<texGenKind_t> TEXTURE_GENERATORS[] = {
    {"environment", TEXGEN_ENVIRONMENT}, {"lightmap", TEXGEN_LIGHTMAP},
    {"texture", TEXGEN_TEXTURE},         {"base", TEXGEN_TEXTURE},
    {"vector", TEXGEN_VECTOR},
};

// A stage while its block is being read. The two flags record what the script said itself, which
// the stage's own fields cannot show: a depth mask that is on, or an identity alpha, may be just
// the starting value. They are needed until the defaults and the sort level are settled, and are
// not stored with the stage.
struct OpenStage {
    shaderStage_t stage{.stateBits = GSB_DEPTHMASK};
    bool depthWriteGiven = false;
    bool alphaGenGiven = false;

    // Only the bits of the field are cleared, but bits of the value outside it are set as well.
    // ApplyDefaults uses this to clear the blending and turn depth writes on in one call.
    void setState(glStateBits field, glStateBits value) { stage.stateBits = (stage.stateBits & ~field) | value; }
};

/// Values above 1 wrap round, and scripts are drawn with that in mind.
uint8_t ColorByte(float value) { return static_cast<uint8_t>(SaturatingCast(value * 255)); }

bool ParseAlphaFunc(ShaderReader& in, OpenStage& open) {
    const std::string_view word = in.argument();
    if (word.empty()) return in.warn("WARNING: missing parameter for 'alphaFunc' keyword in shader '%s'\n");
    const auto* test = FindNamed(ALPHA_TESTS, word);
    if (!test) in.warn("WARNING: invalid alphaFunc name '%s' in shader '%s'\n", word);
    // An unknown name removes the test, even one set by an earlier line, and the stage goes on.
    // ParseDepthFunc differs: there an unknown name leaves the earlier choice standing.
    open.setState(GSB_ALPHA_TEST_BITS, test ? test->value : 0);
    return true;
}

bool ParseDepthFunc(ShaderReader& in, OpenStage& open) {
    const std::string_view word = in.argument();
    if (word.empty()) return in.warn("WARNING: missing parameter for 'depthfunc' keyword in shader '%s'\n");
    if (const auto* test = FindNamed(DEPTH_TESTS, word)) {
        open.setState(GSB_DEPTHFUNC_EQUAL, test->value);
    } else {
        in.warn("WARNING: unknown depthfunc '%s' in shader '%s'\n", word);
    }
    return true;
}

/// The first of `factors` is the substitute.
glStateBits BlendFactor(ShaderReader& in, std::span<const Named<glStateBits>> factors, std::string_view word) {
    if (const auto* factor = FindNamed(factors, word)) return factor->value;
    in.warn("WARNING: unknown blend mode '%s' in shader '%s', substituting GL_ONE\n", word);
    return factors.front().value;
}

void ParseBlendFunc(ShaderReader& in, OpenStage& open) {
    const std::string_view first = in.argument();
    if (const auto* shorthand = FindNamed(BLEND_SHORTHANDS, first)) {
        // A shorthand sets both factors at once, so no second word is read after it.
        open.setState(GSB_BLEND_BITS, shorthand->value);
    } else if (const std::string_view second = in.argument(); !second.empty()) {
        open.setState(GSB_SRC_BITS, BlendFactor(in, SOURCE_FACTORS, first));
        open.setState(GSB_DST_BITS, BlendFactor(in, DESTINATION_FACTORS, second));
    } else {
        // Reached with one word or none. The state is left as it was, depth writes included.
        in.warn("WARNING: missing parm for blendFunc in shader '%s'\n");
        return;
    }
    // A blended stage does not write depth unless the script asks for it. The order of the two
    // lines does not matter: an earlier depthwrite is seen in the flag, and a later one sets the
    // bit again.
    if (!open.depthWriteGiven) open.setState(GSB_DEPTHMASK, 0);
}

void ParseDepthWrite(ShaderReader& /*in*/, OpenStage& open) {
    open.stage.stateBits |= GSB_DEPTHMASK;
    open.depthWriteGiven = true;
}

/// A generator whose wave cannot be drawn is left out, as if its line were not there, so that the stage keeps its
/// default colours. Only colour generators draw noise, and a wave without a function draws nothing.
bool ReadDrawableWave(ShaderReader& in, shaderWave_t& target, std::string_view user, bool drawsNoise) {
    // The wave is read into a copy, so a refused one leaves the stage's wave untouched. A wave
    // that is merely short is not refused, since only its function decides: "sin 0.5" draws with
    // base 0.5 and, in a fresh stage, zeros for the rest.
    shaderWave_t wave = target;
    in.wave(wave);
    const bool drawable = (drawsNoise && wave.func == WAVE_NOISE) || in.hasTable(wave, user);
    if (drawable) target = wave;
    return drawable;
}

void ParseRgbGen(ShaderReader& in, OpenStage& open) {
    const std::string_view word = in.argument();
    const auto* generator = FindNamed(RGB_GENERATORS, word);
    if (!generator) {
        word.empty() ? in.warn("WARNING: missing parameters for rgbGen in shader '%s'\n")
                     : in.warn("WARNING: unknown rgbGen parameter '%s' in shader '%s'\n", word);
        return;
    }
    shaderStage_t& stage = open.stage;
    // Leaving before rgbGen is set keeps an earlier generator, or lets ApplyDefaults choose one.
    if (generator->value == RGBGEN_WAVE && !ReadDrawableWave(in, stage.rgbWave, "rgbGen wave", true)) return;
    stage.rgbGen = generator->value;
    // "vertex" takes the alpha from the vertices too, unless an alphaGen line came first; one that
    // comes later simply overwrites it. "exactVertex" has no such effect on alpha.
    if (stage.rgbGen == RGBGEN_VERTEX && !open.alphaGenGiven) stage.alphaGen = ALPHAGEN_VERTEX;
    if (stage.rgbGen == RGBGEN_CONST) {
        Vec3 color;
        in.vector(color);
        // The last byte is alpha and belongs to "alphaGen const", so it is carried over and the
        // two lines may come in either order. A component of 2 gives 510, which is stored as 254.
        stage.constantColor = {ColorByte(color.x), ColorByte(color.y), ColorByte(color.z), stage.constantColor.back()};
    }
}

void ParseAlphaGen(ShaderReader& in, OpenStage& open) {
    const std::string_view word = in.argument();
    const auto* generator = FindNamed(ALPHA_GENERATORS, word);
    if (!generator) {
        word.empty() ? in.warn("WARNING: missing parameters for alphaGen in shader '%s'\n")
                     : in.warn("WARNING: unknown alphaGen parameter '%s' in shader '%s'\n", word);
        return;
    }
    shaderStage_t& stage = open.stage;
    if (generator->value == ALPHAGEN_WAVE && !ReadDrawableWave(in, stage.alphaWave, "alphaGen wave", false)) return;
    stage.alphaGen = generator->value;
    // Set only once the generator is accepted. After an unknown word or a refused wave, the alpha
    // still counts as not given and can take its default.
    open.alphaGenGiven = true;
    if (stage.alphaGen == ALPHAGEN_CONST) stage.constantColor.back() = ColorByte(in.number());
    // The range belongs to the shader and not to the stage, so the last portal line among its
    // stages decides it for all of them.
    if (stage.alphaGen == ALPHAGEN_PORTAL && !in.numbers({&in.shader.portalRange})) {
        in.shader.portalRange = DEFAULT_PORTAL_RANGE;
        in.warn("WARNING: missing range parameter for alphaGen portal in shader '%s', defaulting to 256\n");
    }
}

void ParseTexGen(ShaderReader& in, OpenStage& open) {
    const std::string_view word = in.argument();
    const auto* generator = FindNamed(TEXTURE_GENERATORS, word);
    if (!generator) {
        word.empty() ? in.warn("WARNING: missing texgen parm in shader '%s'\n")
                     : in.warn("WARNING: unknown texgen parm in shader '%s'\n");
        return;
    }
    stageTexture_t& texture = open.stage.bundle[0];
    texture.texGen = generator->value;
    // The extra word is optional, and accept() puts back any other word.
    if (texture.texGen == TEXGEN_ENVIRONMENT && in.accept("firstPerson")) texture.texGen = TEXGEN_ENVIRONMENT_FP;
    if (texture.texGen == TEXGEN_VECTOR) {
        for (Vec3& vector : texture.texGenVectors) in.vector(vector);
    }
}

// A keyword and its handler. A handler that returns false ends the whole stage, which is then not
// added to the draft; one that returns true may still have warned and changed nothing. Keywords
// marked extendedOnly count as unknown in ordinary shader files.
struct StageKeyword {
    std::string_view name;
    bool (*parse)(ShaderReader& in, OpenStage& open);
    bool extendedOnly = false;
};

// Fits a texture parser to the handler's signature. Scripts fill only the first texture of the
// bundle.
template <auto Parse>
bool OnTexture(ShaderReader& in, OpenStage& open) {
    return Parse(in, open.stage.bundle[0]);
}

// Wraps parsers that return nothing: their mistakes cost a warning and that one line, never the
// stage.
template <auto Parse>
bool NeverFailing(ShaderReader& in, OpenStage& open) {
    Parse(in, open);
    return true;
}

// Handles a keyword that takes no arguments and just switches on the given member of the stage.
template <auto Flag>
bool Set(ShaderReader& /*in*/, OpenStage& open) {
    open.stage.*Flag = true;
    return true;
}

// Brings R_ParseTexMod to the signature that NeverFailing expects.
void ParseTexMod(ShaderReader& in, OpenStage& open) { R_ParseTexMod(in, open.stage.bundle[0]); }

constexpr StageKeyword KEYWORDS[] = {
    {"map", OnTexture<R_ParseMap>},
    {"clampmap", OnTexture<R_ParseClampMap>},
    {"screenMap", OnTexture<R_ParseScreenMap>, true},
    {"animMap", OnTexture<R_ParseAnimMap>},
    {"videoMap", OnTexture<R_ParseVideoMap>},
    {"alphaFunc", ParseAlphaFunc},
    {"depthfunc", ParseDepthFunc},
    {"detail", Set<&shaderStage_t::isDetail>},
    {"blendfunc", NeverFailing<ParseBlendFunc>},
    {"rgbGen", NeverFailing<ParseRgbGen>},
    {"alphaGen", NeverFailing<ParseAlphaGen>},
    {"tcGen", NeverFailing<ParseTexGen>},
    {"texgen", NeverFailing<ParseTexGen>},
    {"tcMod", NeverFailing<ParseTexMod>},
    {"depthwrite", NeverFailing<ParseDepthWrite>},
    {"depthFragment", Set<&shaderStage_t::depthFragment>, true},
};

// Fills in what the script left open. It must run after the last keyword, because the choices
// depend on the final blending and generators, whatever order they were written in.
void ApplyDefaults(OpenStage& open) {
    shaderStage_t& stage = open.stage;
    if (stage.rgbGen == RGBGEN_NONE) {
        // A stage that only multiplies what is there must not take the overbright scale a second time.
        const glStateBits source = stage.stateBits & GSB_SRC_BITS;
        // A source of 0 means that no blendFunc was given. So a plain stage, or one with
        // GL_SRC_ALPHA, gets identity lighting, while one with GL_DST_COLOR gets plain identity.
        const bool addsLight = source == 0 || source == GSB_SRC_ONE || source == GSB_SRC_SRC_ALPHA;
        stage.rgbGen = addsLight ? RGBGEN_IDENTITY_LIGHTING : RGBGEN_IDENTITY;
    }
    // One times the source plus zero times the target is no blending at all. The stage becomes an
    // opaque one, and gets back the depth writes that ParseBlendFunc took away.
    if (stage.blend() == (GSB_SRC_ONE | GSB_DST_ZERO)) open.setState(GSB_BLEND_BITS, GSB_DEPTHMASK);
    // Tests the generator after the default above has been filled in, so a stage without an rgbGen
    // line can end up here as well.
    if (!open.alphaGenGiven && (stage.rgbGen == RGBGEN_IDENTITY || stage.rgbGen == RGBGEN_LIGHTING_DIFFUSE)) {
        stage.alphaGen = ALPHAGEN_SKIP;
    }
}

/// Decals and grates ask for depth writes in order to be drawn early. They get an early place instead.
void TradeDepthWriteForSort(OpenStage& open, shader_t& shader) {
    // A level that is already set wins. That includes one set here by an earlier stage, so at most
    // one stage of a shader makes this trade and later ones keep their depth writes.
    if (!open.depthWriteGiven || shader.sort != SORT_NONE) return;
    if (open.stage.blend() == GSB_BLEND_ALPHA) {
        // polygonOffset counts only if it was set before this stage was read.
        shader.sort = shader.polygonOffset ? SORT_DECAL : SORT_JUST_AFTER_OPAQUE;
    } else if (open.stage.blend() == GSB_BLEND_DARKEN && open.stage.rgbGen == RGBGEN_EXACT_VERTEX) {
        shader.sort = SORT_SEE_THROUGH;
    } else {
        return;
    }
    open.setState(GSB_DEPTHMASK, 0);
}

}  // namespace

// Collects the stage in a local and adds it only after the closing brace, so a failed stage never
// reaches the draft. What its keywords wrote to the shader itself, such as the portal range,
// stays.
bool R_ParseStage(ShaderReader& in) {
    OpenStage open;
    // Handlers do not skip the rest of their line, so leftover words are read here as keywords. In
    // "rgbGen foo bar", foo only gets a warning, but bar is an unknown parameter and fails the
    // stage.
    for (std::string_view word = in.keyword(); word != "}"; word = in.keyword()) {
        if (word.empty()) {
            R_PrintWarning("WARNING: no matching '}' found\n");
            return false;
        }
        const StageKeyword* keyword = FindNamed(KEYWORDS, word);
        if (!keyword || (keyword->extendedOnly && !in.extended)) {
            return in.warn("WARNING: unknown parameter '%s' in shader '%s'\n", word);
        }
        if (!keyword->parse(in, open)) return false;
    }
    // Defaults come first, because the trade compares the finished blending and colour generator.
    ApplyDefaults(open);
    TradeDepthWriteForSort(open, in.shader);
    in.draft.addStage(open.stage);
    return true;
}
