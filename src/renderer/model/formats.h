// The file formats of models, each with what the registry and the view ask of it.
#pragma once

#include <optional>
#include <span>

#include "renderer/model/model.h"
#include "renderer/services.h"

struct sceneEntity_t;

/// A moment between two frames of an animation. The numbers come from a module and may be anything.
struct FrameBlend {
    int startFrame;
    int endFrame;
    float fraction;  // The weight of the end frame.
};

struct ModelFormat {
    modelKind_t kind;
    std::string_view extension;
    /// Fills in the model's data, or prints what is wrong with the file.
    bool (*load)(std::string_view fileName, model_t& model);
    /// Adds the current entity, which wears the model, to the current view.
    void (*addSurfaces)(sceneEntity_t& entity, const model_t& model);
    std::optional<tagOrientation_t> (*findTag)(const model_t& model, FrameBlend frames, std::string_view name);
    Bounds (*bounds)(const model_t& model);
};

/// In the order in which they are tried.
std::span<const ModelFormat> R_ModelFormats();

/// Null for the empty model and the world's submodels.
const ModelFormat* R_FormatOf(const model_t& model);

/// Interpolates in a straight line, then gives the axes back their length of 1.
tagOrientation_t R_BlendTags(const tagOrientation_t& start, const tagOrientation_t& end, float fraction);

/// Prints why a model file is refused, and answers false, for the loaders.
template <typename... Args>
bool R_RefuseModelFile(FormatString<Args...> format, const Args&... args) {
    R_PrintWarning(format, args...);
    return false;
}

/// Whether a surface of this many vertexes and triangles fits one batch; otherwise prints why the model is refused.
/// `surface` is the surface's name, or what stands for it.
bool R_SurfaceFitsBatch(std::string_view loader, std::string_view model, std::string_view surface, int64_t vertexes,
                        int64_t triangles);
