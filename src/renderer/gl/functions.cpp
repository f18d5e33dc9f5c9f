/*
 * Finds the driver's functions by name at run time and keeps them as typed pointers in the shared
 * table `gl`. Each group is a list that pairs a name with a function storing the address in the
 * right member, and `GL_ResolveEntryPoints` walks one such list. `GL_ClearEntryPoints` has to run
 * before the first group, so that whatever is not resolved afterwards is null. The integer query
 * and the error check go through the same pointers and need the core group loaded.
 */
#include "renderer/gl/functions.h"

#include <span>

#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

// `store` is a plain function pointer, so members of different function types can share one
// constant table.
struct EntryPoint {
    const char* name;
    void (*store)(void* address);
};

// Instantiated once for each member, which gives every entry a function of the same signature that
// needs no state.
template <auto Member>
void Store(void* address) {
    // The target type is read from the member's own declaration, so the cast follows when a
    // signature changes there.
    gl.*Member = reinterpret_cast<std::remove_reference_t<decltype(gl.*Member)>>(address);
}

// A miss here is fatal in `GL_LoadDriver`, so a function that a driver may lack belongs in another
// group.
constexpr EntryPoint CORE[] = {
    {"glAlphaFunc", Store<&GLFunctions::AlphaFunc>},
    {"glBindTexture", Store<&GLFunctions::BindTexture>},
    {"glBlendFunc", Store<&GLFunctions::BlendFunc>},
    {"glClear", Store<&GLFunctions::Clear>},
    {"glClearColor", Store<&GLFunctions::ClearColor>},
    {"glClearDepth", Store<&GLFunctions::ClearDepth>},
    {"glColor4f", Store<&GLFunctions::Color4f>},
    {"glColorMask", Store<&GLFunctions::ColorMask>},
    {"glColorPointer", Store<&GLFunctions::ColorPointer>},
    {"glCullFace", Store<&GLFunctions::CullFace>},
    {"glDeleteTextures", Store<&GLFunctions::DeleteTextures>},
    {"glDepthFunc", Store<&GLFunctions::DepthFunc>},
    {"glDepthMask", Store<&GLFunctions::DepthMask>},
    {"glDepthRange", Store<&GLFunctions::DepthRange>},
    {"glDisable", Store<&GLFunctions::Disable>},
    {"glDisableClientState", Store<&GLFunctions::DisableClientState>},
    {"glDrawArrays", Store<&GLFunctions::DrawArrays>},
    {"glDrawBuffer", Store<&GLFunctions::DrawBuffer>},
    {"glDrawElements", Store<&GLFunctions::DrawElements>},
    {"glEnable", Store<&GLFunctions::Enable>},
    {"glEnableClientState", Store<&GLFunctions::EnableClientState>},
    {"glFinish", Store<&GLFunctions::Finish>},
    {"glGenTextures", Store<&GLFunctions::GenTextures>},
    {"glGetBooleanv", Store<&GLFunctions::GetBooleanv>},
    {"glGetError", Store<&GLFunctions::GetError>},
    {"glGetIntegerv", Store<&GLFunctions::GetIntegerv>},
    {"glGetString", Store<&GLFunctions::GetString>},
    {"glLineWidth", Store<&GLFunctions::LineWidth>},
    {"glLoadIdentity", Store<&GLFunctions::LoadIdentity>},
    {"glLoadMatrixf", Store<&GLFunctions::LoadMatrixf>},
    {"glMatrixMode", Store<&GLFunctions::MatrixMode>},
    {"glNormalPointer", Store<&GLFunctions::NormalPointer>},
    {"glPolygonMode", Store<&GLFunctions::PolygonMode>},
    {"glPolygonOffset", Store<&GLFunctions::PolygonOffset>},
    {"glPopMatrix", Store<&GLFunctions::PopMatrix>},
    {"glPushMatrix", Store<&GLFunctions::PushMatrix>},
    {"glReadPixels", Store<&GLFunctions::ReadPixels>},
    {"glScissor", Store<&GLFunctions::Scissor>},
    {"glShadeModel", Store<&GLFunctions::ShadeModel>},
    {"glStencilFunc", Store<&GLFunctions::StencilFunc>},
    {"glStencilOp", Store<&GLFunctions::StencilOp>},
    {"glTexCoordPointer", Store<&GLFunctions::TexCoordPointer>},
    {"glTexEnvi", Store<&GLFunctions::TexEnvi>},
    {"glTexImage2D", Store<&GLFunctions::TexImage2D>},
    {"glTexParameteri", Store<&GLFunctions::TexParameteri>},
    {"glTexSubImage2D", Store<&GLFunctions::TexSubImage2D>},
    {"glVertexPointer", Store<&GLFunctions::VertexPointer>},
    {"glViewport", Store<&GLFunctions::Viewport>},
};

// `UseMultitexture` clears both again when one is missing or the driver has fewer than two units.
constexpr EntryPoint MULTITEXTURE[] = {
    {"glActiveTextureARB", Store<&GLFunctions::ActiveTextureARB>},
    {"glClientActiveTextureARB", Store<&GLFunctions::ClientActiveTextureARB>},
};

// Kept apart because a miss must not turn multitexture off; the pointer may then stay null.
constexpr EntryPoint OPTIONAL_MULTITEXTURE[] = {
    {"glMultiTexCoord2fARB", Store<&GLFunctions::MultiTexCoord2fARB>},
};

