// The frame, its command list and its captures, by the calls that reach a recording OpenGL.

#include <numeric>

#include "renderer/backend/back_end_test.h"
#include "renderer/backend/frame/commands.h"
#include "renderer/fixtures/yard_scene.h"
#include "renderer/gl/functions.h"
#include "renderer/interface.h"
#include "renderer/services.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Calls = std::vector<std::string>;

// Runs frames through the renderer's interface against a fake driver, then judges them by the
// calls it recorded, by counters in the fake engine and by the files written there. The helpers
// that take calls also empty the log, so each expectation covers only what happened since the one
// before. Settings, console commands and engine state persist from one step of a test to the next,
// so the order of steps matters. The capture tests build on the same fixture but replace the
// reading of pixels with a pattern that encodes each pixel's position, so a byte out of place in a
// file shows up.
class FrameTest : public BackEndTest {
protected:
    explicit FrameTest(PixelSize size = {640, 480}) : BackEndTest(Driver::Fake, size) {}

    /// Those of the calls since the last time that are of these functions.
    static Calls takeCalls(std::initializer_list<std::string_view> functions) {
        Calls calls;
        // The exchange empties the whole log, including calls of functions that were not asked
        // for, so two questions about the same frame must go into one call.
        for (const GLCall& call : std::exchange(fakeGL.calls, {})) {
            // A call is kept in its printed form, the name followed by its arguments, as in
            // "glClear 256", and the order of the calls is preserved.
            if (std::ranges::count(functions, call.name) > 0) calls.push_back(testing::PrintToString(call));
        }
        return calls;
    }

    /// The number of quads in each draw call since the last time.
    static std::vector<int> takeQuadCounts() {
        std::vector<int> counts;
        // The second argument of the draw is its number of indexes, and a quad takes two triangles
        // of three, so 18 indexes count as 3 quads.
        for (const GLCall& call : fakeGL.callsOf("glDrawElements"))
            counts.push_back(static_cast<int>(call.args[1]) / 6);
        fakeGL.calls.clear();
        return counts;
    }

    void draw(const std::string& shaderName) const { re().DrawStretchPic(0, 0, 8, 8, 0, 0, 1, 1, shader(shaderName)); }
    void emptyFrame() const {
        host.frame([] {});
    }

    // Both eyes belong to one frame: two begins, left before right, are closed by a single end.
    void stereoFrame(FunctionRef<void()> drawEye) const {
        for (const stereoFrame_t eye : {STEREO_LEFT, STEREO_RIGHT}) {
            re().BeginFrame(eye);
            drawEye();
        }
        re().EndFrame();
    }
};

TEST_F(FrameTest, PicturesShareABatchUntilTheShaderChanges) {
    start();
    shader("glass");
    re().RemapShader("glass", "twosided", {});
    host.frame([&] {
        // The runs are plain twice, other once, plain once and glass three times, which gives 2,
        // 1, 1, 3. The second run of plain does not join the first, because the pictures keep
        // their order.
        for (const char* name : {"plain", "plain", "other", "plain", "glass", "glass", "glass"}) {
            // A colour command thus precedes each picture, and the expected counts show that it
            // does not split a batch.
            re().SetDrawColor(nullptr);
            draw(name);
        }
    });
    EXPECT_THAT(takeQuadCounts(), ElementsAre(2, 1, 1, 3));
}

