// Finding out which extensions the driver has, and loading those that the user allows.
#include <algorithm>

#include "base/text.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/functions.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

/// A little over ten, so that truncating cannot turn version 1.4 into 13.
constexpr double VERSION_SCALE = 10.001;

// `GL_HasExtension` searches this text and `GL_ExtensionString` returns a view of it, so
// `ReadDriverStrings` must fill it before either is of use.
FixedString<32768> extensionString;

// A null from the driver becomes an empty text, since a `string_view` must not be built from a
// null pointer.
std::string_view DriverString(GLenum name) {
    const char* text = gl.GetString(name);
    return text ? text : "";
}

void ReadDriverStrings() {
    // Only a missing extension string is fatal; the other strings may be null and are then stored
    // as empty.
    if (!gl.GetString(GL_EXTENSIONS)) {
        R_RaiseError(ERR_FATAL, "OpenGL installation is broken. Please fix video drivers and/or restart your system");
    }
    std::string_view rendererName = DriverString(GL_RENDERER);
    if (rendererName.ends_with('\n')) rendererName.remove_suffix(1);
    glConfig.rendererString = rendererName;
    glConfig.vendorString = DriverString(GL_VENDOR);
    glConfig.versionString = DriverString(GL_VERSION);
    extensionString = DriverString(GL_EXTENSIONS);
    glConfig.extensionsString = extensionString;
    // A version text of "2.1" gives 2.1 * 10.001 = 21.0021, kept as 21.
    glDriver.version = SaturatingCast(ParseDouble(glConfig.versionString) * VERSION_SCALE);
}

// The `Use` functions below write these fields only on success, so the values set here are what
// remains when an extension is missing or refused.
void ForgetExtensions() {
    glConfig.textureCompression = TEXCOMP_NONE;
    glConfig.textureEnvAddAvailable = false;
    glConfig.textureUnits = 1;
    glDriver.maxAnisotropy = 0;
    glDriver.clampMode = GL_CLAMP;
}

/// Says why, when the extension is not to be used.
bool IsUsable(std::string_view name, bool present, const cvar_t* allowed) {
    if (!present) {
        R_Print("...%s not found\n", name);
    } else if (!allowed->enabled()) {
        R_Print("...ignoring %s\n", name);
    }
    return present && allowed->enabled();
}

bool IsUsable(std::string_view name, const cvar_t* allowed) { return IsUsable(name, GL_HasExtension(name), allowed); }

void UseEdgeClamp() {
    if (!GL_HasExtension("GL_EXT_texture_edge_clamp")) return;
    glDriver.clampMode = GL_CLAMP_TO_EDGE;
    R_Print("...using GL_EXT_texture_edge_clamp\n");
}

void UseCompression() {
    constexpr std::string_view S3TC = "GL_EXT_texture_compression_s3tc";
    // S3TC needs the general compression extension as well, though the message names only S3TC.
    // With the setting off, the older extension is not even tried, which avoids a second message.
    if (IsUsable(S3TC, GL_HasExtension("GL_ARB_texture_compression") && GL_HasExtension(S3TC),
                 r_ext_compressed_textures)) {
        glConfig.textureCompression = TEXCOMP_S3TC;
        R_Print("...using GL_EXT_texture_compression_s3tc\n");
    } else if (r_ext_compressed_textures->enabled() && IsUsable("GL_S3_s3tc", r_ext_compressed_textures)) {
        glConfig.textureCompression = TEXCOMP_S3;
        R_Print("...using GL_S3_s3tc\n");
    }
}

void UseTextureEnvAdd() {
    // The searched name lacks the "GL_" prefix, which works because `GL_HasExtension` compares the
    // ends of words.
    if (!IsUsable("GL_EXT_texture_env_add", GL_HasExtension("EXT_texture_env_add"), r_ext_texture_env_add)) return;
    glConfig.textureEnvAddAvailable = true;
    R_Print("...using GL_EXT_texture_env_add\n");
}

