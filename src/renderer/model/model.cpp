/*
 * Keeps models in a table of slots whose positions are the handles. Slot 0 holds an empty model,
 * to which unknown handles resolve, so `R_InitModelRegistry` must run before the first
 * registration. Registering looks for the name among the taken slots, and otherwise takes a new
 * slot and tries the formats. Queries turn the handle into a model and pass the work to its
 * format.
 */
#include "renderer/model/model.h"

#include "base/fixed_vector.h"
#include "base/text.h"
#include "renderer/model/formats.h"
#include "renderer/services.h"
#include "renderer/world/world.h"

namespace {

FixedVector<model_t*, MODEL_SLOT_LIMIT> models;

/// All but the empty one.
std::span<model_t* const> RegisteredModels() { return std::span(models).subspan(1); }

// Loads into a copy, so a format that fails halfway leaves nothing in the model but the count of
// bytes it read.
bool TryFormat(const ModelFormat& format, std::string_view fileName, model_t& model) {
    model_t attempt = model;
    if (!format.load(fileName, attempt)) {
        model.dataSize = attempt.dataSize;
        return false;
    }
    model = attempt;
    model.kind = format.kind;
    return true;
}

/// The format that the name asks for, and then every other.
void LoadAnyFormat(model_t& model) {
    const std::string_view name = model.name;
    const ModelFormat* requested = nullptr;
    for (const ModelFormat& format : R_ModelFormats()) {
        if (EqualsNoCase(format.extension, Com_PathExt(name))) requested = &format;
    }
    if (requested && TryFormat(*requested, name, model)) return;

    for (const ModelFormat& format : R_ModelFormats()) {
        // A name whose extension belongs to no format is kept whole and has the new one added
        // after it. The doubled buffer leaves room for that.
        const auto other =
            Formatted<2 * MAX_ZXPATH>("%s.%s", requested ? Com_PathStripExt(name) : name, format.extension);
        // The requested format has already failed above and is not tried twice.
        if (&format == requested || !TryFormat(format, other, model)) continue;
        if (requested) R_DevPrint("WARNING: %s not present, using %s instead\n", name, other);
        return;
    }
}

// Returns the model even when no format could load it. It keeps its name and slot with kind
// `MODEL_BAD`, which is how a second request finds it without reading files again.
model_t* FindOrLoad(std::string_view name) {
    for (model_t* model : RegisteredModels()) {
        if (model->name == name) return model;
    }
    model_t* model = R_AllocModel();
    if (!model) {
        R_PrintWarning("RE_RegisterModel: R_AllocModel() failed for '%s'\n", name);
        return nullptr;
    }
    model->name = name;
    LoadAnyFormat(*model);
    return model;
}

int DistinctLevels(const model_t& model) {
    int count = 1;
    // Neighbouring slots that share a level count once. A model without such levels has null in
    // all of them and gives 1.
    for (int level = 1; level < MD3_LOD_COUNT; ++level) count += model.md3[level] != model.md3[level - 1] ? 1 : 0;
    return count;
}

}  // namespace

void R_InitModelRegistry() {
    models.clear();
    // Takes slot 0 for the empty model; without it the first registered model would get handle 0,
    // which means failure.
    R_AllocModel();
}

model_t* R_AllocModel() {
    if (models.full()) return nullptr;
    model_t* model = R_HunkNew(model_t{});
    // The size before the append is the position that the model is about to take.
    model->index = static_cast<modelHandle_t>(models.size());
    models.push_back(model);
    return model;
}

const model_t& R_ModelForHandle(modelHandle_t handle) {
    return *models[IsIndex(handle, std::ssize(models)) ? handle : 0];
}

modelHandle_t RE_RegisterModel(std::string_view name) {
    if (name.empty()) {
        R_Print("RE_RegisterModel: NULL name\n");
        return 0;
    }
    if (name.size() >= MAX_ZXPATH) {
        R_Print("Model name exceeds MAX_ZXPATH\n");
        return 0;
    }
    const model_t* model = FindOrLoad(name);
    return model && model->kind != MODEL_BAD ? model->index : 0;
}

bool RE_InterpolateTag(tagOrientation_t& tag, modelHandle_t handle, int startFrame, int endFrame, float fraction,
                       std::string_view tagName) {
    const model_t& model = R_ModelForHandle(handle);
    const ModelFormat* format = R_FormatOf(model);
    const auto found = format ? format->findTag(model, {startFrame, endFrame, fraction}, tagName) : std::nullopt;
    tag = found.value_or(tagOrientation_t{{}, Mat3_Identity()});
    return found.has_value();
}

Bounds RE_GetModelBounds(modelHandle_t handle) {
    const model_t& model = R_ModelForHandle(handle);
    // Brush models carry their own bounds and are answered before a format is looked up.
    if (model.kind == MODEL_BRUSH) return model.brushModel->bounds;
    const ModelFormat* format = R_FormatOf(model);
    return format ? format->bounds(model) : Bounds{};
}

void R_ListModels_f() {
    int64_t total = 0;
    for (const model_t* model : RegisteredModels()) {
        R_Print("%8i : (%i) %s\n", model->dataSize, DistinctLevels(*model), model->name);
        // Includes bytes read for models that failed to load.
        total += model->dataSize;
    }
    R_Print("%8i : Total models\n", total);
}
