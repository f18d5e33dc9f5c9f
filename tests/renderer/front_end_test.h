// The fixture of the tests of the world, models and scenes.
#pragma once

#include "core/cvar.h"
#include "renderer/fixtures/scene_host.h"
#include "renderer/fixtures/test_map.h"
#include "renderer/shader/registry.h"
#include "renderer/world/surfaces.h"
#include "renderer/world/world.h"
#include "support/core_test.h"
#include "support/print_vec3.h"

using Names = std::vector<std::string>;

MATCHER_P2(IsNear, expected, tolerance, "") { return Distance(arg, expected) <= tolerance; }
inline auto IsNear(Vec3 expected) { return IsNear(expected, 0.01); }

class FrontEndTest : public CoreTest {
protected:
    /// What the start and the load print is dropped, but for what `loadOutput` keeps.
    void load(const TestMap& map) {
        host.startWithMap(map.bytes());
        loadOutput = TakeOutput();
    }

    void start() {
        host.start();
        TakeOutput();
    }

    /// As with programs: the shaders that the map uses can be lit pixel by pixel.
    static void usePerPixelLights(const char* mode) {
        glDriver.programsReady = true;
        Cvar_ForceSet("r_dlightMode", mode);
        Cvar_ForceSet("r_dlightScale", "1");
        for (shader_t* shader : R_AllShaders()) shader->dlightStage = shader->name == "glass" ? -1 : 0;
    }

    /// Renders what has been added, and returns the main view.
    static const QueuedView& render(const sceneDef_t& scene) {
        R_RenderScene(scene);
        return queuedViews.at(queuedViews.size() - 1);
    }

    static Names shadersOf(const QueuedView& view) {
        Names names;
        for (const sortedSurf_t& surface : view.surfaces) names.emplace_back(R_SplitSortKey(surface.key).shader->name);
        return names;
    }

    /// The shaders drawn in a frame that has nothing but the world.
    static Names seenFrom(const sceneDef_t& scene) {
        SceneHost::nextFrame();
        return shadersOf(render(scene));
    }

    static int litCount(const sceneLight_t& dlight) {
        int count = 0;
        for (const litSurfLink_t* link = dlight.litHead; link; link = link->next) ++count;
        return count;
    }

    template <typename Record>
    static const Record& surfaceAs(std::size_t index) {
        return *R_World()->surfaces[index].data->as<Record>();
    }

    SceneHost host;
    std::string loadOutput;
};
