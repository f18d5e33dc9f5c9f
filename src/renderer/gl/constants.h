// The types and constants of OpenGL that the renderer uses, so that it needs no system header.
#pragma once

#include <cstddef>
#include <cstdint>

using GLenum = uint32_t;
using GLbitfield = uint32_t;
using GLuint = uint32_t;
using GLint = int32_t;
using GLsizei = int32_t;
using GLsizeiptr = std::ptrdiff_t;
using GLboolean = uint8_t;

// One byte wide, unlike the `GLenum` constants below, so it fits the calls that take a flag and
// the arrays that `glGetBooleanv` fills.
constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;

// Errors and driver facts.
constexpr GLenum GL_NO_ERROR = 0x0000;
// The six codes from here to `GL_OUT_OF_MEMORY` run without a gap, and `GL_CheckErrors` relies on
// it: it subtracts this one to index its table of names, so 0x0502 - 0x0500 = 2 picks
// "GL_INVALID_OPERATION".
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;
constexpr GLenum GL_STACK_OVERFLOW = 0x0503;
constexpr GLenum GL_STACK_UNDERFLOW = 0x0504;
constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
// The fixed pipeline's count, which `UseMultitexture` reads; the two limits below count what
// programs can sample, and `CountTextureUnits` takes the smaller of them.
constexpr GLenum GL_MAX_TEXTURE_UNITS_ARB = 0x84E2;
constexpr GLenum GL_MAX_TEXTURE_IMAGE_UNITS = 0x8872;
constexpr GLenum GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D;
constexpr GLenum GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FF;
// With an alignment of 4, a row of 5 RGB pixels of 3 bytes takes 16 bytes in the memory that
// `glReadPixels` fills, not 15.
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;

// Primitives, arrays and matrices.
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_LINE_LOOP = 0x0002;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;

// Switches and their modes.
constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
constexpr GLenum GL_BLEND = 0x0BE2;
// Further planes count up from here, so plane 2 is 0x3002.
constexpr GLenum GL_CLIP_PLANE0 = 0x3000;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_POLYGON_OFFSET_FILL = 0x8037;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_STENCIL_TEST = 0x0B90;
// Not a switch but a query: it returns four flags, so the array passed must have room for four.
constexpr GLenum GL_COLOR_WRITEMASK = 0x0C23;
constexpr GLenum GL_LINE = 0x1B01;
constexpr GLenum GL_FILL = 0x1B02;
constexpr GLenum GL_SMOOTH = 0x1D01;
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_EQUAL = 0x0202;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_GREATER = 0x0204;
constexpr GLenum GL_NOTEQUAL = 0x0205;
constexpr GLenum GL_GEQUAL = 0x0206;
constexpr GLenum GL_ALWAYS = 0x0207;
constexpr GLenum GL_KEEP = 0x1E00;
// Stops at the stencil's highest value instead of wrapping, so 255 stays 255 with 8 bits;
// `GL_DECR` likewise stops at 0.
constexpr GLenum GL_INCR = 0x1E02;
constexpr GLenum GL_DECR = 0x1E03;

// Faces and buffers.
constexpr GLenum GL_BACK_LEFT = 0x0402;
constexpr GLenum GL_BACK_RIGHT = 0x0403;
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_COLOR_ATTACHMENT0 = 0x8CE0;
// These three are bits to be joined in one `glClear`: 0x0100 | 0x0400 | 0x4000 = 0x4500.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x0100;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x0400;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x4000;

// Blend factors.
constexpr GLenum GL_ZERO = 0x0000;
constexpr GLenum GL_ONE = 0x0001;
constexpr GLenum GL_SRC_COLOR = 0x0300;
constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_DST_ALPHA = 0x0304;
constexpr GLenum GL_ONE_MINUS_DST_ALPHA = 0x0305;
constexpr GLenum GL_DST_COLOR = 0x0306;
constexpr GLenum GL_ONE_MINUS_DST_COLOR = 0x0307;
constexpr GLenum GL_SRC_ALPHA_SATURATE = 0x0308;

// Textures.
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// Unit n is this plus n, so unit 3 is 0x84C3.
constexpr GLenum GL_TEXTURE0_ARB = 0x84C0;
constexpr GLenum GL_TEXTURE_ENV = 0x2300;
constexpr GLenum GL_TEXTURE_ENV_MODE = 0x2200;
constexpr GLenum GL_ADD = 0x0104;
constexpr GLenum GL_REPLACE = 0x1E01;
constexpr GLenum GL_MODULATE = 0x2100;
constexpr GLenum GL_DECAL = 0x2101;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FE;
constexpr GLenum GL_NEAREST = 0x2600;
constexpr GLenum GL_LINEAR = 0x2601;
// The four mipmap modes suit only the minifying filter. They also need a full chain of levels, or
// the texture counts as incomplete.
constexpr GLenum GL_NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr GLenum GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLenum GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_CLAMP = 0x2900;
constexpr GLenum GL_REPEAT = 0x2901;
constexpr GLenum GL_CLAMP_TO_BORDER = 0x812D;
// `UseEdgeClamp` puts this in `glDriver.clampMode` when the driver has it, which keeps the border
// colour from bleeding into the edges as it can with `GL_CLAMP`.
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;