TEST_F(FrameTest, AFullListDropsPicturesButStillSwaps) {
    start();
    const shaderHandle_t plain = shader("plain");
    host.frame([&] {
        // Far more pictures than the list can hold, so that most of them are dropped.
        for (int i = 0; i < 100'000; ++i) re().DrawStretchPic(0, 0, 8, 8, 0, 0, 1, 1, plain);
        for (int i = 0; i < 10; ++i) re().FinishScenePass();
    });
    const std::vector<int> counts = takeQuadCounts();
    // A picture's command takes 48 bytes, so the list's size divided by 48 is the number that
    // fits. The margin of 2 leaves room for the few other commands. The counts are summed because
    // the pictures may be spread over several draws.
    EXPECT_NEAR(std::accumulate(counts.begin(), counts.end(), 0), RENDER_COMMAND_BYTES / 48.0, 2);
    EXPECT_EQ(fakeEngine.swaps, 1);

    // The next frame starts with an empty list again, so its one picture gets through.
    host.frame([&] { draw("plain"); });
    EXPECT_THAT(takeQuadCounts(), ElementsAre(1));
}

TEST_F(FrameTest, AFrameThatNobodyWouldSeeIsDroppedUnlessItIsCaptured) {
    start();
    // Reads the swap counter and resets it in one go, so each result is 0 or 1 for that frame
    // alone.
    const auto swapsOf = [&](FunctionRef<void()> during) {
        host.frame(during);
        return std::exchange(fakeEngine.swaps, 0);
    };
    EXPECT_EQ(swapsOf([&] { re().SkipFrameBackEnd(); }), 0);
    EXPECT_EQ(swapsOf([] {}), 1);
    // The pending screenshot outweighs the request to skip, since its pixels have to be drawn
    // before they can be read.
    EXPECT_EQ(swapsOf([&] { re().SkipFrameBackEnd(), RunConsole("screenshot"); }), 1);
    // The window is minimized only after the command has been accepted, so the capture is already
    // pending and the frame must still go through.
    EXPECT_EQ(swapsOf([] { RunConsole("screenshot"), fakeEngine.minimized = true; }), 1);
    // The window is still minimized from the line before, but nothing is pending now, so the frame
    // is dropped.
    EXPECT_EQ(swapsOf([] {}), 0);
    fakeEngine.minimized = false;
    EXPECT_EQ(swapsOf([] { set({{"r_skipBackEnd", "1"}}); }), 0);
}

TEST_F(FrameTest, NothingHappensWhileUnregistered) {
    start();
    re().Shutdown(RSHUT_LEVEL);
    // Forgets what the start and the shutdown recorded, so that the final check sees only the
    // calls that follow.
    fakeGL.calls.clear();
    const std::vector<Rgba> pixels(4);
    re().BeginFrame(STEREO_LEFT);
    re().SetDrawColor(nullptr);
    re().DrawStretchPic(0, 0, 8, 8, 0, 0, 1, 1, 1);
    re().DrawStretchRaw(0, 0, 8, 8, 2, 2, pixels, 0, true);
    re().UploadCinematicFrame(2, 2, pixels, 0, true);
    re().FinishScenePass();
    re().EndFrame();
    EXPECT_THAT(fakeGL.calls, IsEmpty());
}

TEST_F(FrameTest, AnaglyphMasksEachEyeAndIsUndoneAfterwards) {
    start();
    // With stereo off only the centre view is accepted, and once the anaglyph mode is on only the
    // left and right eyes are. Both mismatches are fatal errors.
    EXPECT_EQ(ErrorFrom([&] { re().BeginFrame(STEREO_LEFT); }),
              FatalError("RE_BeginFrame: Stereo is disabled, but stereoFrame was 1"));
    set({{"r_anaglyphMode", "1"}});
    EXPECT_EQ(ErrorFrom([&] { re().BeginFrame(STEREO_CENTER); }),
              FatalError("RE_BeginFrame: Stereo is enabled, but stereoFrame was 0"));

    // Returns the masks and clears of the second stereo frame after a change of mode. The first
    // frame does the one-time wipe of the front buffer, and taking its calls there keeps them out
    // of the result.
    const auto masks = [&](const char* mode) {
        set({{"r_anaglyphMode", mode}});
        stereoFrame([] {});
        EXPECT_THAT(takeCalls({"glDrawBuffer"}), testing::Contains("glDrawBuffer 1028")) << "the front is wiped once";
        stereoFrame([] {});
        return takeCalls({"glColorMask", "glClear"});
    };
    // The four numbers are red, green, blue and alpha. Mode 1 gives the left eye red and the right
    // eye green and blue, with a clear between the masks so that the second eye is not hidden by
    // the first one's depth.
    EXPECT_THAT(masks("1"), ElementsAre("glColorMask 1 0 0 1", "glClear 256", "glColorMask 0 1 1 1"));
    EXPECT_THAT(masks("8"), ElementsAre("glColorMask 1 0 1 1", "glClear 256", "glColorMask 0 1 0 1"));
    EXPECT_THAT(masks("9"), ElementsAre("glColorMask 1 1 1 1", "glClear 256", "glColorMask 1 1 1 1"));
    set({{"r_fastsky", "1"}});
    // The colour clear comes first and under a full mask. Under an eye's own mask it would leave
    // the other channels of the previous picture standing.
    EXPECT_THAT(masks("2"), ElementsAre("glColorMask 1 1 1 1", "glClear 16384", "glColorMask 1 0 0 1", "glClear 256",
                                        "glColorMask 0 0 1 1"));

    set({{"r_anaglyphMode", "0"}, {"r_drawBuffer", "gl_front"}});
    // One ordinary frame after the mode is switched off must open all four channels again, or
    // later pictures would stay tinted.
    emptyFrame();
    EXPECT_THAT(takeCalls({"glColorMask", "glDrawBuffer"}), ElementsAre("glDrawBuffer 1028", "glColorMask 1 1 1 1"));
}

TEST_F(FrameTest, HardwareStereoKeepsEachEyesPicturesInItsBuffer) {
    start();
    // Set by hand after the start, so that the frame takes the path with a buffer for each eye.
    glConfig.stereoEnabled = true;
    stereoFrame([&] { draw("plain"); });
    // Each eye has its own draw of 6 indexes after its own buffer is selected. Had the batch run
    // on across the eyes, there would be one draw of 12 in a single buffer.
    EXPECT_THAT(
        takeCalls({"glDrawBuffer", "glDrawElements"}),
        ElementsAre("glDrawBuffer 1026", "glDrawElements 4 6 5125", "glDrawBuffer 1027", "glDrawElements 4 6 5125"));
}

TEST_F(FrameTest, InStereoAWeaponHasItsOwnProjectionAndACrosshairHasNot) {
    start();
    glConfig.stereoEnabled = true;
    const auto projectionsLoaded = [&](refEntityFlags flags) {
        refEntity_t held = sprite("plain", {20, 0, 0}, 4);
        held.renderfx = flags;
        stereoFrame([&] { render({held, sprite("other", {50, 0, 0}, 4)}); });
        // Halved because the frame is drawn for two eyes, which leaves the number of projection
        // loads for one eye.
        return std::ranges::count(takeCalls({"glMatrixMode"}), "glMatrixMode 5889") / 2;
    };
    // The scene loads its projection once. The weapon adds two loads, its own and the scene's
    // again for the sprite behind it. With the crosshair flag the entity shares the scene's, so
    // one load is left.
    EXPECT_EQ(projectionsLoaded(RFX_DEPTH_HACK), 3);
    EXPECT_EQ(projectionsLoaded(RFX_DEPTH_HACK | RFX_CROSSHAIR), 1);
}

TEST_F(FrameTest, TheDriverIsWaitedForWhenRFinishSays) {
    start();
    const auto callsWith = [&](const char* mode) {
        set({{"r_finish", mode}});
        // Two scenes in one frame show that the wait happens once for the frame and not once for
        // each scene.
        host.frame([&] { render({}), render({}); });
        return takeCalls({"glFinish", "glClear"});
    };
    EXPECT_THAT(callsWith("0"), ElementsAre("glClear 256", "glClear 256"));
    EXPECT_THAT(callsWith("1"), ElementsAre("glFinish", "glClear 256", "glClear 256"));
    set({{"cg_shadows", "2"}});
    // Mode 2 waits after the last scene, where mode 1 waits before the first. The shadow setting
    // adds 1024 to the clear mask, from 256 to 1280.
    EXPECT_THAT(callsWith("2"), ElementsAre("glClear 1280", "glClear 1280", "glFinish"));
}

TEST_F(FrameTest, OnlyAMergingShaderBatchesEntitiesTogether) {
    const std::string merging = define("entityMergable; { map white; }");
    start();
    const refEntity_t apart = sprite("plain", {50, 0, 0}, 4);
    const refEntity_t together = sprite(merging, {50, 0, 0}, 4);
    host.frame([&] { render({together, apart, together, apart, together}); });
    // The three merging sprites come out as one draw although others stand between them, and the
    // two plain ones get a draw each. The order is left open because sorting decides which shader
    // goes first.
    EXPECT_THAT(takeQuadCounts(), testing::UnorderedElementsAre(1, 1, 3));
}

TEST_F(FrameTest, SpeedsReportTheLastFramesBackEndAndTimesAreHandedOverOnce) {
    // Each reading of the clock moves it on by 5 ms, so a span measured with one reading at either
    // end lasts exactly 5.
    host.services.Milliseconds = [] { return fakeEngine.milliseconds += 5; };
    // 256 times 256 is 65,536 texels, which the report rounds to 0.07 million. The shader turns
    // mipmaps off, so no smaller levels are added to that.
    fakeEngine.files["big.tga"] = PlainTga({}, 256, 256);
    const std::string twoStages = define("nomipmaps; { map big; } { map white; blendFunc blend; }");
    start();
    const auto reportOf = [&](const char* mode) {
        // The sprite is drawn while reporting is off. The empty frame after it does the printing,
        // so the numbers it shows are those of the frame before.
        host.frame([&] { render({sprite(twoStages, {50, 0, 0}, 4)}); });
        set({{"r_speeds", mode}});
        emptyFrame();
        set({{"r_speeds", "0"}});
        return TakeOutput();
    };
    // Two stages draw the sprite's 2 triangles twice, hence 2/4.
    EXPECT_EQ(reportOf("1"), "1/1 shaders/surfs 0 leafs 4 verts 2/4 tris 0.07 mtex 0.00 dc\n");
    EXPECT_THAT(reportOf("2"), testing::EndsWith("bout\n(md3) 0 sin 0 sclip  0 sout 0 bin 0 bclip 0 bout\n"));
    EXPECT_EQ(reportOf("3"), "viewcluster: -1\n");
    EXPECT_EQ(reportOf("4"), "");
    EXPECT_EQ(reportOf("5"), "zFar: 2048\n");
    EXPECT_EQ(reportOf("6"), "flare adds:0 tests:0 renders:0\n");

    re().BeginFrame(STEREO_CENTER);
    render({});
    const FrameTimes times = re().EndFrame();
    EXPECT_EQ(std::pair(times.frontEndMsec, times.backEndMsec), std::pair(5, 5));
    // The first end handed the times over and reset them, so a second end without a frame between
    // has none left to give.
    EXPECT_EQ(re().EndFrame().frontEndMsec, 0);
}

TEST_F(FrameTest, ChangedVariablesTakeEffectOnceAtTheEndOfTheFrame) {
    fakeEngine.hardwareGamma = true;
    start();
    emptyFrame();
    // Drops the ramps set by the start, so that the count below belongs to the change alone.
    fakeEngine.gammaRamps.clear();
    set({{"r_gamma", "2"}, {"r_textureMode", "GL_NEAREST"}});
    emptyFrame();
    // A second frame would send the ramp again if the first had left the variable marked as
    // changed.
    emptyFrame();
    EXPECT_EQ(fakeEngine.gammaRamps.size(), 1u);
    EXPECT_THAT(takeCalls({"glTexParameteri"}), testing::Contains("glTexParameteri 3553 10241 9728"));
}

TEST_F(FrameTest, AStartLeavesNoVariableMarkedAsChanged) {
    start();
    emptyFrame();
    fakeGL.calls.clear();
    set({{"r_gamma", "2"}});
    emptyFrame();
    // Only the gamma was changed, so a texture parameter call could come only from a mark that the
    // start left on the texture mode.
    EXPECT_THAT(takeCalls({"glTexParameteri"}), IsEmpty()) << "the texture mode was applied again";
}

TEST_F(FrameTest, RawFramesAreCheckedAndVideoTexturesAreFetchedWhenDrawn) {
    host.services.CinematicPlay = [](std::string_view, int, int, int, int, int) { return 3; };
    // The callback captures nothing, so it fetches the interface anew. It delivers a film frame of
    // 2 by 1 for whichever handle the renderer asks about.
    host.services.CinematicUpload = [](int handle) {
        R_GetInterface(REF_API_VERSION, engine)
            ->UploadCinematicFrame(2, 1, std::vector<Rgba>(2, {9, 8, 7, 6}), handle, true);
    };
    const std::string video = define("{ videoMap film; }");
    start();
    // 100 is not a power of 2. The size is checked before the pixels, which is why an empty list
    // still gives this message.
    EXPECT_EQ(ErrorFrom([&] { re().DrawStretchRaw(0, 0, 8, 8, 256, 100, {}, 0, true); }),
              DropError("Draw_StretchRaw: size not a power of 2: 256 by 100"));
    const std::vector<Rgba> pixels(4);
    host.frame([&] {
        // A frame of 4 by 4 needs 16 pixels and gets 4. The next call has enough pixels, but its
        // handle is one past the last. Both are ignored without an error.
        re().DrawStretchRaw(0, 0, 8, 8, 4, 4, pixels, 0, true);
        re().DrawStretchRaw(0, 0, 8, 8, 2, 2, pixels, MAX_CINEMATIC_HANDLES, true);
    });
    EXPECT_THAT(takeCalls({"glDrawElements", "glTexSubImage2D"}), IsEmpty());

    host.frame([&] { draw(video); });
    EXPECT_THAT(fakeGL.textures[fakeGL.boundTextures[GL_TEXTURE0_ARB]].levels.at(0).pixels,
                testing::Each(Rgba{9, 8, 7, 6}));
}

TEST_F(FrameTest, AFrameOfTheYardTakesNoMemoryFromTheEngine) {
    AddFilesFrom(UNPACKED_SAMPLE);
    StartYard(host);
    // One view is drawn while memory can still be had. From then on the engine's allocators throw,
    // so an allocation in any of the later frames fails the test.
    YardFrom(host, YARD_VIEWPOINTS[0]);
    engine.HunkAlloc = [](int64_t, hunkPref_t) -> void* { throw std::bad_alloc(); };
    engine.ZoneAlloc = engine.HunkAllocTemp = [](int64_t) -> void* { throw std::bad_alloc(); };
    for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) EXPECT_NO_THROW(YardFrom(host, viewpoint));
}

