/*
 * Passes state changes on to OpenGL only where they differ from what `glState` remembers. Each
 * setter compares the request with the cache, stores it and calls the driver if needed, so a
 * change made around the cache goes unnoticed and later requests may be skipped wrongly.
 * `GL_SetDefaultState` brings both sides into agreement and has to run before the setters are
 * relied on. Binding and texture environment act on `glState.unit`, so select the unit first.
 */
#include "renderer/gl/state_cache.h"

#include <utility>

#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/image/registry.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

/// Each by the value of its field in the state bits, less one.
constexpr std::array SOURCE_FACTORS{
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
};
// One entry shorter than the source table, as saturation exists only for the source.
constexpr std::array DESTINATION_FACTORS{
    GL_ZERO,      GL_ONE,
    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

// Pairs a bit of the cache with OpenGL's name for the array. The vertex array has no entry because
// `GL_SetDefaultState` enables it and nothing here turns it off.
struct ClientArrayName {
    ClientArrays bit;
    GLenum name;
};
constexpr ClientArrayName CLIENT_ARRAY_NAMES[] = {
    {CLIENT_COLOR_ARRAY, GL_COLOR_ARRAY},
    {CLIENT_NORMAL_ARRAY, GL_NORMAL_ARRAY},
    {CLIENT_TEXCOORD_ARRAY, GL_TEXTURE_COORD_ARRAY},
};

void SetEnabled(GLenum capability, bool enabled) { (enabled ? gl.Enable : gl.Disable)(capability); }

void SetBlend(glStateBits bits) {
    if ((bits & GSB_BLEND_BITS) == 0) {
        gl.Disable(GL_BLEND);
        return;
    }
    // Dividing by the field's lowest value shifts it down, and 0 means unset, hence the minus one.
    // `GSB_BLEND_ALPHA` is 0x65: source 5 - 1 = 4, `GL_SRC_ALPHA`, and destination 6 - 1 = 5,
    // `GL_ONE_MINUS_SRC_ALPHA`. If only one factor is set, the other wraps round to the largest
    // value and fails the check below.
    const uint32_t source = (bits & GSB_SRC_BITS) / GSB_SRC_ZERO - 1;
    const uint32_t destination = (bits & GSB_DST_BITS) / GSB_DST_ZERO - 1;
    if (source >= SOURCE_FACTORS.size()) R_RaiseError(ERR_DROP, "GL_State: invalid src blend state bits");
    if (destination >= DESTINATION_FACTORS.size()) R_RaiseError(ERR_DROP, "GL_State: invalid dst blend state bits");
    gl.Enable(GL_BLEND);
    gl.BlendFunc(SOURCE_FACTORS[source], DESTINATION_FACTORS[destination]);
}

void SetAlphaTest(glStateBits test) {
    SetEnabled(GL_ALPHA_TEST, test != 0);
    if (test == GSB_ALPHA_GT0) gl.AlphaFunc(GL_GREATER, 0);
    if (test == GSB_ALPHA_LT80) gl.AlphaFunc(GL_LESS, 0.5f);
    if (test == GSB_ALPHA_GE80) gl.AlphaFunc(GL_GEQUAL, 0.5f);
}

// `std::exchange` stores the new unit and returns the old one, so cache and comparison share a
// step. Without multitexture the unit stays 0, and the null pointer is never called.
void SelectClientUnit(int unit) {
    if (std::exchange(glState.clientUnit, unit) != unit) gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

void BindOnCurrentUnit(GLuint texture) {
    if (std::exchange(glState.boundTexture[glState.unit], texture) != texture) gl.BindTexture(GL_TEXTURE_2D, texture);
}

// With `r_nobind` on, every texture gives way to the dynamic light image, once that image exists.
GLuint TextureToShow(GLuint texture) {
    return r_nobind->enabled() && standardImages.dlight ? standardImages.dlight->glName : texture;
}

/// Leaves the unit active, whichever the cache took to be.
void ResetUnit(int unit) {
    if (gl.hasMultitexture()) {
        gl.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
        gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    }
    // Has to precede `GL_TexEnv`, which looks up its cache entry by `glState.unit`.
    glState.unit = glState.clientUnit = unit;
    SetEnabled(GL_TEXTURE_2D, unit == 0);
    GL_TexEnv(GL_MODULATE);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
}

/// OpenGL cannot be asked whether the arrays are locked, and calls it an error to unlock them when they are not.
void ReleaseArrayLock() {
    // Reports errors that were already pending. Otherwise the `GetError` below, meant for the
    // unlock alone, could swallow one of them.
    GL_CheckErrors();
    gl.UnlockArraysEXT();
    gl.GetError();
}

}  // namespace

void GL_SetDefaultState() {
    // Forgets everything first, so that the setters called below are not skipped. The two bits
    // describe what the calls below establish: depth written but not tested, no blending, no alpha
    // test, filled polygons.
    glState = {.stateBits = GSB_DEPTHMASK | GSB_NO_DEPTHTEST};
    if (gl.hasCompiledArrays()) ReleaseArrayLock();
    // Unit 1 goes first, so that unit 0 is the one left active.
    if (gl.hasMultitexture()) ResetUnit(1);
    ResetUnit(0);

    gl.ClearDepth(1);
    gl.CullFace(GL_FRONT);
    gl.Color4f(1, 1, 1, 1);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ShadeModel(GL_SMOOTH);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    gl.DepthRange(0, 1);

    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.DisableClientState(GL_COLOR_ARRAY);
    gl.DisableClientState(GL_NORMAL_ARRAY);
    for (const GLenum capability :
         {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL}) {
        gl.Disable(capability);
    }
    // Stays on, so clears are confined to the scissor rectangle as well as draws.
    gl.Enable(GL_SCISSOR_TEST);
}

void GL_Bind(image_t* image) {
    if (!image) {
        R_PrintWarning("GL_Bind: NULL image\n");
        image = standardImages.defaultImage;
    }
    const GLuint texture = TextureToShow(image->glName);
    // Has to come before the bind, which overwrites the cached number compared here.
    if (glState.boundTexture[glState.unit] != texture) image->lastFrameUsed = renderer.frameCount;
    BindOnCurrentUnit(texture);
}

void GL_BindTextureNumber(GLuint texture) { BindOnCurrentUnit(TextureToShow(texture)); }

void GL_SelectTexture(int unit) {
    // Returning early also keeps unit 0 usable on a driver without multitexture.
    if (unit == glState.unit) return;
    if (!IsIndex(unit, glConfig.textureUnits)) R_RaiseError(ERR_DROP, "GL_SelectTexture: unit = %i", unit);
    gl.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glState.unit = unit;
}

void GL_BindOnUnit(int unit, GLuint texture) {
    GL_SelectTexture(unit);
    BindOnCurrentUnit(texture);
}

void GL_TexEnv(GLenum mode) {
    // Checked before the cache is touched, so a bad mode is never remembered.
    if (mode != GL_ADD && mode != GL_REPLACE && mode != GL_MODULATE && mode != GL_DECAL) {
        R_RaiseError(ERR_DROP, "GL_TexEnv: invalid env '%d' passed", mode);
    }
    if (std::exchange(glState.textureEnv[glState.unit], mode) == mode) return;
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void GL_SetCullMode(cullMode_t mode) {
    if (std::exchange(glState.cullMode, mode) == mode) return;
    SetEnabled(GL_CULL_FACE, mode != CULL_NONE);
    // Mirroring swaps the faces: `CULL_FRONT` drops `GL_FRONT` normally and `GL_BACK` in a mirror,
    // and `CULL_BACK` the reverse.
    if (mode != CULL_NONE) gl.CullFace((mode == CULL_FRONT) != glState.mirrored ? GL_FRONT : GL_BACK);
}

void GL_State(glStateBits bits) {
    // Bits that differ. Going from the default 0x500 to 0x165, alpha blending with depth writes,
    // gives 0x465: blending is set and the depth test enabled, while the depth mask is left alone.
    const glStateBits changed = bits ^ glState.stateBits;
    if (changed == 0) return;
    if (changed & GSB_DEPTHFUNC_EQUAL) gl.DepthFunc((bits & GSB_DEPTHFUNC_EQUAL) ? GL_EQUAL : GL_LEQUAL);
    if (changed & GSB_BLEND_BITS) SetBlend(bits);
    if (changed & GSB_DEPTHMASK) gl.DepthMask((bits & GSB_DEPTHMASK) ? GL_TRUE : GL_FALSE);
    if (changed & GSB_WIREFRAME) gl.PolygonMode(GL_FRONT_AND_BACK, (bits & GSB_WIREFRAME) ? GL_LINE : GL_FILL);
    if (changed & GSB_NO_DEPTHTEST) SetEnabled(GL_DEPTH_TEST, !(bits & GSB_NO_DEPTHTEST));
    if (changed & GSB_ALPHA_TEST_BITS) SetAlphaTest(bits & GSB_ALPHA_TEST_BITS);
    glState.stateBits = bits;
}

void GL_SetClientArrays(int unit, ClientArrays arrays) {
    // A unit outside the cache counts as having no arrays, so asking for none there returns
    // quietly, while asking for some is an error.
    const ClientArrays before = IsIndex(unit, MAX_TEXTURE_UNITS) ? glState.clientArrays[unit] : 0;
    if (before == 0 && arrays == 0) return;
    if (!IsIndex(unit, glConfig.textureUnits)) R_RaiseError(ERR_DROP, "GL_SelectClientTexture: unit = %i", unit);
    SelectClientUnit(unit);
    for (const auto& [bit, name] : CLIENT_ARRAY_NAMES) {
        // Touches only arrays that change. From 0x3 to 0x6 the difference is 0x5: colours go off,
        // normals go on and texture coordinates stay.
        if ((before ^ arrays) & bit) ((arrays & bit) ? gl.EnableClientState : gl.DisableClientState)(name);
    }
    glState.clientArrays[unit] = arrays;
}
