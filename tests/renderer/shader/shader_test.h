// A fixture that builds shaders from text, with the images "a", "b" and "c" and two lightmaps at hand.
#pragma once

#include "renderer/fixtures/renderer_test.h"
#include "renderer/image/registry.h"
#include "renderer/shader/registry.h"
#include "renderer/shader/script/library.h"
#include "renderer/state.h"

class ShaderTest : public RendererTest {
protected:
    ShaderTest() {
        fakeEngine.files = {{"a.tga", PlainTga()}, {"b.tga", PlainTga()}, {"c.tga", PlainTga()}};
        fakeGL.recording = false;
        Start();
    }

    void Start(Settings settings = {}) {
        StartMaterials(settings);
        for (image_t*& lightmap : lightmaps) lightmap = R_CreateImage("lightmap", {{}, 1, 1}, IMAGE_LIGHTMAP);
        renderer.lightmaps = lightmaps;
    }

    /// The shader with this text between its braces, under a name not used before. ';' stands for a line break.
    const shader_t& Build(std::string body, int lightmapIndex = LIGHTMAPNUM_NONE) {
        std::ranges::replace(body, ';', '\n');
        name = "s" + std::to_string(++built_);
        fakeEngine.files[extended ? "scripts/test.shaderx" : "scripts/test.shader"] = name + "\n{\n" + body + "\n}\n";
        R_ScanShaderScripts();
        return *R_ShaderForName(name, lightmapIndex, true);
    }

    /// The one stage of a shader, which shows "a" and has these keywords.
    const shaderStage_t& BuildStage(const std::string& keywords) {
        static const shaderStage_t NONE;
        const shader_t& shader = Build("{;map a;" + keywords + ";}");
        EXPECT_FALSE(shader.isDefault) << keywords;
        return shader.stages.empty() ? NONE : shader.stages[0];
    }

    void UseExtendedScripts() { extended = glDriver.programsReady = true; }

    std::array<image_t*, 2> lightmaps{};
    std::string name;
    bool extended = false;

private:
    int built_ = 0;
};

/// The names of a shader's textures: stages apart by blanks, merged ones joined by their operation.
inline std::string Layers(const shader_t& shader) {
    std::string layers;
    for (const shaderStage_t& stage : shader.stages) {
        layers += std::string(layers.empty() ? "" : " ") + stage.bundle[0].images[0]->name.c_str();
        if (stage.mtEnv == 0) continue;
        layers += std::string(stage.mtEnv == GL_ADD ? "+" : "*") + stage.bundle[1].images[0]->name.c_str();
    }
    return layers;
}