/// The screen is 5 by 2, and the red, green and blue of a pixel are its column, its row from the bottom, and 200.
class CaptureTest : public FrameTest {
protected:
    // Five pixels of three bytes make a row of 15, which is not a multiple of 2, 4 or 8, so every
    // alignment but 1 needs padding.
    explicit CaptureTest(PixelSize size = {5, 2}) : FrameTest(size) {
        host.services.ClipboardSetBitmap = [](Bytes data) { fakeEngine.files["clipboard"] = AsText(data); };
        host.services.VideoWriteFrame = [](Bytes data) { fakeEngine.files["video"] = AsText(data); };
        // Instead of an image the fake encoder writes two bytes, the quality and the row padding
        // it was given, so a test can read both from the output.
        host.services.JpegCompressToBuffer = [](MutableBytes out, int quality, const FramePixels& frame) {
            ByteWriter(out).write(std::array{static_cast<uint8_t>(quality), static_cast<uint8_t>(frame.rowPadding)});
            return std::size_t{2};
        };
        host.services.JpegSaveFile = [](std::string_view path, int, const FramePixels& frame) {
            return engine.FileWrite(path, frame.bytes);
        };
        // In the order of the C time structure: second 6, minute 5, hour 4, day 3, month 1 counted
        // from 0 and year 131 counted from 1900, which is 2031-02-03 04:05:06.
        fakeEngine.wallClock = {6, 5, 4, 3, 1, 131, 0, 0, 0};
    }

