// The program set: its texts, built from the settings of the moment, and their compiling and switching.
// The set outlives a level's restart, as the driver does.

#include "renderer/effects/programs.h"

#include <array>

#include "base/format.h"
#include "renderer/effects/framebuffers.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/image/gamma.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

// Builds ARB program texts from the current settings, compiles them into one block of names and
// records which vertex and fragment programs are switched on. ARB_BuildPrograms drops the old
// block, notes the blur and blend settings that some texts read, then compiles in enum order;
// programsReady rises only after the last one succeeds. Drawing code fetches names with
// ARB_Program and passes them to ARB_ProgramsOn, which compares them with the record to avoid
// needless driver calls. Compiling binds programs without updating that record, so whoever
// compiles here calls ARB_ProgramsOff first.
struct ProgramSet {
    std::array<GLuint, PROGRAM_COUNT> names{};
    // The names that Switch has enabled; 0 means that the target is disabled at the driver.
    GLuint vertexOn = 0;
    GLuint fragmentOn = 0;
    bool programsOn = false;
    // Copied from the settings when the set is built, so that the getters still describe the
    // compiled texts after a variable changes.
    int blurTaps = 0;
    int blendBase = 0;
    int bloomLevels = 0;  // Made so far; 0 before the first bloom.
};
ProgramSet set;

constexpr int SCREEN_BLUR_TAPS = 6;

constexpr std::string_view FRAGMENT_HEADER = "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \n";
constexpr std::string_view LUMINANCE = "{ 0.2126, 0.7152, 0.0722, 1.0 }";

// ARB_position_invariant gives the same positions as the fixed-function transform, so depths agree
// with surfaces drawn without a program.
constexpr std::string_view PLAIN_VERTEX_PROGRAM =
    "!!ARBvp1.0 \nOPTION ARB_position_invariant; \nMOV result.texcoord[0], vertex.texcoord; \nEND \n";

// KIL drops a fragment when its operand is negative: alpha 0.8 gives -0.05 and is dropped, alpha
// 0.9 gives 0.05 and writes its depth.
constexpr std::string_view DEPTH_FRAGMENT_PROGRAM =
    "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \nTEMP base; \nTEX base, fragment.texcoord[0], texture[0], 2D; \n"
    "TEMP test; \nSUB test.a, base.a, 0.85; \nKIL test.a; \nMOV base, 0.0; \nMOV result.color, base; \n"
    "MOV result.depth, fragment.position.z; \nEND \n";

/// How the fog's depth becomes the fog image's t, as the fixed-function path has it.
enum class FogEye { None, Inside, Outside };

// The vectors to light and eye are passed on unnormalised, because interpolation would spoil their
// length anyway; the fragment program normalises them. With fog, locals 2 to 4 are read as well
// and texture coordinate 4 is written.
std::string DlightVertexProgram(FogEye eye) {
    std::string text =
        "!!ARBvp1.0 \nOPTION ARB_position_invariant; \n"
        "PARAM eye = program.local[0]; \nPARAM light = program.local[1]; \n"
        "MOV result.texcoord[0], vertex.texcoord; \n"
        "SUB result.texcoord[1], light, vertex.position; \n"
        "SUB result.texcoord[2], eye, vertex.position; \n"
        "MOV result.texcoord[3], vertex.normal; \n";
    if (eye != FogEye::None) text += ARB_FogVertexLines(eye == FogEye::Outside);
    return text + "END \n";
}

struct DlightVariant {
    bool linear;
    bool fog;
    bool twoSided;
};

// Must agree with the order of the eight fragment programs in the enum. Index 6, for example, is
// linear (6 >= 4), without fog (6 % 2 = 0) and two-sided (6 % 4 = 2).
constexpr DlightVariant VariantOf(int index) { return {index >= 4, index % 2 == 1, index % 4 >= 2}; }

