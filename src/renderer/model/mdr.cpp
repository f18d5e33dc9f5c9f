// MDR models as wholes: their bones, tags and bounds, and how an entity that wears one joins the view.

#include "renderer/model/mdr.h"

#include <algorithm>

#include "renderer/model/in_view.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/services.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/skin.h"

namespace {

// Valid only for a model that R_RegisterMDR has filled in; neither the type nor a null pointer is
// checked.
const MdrModel& MdrOf(const model_t& model) { return *static_cast<const MdrModel*>(model.modelData); }

const shader_t& ShaderOf(const refEntity_t& entity, const MdrSurface& surface) {
    if (entity.customShader != 0) return *R_GetShaderByHandle(entity.customShader);
    if (const skinRecord_t* skin = R_CustomSkin(entity)) {
        const shader_t* shader = skin->shaderFor(surface.name);
        // Once a skin applies, a surface it does not name gets the default shader, not the one
        // from the model.
        return shader ? *shader : *standardShaders.defaultShader;
    }
    return surface.shaderIndex > 0 ? *R_GetShaderByHandle(surface.shaderIndex) : *standardShaders.defaultShader;
}

}  // namespace

bool R_RegisterMDR(std::string_view fileName, model_t& model) {
    const FileBuffer file = engine.FileRead(fileName);
    if (!file) return false;
    const MdrModel* mdr = R_LoadMDR(file.bytes(), fileName, model.dataSize);
    if (!mdr) return false;
    // Set only after a successful load, so a refused file leaves the pointer and `numLods`
    // untouched. `numLods` may be 0, as a model may have no levels.
    model.modelData = mdr;
    model.numLods = static_cast<int>(mdr->levels.size());
    return true;
}

// A tag is just a name for a bone: its origin is the bone's translation and its axes are the
// columns of the bone's matrix. If a name occurs twice, the first tag is taken.
std::optional<tagOrientation_t> R_GetMDRTag(const MdrModel& model, int frame, std::string_view name) {
    const auto tag = std::ranges::find(model.tags, name, [](const MdrTag& candidate) { return candidate.name.view(); });
    if (tag == model.tags.end()) return std::nullopt;
    const int clamped = std::clamp<int64_t>(frame, 0, std::ssize(model.frames) - 1);
    const BoneMatrix& bone = model.bonesOf(clamped)[tag->boneIndex];
    return tagOrientation_t{bone.translation(), {bone.column(0), bone.column(1), bone.column(2)}};
}

std::optional<tagOrientation_t> R_FindMDRTag(const model_t& model, FrameBlend frames, std::string_view name) {
    const auto start = R_GetMDRTag(MdrOf(model), frames.startFrame, name);
    const auto end = R_GetMDRTag(MdrOf(model), frames.endFrame, name);
    // All frames share one list of tags, so the two lookups find the tag together or miss it
    // together.
    if (!start || !end) return std::nullopt;
    return R_BlendTags(*start, *end, frames.fraction);
}

Bounds R_MDRBounds(const model_t& model) { return MdrOf(model).frames[0].bounds; }

// Does not clamp, so both frames must be valid, and `out` needs room for all the model's bones. A
// `backLerp` of 0.25 gives three quarters of `frame` and one quarter of `oldFrame`.
void R_MDRPoseBones(const MdrModel& model, int frame, int oldFrame, float backLerp, std::span<BoneMatrix> out) {
    const std::span<const BoneMatrix> front = model.bonesOf(frame);
    // Without blending the old frame is not read at all.
    if (backLerp == 0) {
        std::ranges::copy(front, out.begin());
        return;
    }
    const std::span<const BoneMatrix> back = model.bonesOf(oldFrame);
    for (std::size_t i = 0; i < front.size(); ++i) {
        // Bone_AddScaled adds to what is there, so anything left from an earlier pose has to be
        // cleared first.
        out[i] = {};
        Bone_AddScaled(out[i], front[i], 1 - backLerp);
        Bone_AddScaled(out[i], back[i], backLerp);
    }
}

Vec3 R_MDRVertexPosition(const MdrVertex& vertex, std::span<const BoneMatrix> bones) {
    Vec3 position{};
    for (const MdrWeight& weight : vertex.weights) {
        // Each weight has its own offset, the vertex as seen from that bone. The sum is not
        // divided by the total weight, so weights that do not add up to 1 would move the vertex.
        position += bones[weight.boneIndex].transform(weight.offset) * weight.boneWeight;
    }
    return position;
}

Vec3 R_MDRVertexNormal(const MdrVertex& vertex, std::span<const BoneMatrix> bones) {
    Vec3 normal{};
    for (const MdrWeight& weight : vertex.weights) {
        // There is one normal for the whole vertex, and it is only rotated, since a direction must
        // not pick up the bone's translation.
        normal += bones[weight.boneIndex].rotate(vertex.normal) * weight.boneWeight;
    }
    return normal;
}

void R_MDRAddAnimSurfaces(sceneEntity_t& entity, const model_t& model) {
    refEntity_t& ref = entity.ref;
    const MdrModel& mdr = MdrOf(model);
    R_SettleFrames(ref, static_cast<int>(mdr.frames.size()), model, "R_MDRAddAnimSurfaces");

    const ModelFrame& frame = mdr.frames[ref.frame];
    const ModelFrame& oldFrame = mdr.frames[ref.oldFrame];
    // The test for no levels has to come before a level is chosen and used as an index. Culling
    // needs only the frames, which all levels share.
    if (R_IsModelCulled(ref, frame, oldFrame) || mdr.levels.empty()) return;
    const int level = R_ChooseModelLod(ref, frame.bounds, static_cast<int>(mdr.levels.size()));

    R_LightModel(entity);
    const int fogNum = R_ModelFogVolume(ref, frame.localOrigin, frame.radius);
    for (const MdrSurface& surface : mdr.levels[level].surfaces) {
        R_AddModelSurface(entity, surface, ShaderOf(ref, surface), fogNum);
    }
}
