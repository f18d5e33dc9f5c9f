/*
 * Converts between directions, angles in degrees and sets of perpendicular vectors. Angles run
 * through sines and cosines into vectors, and `atan2` leads back from a direction to pitch and
 * yaw. Rotation about a direction builds on the perpendicular vector found here.
 */
#include "base/rotation.h"

namespace {

struct SinCos {
    float sin;
    float cos;
};

SinCos OfDegrees(float degrees) {
    const double radians = static_cast<float>(degrees * RADIANS_PER_DEGREE);
    return {static_cast<float>(std::sin(radians)), static_cast<float>(std::cos(radians))};
}

/// The direction of (x, y) in 0..360.
float Bearing(double y, double x) {
    const auto degrees = static_cast<float>(std::atan2(y, x) / RADIANS_PER_DEGREE);
    // `atan2` gives -180..180, so -90 becomes 270.
    return degrees < 0 ? degrees + 360 : degrees;
}

}  // namespace

// NaN fails the comparison as well and gives PI.
float Zx_acosSafe(float x) { return std::abs(x) <= 1 ? static_cast<float>(std::acos(double{x})) : PI; }

Vec3 Vec3_ToAngles(Vec3 direction) {
    const auto [x, y, z] = direction;
    // Yaw has no meaning on the vertical. Straight down gives -270, the same turn as 90, and so
    // does a zero vector.
    if (x == 0 && y == 0) return {z > 0 ? -90.0f : -270.0f, 0, 0};
    const float yaw = x != 0 ? Bearing(y, x) : y > 0 ? 90 : 270;
    // Positive pitch looks down, hence the minus. For (1, 0, -1) the bearing is 315 and the pitch
    // -315, which equals 45.
    return {-Bearing(z, std::sqrt(x * x + y * y)), yaw, 0};
}

ViewVectors Angles_ToVectors(Vec3 angles) {
    const auto [sp, cp] = OfDegrees(angles[PITCH]);
    const auto [sy, cy] = OfDegrees(angles[YAW]);
    const auto [sr, cr] = OfDegrees(angles[ROLL]);
    return {
        .forward = {cp * cy, cp * sy, -sp},
        .right = {-sr * sp * cy + cr * sy, -sr * sp * sy - cr * cy, -sr * cp},
        .up = {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp},
    };
}

// The division allows a normal of any length except zero.
Vec3 Vec3_ProjectOnPlane(Vec3 point, Vec3 normal) { return point - Dot(point, normal) / Dot(normal, normal) * normal; }

Vec3 Vec3_AnyPerpendicular(Vec3 direction) {
    // The axis with the smallest component is the least parallel to the direction, so its
    // projection does not vanish. For (1, 0, 0) that is y, the first of two equals.
    std::size_t flattest = 0;
    float smallest = 1;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < smallest) {
            flattest = axis;
            smallest = std::abs(direction[axis]);
        }
    }
    return Normalized(Vec3_ProjectOnPlane(Mat3_Identity()[flattest], direction));
}

ViewVectors Vec3_MakeBasis(Vec3 forward) {
    const Vec3 askew{forward.z, -forward.x, forward.y};
    // Removes the part along `forward`, which must have length 1 for this. Forward (1, 0, 0) gives
    // right (0, -1, 0) and up (0, 0, 1).
    const Vec3 right = Normalized(askew - Dot(askew, forward) * forward);
    return {forward, right, Cross(right, forward)};
}

Vec3 Vec3_RotateAroundDir(Vec3 direction, Vec3 point, float degrees) {
    const Vec3 right = Vec3_AnyPerpendicular(direction);
    // A frame with the direction as its third axis, so that the turn mixes only the other two. Its
    // transpose undoes it only while the rows are perpendicular and of length 1, so `direction`
    // must be normalized.
    const Mat3 toLocal{right, Cross(right, direction), direction};
    const auto [sin, cos] = OfDegrees(degrees);
    const Mat3 turn{{{cos, sin, 0}, {-sin, cos, 0}, {0, 0, 1}}};
    return Vec3_RotateByAxis(point, Mat3_Product(Mat3_Product(Mat3_Transpose(toLocal), turn), toLocal));
}