// The specular settings become constants in the text, rounded to two decimals, so a change to them
// shows only after a rebuild. A positive r_dlightSpecColor is a fixed grey highlight; zero or
// below tints the highlight with the texture instead, scaled by the value without its sign.
std::string DlightFragmentProgram(DlightVariant variant) {
    const float specColor = r_dlightSpecColor->value;
    std::string text(FRAGMENT_HEADER);
    text += "PARAM light = program.local[0]; \n";
    text += Com_FormatTemp("PARAM specEXP = %1.2f; \n", r_dlightSpecPower->value);
    if (specColor > 0) text += Com_FormatTemp("PARAM specRGB = %1.2f; \n", specColor);
    text +=
        "TEMP base, D, l, e, h, lit, tmp, spec, diffuse; \n"
        "TEX base, fragment.texcoord[0], texture[0], 2D; \n";
    // Finds the point of the light's segment nearest to the surface. For that, segment.w has to be
    // 1 / length squared. With segment (10, 0, 0), w 0.01 and a vector to the light of (-4, 3, 0),
    // tmp.x is 40 * 0.01 = 0.4 and D becomes (0, 3, 0). MUL_SAT keeps the point between the two
    // ends.
    if (variant.linear) {
        text +=
            "PARAM segment = program.local[4]; \n"
            "DP3 tmp.x, -fragment.texcoord[1], segment; \nMUL_SAT tmp.x, tmp.x, segment.w; \n"
            "MAD D, segment, tmp.x, fragment.texcoord[1]; \n";
    } else {
        text += "MOV D, fragment.texcoord[1]; \n";
    }
    // Brightness falls as 1 - distance squared * light.w, and fragments where that is negative are
    // dropped. With light.w at 0.0001, distance 50 leaves 0.75 and anything beyond 100 is cut. The
    // rest forms h, the unit vector halfway between light and eye, for the highlight.
    text +=
        "DP3 tmp.w, D, D; \nRSQ tmp.y, tmp.w; \nMUL l.xyz, D, tmp.y; \n"
        "MAD tmp.z, -tmp.w, light.w, 1.0; \nKIL tmp.z; \nMUL lit.rgb, light, tmp.z; \nMOV lit.a, 1.0; \n"
        "DP3 tmp.w, fragment.texcoord[2], fragment.texcoord[2]; \nRSQ tmp.w, tmp.w; \n"
        "MUL e.xyz, fragment.texcoord[2], tmp.w; \n"
        "ADD h.xyz, l, e; \nDP3 tmp.w, h, h; \nRSQ tmp.w, tmp.w; \nMUL h.xyz, h, tmp.w; \n";
    // Either form keeps the base of the following POW from being negative, for which POW has no
    // defined result.
    text += variant.twoSided ? "DP3 tmp.w, fragment.texcoord[3], h; \nABS tmp.w, tmp.w; \n"
                             : "DP3_SAT tmp.w, fragment.texcoord[3], h; \n";
    text += "POW tmp.w, tmp.w, specEXP.x; \n";
    if (specColor > 0) {
        text += "MUL spec.rgb, specRGB, tmp.w; \n";
    } else {
        text += Com_FormatTemp("MUL tmp.w, tmp.w, %1.2f; \n", -specColor);
        text += "MUL spec.rgb, base, tmp.w; \n";
    }
    // The two dot products have opposite signs when light and eye are on different sides of the
    // surface. Their product is then negative and KIL drops the fragment, so light does not show
    // through; otherwise the sign is removed and both faces are lit alike.
    if (variant.twoSided) {
        text +=
            "DP3 diffuse.x, fragment.texcoord[3], l; \nDP3 tmp.x, fragment.texcoord[3], e; \n"
            "MUL tmp.x, tmp.x, diffuse.x; \nKIL tmp.x; \nABS diffuse.x, diffuse.x; \n";
    } else {
        text += "DP3_SAT diffuse.x, fragment.texcoord[3], l; \n";
    }
    text += "MAD base.rgb, base, diffuse.x, spec; \n";
    // The added light fades with the fog in front of it: a fog alpha of 0.25 leaves 0.75 of it.
    if (variant.fog) {
        text +=
            "TEMP fog; \nTEX fog, fragment.texcoord[4], texture[1], 2D; \n"
            "SUB tmp.x, 1.0, fog.a; \nMUL base.rgb, base, tmp.x; \n";
    }
    return text + "MUL_SAT result.color.rgb, base, lit; \nMOV result.color.a, base.a; \nEND \n";
}

