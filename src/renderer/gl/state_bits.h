// How a pass is blended and tested, packed into one word so that passes are cheap to compare.
#pragma once

#include <cstdint>

using glStateBits = uint32_t;

// Blending is on when either factor is set, and then both must be.
constexpr glStateBits GSB_SRC_ZERO = 0x1;
constexpr glStateBits GSB_SRC_ONE = 0x2;
constexpr glStateBits GSB_SRC_DST_COLOR = 0x3;
constexpr glStateBits GSB_SRC_ONE_MINUS_DST_COLOR = 0x4;
constexpr glStateBits GSB_SRC_SRC_ALPHA = 0x5;
constexpr glStateBits GSB_SRC_ONE_MINUS_SRC_ALPHA = 0x6;
constexpr glStateBits GSB_SRC_DST_ALPHA = 0x7;
constexpr glStateBits GSB_SRC_ONE_MINUS_DST_ALPHA = 0x8;
constexpr glStateBits GSB_SRC_ALPHA_SATURATE = 0x9;
constexpr glStateBits GSB_SRC_BITS = 0xF;

constexpr glStateBits GSB_DST_ZERO = 0x10;
constexpr glStateBits GSB_DST_ONE = 0x20;
constexpr glStateBits GSB_DST_SRC_COLOR = 0x30;
constexpr glStateBits GSB_DST_ONE_MINUS_SRC_COLOR = 0x40;
constexpr glStateBits GSB_DST_SRC_ALPHA = 0x50;
constexpr glStateBits GSB_DST_ONE_MINUS_SRC_ALPHA = 0x60;
constexpr glStateBits GSB_DST_DST_ALPHA = 0x70;
constexpr glStateBits GSB_DST_ONE_MINUS_DST_ALPHA = 0x80;
constexpr glStateBits GSB_DST_BITS = 0xF0;

constexpr glStateBits GSB_BLEND_BITS = GSB_SRC_BITS | GSB_DST_BITS;
constexpr glStateBits GSB_BLEND_ADD = GSB_SRC_ONE | GSB_DST_ONE;
constexpr glStateBits GSB_BLEND_FILTER = GSB_SRC_DST_COLOR | GSB_DST_ZERO;
constexpr glStateBits GSB_BLEND_ALPHA = GSB_SRC_SRC_ALPHA | GSB_DST_ONE_MINUS_SRC_ALPHA;
constexpr glStateBits GSB_BLEND_DARKEN = GSB_SRC_ZERO | GSB_DST_ONE_MINUS_SRC_COLOR;

constexpr glStateBits GSB_DEPTHMASK = 0x100;  // Depth is written.
constexpr glStateBits GSB_WIREFRAME = 0x200;
constexpr glStateBits GSB_NO_DEPTHTEST = 0x400;
constexpr glStateBits GSB_DEPTHFUNC_EQUAL = 0x800;  // In place of less-or-equal.

// Which fragments the alpha test passes.
constexpr glStateBits GSB_ALPHA_GT0 = 0x1000;
constexpr glStateBits GSB_ALPHA_LT80 = 0x2000;
constexpr glStateBits GSB_ALPHA_GE80 = 0x3000;
constexpr glStateBits GSB_ALPHA_TEST_BITS = 0x3000;

/// Which of OpenGL's faces is dropped. Visible faces run clockwise, which OpenGL calls the back.
enum cullMode_t { CULL_FRONT, CULL_BACK, CULL_NONE };
