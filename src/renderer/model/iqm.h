// IQM models: meshes whose vertexes are blends of up to four joints, a hierarchy of joints with a base pose, and
// frames of joint poses. Every count and index has been checked.
#pragma once

#include <span>

#include "base/bytes.h"
#include "renderer/model/bone.h"
#include "renderer/model/formats.h"

constexpr int IQM_JOINT_LIMIT = 128;

/// Header `filesize` may be at most this.
constexpr int64_t IQM_FILE_LIMIT = 0x1000000;

using Quaternion = std::array<float, 4>;  // x, y, z, w

struct IqmPose {
    Vec3 translate;
    Quaternion rotate;  // Of length 1.
    Vec3 scale;
};

struct iqmModel_t;
struct shader_t;

struct iqmSurface_t : SurfaceOfType<SURFTYPE_IQM> {
    GamePath name;  // Lower case.
    const shader_t* shader = nullptr;
    const iqmModel_t* model = nullptr;
    int first_vertex = 0;
    int num_vertexes = 0;
    int first_triangle = 0;
    int num_triangles = 0;
    int first_influence = 0;
    int num_influences = 0;
    std::span<const uint16_t> vertexInfluence;  // Of each of its vertexes, counted from `first_influence`; or none.
};

/// Four joints and their weights, shared by the vertexes of a surface that are blended alike.
struct IqmInfluence {
    std::array<uint8_t, 4> joints;  // Below the model's joint count.
    std::array<float, 4> weights;
};

struct iqmModel_t {
    int num_frames = 0;
    std::span<const iqmSurface_t> surfaces;
    std::span<const uint32_t> triangles;  // Three a triangle; each in its surface's range of vertexes.
    std::span<const Vec3> positions;
    std::span<const Vec3> normals;
    std::span<const TexCoord> texcoords;
    std::span<const Rgba> colors;  // Empty when the file has none.
    std::span<const IqmInfluence> influences;
    std::span<const std::string_view> jointNames;
    std::span<const int32_t> jointParents;  // -1 for a root; otherwise an earlier joint.
    std::span<const BoneMatrix> jointMats;  // Of the base pose, in the model's space.
    std::span<const BoneMatrix> jointInvMats;
    std::span<const IqmPose> poses;  // A pose for every joint, frame after frame; or none.
    std::span<const Bounds> bounds;  // One a frame, or one about all positions, or none.

    int numJoints() const { return static_cast<int>(jointParents.size()); }
    bool hasPoses() const { return !poses.empty(); }
    std::span<const IqmPose> posesOf(int frame) const {
        return poses.subspan(frame * jointParents.size(), jointParents.size());
    }
};

/// Reads the file into the model. A file that is not a usable IQM one says only that it could not be loaded.
bool R_RegisterIQM(std::string_view fileName, model_t& model);

/// The model on the hunk, whose size is added to `dataSize`; null for a bad file, after any warning of its own.
const iqmModel_t* R_LoadIQM(Bytes file, std::string_view name, int64_t& dataSize);

void R_AddIQMSurfaces(sceneEntity_t& entity, const model_t& model);
std::optional<tagOrientation_t> R_IQMInterpolateTag(const model_t& model, FrameBlend frames, std::string_view name);
Bounds R_IQMBounds(const model_t& model);

/// A zero quaternion becomes (0, 0, 0, -1).
Quaternion R_IQMQuatNormalize(const Quaternion& q);

/// The rotation's rows are scaled by the components of `scale`.
BoneMatrix R_IQMJointToMatrix(const Quaternion& rotate, Vec3 scale, Vec3 translate);

/// One skinning matrix a joint, for a moment between two frames (both valid). `backLerp` weighs the old frame.
/// Identity matrices for a model that has joints but no poses.
void R_IQMComputePoseMats(const iqmModel_t& model, int frame, int oldFrame, float backLerp, std::span<BoneMatrix> out);

/// The matrix that the vertexes of an influence are moved by.
BoneMatrix R_IQMInfluenceMatrix(const IqmInfluence& influence, std::span<const BoneMatrix> poseMats);

/// The cofactor matrix of the rotation part, which turns normals as the matrix turns surfaces.
BoneMatrix R_IQMNormalMatrix(const BoneMatrix& m);