/// Raises `base` to the powers of local 0's colour and scales it by its alpha, then takes it towards grey.
std::string GammaSteps() {
    return "PARAM gamma = program.local[0]; \n"
           "POW base.x, base.x, gamma.x; \nPOW base.y, base.y, gamma.y; \nPOW base.z, base.z, gamma.z; \n"
           "MUL base.xyz, base, gamma.w; \n" +
           ARB_GreyscaleSnippet();
}

constexpr std::string_view OPAQUE_ENDING = "MOV base.w, 1.0; \nMOV_SAT result.color, base; \nEND \n";

std::string GammaProgram() {
    return std::string(FRAGMENT_HEADER) + "TEMP base; \nTEX base, fragment.texcoord[0], texture[0], 2D; \n" +
           GammaSteps() + std::string(OPAQUE_ENDING);
}

std::string BloomThresholdProgram() {
    std::string text(FRAGMENT_HEADER);
    text += "PARAM thres = program.local[0]; \nTEMP base; \nTEX base, fragment.texcoord[0], texture[0], 2D; \n";
    const int mode = r_bloom_threshold_mode->integer;
    // SGE yields 1 for each channel that reaches the threshold, and the saturated DP3 turns the
    // three flags into a single 0 or 1. One bright channel therefore keeps the whole colour: (0.9,
    // 0.2, 0.1) against 0.6 passes unchanged.
    if (mode <= 0) {
        text += "TEMP minv; \nSGE minv, base, thres; \nDP3_SAT minv.w, minv, minv; \nMUL base.rgb, base, minv.w; \n";
    } else {
        // Mode 1 tests the plain average, higher modes the luminance. Pure blue scores 0.3333 in
        // the first and 0.0722 in the second.
        text += Com_FormatTemp("PARAM weights = %s; \n",
                               mode == 1 ? std::string_view("{ 0.3333, 0.3334, 0.3333, 1.0 }") : LUMINANCE);
        text +=
            "TEMP level; \nDP3 level.x, base, weights; \nSGE level.w, level.x, thres.x; \nMUL base.rgb, base, level.w; "
            "\n";
    }
    // Both forms weaken dim colours more than bright ones: squaring takes 0.5 to 0.25 but leaves
    // 1.0 alone. From 2 up, the factor is the pixel's own luminance, which keeps the hue.
    const int modulate = r_bloom_modulate->integer;
    if (modulate == 1) text += "MUL base.rgb, base, base; \n";
    if (modulate >= 2) {
        text += Com_FormatTemp("PARAM luminance = %s; \n", LUMINANCE);
        text += "TEMP bright; \nDP3 bright.x, base, luminance; \nMUL base.rgb, base, bright.x; \n";
    }
    return text + std::string(OPAQUE_ENDING);
}

// Needs one level's image bound on each texture unit from 0 to levels - 1. The sum may pass 1 on
// the way and is clamped only at the end.
std::string BloomCombineProgram(int levels) {
    std::string text(FRAGMENT_HEADER);
    text += "TEMP cx, cc; \nMOV cc, {0.0, 0.0, 0.0, 1.0}; \n";
    for (int unit = 0; unit < levels; ++unit) {
        text += Com_FormatTemp("TEX cx, fragment.texcoord[0], texture[%i], 2D; \nADD cc, cx, cc; \n", unit);
    }
    return text + "MOV cc.a, 1.0; \nMOV_SAT result.color, cc; \nEND \n";
}

// The bloom factor sits in local 1 because the gamma steps, when included, read local 0.
std::string BloomBlendProgram(bool withGamma) {
    std::string text(FRAGMENT_HEADER);
    text +=
        "PARAM factor = program.local[1]; \nTEMP base, post; \n"
        "TEX base, fragment.texcoord[0], texture[0], 2D; \nTEX post, fragment.texcoord[0], texture[1], 2D; \n"
        "MAD base, post, factor.x, base; \n";
    if (withGamma) text += GammaSteps();
    return text + std::string(OPAQUE_ENDING);
}

}  // namespace

