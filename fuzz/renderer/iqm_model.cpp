// Loads a skeletal model and, when it is accepted, draws it and looks up a tag, with frames in its range and beyond.
#include "level_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WithLevelFile("fuzzed.iqm", {data, size}, [](const refFunctions_t& functions) {
        refEntity_t entity = EntityAt(RET_MODEL, {60, 0, 0});
        entity.model = functions.RegisterModel("fuzzed.iqm");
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
    return 0;
}
