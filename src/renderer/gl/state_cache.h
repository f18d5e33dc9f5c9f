// Changes to OpenGL's state, made through a cache so that repeating one costs nothing.
#pragma once

#include <array>
#include <optional>

#include "renderer/gl/constants.h"
#include "renderer/gl/state_bits.h"

struct image_t;

constexpr int MAX_TEXTURE_UNITS = 8;

/// A set of the arrays that one texture unit draws from.
using ClientArrays = uint32_t;
constexpr ClientArrays CLIENT_COLOR_ARRAY = 0x1;
constexpr ClientArrays CLIENT_TEXCOORD_ARRAY = 0x2;
constexpr ClientArrays CLIENT_NORMAL_ARRAY = 0x4;

struct glStateCache_t {
    std::array<GLuint, MAX_TEXTURE_UNITS> boundTexture{};  // 0 when unknown.
    std::array<GLenum, MAX_TEXTURE_UNITS> textureEnv{};
    std::array<ClientArrays, MAX_TEXTURE_UNITS> clientArrays{};
    int unit = 0;
    int clientUnit = 0;
    std::optional<cullMode_t> cullMode;  // Reset it whenever `mirrored` changes.
    bool mirrored = false;               // The view is a mirror's, in which faces run the other way round.
    glStateBits stateBits = 0;
    bool finishCalled = false;  // In this frame.
};
inline glStateCache_t glState;

/// Puts OpenGL and the cache into one known state, whatever an earlier frame left behind.
void GL_SetDefaultState();

/// On the current unit. Null binds the default image, with a warning.
void GL_Bind(image_t* image);
void GL_BindTextureNumber(GLuint texture);

/// A unit that the driver lacks is a drop error.
void GL_SelectTexture(int unit);

/// Leaves the unit selected. `r_nobind` does not apply.
void GL_BindOnUnit(int unit, GLuint texture);

/// `GL_ADD`, `GL_REPLACE`, `GL_MODULATE` or `GL_DECAL`, for the current unit.
void GL_TexEnv(GLenum mode);

void GL_SetCullMode(cullMode_t mode);
void GL_State(glStateBits bits);

/// Unless `arrays` is and stays empty, the unit is left client-active, ready for its pointers.
void GL_SetClientArrays(int unit, ClientArrays arrays);