    void begin(const Settings& settings = {}) {
        load(TestMap(), settings);
        gl.ReadPixels = [](GLint, GLint, GLsizei width, GLsizei height, GLenum, GLenum, void* pixels) {
            // The driver's padding is filled with question marks, so padding that is mistaken for
            // pixels is visible in a file.
            const std::string bytes = Rows({width, height}, fakeGL.integers[GL_PACK_ALIGNMENT], false, '?');
            std::ranges::copy(bytes, static_cast<char*>(pixels));
        };
        // Uses up the first frame after the load, which does not carry out captures.
        emptyFrame();
    }

    static std::string Rows(PixelSize size, int alignment, bool blueFirst = true, char padding = 0) {
        std::string bytes;
        for (int row = 0; row < size.height; ++row) {
            for (int column = 0; column < size.width; ++column) {
                const std::string pixel{static_cast<char>(column), static_cast<char>(row), static_cast<char>(200)};
                bytes += blueFirst ? std::string(pixel.rbegin(), pixel.rend()) : pixel;
            }
            // Rounding the total length pads just the current row, because the earlier rows
            // already end on a multiple. With an alignment of 4, the lengths go from 15 to 16 and
            // from 31 to 32.
            bytes.resize(RoundUp(bytes.size(), alignment), padding);
        }
        return bytes;
    }