// Pixel formats.
constexpr GLenum GL_DEPTH_COMPONENT = 0x1902;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_RGB5 = 0x8050;
constexpr GLenum GL_RGB8 = 0x8051;
constexpr GLenum GL_RGBA4 = 0x8056;
constexpr GLenum GL_RGBA8 = 0x8058;
// Belongs to the older GL_S3_s3tc extension; the two formats below come with
// GL_EXT_texture_compression_s3tc.
constexpr GLenum GL_RGB4_S3TC = 0x83A1;
constexpr GLenum GL_COMPRESSED_RGB_S3TC_DXT1_EXT = 0x83F0;
constexpr GLenum GL_COMPRESSED_RGBA_S3TC_DXT1_EXT = 0x83F1;

// Vertex and fragment programs.
constexpr GLenum GL_VERTEX_PROGRAM_ARB = 0x8620;
constexpr GLenum GL_FRAGMENT_PROGRAM_ARB = 0x8804;
constexpr GLenum GL_PROGRAM_FORMAT_ASCII_ARB = 0x8875;
// Reads -1 when the last program loaded without error; 0 is a real position, so test against -1.
constexpr GLenum GL_PROGRAM_ERROR_POSITION_ARB = 0x864B;
constexpr GLenum GL_PROGRAM_ERROR_STRING_ARB = 0x8874;

// Framebuffers and their formats.
constexpr GLenum GL_INVALID_FRAMEBUFFER_OPERATION = 0x0506;
// Binding to this sets both the read and the draw target; a blit between two framebuffers needs
// the two below.
constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
constexpr GLenum GL_READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum GL_DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum GL_RENDERBUFFER = 0x8D41;
constexpr GLenum GL_DEPTH_ATTACHMENT = 0x8D00;
constexpr GLenum GL_DEPTH_STENCIL_ATTACHMENT = 0x821A;
constexpr GLenum GL_FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6;
constexpr GLenum GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT = 0x8CD7;
constexpr GLenum GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER = 0x8CDB;
constexpr GLenum GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER = 0x8CDC;
constexpr GLenum GL_FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
constexpr GLenum GL_RGB10_A2 = 0x8059;
constexpr GLenum GL_RGBA12 = 0x805A;
constexpr GLenum GL_RGBA16 = 0x805B;
constexpr GLenum GL_R11F_G11F_B10F = 0x8C3A;
constexpr GLenum GL_BGR = 0x80E0;
constexpr GLenum GL_BGRA = 0x80E1;
constexpr GLenum GL_UNSIGNED_NORMALIZED = 0x8C17;
constexpr GLenum GL_DEPTH_COMPONENT32 = 0x81A7;
constexpr GLenum GL_DEPTH24_STENCIL8 = 0x88F0;
constexpr GLenum GL_DEPTH_STENCIL = 0x84F9;
constexpr GLenum GL_UNSIGNED_INT_24_8 = 0x84FA;
// A question for `glGetInternalformativ`, whose pointer may be null because its group is optional.
constexpr GLenum GL_TEXTURE_IMAGE_FORMAT = 0x828F;
constexpr GLenum GL_TEXTURE_IMAGE_TYPE = 0x8290;
constexpr GLenum GL_BYTE = 0x1400;
constexpr GLenum GL_SHORT = 0x1402;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_INT = 0x1404;
constexpr GLenum GL_DOUBLE = 0x140A;
constexpr GLenum GL_UNSIGNED_SHORT_4_4_4_4 = 0x8033;
constexpr GLenum GL_UNSIGNED_INT_8_8_8_8 = 0x8035;
constexpr GLenum GL_UNSIGNED_INT_10_10_10_2 = 0x8036;
constexpr GLenum GL_UNSIGNED_SHORT_4_4_4_4_REV = 0x8365;
constexpr GLenum GL_UNSIGNED_INT_8_8_8_8_REV = 0x8367;
constexpr GLenum GL_UNSIGNED_INT_2_10_10_10_REV = 0x8368;

// Vertex buffers.
constexpr GLenum GL_ARRAY_BUFFER_ARB = 0x8892;
// While a buffer is bound here, the index argument of `glDrawElements` is a byte offset into it,
// not an address.
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER_ARB = 0x8893;
constexpr GLenum GL_STATIC_DRAW_ARB = 0x88E4;
