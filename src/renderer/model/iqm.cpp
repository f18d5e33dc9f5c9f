// IQM models as wholes: posing their joints, their tags and bounds, and how an entity that wears one joins the view.

#include "renderer/model/iqm.h"

#include <algorithm>
#include <cmath>

#include "renderer/model/in_view.h"
#include "renderer/scene/cull.h"
#include "renderer/scene/front_end.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/skin.h"
#include "renderer/world/world.h"

namespace {

/// The sphere about a 16-unit cube, for a model without bounds.
constexpr float UNBOUNDED_FOG_RADIUS = 13.856406f;

/// Below this the two rotations are too near for the spherical blend.
constexpr float SLERP_LIMIT = 0.999999f;

// Valid only for a model whose `modelData` was set by R_RegisterIQM.
const iqmModel_t& IqmOf(const model_t& model) { return *static_cast<const iqmModel_t*>(model.modelData); }

// Without frames the last index would be -1; the inner `max` makes it 0, as a clamp needs its
// upper end no lower than its lower one.
int ClampedFrame(const iqmModel_t& model, int frame) { return std::clamp(frame, 0, std::max(model.num_frames - 1, 0)); }

Quaternion Slerp(Quaternion from, const Quaternion& to, float fraction) {
    float cosine = 0;
    for (std::size_t i = 0; i < 4; ++i) cosine += from[i] * to[i];
    // A quaternion and its negative are the same rotation. Negating one when the two point apart
    // makes the blend take the shorter way round.
    if (cosine < 0) {
        cosine = -cosine;
        for (float& value : from) value = -value;
    }
    float toWeight = fraction;
    float fromWeight = 1 - fraction;
    // For nearly equal rotations the sine is too close to 0 to divide by, so the linear weights
    // stay. Otherwise, at a cosine of 0.5 (60 degrees) and a fraction of 0.25, the weights are sin
    // 15 / sin 60, about 0.30, and sin 45 / sin 60, about 0.82.
    if (cosine < SLERP_LIMIT) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        toWeight = std::sin(fraction * angle) / sine;
        fromWeight = std::sin((1 - fraction) * angle) / sine;
    }
    Quaternion blended;
    for (std::size_t i = 0; i < 4; ++i) blended[i] = to[i] * toWeight + from[i] * fromWeight;
    return blended;
}

IqmPose BlendPoses(const IqmPose& pose, const IqmPose& oldPose, float backLerp) {
    const float frontLerp = 1 - backLerp;
    return {pose.translate * frontLerp + oldPose.translate * backLerp, Slerp(pose.rotate, oldPose.rotate, backLerp),
            pose.scale * frontLerp + oldPose.scale * backLerp};
}

// The entity's shader wins over its skin, and the skin over the surface. A skin that does not know
// the surface gives the default shader, not the surface's own.
const shader_t& ShaderOf(const refEntity_t& entity, const iqmSurface_t& surface) {
    if (entity.customShader != 0) return *R_GetShaderByHandle(entity.customShader);
    if (const skinRecord_t* skin = R_CustomSkin(entity)) {
        const shader_t* shader = skin->shaderFor(surface.name);
        return shader ? *shader : *standardShaders.defaultShader;
    }
    return *surface.shader;
}

int R_IQMFogVolume(const refEntity_t& entity, const iqmModel_t& model) {
    const bspWorld_t* world = R_World();
    if (!frontEnd.scene.hasWorld() || !world || world->fogs.size() <= 1) return 0;
    if (model.bounds.empty()) return R_ModelFogVolume(entity, {}, UNBOUNDED_FOG_RADIUS);
    // The frame is not negative here, since R_AddIQMSurfaces has settled it. The `min` lets a
    // single box serve whatever the frame is.
    const Bounds& box = model.bounds[std::min<std::size_t>(entity.frame, model.bounds.size() - 1)];
    return R_ModelFogVolume(entity, Bounds_Center(box), 0.5f * Length(box.maxs - box.mins));
}

}  // namespace

bool R_RegisterIQM(std::string_view fileName, model_t& model) {
    const FileBuffer file = engine.FileRead(fileName);
    if (!file) return false;
    const iqmModel_t* iqm = R_LoadIQM(file.bytes(), fileName, model.dataSize);
    if (!iqm) {
        R_PrintWarning("%s: couldn't load %s\n", "R_RegisterIQM", fileName);
        return false;
    }
    // Set only on success. The loaded model keeps nothing of `file`, whose bytes are needed no
    // longer than this call.
    model.modelData = iqm;
    return true;
}

