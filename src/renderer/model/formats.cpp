/*
 * Ties a model's kind, through one table, to the functions that load, draw, tag and bound it, and
 * holds two helpers for the formats' own code: the blend of two tags and the batch check.
 */
#include "renderer/model/formats.h"

#include <algorithm>

#include "renderer/backend/batch_limits.h"
#include "renderer/model/iqm.h"
#include "renderer/model/md3_format.h"
#include "renderer/model/mdr.h"

namespace {

constexpr ModelFormat FORMATS[] = {
    {MODEL_IQM, "iqm", R_RegisterIQM, R_AddIQMSurfaces, R_IQMInterpolateTag, R_IQMBounds},
    {MODEL_MDR, "mdr", R_RegisterMDR, R_MDRAddAnimSurfaces, R_FindMDRTag, R_MDRBounds},
    {MODEL_MD3, "md3", R_RegisterMD3, R_AddMD3Surfaces, R_FindMD3Tag, R_MD3Bounds},
};

}  // namespace

std::span<const ModelFormat> R_ModelFormats() { return FORMATS; }

const ModelFormat* R_FormatOf(const model_t& model) {
    const ModelFormat* format = std::ranges::find(FORMATS, model.kind, &ModelFormat::kind);
    return format != std::end(FORMATS) ? format : nullptr;
}

tagOrientation_t R_BlendTags(const tagOrientation_t& start, const tagOrientation_t& end, float fraction) {
    const auto blend = [fraction](Vec3 from, Vec3 to) { return (1 - fraction) * from + fraction * to; };
    tagOrientation_t tag{blend(start.origin, end.origin), {}};
    // A straight blend of two unit axes falls short of length 1: halfway between two at a right
    // angle it is about 0.71 long.
    for (std::size_t i = 0; i < 3; ++i) tag.axis[i] = Normalized(blend(start.axis[i], end.axis[i]));
    return tag;
}

bool R_SurfaceFitsBatch(std::string_view loader, std::string_view model, std::string_view surface, int64_t vertexes,
                        int64_t triangles) {
    if (vertexes >= SHADER_MAX_VERTEXES) {
        return R_RefuseModelFile("%s: %s has more than %i verts on %s (%i).\n", loader, model, SHADER_MAX_VERTEXES - 1,
                                 surface, vertexes);
    }
    // A surface that would fill the batch exactly is refused too: were the limit 6000 indexes,
    // 1999 triangles (5997) would pass and 2000 would not. In 64 bits, three times a 32-bit count
    // cannot overflow.
    if (triangles * 3 >= SHADER_MAX_INDEXES) {
        return R_RefuseModelFile("%s: %s has more than %i triangles on %s (%i).\n", loader, model,
                                 SHADER_MAX_INDEXES / 3 - 1, surface, triangles);
    }
    return true;
}