std::string ARB_ProgramText(ArbProgram program) {
    // Only the first of the eight light fragment programs has an enumerator, so the range is
    // handled before the switch.
    if (program >= PROGRAM_DLIGHT_FRAGMENTS && program < PROGRAM_PLAIN_VERTEX) {
        return DlightFragmentProgram(VariantOf(program - PROGRAM_DLIGHT_FRAGMENTS));
    }
    switch (program) {
        case PROGRAM_DLIGHT_VERTEX: return DlightVertexProgram(FogEye::None);
        case PROGRAM_DLIGHT_FOG_VERTEX: return DlightVertexProgram(FogEye::Inside);
        case PROGRAM_DLIGHT_FOG_OUTSIDE_VERTEX: return DlightVertexProgram(FogEye::Outside);
        case PROGRAM_PLAIN_VERTEX: return std::string(PLAIN_VERTEX_PROGRAM);
        case PROGRAM_DEPTH_FRAGMENT: return std::string(DEPTH_FRAGMENT_PROGRAM);
        case PROGRAM_GAMMA: return GammaProgram();
        case PROGRAM_BLOOM_THRESHOLD: return BloomThresholdProgram();
        case PROGRAM_BLOOM_BLUR: return ARB_BlurProgramText(set.blurTaps);
        case PROGRAM_SCREEN_BLUR: return ARB_BlurProgramText(SCREEN_BLUR_TAPS);
        case PROGRAM_BLOOM_COMBINE: {
            // Until a bloom has reported its levels, the requested number is assumed. Later the
            // smaller one counts: 5 passes wanted, 3 levels made and a blend base of 1 give a sum
            // of 2 images.
            const int levels = set.bloomLevels > 0 ? set.bloomLevels : r_bloom_passes->integer;
            return BloomCombineProgram(std::min(levels, r_bloom_passes->integer) - set.blendBase);
        }
        case PROGRAM_BLOOM_BLEND: return BloomBlendProgram(false);
        default: return BloomBlendProgram(true);
    }
}

namespace {

// Works by exclusion: a vertex program added to the enum must be added here too, or its text goes
// to the fragment target.
bool IsFragmentProgram(int program) {
    return program != PROGRAM_DLIGHT_VERTEX && program != PROGRAM_DLIGHT_FOG_VERTEX &&
           program != PROGRAM_DLIGHT_FOG_OUTSIDE_VERTEX && program != PROGRAM_PLAIN_VERTEX;
}

void DeleteSet() {
    // The names are generated as one block, so the first one tells whether there is anything to
    // delete. Programs must be switched off beforehand, or the record would still hold deleted
    // names. bloomLevels is kept for the next build.
    if (set.names[0] != 0) gl.DeleteProgramsARB(PROGRAM_COUNT, set.names.data());
    set.names = {};
    glDriver.programsReady = false;
}

// The target is enabled only when coming from 0; going from one program to another needs just the
// bind.
void Switch(GLenum target, GLuint& current, GLuint wanted) {
    if (wanted == current) return;
    if (wanted == 0) {
        gl.Disable(target);
    } else {
        if (current == 0) gl.Enable(target);
        gl.BindProgramARB(target, wanted);
    }
    current = wanted;
}

}  // namespace

bool ARB_CompileProgram(bool fragment, std::string_view text, GLuint program) {
    const GLenum target = fragment ? GL_FRAGMENT_PROGRAM_ARB : GL_VERTEX_PROGRAM_ARB;
    gl.BindProgramARB(target, program);
    gl.ProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.data());
    GLint errorPosition = -1;
    gl.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorPosition);
    const GLenum error = gl.GetError();
    // GL_INVALID_OPERATION without an error position counts as a refusal only while frames go
    // straight to the window; otherwise the position alone decides.
    const bool refused = error == GL_INVALID_OPERATION && !glDriver.framebufferInUse;
    if (errorPosition == -1 && !refused) return true;

    const char* complaint = gl.GetString(GL_PROGRAM_ERROR_STRING_ARB);
    R_Print("^3%s Compile Error(%i,%i): %s\n^5%s\n", fragment ? "FP" : "VP", static_cast<int>(error), errorPosition,
            complaint ? complaint : "", text);
    gl.BindProgramARB(target, 0);
    ARB_ProgramsOff();
    // One refused text costs the whole set: after this every name is 0, so a caller must not go on
    // compiling into it.
    DeleteSet();
    return false;
}

