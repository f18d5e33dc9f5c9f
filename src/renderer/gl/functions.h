// OpenGL's entry points, looked up in the driver at run time.
#pragma once

#include "renderer/gl/constants.h"

// Gives the renderer its way into OpenGL: a table of function pointers that callers use as
// `gl.Name(...)`. The shared `gl` starts with every pointer null, and functions are looked up one
// `GLGroup` at a time. Each `has...` query, like `isLoaded`, tests a single pointer and lets it
// answer for its whole group. A group therefore has to be completely resolved or completely null
// before its query means anything, and calls to optional functions belong behind that query.
struct GLFunctions {
    bool isLoaded() const { return GetString != nullptr; }
    void (*AlphaFunc)(GLenum function, float reference);
    void (*BindTexture)(GLenum target, GLuint texture);
    void (*BlendFunc)(GLenum source, GLenum destination);
    void (*Clear)(GLbitfield buffers);
    void (*ClearColor)(float red, float green, float blue, float alpha);
    void (*ClearDepth)(double depth);
    void (*Color4f)(float red, float green, float blue, float alpha);
    void (*ColorMask)(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
    // The four array pointer calls only record where the data lies. OpenGL reads it at draw time,
    // so memory passed here has to stay valid until the draws that use it are done.
    void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const void* first);
    void (*CullFace)(GLenum face);
    void (*DeleteTextures)(GLsizei count, const GLuint* textures);
    void (*DepthFunc)(GLenum function);
    void (*DepthMask)(GLboolean write);
    void (*DepthRange)(double nearest, double farthest);
    void (*Disable)(GLenum capability);
    void (*DisableClientState)(GLenum array);
    void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
    void (*DrawBuffer)(GLenum buffer);
    // While an element buffer is bound, `indexes` is a byte offset into that buffer and not an
    // address.
    void (*DrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indexes);
    void (*Enable)(GLenum capability);
    void (*EnableClientState)(GLenum array);
    void (*Finish)();
    void (*GenTextures)(GLsizei count, GLuint* textures);
    void (*GetBooleanv)(GLenum name, GLboolean* values);
    // Reading an error also clears it. `ReleaseArrayLock` in the state cache relies on this to
    // swallow an error that it expects.
    GLenum (*GetError)();
    // How many values are written depends on `name`, so the caller's array has to be large enough
    // for the one it asks about.
    void (*GetIntegerv)(GLenum name, GLint* values);
    const char* (*GetString)(GLenum name);
    void (*LineWidth)(float width);
    void (*LoadIdentity)();
    void (*LoadMatrixf)(const float* matrix);
    void (*MatrixMode)(GLenum mode);
    void (*NormalPointer)(GLenum type, GLsizei stride, const void* first);
    void (*PolygonMode)(GLenum face, GLenum mode);
    void (*PolygonOffset)(float factor, float units);
    void (*PopMatrix)();
    void (*PushMatrix)();
    // Rows are padded to the pack alignment, 4 bytes by default: a row of 3 RGB pixels of one byte
    // per channel takes 12 bytes, not 9. `pixels` needs room for that.
    void (*ReadPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
    void (*Scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*ShadeModel)(GLenum mode);
    void (*StencilFunc)(GLenum function, GLint reference, GLuint mask);
    void (*StencilOp)(GLenum stencilFails, GLenum depthFails, GLenum bothPass);
    void (*TexCoordPointer)(GLint size, GLenum type, GLsizei stride, const void* first);
    void (*TexEnvi)(GLenum target, GLenum name, GLenum value);
    // A null `pixels` reserves the storage and leaves its contents undefined, provided no unpack
    // buffer is bound.
    void (*TexImage2D)(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border,
                       GLenum format, GLenum type, const void* pixels);
    void (*TexParameteri)(GLenum target, GLenum name, GLenum value);
    void (*TexSubImage2D)(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, const void* pixels);
    void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const void* first);
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);

    bool hasMultitexture() const { return ActiveTextureARB != nullptr; }
    void (*MultiTexCoord2fARB)(GLenum unit, float s, float t);
    // Chooses the unit for bindings and texture environment, while `ClientActiveTextureARB`
    // chooses the one for texture coordinate arrays. OpenGL keeps the two selections apart, which
    // is why the state cache holds both `unit` and `clientUnit`.
    void (*ActiveTextureARB)(GLenum unit);
    void (*ClientActiveTextureARB)(GLenum unit);

    bool hasCompiledArrays() const { return LockArraysEXT != nullptr; }
    // Between lock and unlock the arrays in this range must not change, since the driver may work
    // from a transformed copy.
    void (*LockArraysEXT)(GLint first, GLsizei count);
    void (*UnlockArraysEXT)();

    bool hasPrograms() const { return GenProgramsARB != nullptr; }
    void (*GenProgramsARB)(GLsizei count, GLuint* programs);
    void (*DeleteProgramsARB)(GLsizei count, const GLuint* programs);
    // `length` counts the bytes of `text`, so no terminating null is needed.
    void (*ProgramStringARB)(GLenum target, GLenum format, GLsizei length, const void* text);
    void (*BindProgramARB)(GLenum target, GLuint program);
    // Sets the parameter on whichever program is bound to `target`, so `BindProgramARB` has to
    // come first.
    void (*ProgramLocalParameter4fARB)(GLenum target, GLuint index, float x, float y, float z, float w);
    void (*ProgramLocalParameter4fvARB)(GLenum target, GLuint index, const float* values);

    bool hasBuffers() const { return BindBufferARB != nullptr; }
    void (*GenBuffersARB)(GLsizei count, GLuint* buffers);
    void (*DeleteBuffersARB)(GLsizei count, const GLuint* buffers);
    // While a buffer is bound to the array target, the array pointer calls take byte offsets into
    // it. Bind 0 before passing real addresses again.
    void (*BindBufferARB)(GLenum target, GLuint buffer);
    void (*BufferDataARB)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);

    // Does not answer for the last two pointers of the table, which need null checks of their own.
    bool hasFramebuffers() const { return GenFramebuffers != nullptr; }
    void (*BindRenderbuffer)(GLenum target, GLuint renderbuffer);
    void (*DeleteFramebuffers)(GLsizei count, const GLuint* framebuffers);
    void (*DeleteRenderbuffers)(GLsizei count, const GLuint* renderbuffers);
    void (*GenRenderbuffers)(GLsizei count, GLuint* renderbuffers);
    void (*RenderbufferStorage)(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
    void (*GetRenderbufferParameteriv)(GLenum target, GLenum name, GLint* values);
    GLboolean (*IsFramebuffer)(GLuint framebuffer);
    void (*BindFramebuffer)(GLenum target, GLuint framebuffer);
    void (*GenFramebuffers)(GLsizei count, GLuint* framebuffers);
    GLenum (*CheckFramebufferStatus)(GLenum target);
    void (*FramebufferTexture2D)(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level);
    void (*FramebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer);
    void (*GetFramebufferAttachmentParameteriv)(GLenum target, GLenum attachment, GLenum name, GLint* values);
    void (*BlitFramebuffer)(GLint fromX0, GLint fromY0, GLint fromX1, GLint fromY1, GLint toX0, GLint toY0, GLint toX1,
                            GLint toY1, GLbitfield buffers, GLenum filter);

    // Each of these may be missing on its own.
    void (*RenderbufferStorageMultisample)(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width,
                                           GLsizei height);
    // `count` is the number of integers that `values` has room for, and limits what is written.
    void (*GetInternalformativ)(GLenum target, GLenum internalFormat, GLenum name, GLsizei count, GLint* values);
};
// One table for the whole program, since the variable is inline. The braces null every pointer, so
// all the queries above answer false until something is resolved.
inline GLFunctions gl{};

// The unit of lookup: one call to `GL_ResolveEntryPoints` handles one group and names at most one
// missing function.
enum class GLGroup {
    Core,
    Multitexture,
    OptionalMultitexture,
    CompiledArrays,
    Programs,
    Buffers,
    Framebuffers,
    OptionalFramebuffers
};

void GL_ClearEntryPoints();

/// Looks the group's functions up in order. Returns the name of the first that is missing, or null.
const char* GL_ResolveEntryPoints(GLGroup group);

/// -1 when the driver does not know the name.
int GL_QueryInteger(GLenum name);

/// Makes a pending OpenGL error fatal, unless `r_ignoreGLErrors` is set.
void GL_CheckErrors();