Quaternion R_IQMQuatNormalize(const Quaternion& q) {
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Avoids a division by 0. With x, y and z at 0 the matrix made from this is the identity,
    // whatever the sign of w.
    if (length == 0) return {0, 0, 0, -1};
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// Expects a quaternion of length 1. A quarter turn about z, (0, 0, 0.707, 0.707), gives the rows
// (0, -1, 0) and (1, 0, 0), which take the x axis to the y axis. The translation is not scaled.
BoneMatrix R_IQMJointToMatrix(const Quaternion& rotate, Vec3 scale, Vec3 translate) {
    const auto [x, y, z, w] = rotate;
    BoneMatrix m;
    m.rows[0] = {(1 - 2 * (y * y + z * z)) * scale[0], (2 * x * y - 2 * z * w) * scale[0],
                 (2 * x * z + 2 * y * w) * scale[0], translate[0]};
    m.rows[1] = {(2 * x * y + 2 * z * w) * scale[1], (1 - 2 * (x * x + z * z)) * scale[1],
                 (2 * y * z - 2 * x * w) * scale[1], translate[1]};
    m.rows[2] = {(2 * x * z - 2 * y * w) * scale[2], (2 * y * z + 2 * x * w) * scale[2],
                 (1 - 2 * (x * x + y * y)) * scale[2], translate[2]};
    return m;
}

// Both frames must exist and `out` must have room for each joint. Parents precede their children
// in the arrays, so `out[parent]` is finished when a child reads it.
void R_IQMComputePoseMats(const iqmModel_t& model, int frame, int oldFrame, float backLerp, std::span<BoneMatrix> out) {
    if (!model.hasPoses()) {
        std::fill_n(out.begin(), model.numJoints(), BoneMatrix::identity());
        return;
    }
    const std::span<const IqmPose> poses = model.posesOf(frame);
    const std::span<const IqmPose> oldPoses = model.posesOf(oldFrame);
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const IqmPose pose = frame == oldFrame ? poses[i] : BlendPoses(poses[i], oldPoses[i], backLerp);
        const BoneMatrix posed = R_IQMJointToMatrix(pose.rotate, pose.scale, pose.translate);
        const int32_t parent = model.jointParents[i];
        if (parent < 0) {
            out[i] = Bone_Product(posed, model.jointInvMats[i]);
        } else {
            // `out[parent]` ends with the inverse of the parent's base matrix. Multiplying by that
            // base matrix cancels it, which leaves the parent's posed matrix, then this joint's
            // pose, then the inverse of this joint's own base.
            const BoneMatrix relative =
                Bone_Product(Bone_Product(model.jointMats[parent], posed), model.jointInvMats[i]);
            out[i] = Bone_Product(out[parent], relative);
        }
    }
}

BoneMatrix R_IQMInfluenceMatrix(const IqmInfluence& influence, std::span<const BoneMatrix> poseMats) {
    if (influence.weights[0] <= 0) return BoneMatrix::identity();
    BoneMatrix m;
    Bone_AddScaled(m, poseMats[influence.joints[0]], influence.weights[0]);
    // The first weight that is not above 0 ends the sum, so any behind it are not read. The sum is
    // not divided by the total: weights of 0.5 and 0.25 give a matrix of three quarters the
    // strength.
    for (std::size_t k = 1; k < 4 && influence.weights[k] > 0; ++k) {
        Bone_AddScaled(m, poseMats[influence.joints[k]], influence.weights[k]);
    }
    return m;
}

// Each entry is a 2 by 2 determinant of the other rows and columns; taking them cyclically brings
// the signs out right. A stretch of (2, 1, 1) gives (1, 2, 2), which is the right direction for
// normals but not of length 1.
BoneMatrix R_IQMNormalMatrix(const BoneMatrix& m) {
    const auto& r = m.rows;
    BoneMatrix n;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t i1 = (i + 1) % 3;
        const std::size_t i2 = (i + 2) % 3;
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t j1 = (j + 1) % 3;
            const std::size_t j2 = (j + 2) % 3;
            n.rows[i][j] = r[i1][j1] * r[i2][j2] - r[i1][j2] * r[i2][j1];
        }
    }
    return n;
}

std::optional<tagOrientation_t> R_IQMInterpolateTag(const model_t& model, FrameBlend frames, std::string_view name) {
    const iqmModel_t& iqm = IqmOf(model);
    const auto joint = std::ranges::find(iqm.jointNames, name);
    if (joint == iqm.jointNames.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(joint - iqm.jointNames.begin());
    BoneMatrix placed = iqm.jointMats[index];
    if (iqm.hasPoses()) {
        // Room for the largest joint count that the loader accepts.
        std::array<BoneMatrix, IQM_JOINT_LIMIT> poseMats;
        // The end frame goes in as the old one, because `fraction` weighs the end frame just as
        // `backLerp` weighs the old.
        R_IQMComputePoseMats(iqm, ClampedFrame(iqm, frames.startFrame), ClampedFrame(iqm, frames.endFrame),
                             frames.fraction, poseMats);
        // A skinning matrix leads from the base pose to the posed one, so applying it to the
        // joint's base matrix gives the joint's posed place.
        placed = Bone_Product(poseMats[index], placed);
    }
    return tagOrientation_t{placed.translation(), {placed.column(0), placed.column(1), placed.column(2)}};
}

Bounds R_IQMBounds(const model_t& model) {
    const iqmModel_t& iqm = IqmOf(model);
    return iqm.bounds.empty() ? Bounds{} : iqm.bounds[0];
}

void R_AddIQMSurfaces(sceneEntity_t& entity, const model_t& model) {
    refEntity_t& ref = entity.ref;
    const iqmModel_t& iqm = IqmOf(model);
    // Must come before the bounds and the fog are looked up, as both use the frame numbers as
    // indexes.
    R_SettleFrames(ref, iqm.num_frames, model, "R_AddIQMSurfaces");
    if (iqm.bounds.empty()) {
        // Without boxes there is nothing to cull by, so the model is counted as partly in view and
        // added.
        ++frontEnd.counters.md3.box[CULLED_PARTLY];
    } else {
        const auto boundsOf = [&](int frame) {
            return iqm.bounds[std::min<std::size_t>(frame, iqm.bounds.size() - 1)];
        };
        if (R_IsModelBoxCulled(Bounds_Union(boundsOf(ref.frame), boundsOf(ref.oldFrame)))) return;
    }

    R_LightModel(entity);
    const int fogNum = R_IQMFogVolume(ref, iqm);
    for (const iqmSurface_t& surface : iqm.surfaces) R_AddModelSurface(entity, surface, ShaderOf(ref, surface), fogNum);
}
