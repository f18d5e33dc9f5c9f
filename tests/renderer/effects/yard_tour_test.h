// The sample yard on the real driver, seen from each of its viewpoints, for comparing the ways of drawing it.
#pragma once

#include <vector>

#include "renderer/backend/back_end_test.h"
#include "renderer/fixtures/yard_scene.h"

class YardTourTest : public BackEndTest {
protected:
    YardTourTest() : BackEndTest(Driver::Real, {240, 136}) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}});
        AddFilesFrom(UNPACKED_SAMPLE);
    }

    std::vector<Screen> tour() const {
        std::vector<Screen> screens;
        for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) screens.push_back(YardFrom(host, viewpoint));
        return screens;
    }
};
