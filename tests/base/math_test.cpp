/*
 * Checks digests, byte cursors, rotations and planes against published digests, results worked out
 * by hand and, for boxes against planes, a slower count over the corners. The tests share no state
 * and need no library set-up, so their order does not matter. Exact comparison pins results that
 * must stay the same to the bit; a tolerance is used where rounding may differ.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/bytes.h"
#include "base/checksum.h"
#include "base/geometry.h"
#include "base/rotation.h"

namespace {

#define EXPECT_VEC_NEAR(actual, ...) EXPECT_LT(Distance(actual, Vec3{__VA_ARGS__}), 1e-4f)

TEST(Checksum, MatchesThePublishedVectors) {
    const struct {
        std::string text;
        std::array<uint32_t, 4> md4;
        const char* md5;
    } vectors[]{
        {"", {0x31d6cfe0, 0xd16ae931, 0xb73c59d7, 0xe0c089c0}, "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", {0xa448017a, 0xaf21d852, 0x5fc10ae8, 0x7aa6729d}, "900150983CD24FB0D6963F7D28E17F72"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         {0x043f8582, 0xf241db35, 0x1ce627e1, 0x53e7f0e4},
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         {0xe33b4ddc, 0x9c38f219, 0x9c3e7b16, 0x4fcc0536},
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, md4, md5] : vectors) {
        const Bytes bytes = AsBytes(text);
        // The table holds the digest's words in the order they are printed, while the checksum
        // folds little-endian words. One swap after the xor does the same as swapping each of the
        // four words before it.
        EXPECT_EQ(Com_MD4Checksum32(bytes), Zx_Swap32(md4[0] ^ md4[1] ^ md4[2] ^ md4[3])) << text;
        // Cutting the text at a third, 80 characters into 26 and 54, checks that two pieces hash
        // like their concatenation.
        EXPECT_STREQ(Com_MD5HexDigest(bytes.first(text.size() / 3), bytes.subspan(text.size() / 3)).c_str(), md5);
    }
    // The one length at which the padding is a whole block.
    EXPECT_STREQ(Com_MD5HexDigest({}, AsBytes(std::string(56, 'a'))).c_str(), "3B0C8AC703F828B04C6C197006D17218");
    EXPECT_EQ(Com_Crc32(AsBytes("123456789")), 0xCBF43926);
}

TEST(Bytes, AnOverrunSticksAndGivesZeros) {
    ByteReader reader(AsBytes("\x01\x02\x03\x04\x05"));
    EXPECT_EQ(reader.u16BigEndian(), 0x0102);
    EXPECT_TRUE(reader.slice(4, 2).overran());
    // 1 + INT64_MAX overflows, so the range check cannot simply add offset and length. In the next
    // case -1 + 1 = 0 would pass a test of the end alone.
    EXPECT_TRUE(reader.slice(1, INT64_MAX).overran());
    EXPECT_TRUE(reader.slice(-1, 1).overran());
    EXPECT_FALSE(reader.overran());
    // Three bytes are left, too few for four. From then on even a single byte that is there reads
    // as 0, not as 3.
    EXPECT_EQ(reader.u32(), 0u);
    EXPECT_EQ(reader.u8(), 0);
    EXPECT_TRUE(reader.overran());

    std::array<uint8_t, 5> buffer{};
    ByteWriter writer(buffer);
    writer.u32(0x64636261);
    writer.u16(1);
    writer.u8(1);
    EXPECT_TRUE(writer.overran());
    EXPECT_EQ(AsText(writer.written()), "abcd");
}

TEST(Rotation, KeepsTheResultsThatModulesRelyOn) {
    EXPECT_EQ(Vec3_ToAngles({0, 0, 1}), (Vec3{-90, 0, 0}));
    EXPECT_EQ(Vec3_ToAngles({0, 0, -1}), (Vec3{-270, 0, 0}));
    EXPECT_VEC_NEAR(Vec3_ToAngles({0, -1, -1}), -315, 270, 0);
    EXPECT_EQ(Zx_acosSafe(1.5f), PI);
    EXPECT_EQ(Com_RoundVec3({0.5f, 1.5f, -2.5f}), (Vec3{0, 2, -2}));
    EXPECT_NEAR(Zx_InvSqrtFast(4), 0.49915f, 1e-5f);
    EXPECT_VEC_NEAR(Vec3_RotateAroundDir({0, 0, 1}, {1, 0, 5}, 90), 0, 1, 5);
    EXPECT_VEC_NEAR(Vec3_AnyPerpendicular({0, 0, 1}), 1, 0, 0);
}

TEST(Rotation, AnglesGiveAnOrthonormalFrameThatLeadsBack) {
    const ViewVectors view = Angles_ToVectors({-30, 120, 45});
    EXPECT_VEC_NEAR(view.forward, -std::sqrt(3.0f) / 4, 0.75f, 0.5f);
    EXPECT_LT(Distance(Cross(view.right, view.forward), view.up), 1e-6f);
    EXPECT_NEAR(view.right.z, -std::sqrt(6.0f) / 4, 1e-6f);
    EXPECT_VEC_NEAR(Vec3_ToAngles(view.forward), -30, 120, 0);
}

TEST(Geometry, PlaneSideAgreesWithTheEightCorners) {
    std::mt19937 random(3);
    const auto point = [&] {
        const auto coordinate = [&] { return static_cast<float>(random() % 9) - 4; };
        return Vec3{coordinate(), coordinate(), coordinate()};
    };
    for (int i = 0; i < 2000; ++i) {
        Bounds box = Bounds_Reset();
        for (int corner = 0; corner < 2; ++corner) Bounds_Include(box, point());
        const cmPlane_t plane = Plane_Make(2 * point(), point().x);
        int sides = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 at{(corner & 1 ? box.mins : box.maxs).x, (corner & 2 ? box.mins : box.maxs).y,
                          (corner & 4 ? box.mins : box.maxs).z};
            sides |= plane.distanceTo(at) >= 0 ? SIDE_FRONT : SIDE_BACK;
        }
        ASSERT_EQ(Bounds_PlaneSide(box, plane), sides);
    }
    // The box just touches this plane at y = 2, which the corner rule above would count as both
    // sides, yet the answer for a unit axis normal is the back alone. The loop never meets this
    // case, because its doubled normals have even components and so never a 1.
    EXPECT_EQ(Bounds_PlaneSide({Splat(1), Splat(2)}, Plane_Make({0, 1, 0}, 2)), SIDE_BACK);
    EXPECT_EQ(Plane_FromTriangle({0, 0, 3}, {0, 1, 3}, {1, 0, 3})->distance, 3);
    EXPECT_FALSE(Plane_FromTriangle({}, Splat(1), Splat(2)));
}

}  // namespace
