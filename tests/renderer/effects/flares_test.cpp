// Flares on the real driver: they fade in while nothing hides them and out once something does.

#include "renderer/effects/flares.h"

#include <cmath>

#include "renderer/backend/back_end_test.h"
#include "renderer/backend/state.h"

namespace {

constexpr int SIZE = 128;
constexpr int MIDDLE = SIZE / 2;

class FlareTest : public BackEndTest {
protected:
    FlareTest() : BackEndTest(Driver::Real, {SIZE, SIZE}) {
        fakeEngine.files["scripts/flare.shader"] =
            "flareShader\n{\n{\nmap $whiteimage\nblendFunc add\nrgbGen vertex\n}\n}\n";
        const std::string black = define("{ map $whiteimage; rgbGen const ( 0 0 0 ); }");
        TestMap map;
        map.addQuad(WallAt({300, 0, 0}, 400), black);
        mapSurface_t& flare = map.addSurface(MST_FLARE, "flareShader", std::array{Vec3{200, 0, 0}});
        flare.origin = {200, 0, 0};
        flare.vectorA = {1, 0.5f, 0.25f};  // Its colour.
        flare.vectorC = {-1, 0, 0};
        map.addQuad(WallAt({100, 0, 0}, 50), black);
        map.makeSubmodelOfLast();
        load(map, {{"r_flares", "1"}, {"r_picmip", "0"}, {"r_overBrightBits", "0"}});
    }

    /// The red of the flare's middle at that time, with or without the wall that hides it.
    int redAt(int time, bool hidden) const {
        const Screen& screen = host.frame([&] {
            if (hidden) {
                refEntity_t wall = EntityAt(RET_MODEL, {});
                wall.model = re().RegisterModel("*1");
                re().AddRefEntityToScene(wall, false);
            }
            sceneDef_t camera = host.cameraAt({});
            camera.time = time;
            re().RenderScene(camera);
        });
        return screen.at(MIDDLE, MIDDLE)[0];
    }
};

/// The flare's own weight for a distance of 200 units on a 128-pixel view, with the default settings.
double WeightAt200() {
    const double size = SIZE * (40 * 0.0015625 + 8.0 / 200);
    const double factor = 200 + size * std::sqrt(150.0);
    return 150 * size * size / (factor * factor);
}

TEST_F(FlareTest, AFlareFadesInWhileSeenAndOutOnceHidden) {
    // 1 / 100 of the way a millisecond, from a millisecond before it was first found seen or hidden.
    const std::pair<double, bool> frames[] = {{0.01, false}, {0.51, false}, {1, false}, {0.99, true}, {0.49, true}};
    int time = 1000;
    for (const auto& [fade, hidden] : frames) {
        const int expected = static_cast<int>(WeightAt200() * fade * 255);
        EXPECT_NEAR(redAt(time, hidden), expected, 2) << time;
        EXPECT_EQ(backEnd.counters.flareRenders, 1) << time;
        time += 50;
    }
    EXPECT_EQ(redAt(time, true), 0);
    EXPECT_EQ(backEnd.counters.flareTests, 1);
    EXPECT_EQ(backEnd.counters.flareRenders, 0) << "faded out, and back in the pool";
}

TEST_F(FlareTest, AFlareHiddenWhenFirstSeenIsNeverDrawn) {
    EXPECT_EQ(redAt(1000, true), 0);
    EXPECT_EQ(backEnd.counters.flareAdds, 1);
    EXPECT_EQ(backEnd.counters.flareRenders, 0);
}

}  // namespace