// A miss is fatal once the driver has announced the extension and the user allows it.
constexpr EntryPoint COMPILED_ARRAYS[] = {
    {"glLockArraysEXT", Store<&GLFunctions::LockArraysEXT>},
    {"glUnlockArraysEXT", Store<&GLFunctions::UnlockArraysEXT>},
};

// Needed as a whole: after a miss, `UsePrograms` sets `GenProgramsARB` to null even if it was
// found.
constexpr EntryPoint PROGRAMS[] = {
    {"glGenProgramsARB", Store<&GLFunctions::GenProgramsARB>},
    {"glDeleteProgramsARB", Store<&GLFunctions::DeleteProgramsARB>},
    {"glProgramStringARB", Store<&GLFunctions::ProgramStringARB>},
    {"glBindProgramARB", Store<&GLFunctions::BindProgramARB>},
    {"glProgramLocalParameter4fARB", Store<&GLFunctions::ProgramLocalParameter4fARB>},
    {"glProgramLocalParameter4fvARB", Store<&GLFunctions::ProgramLocalParameter4fvARB>},
};

// Resolved only once multitexture has been accepted; after a miss `BindBufferARB` is null.
constexpr EntryPoint BUFFERS[] = {
    {"glGenBuffersARB", Store<&GLFunctions::GenBuffersARB>},
    {"glDeleteBuffersARB", Store<&GLFunctions::DeleteBuffersARB>},
    {"glBindBufferARB", Store<&GLFunctions::BindBufferARB>},
    {"glBufferDataARB", Store<&GLFunctions::BufferDataARB>},
};

constexpr EntryPoint FRAMEBUFFERS[] = {
    {"glBindRenderbuffer", Store<&GLFunctions::BindRenderbuffer>},
    {"glDeleteFramebuffers", Store<&GLFunctions::DeleteFramebuffers>},
    {"glDeleteRenderbuffers", Store<&GLFunctions::DeleteRenderbuffers>},
    {"glGenRenderbuffers", Store<&GLFunctions::GenRenderbuffers>},
    {"glRenderbufferStorage", Store<&GLFunctions::RenderbufferStorage>},
    {"glGetRenderbufferParameteriv", Store<&GLFunctions::GetRenderbufferParameteriv>},
    {"glIsFramebuffer", Store<&GLFunctions::IsFramebuffer>},
    {"glBindFramebuffer", Store<&GLFunctions::BindFramebuffer>},
    {"glGenFramebuffers", Store<&GLFunctions::GenFramebuffers>},
    {"glCheckFramebufferStatus", Store<&GLFunctions::CheckFramebufferStatus>},
    {"glFramebufferTexture2D", Store<&GLFunctions::FramebufferTexture2D>},
    {"glFramebufferRenderbuffer", Store<&GLFunctions::FramebufferRenderbuffer>},
    {"glGetFramebufferAttachmentParameteriv", Store<&GLFunctions::GetFramebufferAttachmentParameteriv>},
    {"glBlitFramebuffer", Store<&GLFunctions::BlitFramebuffer>},
};

// `UseFramebuffers` loads these without looking at the result, so test each pointer before calling
// it.
constexpr EntryPoint OPTIONAL_FRAMEBUFFERS[] = {
    {"glRenderbufferStorageMultisample", Store<&GLFunctions::RenderbufferStorageMultisample>},
    {"glGetInternalformativ", Store<&GLFunctions::GetInternalformativ>},
};

/// By `GLGroup`.
constexpr std::span<const EntryPoint> GROUPS[] = {
    CORE, MULTITEXTURE, OPTIONAL_MULTITEXTURE, COMPILED_ARRAYS, PROGRAMS, BUFFERS, FRAMEBUFFERS, OPTIONAL_FRAMEBUFFERS,
};

/// From `GL_INVALID_ENUM` on.
constexpr std::array ERROR_NAMES{
    "GL_INVALID_ENUM",   "GL_INVALID_VALUE",   "GL_INVALID_OPERATION",
    "GL_STACK_OVERFLOW", "GL_STACK_UNDERFLOW", "GL_OUT_OF_MEMORY",
};

}  // namespace

void GL_ClearEntryPoints() { gl = {}; }

// Returns null on success and the first missing name otherwise, so a true result means failure. It
// stops at that name and leaves the later entries of the group as they were.
const char* GL_ResolveEntryPoints(GLGroup group) {
    for (const EntryPoint& entry : GROUPS[static_cast<int>(group)]) {
        void* address = engine.GLGetProcAddress(entry.name);
        // Stored before the test, so a missing function replaces any earlier pointer with null.
        entry.store(address);
        if (!address) return entry.name;
    }
    return nullptr;
}

int GL_QueryInteger(GLenum name) {
    // The driver leaves the variable alone when it does not know the name, so -1 comes back as the
    // mark of failure and callers must allow for it.
    GLint value = -1;
    gl.GetIntegerv(name, &value);
    if (value == -1) gl.GetError();  // An old driver's complaint must not be taken for a fault later.
    return value;
}

void GL_CheckErrors() {
    const GLenum error = gl.GetError();
    // The error has been fetched by now, which clears it in the driver even when the setting says
    // to ignore it.
    if (error == GL_NO_ERROR || r_ignoreGLErrors->enabled()) return;
    const auto number = Formatted<16>("%i", error);
    // Unsigned, so a code below 0x0500 wraps to a huge index outside the table. 0x0506 gives 6,
    // just past the six names; such codes are reported as decimal numbers.
    const GLenum index = error - GL_INVALID_ENUM;
    R_RaiseError(ERR_FATAL, "GL_CheckErrors: %s", index < ERROR_NAMES.size() ? ERROR_NAMES[index] : number.c_str());
}
