// Opening a real window, or the offscreen surface that stands in for it.

#include "window_test.h"

namespace {

using testing::HasSubstr;

template <typename Result, typename... Args>
Result CallGl(const char* name, Args... args) {
    // The signature is deduced from the arguments, so a literal must already have the type that GL
    // takes: `1.0f` passes a float where `1.0` would pass a double.
    return reinterpret_cast<Result (*)(Args...)>(GLW_GetProcAddress(name))(args...);
}

TEST_F(WindowTest, OpensASurfaceThatCanBeDrawnOnAndOpensItAgain) {
    constexpr unsigned COLOR_BUFFER = 0x4000, BACK = 0x405, RGBA = 0x1908, UNSIGNED_BYTE = 0x1401;
    // The second start follows a stop with `false` and the third a stop with `true`, so both ways
    // of closing have to leave room for a new window.
    for (const bool unload : {false, true, false}) {
        GLW_StartOpenGL(config);
        EXPECT_EQ(std::tuple(config.vidWidth, config.vidHeight, config.windowAspect), std::tuple(320, 200, 1.6f));
        EXPECT_EQ(std::tuple(config.colorBits, config.depthBits, config.stencilBits), std::tuple(32, 24, 8));

        std::array<uint8_t, 4> pixel{};
        CallGl<void>("glDrawBuffer", BACK);
        CallGl<void>("glClearColor", 1.0f, 0.2f, 0.0f, 1.0f);
        CallGl<void>("glClear", COLOR_BUFFER);
        CallGl<void>("glReadBuffer", BACK);
        // The last pixel of a 320x200 surface shows that the clear reached the far corner; 0.2 of
        // green reads back as 0.2 * 255 = 51.
        CallGl<void>("glReadPixels", 319, 199, 1, 1, RGBA, UNSIGNED_BYTE, pixel.data());
        EXPECT_THAT(pixel, testing::ElementsAre(255, 51, 0, 255));
        EXPECT_EQ(CallGl<unsigned>("glGetError"), 0u);
        EXPECT_NE(GLW_GetProcAddress("glProgramStringARB"), nullptr);
        GLimp_EndFrame();
        GLW_StopOpenGL(unload);
    }
}

TEST_F(WindowTest, FallsBackToTheSystemsDriver) {
    for (const std::string driver :
         {"Missing", R"(\\host\share\gl)", "//host/gl", R"(/\host/gl)", R"(\??\UNC\host\gl)"}) {
        Cvar_ForceSet("r_glDriver", driver);
        GLW_StartOpenGL(config);
        // Both sides are booleans: the refusal is absent exactly for "Missing", a plain name that
        // just fails to load, and present for the four spellings of a network path.
        EXPECT_EQ(TakeOutput().find("refusing a driver") == std::string::npos, driver == "Missing") << driver;
        EXPECT_EQ(Cvar_StringByName("r_glDriver"), "opengl32");
        EXPECT_FALSE(Cvar_Find("r_glDriver")->modified);
        EXPECT_EQ(config.driverType, GLDRIVER_INSTALLABLE);
        GLW_StopOpenGL(true);
    }
}

TEST_F(WindowTest, OpensTheSafeModeInPlaceOfAnUnknownOne) {
    Cvar_ForceSetInt("r_mode", UNKNOWN_MODE);
    GLW_StartOpenGL(config);
    EXPECT_THAT(TakeOutput(),
                HasSubstr("...setting mode 24: invalid mode\n...WARNING: could not set the given mode (24)\n"
                          "...setting mode 3: 320 200 FS\n"));
    EXPECT_EQ(config.vidWidth, 320);
}

TEST_F(WindowTest, IsFatalWhenNoModeWorks) {
    windowHooks.lookUpVideoMode = {};
    EXPECT_EQ(ErrorFrom([&] { GLW_StartOpenGL(config); }),
              FatalError("GLW_StartOpenGL() - could not load OpenGL subsystem\n"));
    // Drops what the failed start printed, so that the check below hears the stop alone.
    TakeOutput();
    GLW_StopOpenGL(true);
    EXPECT_EQ(TakeOutput(), "");
}

}  // namespace
