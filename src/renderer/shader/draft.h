// A shader while it is being built, with room for all the stages and modifiers that one may have.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "renderer/shader/shader.h"

struct ShaderDraft {
    ShaderDraft(std::string_view name, int lightmapIndex) {
        shader.name = name;
        shader.lightmapRequest = shader.lightmapIndex = lightmapIndex;
    }
    /// The shader points into the draft.
    ShaderDraft(const ShaderDraft&) = delete;
    ShaderDraft& operator=(const ShaderDraft&) = delete;

    /// Needs room.
    void addStage(const shaderStage_t& stage) {
        shader.stages = std::span(stages).first(shader.stages.size() + 1);
        shader.stages.back() = stage;
        shader.stages.back().active = true;
    }

    shader_t shader;
    std::array<shaderStage_t, SHADER_STAGE_LIMIT> stages;
    std::array<std::array<texCoordMod_t, SHADER_TEXMOD_LIMIT>, SHADER_STAGE_LIMIT> texMods;
};

/// The stages behind it move up.
inline void RemoveStage(shader_t& shader, std::size_t index) {
    std::ranges::move(shader.stages.subspan(index + 1), shader.stages.subspan(index).begin());
    shader.stages = shader.stages.first(shader.stages.size() - 1);
}
