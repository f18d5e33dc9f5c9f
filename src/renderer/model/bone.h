// The 3 x 4 matrices that place the bones and joints of skeletal models: a rotation (perhaps scaled) in columns 0 to 2
// and a translation in column 3, acting as an affine 4 x 4 matrix whose last row is (0, 0, 0, 1).
#pragma once

#include <array>

#include "base/vec3.h"

struct BoneMatrix {
    std::array<std::array<float, 4>, 3> rows{};

    static constexpr BoneMatrix identity() { return {{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}}; }

    constexpr Vec3 column(std::size_t k) const { return {rows[0][k], rows[1][k], rows[2][k]}; }
    constexpr Vec3 translation() const { return column(3); }

    /// The point moved by the whole matrix.
    constexpr Vec3 transform(Vec3 point) const {
        Vec3 moved;
        for (std::size_t r = 0; r < 3; ++r) {
            moved[r] = rows[r][0] * point[0] + rows[r][1] * point[1] + rows[r][2] * point[2] + rows[r][3];
        }
        return moved;
    }

    /// The direction turned by the rotation alone.
    constexpr Vec3 rotate(Vec3 direction) const {
        Vec3 turned;
        for (std::size_t r = 0; r < 3; ++r) {
            turned[r] = rows[r][0] * direction[0] + rows[r][1] * direction[1] + rows[r][2] * direction[2];
        }
        return turned;
    }

    friend constexpr bool operator==(const BoneMatrix&, const BoneMatrix&) = default;
};

/// a x b, as affine matrices.
constexpr BoneMatrix Bone_Product(const BoneMatrix& a, const BoneMatrix& b) {
    BoneMatrix out;
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            out.rows[r][c] = a.rows[r][0] * b.rows[0][c] + a.rows[r][1] * b.rows[1][c] + a.rows[r][2] * b.rows[2][c];
        }
        out.rows[r][3] += a.rows[r][3];
    }
    return out;
}

/// sum + m x weight, entry by entry.
constexpr void Bone_AddScaled(BoneMatrix& sum, const BoneMatrix& m, float weight) {
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 4; ++c) sum.rows[r][c] += m.rows[r][c] * weight;
    }
}