    /// What the commands and the next frame print.
    std::string shoot(std::string_view commands) const {
        const std::string printed = RunConsole(commands);
        emptyFrame();
        return printed + TakeOutput();
    }
};

TEST_F(CaptureTest, RowsAreRepackedWhateverTheDriversAlignment) {
    begin();
    std::vector<uint8_t> captured(64), encoded(32);
    for (const int alignment : {1, 2, 4, 8}) {
        fakeGL.integers[GL_PACK_ALIGNMENT] = alignment;
        re().CaptureVideoFrame(5, 2, captured, encoded, false);
        shoot("screenshot a; screenshotBMP a");
        // A TGA has 18 bytes of header and rows without padding. A BMP has 54 and pads its rows to
        // 4 bytes, as the bare video frame does too.
        EXPECT_EQ(fakeEngine.files["screenshots/a.tga"].substr(18), Rows({5, 2}, 1));
        EXPECT_EQ(fakeEngine.files["screenshots/a.bmp"].substr(54), Rows({5, 2}, 4));
        EXPECT_EQ(fakeEngine.files["video"], Rows({5, 2}, 4));
    }
    EXPECT_EQ(shoot("screenshotBMP clipboard"), "");
    // The clipboard gets the bitmap without the 14 bytes of file header.
    EXPECT_EQ(fakeEngine.files["clipboard"], fakeEngine.files["screenshots/a.bmp"].substr(14));

    re().CaptureVideoFrame(5, 2, captured, encoded, true);
    emptyFrame();
    // The fake encoder's two bytes: a quality of 90 and one byte of padding, from 15 to 16.
    EXPECT_THAT(fakeEngine.files["video"], ElementsAre(90, 1));
    fakeEngine.files.erase("video");
    // Three rows of 16 bytes come to 48, more than the 32 of the second buffer, so no frame may be
    // written.
    re().CaptureVideoFrame(5, 3, captured, encoded, false);
    emptyFrame();
    EXPECT_FALSE(fakeEngine.files.contains("video")) << "the buffer is too small";
}