bool ARB_BuildPrograms() {
    if (!gl.hasPrograms()) return false;
    ARB_ProgramsOff();
    DeleteSet();
    // Has to precede the loop, since the blur and combine texts read these two from the set.
    set.blurTaps = r_bloom_filter_size->integer;
    set.blendBase = r_bloom_blend_base->integer;
    gl.GenProgramsARB(PROGRAM_COUNT, set.names.data());
    for (int program = 0; program < PROGRAM_COUNT; ++program) {
        if (!ARB_CompileProgram(IsFragmentProgram(program), ARB_ProgramText(static_cast<ArbProgram>(program)),
                                set.names[program]))
            return false;
        // This is the last of the light's fragment programs, and no later text uses the two
        // specular variables. A build that fails earlier leaves their modified flags raised.
        if (program == PROGRAM_PLAIN_VERTEX - 1) {
            r_dlightSpecColor->modified = false;
            r_dlightSpecPower->modified = false;
        }
    }
    glDriver.programsReady = true;
    return true;
}

void ARB_LimitBloomLevels(int levels) {
    // Stored even when no programs are ready, so that a later build takes it into account.
    set.bloomLevels = levels;
    if (!glDriver.programsReady) return;
    ARB_ProgramsOff();
    // Replaces the text under the same name, so names handed out earlier stay valid. If the driver
    // refuses it, the whole set is dropped.
    ARB_CompileProgram(true, ARB_ProgramText(PROGRAM_BLOOM_COMBINE), set.names[PROGRAM_BLOOM_COMBINE]);
}

void ARB_Rebuild() {
    if (ARB_BuildPrograms() || !glDriver.framebufferInUse) return;
    // Without programs no frame can leave the framebuffers, so the display takes gamma back.
    FBO_DestroyAll();
    GL_ChooseGammaMethod();
    RE_ApplyGamma();
}

void ARB_Start() {
    ARB_BuildPrograms();
    FBO_SetupRenderScale(true);
    FBO_Start();
    engine.CvarClearGroupChanged(CVAR_GROUP_RENDERER, true);
}

void ARB_Stop() {
    if (gl.hasFramebuffers()) FBO_DestroyAll();
    if (!glDriver.programsReady) return;
    ARB_ProgramsOff();
    DeleteSet();
}

GLuint ARB_Program(ArbProgram program) { return glDriver.programsReady ? set.names[program] : 0; }

// Does not check that the set is ready; ARB_ProgramsOnIfAvailable does.
void ARB_ProgramsOn(GLuint vertexProgram, GLuint fragmentProgram) {
    Switch(GL_VERTEX_PROGRAM_ARB, set.vertexOn, vertexProgram);
    Switch(GL_FRAGMENT_PROGRAM_ARB, set.fragmentOn, fragmentProgram);
    set.programsOn = set.vertexOn != 0 || set.fragmentOn != 0;
}

void ARB_ProgramsOnIfAvailable(GLuint vertexProgram, GLuint fragmentProgram) {
    if (glDriver.programsReady) ARB_ProgramsOn(vertexProgram, fragmentProgram);
}

void ARB_ProgramsOff() {
    if (set.vertexOn != 0) gl.Disable(GL_VERTEX_PROGRAM_ARB);
    if (set.fragmentOn != 0) gl.Disable(GL_FRAGMENT_PROGRAM_ARB);
    // Zeroing the record makes the next Switch enable and bind again, which matters after
    // compiling has left another program bound.
    set.vertexOn = set.fragmentOn = 0;
    set.programsOn = false;
}

void ARB_ProgramsOffIfOn() {
    if (set.programsOn) ARB_ProgramsOff();
}

void ARB_DepthFragmentOn() {
    ARB_ProgramsOnIfAvailable(set.names[PROGRAM_PLAIN_VERTEX], set.names[PROGRAM_DEPTH_FRAGMENT]);
}

