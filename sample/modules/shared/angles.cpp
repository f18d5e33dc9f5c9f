/*
 * Wraps the engine's trigonometry, which works in radians, in degrees, and builds view axes and
 * view angles on it.
 */
#include "shared/angles.h"

#include "api/game_calls.h"
#include "runtime/module.h"

namespace {

constexpr float RADIANS = PI / 180;

}  // namespace

// These three calls have the same numbers in all modules.
float Sine(float degrees) { return FloatSyscall(gameTrap_t::Sin, degrees * RADIANS); }
float Cosine(float degrees) { return FloatSyscall(gameTrap_t::Cos, degrees * RADIANS); }
float ArcTangent(float y, float x) { return FloatSyscall(gameTrap_t::Atan2, y, x) / RADIANS; }

ViewVectors ViewAxes(Vec3 angles) {
    const Vec3 ahead{Cosine(angles[YAW]), Sine(angles[YAW]), 0};
    // A positive pitch looks down, hence the minus.
    const Vec3 forward = Cosine(angles[PITCH]) * ahead - Sine(angles[PITCH]) * UP;
    // Taken from the level heading, so that it keeps its length when the view is vertical.
    const Vec3 right = Cross(ahead, UP);
    return {forward, right, Cross(right, forward)};
}

Vec3 AnglesOf(Vec3 direction) {
    // A direction of {1, 0, 1} gives a pitch of -45.
    return {-ArcTangent(direction.z, Length(Flattened(direction))), ArcTangent(direction.y, direction.x), 0};
}
