#include "platform/window.h"

#include "core/cvar.h"
#include "support/core_test.h"

namespace {

using testing::HasSubstr;

class WindowTest : public CoreTest {
protected:
    WindowTest() {
        windowHooks = {.lookUpVideoMode = [](int, std::string_view, int, int, bool) {
            return std::optional(VideoMode{320, 200, 1.6f});
        }};
        Cvar_ForceSet("r_fullscreen", "0");
        GLW_RegisterVariables();
    }
    ~WindowTest() override {
        GLW_StopOpenGL(true);
        windowHooks = {};
    }

    template <typename Result, typename... Args>
    static Result CallGl(const char* name, Args... args) {
        return reinterpret_cast<Result (*)(Args...)>(GLW_GetProcAddress(name))(args...);
    }

    glDriverConfig_t config;
};

TEST_F(WindowTest, OpensASurfaceThatCanBeDrawnOnAndOpensItAgain) {
    constexpr unsigned COLOR_BUFFER = 0x4000, BACK = 0x405, RGBA = 0x1908, UNSIGNED_BYTE = 0x1401;
    for (const bool unload : {false, true, false}) {
        GLW_StartOpenGL(config);
        EXPECT_EQ(std::tuple(config.vidWidth, config.vidHeight, config.windowAspect), std::tuple(320, 200, 1.6f));
        EXPECT_EQ(std::tuple(config.colorBits, config.depthBits, config.stencilBits), std::tuple(32, 24, 8));

        std::array<uint8_t, 4> pixel{};
        CallGl<void>("glDrawBuffer", BACK);
        CallGl<void>("glClearColor", 1.0f, 0.2f, 0.0f, 1.0f);
        CallGl<void>("glClear", COLOR_BUFFER);
        CallGl<void>("glReadBuffer", BACK);
        CallGl<void>("glReadPixels", 319, 199, 1, 1, RGBA, UNSIGNED_BYTE, pixel.data());
        EXPECT_THAT(pixel, testing::ElementsAre(255, 51, 0, 255));
        EXPECT_EQ(CallGl<unsigned>("glGetError"), 0u);
        EXPECT_NE(GLW_GetProcAddress("glProgramStringARB"), nullptr);
        GLimp_EndFrame();
        GLW_StopOpenGL(unload);
    }
}

}  // namespace
