// MDR models: meshes whose vertexes hang from bones, with a matrix for every bone in every frame, and levels of detail
// that share the bones. Every count and index has been checked.
#pragma once

#include <span>

#include "base/bytes.h"
#include "renderer/model/bone.h"
#include "renderer/model/formats.h"
#include "renderer/model/md3.h"

/// The bones of one surface are posed into an array of this size.
constexpr int MDR_BONE_LIMIT = 128;

struct MdrWeight {
    int32_t boneIndex;  // Below the model's bone count.
    float boneWeight;
    Vec3 offset;  // In the bone's space.
};

struct MdrVertex {
    Vec3 normal;
    TexCoord texCoords;
    std::span<const MdrWeight> weights;
};

struct MdrModel;

struct MdrSurface : SurfaceOfType<SURFTYPE_MDR> {
    GamePath name;                   // Lower case.
    shaderHandle_t shaderIndex = 0;  // 0 when the file's shader was not found.
    std::span<const MdrVertex> verts;
    std::span<const uint32_t> indexes;  // Three a triangle, each below the vertex count.
    const MdrModel* model = nullptr;
};

struct MdrLevel {
    std::span<const MdrSurface> surfaces;
};

struct MdrTag {
    int32_t boneIndex;  // Below the model's bone count.
    FixedString<32> name;
};

struct MdrModel {
    std::span<const ModelFrame> frames;  // At least one.
    int numBones = 0;
    std::span<const BoneMatrix> bones;  // Frame after frame.
    std::span<const MdrLevel> levels;   // The most detailed first; perhaps none.
    std::span<const MdrTag> tags;

    std::span<const BoneMatrix> bonesOf(int frame) const { return bones.subspan(frame * numBones, numBones); }
};

/// Loads the file into the model, or prints what is wrong with it.
bool R_RegisterMDR(std::string_view fileName, model_t& model);

/// The model on the hunk, whose block size is added to `dataSize`. Null, after a warning, for a bad file.
const MdrModel* R_LoadMDR(Bytes file, std::string_view name, int64_t& dataSize);

void R_MDRAddAnimSurfaces(sceneEntity_t& entity, const model_t& model);
std::optional<tagOrientation_t> R_FindMDRTag(const model_t& model, FrameBlend frames, std::string_view name);
Bounds R_MDRBounds(const model_t& model);

/// Twelve stored values: the translation, then the rotation row by row, each offset by 0x8000.
BoneMatrix R_MDRDecompressBone(const std::array<uint16_t, 12>& stored);

/// The tag at one frame, which is clamped to the model's; none when the model lacks it.
std::optional<tagOrientation_t> R_GetMDRTag(const MdrModel& model, int frame, std::string_view name);

/// The bones of the two frames mixed, `backLerp` being the weight of the old frame.
void R_MDRPoseBones(const MdrModel& model, int frame, int oldFrame, float backLerp, std::span<BoneMatrix> out);

/// Where the posed bones put a vertex, and its normal (not normalised).
Vec3 R_MDRVertexPosition(const MdrVertex& vertex, std::span<const BoneMatrix> bones);
Vec3 R_MDRVertexNormal(const MdrVertex& vertex, std::span<const BoneMatrix> bones);