TEST_F(CaptureTest, ShotsAreNamedAndReportedOncePerFormat) {
    begin();
    // The second TGA request of the frame is dropped because one is already pending, while the
    // JPEG has its own slot. The command is recognised in any mix of cases.
    EXPECT_EQ(shoot("screenshot; screenshot second; SCREENSHOTjpeg mine"),
              "Wrote screenshots/shot-20310203-040506.tga\nWrote screenshots/mine.jpg\n");
    EXPECT_EQ(shoot("screenshot silent"), "");
    // Two words are not taken as a name, so the shot is named by the clock. The clock stands still
    // and the first shot has that name already, hence the 2.
    EXPECT_EQ(shoot("screenshot two words"), "Wrote screenshots/shot-20310203-040506-2.tga\n");
    EXPECT_EQ(shoot("screenshot clipboard"), "Wrote screenshots/clipboard.tga\n");
    EXPECT_EQ(shoot(""), "");

    engine.FileWrite = [](std::string_view, Bytes) { return false; };
    EXPECT_EQ(shoot("screenshot; screenshotJPEG; screenshotBMP; screenshot levelshot"), "");
    fakeEngine.minimized = true;
    EXPECT_THAT(shoot("screenshot"), HasSubstr("unable to take screenshot when minimized"));
}

