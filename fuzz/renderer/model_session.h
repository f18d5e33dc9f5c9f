// One model file through the renderer: for the fuzzers of the model formats.
#pragma once

#include "level_session.h"

/// Loads the input as the model at `path` and, when it is accepted, draws it and looks up a tag, with frames in its
/// range and beyond.
inline void FuzzModelFile(const char* path, Bytes input) {
    WithLevelFile(path, input, [path](const refFunctions_t& functions) {
        refEntity_t entity = EntityAt(RET_MODEL, {60, 0, 0});
        entity.model = functions.RegisterModel(path);
        entity.backLerp = 0.5f;
        functions.GetModelBounds(entity.model);

        functions.BeginFrame(STEREO_CENTER);
        for (const int number : {-1, 0, 1, 1000}) {
            entity.frame = entity.skinNumber = number;
            functions.AddRefEntityToScene(entity, false);
            tagOrientation_t tag;
            functions.InterpolateTag(tag, entity.model, number, 0, 0.5f, "tag");
        }
        functions.RenderScene(CameraAt({}, {}, SDF_NO_WORLD));
        functions.EndFrame();
    });
}