int ARB_BloomBlurTaps() { return set.blurTaps; }
int ARB_BloomBlendBase() { return set.blendBase; }

std::string ARB_BlurProgramText(int taps) {
    std::string text(FRAGMENT_HEADER);
    text += "ATTRIB tc = fragment.texcoord[0]; \n";
    for (int i = 0; i < taps; ++i) text += Com_FormatTemp("PARAM p%i = program.local[%i]; \n", i, i);
    text += "TEMP cc; \nMOV cc, {0.0, 0.0, 0.0, 1.0};\n";
    for (int i = 0; i < taps; ++i) text += Com_FormatTemp("TEMP c%i, tc%i; \n", i, i);
    // All coordinates are computed before the first fetch. Mixed in between the fetches, each ADD
    // would make the next TEX a further texture indirection, and drivers limit how many a program
    // may have.
    for (int i = 0; i < taps; ++i) text += Com_FormatTemp("ADD tc%i.xy, tc, p%i; \n", i, i);
    for (int i = 0; i < taps; ++i) {
        text += Com_FormatTemp("TEX c%i, tc%i, texture[0], 2D; \n", i, i);
        // The offset is in xy and the weight in w. Weights that add up to 1 keep the brightness:
        // 0.2 and 0.6 at 0.5 each give 0.4.
        text += Com_FormatTemp("MAD cc, c%i, p%i.w, cc; \n", i, i);
    }
    return text + "MOV cc.a, 1.0; \nMOV_SAT result.color, cc; \nEND \n";
}

std::string ARB_FogVertexLines(bool eyeOutside) {
    std::string text =
        "PARAM fogDistance = program.local[2]; \nPARAM fogDepth = program.local[3]; \n"
        "PARAM fogEye = program.local[4]; \nPARAM fogT = { 0.9375, 0.03125, 1.0, 0.0 }; \n"
        "TEMP fog, step; \n"
        "DP3 fog.x, fogDistance, vertex.position; \nADD fog.x, fog.x, fogDistance.w; \n"
        "DP3 fog.y, fogDepth, vertex.position; \nADD fog.y, fog.y, fogDepth.w; \n";
    // With the eye outside, t grows with the share of the view line that is in the fog. Depth 3
    // and fogEye.x -2 give 3 / 5 = 0.6, so t = 0.6 * 0.9375 + 0.03125 = 0.59375. A depth below 1
    // gives 0.03125.
    if (eyeOutside) {
        // The ratio is computed everywhere and kept only where the depth reaches 1, and there the divisor is above 1.
        // Held at 1 or more, it stays finite at a vertex level with the eye, where it would be 0 x infinity.
        text +=
            "SUB step.y, fog.y, fogEye.x; \nMAX step.y, step.y, fogT.z; \nRCP step.y, step.y; \n"
            "MUL step.y, fog.y, step.y; \n"
            "SGE step.x, fog.y, fogT.z; \nMUL step.y, step.y, step.x; \nMAD fog.y, step.y, fogT.x, fogT.y; \n";
    } else {
        // With no surface to cross, t has just two values: 0.96875 at depth 0 or more, 0.03125
        // below it.
        text += "SGE step.x, fog.y, 0.0; \nMAD fog.y, step.x, fogT.x, fogT.y; \n";
    }
    return text + "MOV fog.z, 0.0; \nMOV fog.w, 1.0; \nMOV result.texcoord[4], fog; \n";
}

// Expects the surrounding program to have declared `base`, and may be inserted only once, as it
// declares names itself. At 0 it adds nothing, at 1 it needs no blend, and 0.25 keeps three
// quarters of the colour.
std::string ARB_GreyscaleSnippet() {
    const float grey = r_greyscale->value;
    if (grey == 0) return {};
    std::string text(Com_FormatTemp("PARAM sRGB = %s; \n", LUMINANCE));
    if (grey == 1) return text + "DP3 base.xyz, base, sRGB; \n";
    text += "TEMP luma; \nDP3 luma, base, sRGB; \n";
    return text += Com_FormatTemp("LRP base.xyz, %1.2f, luma, base; \n", grey);
}
