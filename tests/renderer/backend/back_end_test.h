// The fixture of the tests that drive the whole renderer through its function table.
#pragma once

#include "renderer/fixtures/whole_renderer.h"
#include "renderer/front_end_test.h"

class BackEndTest : public CoreTest {
protected:
    using Settings = std::vector<std::pair<const char*, const char*>>;

    BackEndTest(Driver driver, PixelSize size) : host(driver, size) {}

    static void set(const Settings& settings) {
        for (const auto& [name, value] : settings) Cvar_ForceSet(name, value);
    }

    /// Returns the name of a new scripted shader, for the next start. In `body` a ';' stands for the end of a line.
    static std::string define(std::string body) {
        std::ranges::replace(body, ';', '\n');
        std::string& script = fakeEngine.files["scripts/defined.shader"];
        const std::string name = "defined" + std::to_string(script.size());
        script += name + "\n{\n" + body + "\n}\n";
        return name;
    }

    /// Forgets what the start printed and called.
    void start(const Settings& settings = {}) {
        set(settings);
        host.start();
        TakeOutput();
        fakeGL.calls.clear();
    }

    void load(const TestMap& map, const Settings& settings = {}) {
        fakeEngine.files["maps/test.bsp"] = map.bytes();
        start(settings);
        re().LoadWorldMap("maps/test.bsp");
        TakeOutput();
    }

    const refFunctions_t& re() const { return *host.functions; }

    shaderHandle_t shader(const std::string& name) const {
        const shaderHandle_t handle = re().RegisterShader(name);
        EXPECT_NE(handle, 0) << name << ": " << TakeOutput();
        return handle;
    }

    refEntity_t sprite(const std::string& shaderName, Vec3 origin, float radius,
                       Rgba color = {255, 255, 255, 255}) const {
        refEntity_t entity = EntityAt(RET_SPRITE, origin);
        entity.customShader = shader(shaderName);
        entity.radius = radius;
        entity.shaderColor = color;
        return entity;
    }

    /// Inside a frame: a scene of just these, seen from the origin along +x.
    void render(std::initializer_list<refEntity_t> entities, int time = 0) const {
        for (const refEntity_t& entity : entities) re().AddRefEntityToScene(entity, true);
        sceneDef_t camera = host.cameraAt({}, {}, SDF_NO_WORLD);
        camera.time = time;
        re().RenderScene(camera);
    }

    WholeRenderer host;
};