TEST_F(CaptureTest, TheFirstFrameIsNotCapturedNorALevelWithoutAWorld) {
    start();
    // Nothing is written in the first frame, but the plain shot stays pending and appears in the
    // next one. The level shot is dropped for good, as there is no map to name it after.
    EXPECT_EQ(shoot("screenshot a; screenshot levelshot"), "");
    EXPECT_EQ(shoot(""), "Wrote screenshots/a.tga\n");
}

TEST_F(CaptureTest, AShotShowsWhatTheDisplaysRampMakesOfThePixels) {
    fakeEngine.hardwareGamma = true;
    begin({{"r_gamma", "2"}, {"r_overBrightBits", "0"}});
    shoot("screenshot a");
    // Byte 18 is the blue of the first pixel, 200. A gamma of 2 is a square root, so it becomes
    // about 226.
    EXPECT_NEAR(static_cast<uint8_t>(fakeEngine.files["screenshots/a.tga"].at(18)), 255 * std::sqrt(200 / 255.0), 1);
}

TEST_F(CaptureTest, TheLevelShotAveragesTheScreenDown) {
    fakeEngine.windowSize = {256, 128};
    begin();
    EXPECT_EQ(shoot("screenshotJPEG levelshot"), "Wrote levelshots/test.tga\n");
    const std::string& file = fakeEngine.files["levelshots/test.tga"];
    // 18 bytes of header and 128 times 128 pixels of three bytes, whatever the size of the window.
    ASSERT_EQ(file.size(), 49170u);
    EXPECT_THAT(AsBytes(file.substr(12, 6)), ElementsAre(128, 0, 128, 0, 24, 0));
    // Output column 100 covers screen columns 200 and 201, whose reds average to 200 after
    // truncation. The rows map one to one, so green is 70.
    EXPECT_THAT(AsBytes(file.substr(18 + 3 * (128 * 70 + 100), 3)), ElementsAre(200, 70, 200));
}

TEST_F(CaptureTest, TheDisplaysRampBrightensTheLevelShotsAveragesNotItsSamples) {
    fakeEngine.hardwareGamma = true;
    fakeEngine.windowSize = {512, 128};
    begin({{"r_gamma", "2"}, {"r_overBrightBits", "0"}});
    // Columns alternate between black and white, so that each output pixel averages two of each.
    gl.ReadPixels = [](GLint, GLint, GLsizei width, GLsizei height, GLenum, GLenum, void* pixels) {
        auto* bytes = static_cast<uint8_t*>(pixels);
        for (GLsizei i = 0; i < width * height; ++i) std::fill_n(bytes + 3 * i, 3, i % 2 == 0 ? 255 : 0);
    };
    shoot("screenshot levelshot");
    const std::string& file = fakeEngine.files["levelshots/test.tga"];
    ASSERT_EQ(file.size(), 49170u);
    // Two white and two black samples average to 127, which the ramp raises to 180. Had the ramp
    // been applied first, black and white would have stayed as they are and the result would be
    // 127.
    const int shown = static_cast<int>(255 * std::sqrt(127 / 255.0) + 0.5);
    EXPECT_THAT(AsBytes(file.substr(18)), testing::Each(shown));
}

}  // namespace