void UseMultitexture() {
    if (!IsUsable("GL_ARB_multitexture", r_ext_multitexture)) return;
    // A null result means that both functions were found.
    if (!GL_ResolveEntryPoints(GLGroup::Multitexture)) {
        const int units = GL_QueryInteger(GL_MAX_TEXTURE_UNITS_ARB);
        if (units >= 2) {
            glConfig.textureUnits = units;
            // The result is ignored on purpose: multitexture stays in use without this group.
            GL_ResolveEntryPoints(GLGroup::OptionalMultitexture);
            R_Print("...using GL_ARB_multitexture\n");
            return;
        }
        R_Print("...not using GL_ARB_multitexture, < 2 texture units\n");
    }
    // Reached when a function is missing or there are fewer than two units, a failed query's -1
    // included. Both pointers are cleared, so that none is left from a partly resolved group, and
    // `textureUnits` stays 1.
    gl.ActiveTextureARB = nullptr;
    gl.ClientActiveTextureARB = nullptr;
}

void UseCompiledArrays() {
    if (!IsUsable("GL_EXT_compiled_vertex_array", r_ext_compiled_vertex_array)) return;
    R_Print("...using GL_EXT_compiled_vertex_array\n");
    // The extension was announced by the driver, so a missing function is fatal here rather than a
    // reason to go without.
    if (GL_ResolveEntryPoints(GLGroup::CompiledArrays)) R_RaiseError(ERR_FATAL, "bad getprocaddress");
}

void UseAnisotropy() {
    if (!IsUsable("GL_EXT_texture_filter_anisotropic", r_ext_texture_filter_anisotropic)) return;
    const int most = GL_QueryInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    // Also catches the -1 of a failed query, leaving `maxAnisotropy` at 0.
    if (most < 1) {
        R_Print("...GL_EXT_texture_filter_anisotropic not properly supported!\n");
        return;
    }
    R_Print("...using GL_EXT_texture_filter_anisotropic (max: %i)\n", most);
    // The user's limit can only lower the driver's: 16 and a setting of 8 give 8.
    glDriver.maxAnisotropy = std::min(most, r_ext_max_anisotropy->integer);
}

void UsePrograms() {
    if (!GL_HasExtension("GL_ARB_vertex_program") || !GL_HasExtension("GL_ARB_fragment_program")) return;
    if (const char* missing = GL_ResolveEntryPoints(GLGroup::Programs)) {
        R_PrintWarning("Error resolving ARB program function '%s'\n", missing);
        // Resolving stops at the first miss, so pointers stored before it stay set; this null
        // marks the whole group as unusable.
        gl.GenProgramsARB = nullptr;
    } else {
        R_Print("...using ARB vertex/fragment programs\n");
    }
}

void UseBuffers() {
    // Asks for multitexture too, so this must run after `UseMultitexture`.
    if (!GL_HasExtension("ARB_vertex_buffer_object") || !gl.hasMultitexture()) return;
    if (const char* missing = GL_ResolveEntryPoints(GLGroup::Buffers)) {
        R_PrintWarning("Error resolving VBO function '%s'\n", missing);
        gl.BindBufferARB = nullptr;
    } else {
        R_Print("...using ARB vertex buffer objects\n");
    }
}

void UseFramebuffers() {
    if (!GL_HasExtension("GL_EXT_framebuffer_object") || !GL_HasExtension("GL_EXT_framebuffer_blit")) return;
    if (const char* missing = GL_ResolveEntryPoints(GLGroup::Framebuffers)) {
        R_PrintWarning("Error resolving FBO function '%s'\n", missing);
        gl.GenFramebuffers = nullptr;
    } else {
        GL_ResolveEntryPoints(GLGroup::OptionalFramebuffers);
    }
}

}  // namespace

// The defaults are set before `r_allowExtensions` is looked at, so that refusing extensions leaves
// a plain driver with one texture unit.
void GL_InitExtensions() {
    ReadDriverStrings();
    ForgetExtensions();
    if (!r_allowExtensions->enabled()) {
        R_Print("*** IGNORING OPENGL EXTENSIONS ***\n");
        return;
    }
    R_Print("Initializing OpenGL extensions\n");
    UseEdgeClamp();
    UseCompression();
    UseTextureEnvAdd();
    UseMultitexture();
    UseCompiledArrays();
    UseAnisotropy();
    UsePrograms();
    UseBuffers();
    UseFramebuffers();
}

// Takes the words off a copy of the view one by one. The word "GL_ARB_vertex_buffer_object"
// therefore matches "ARB_vertex_buffer_object", and an empty extension string matches nothing.
bool GL_HasExtension(std::string_view name) {
    for (std::string_view rest = extensionString; !rest.empty();) {
        if (EndsWithNoCase(TakeUntil(rest, ' '), name)) return true;
    }
    return false;
}

std::string_view GL_ExtensionString() { return extensionString; }
