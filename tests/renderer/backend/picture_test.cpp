// What real OpenGL shows, against colours that are worked out here and against other ways to the same picture.

#include "renderer/backend/back_end_test.h"
#include "renderer/fixtures/yard_scene.h"

namespace {

using Color = std::array<double, 4>;  // Fractions of 1.

// Draws small scenes with a real driver and compares chosen pixels with colours computed from the
// formula that each feature should follow. Where no simple formula exists, two ways to the same
// picture are compared instead. Most tests define their shaders first, then start the renderer or
// load a map, then draw over black and read the screen back. In the square window a view reaches
// as far to each side as it does ahead, so an object's pixel can be worked out from its position.
// The yard tests use a larger window and compare whole screens.
constexpr int SIZE = 128;
constexpr int MIDDLE = SIZE / 2;
constexpr Pixel BLACK{0, 0, 0};
constexpr Pixel RED{255, 0, 0};
constexpr Pixel GREEN{0, 255, 0};

// Compares channel by channel, and the number of channels must match as well. The tolerance
// absorbs the rounding of the driver.
MATCHER_P2(IsWithin, expected, tolerance, testing::PrintToString(expected)) {
    return std::ranges::equal(arg, expected, [this](int a, int b) { return std::abs(a - b) <= tolerance; });
}
auto IsAbout(Pixel expected, int tolerance = 2) { return IsWithin(expected, tolerance); }

Pixel PixelOf(double red, double green, double blue) {
    // Clamping comes before scaling, so a formula that overshoots, such as 1.2, gives 255 as a
    // saturated channel on the screen would.
    const auto byte = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return {byte(red), byte(green), byte(blue)};
}

/// Its red is s and its green is t.
std::string RampTga() {
    std::string file = PlainTga({0, 0, 0, 255}, 256, 256);
    for (std::size_t pixel = 0; pixel < 256 * 256; ++pixel) {
        // Pixels start after 18 bytes of header and are stored as blue, green, red and alpha,
        // which puts red at offset 2 and green at offset 1.
        file[18 + 4 * pixel + 2] = static_cast<char>(pixel % 256);
        // The rows of the file run from the bottom up while t runs from the top down, so the first
        // row gets 255. The pixel at column 3 of file row 10 has red 3 and green 245.
        file[18 + 4 * pixel + 1] = static_cast<char>(255 - pixel / 256);
    }
    return file;
}

class PictureTest : public BackEndTest {
protected:
    // Full-size textures and no overbright bits, so that the colours in a shader or an image reach
    // the screen unscaled.
    explicit PictureTest(PixelSize size = {SIZE, SIZE}) : BackEndTest(Driver::Real, size) {
        set({{"r_picmip", "0"}, {"r_overBrightBits", "0"}});
    }

    // Draws a strip over the full height of the window, so that many shaders can stand side by
    // side in one frame.
    void fill(const std::string& shaderName, int x = 0, int width = SIZE) const {
        re().DrawStretchPic(static_cast<float>(x), 0, static_cast<float>(width), SIZE, 0, 0, 1, 1, shader(shaderName));
    }

    /// Over black.
    const Screen& picture(FunctionRef<void()> draw) const {
        return host.frame([&] {
            // The window may still hold the previous picture, so each one starts by painting over
            // it.
            fill(black_);
            draw();
        });
    }

    const Screen& world(Vec3 origin = {}, Vec3 angles = {}) const {
        return picture([&] { re().RenderScene(host.cameraAt(origin, angles)); });
    }

    // Shows a sprite in the colour it is given. It is defined while the fixture is built, and so
    // before a test starts the renderer.
    const std::string tinted = define("{ map $whiteimage; rgbGen exactVertex; }");

private:
    const std::string black_ = define("{ map $whiteimage; rgbGen const ( 0 0 0 ); }");
};

// Gives the weight that a blend factor stands for, worked out for one colour channel. Names are
// those of OpenGL without the GL_ prefix.
double Factor(std::string_view name, const Color& source, const Color& destination, std::size_t channel) {
    // The prefix is 10 characters long. What remains is looked up by the same function and
    // subtracted from 1.
    if (name.starts_with("ONE_MINUS_")) return 1 - Factor(name.substr(10), source, destination, channel);
    if (name == "ZERO" || name == "ONE") return name == "ONE";
    // Must be tested before the general case below, which would take the name for a source colour.
    // The formula holds for the colour channels, the only ones asked for.
    if (name == "SRC_ALPHA_SATURATE") return std::min(source[3], 1 - destination[3]);
    return (name.starts_with("SRC") ? source : destination)[name.ends_with("ALPHA") ? 3 : channel];
}

TEST_F(PictureTest, EveryPairOfBlendFactorsGivesItsFormula) {
    struct Blend {
        std::string source, destination, shader;
    };
    std::vector<Blend> blends;
    for (const std::string source : {"ZERO", "ONE", "DST_COLOR", "ONE_MINUS_DST_COLOR", "SRC_ALPHA",
                                     "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA", "SRC_ALPHA_SATURATE"}) {
        for (const std::string destination : {"ZERO", "ONE", "SRC_COLOR", "ONE_MINUS_SRC_COLOR", "SRC_ALPHA",
                                              "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA"}) {
            // Nine source factors with eight destination factors make 72 shaders, which fit the
            // 128 columns at one column each.
            blends.push_back(
                {source, destination,
                 define("{ map $whiteimage; rgbGen const ( 0.8 0.4 0.2 ); alphaGen const 0.4; blendFunc GL_" + source +
                        " GL_" + destination + "; }")});
        }
    }
    const std::string ground = define("{ map $whiteimage; rgbGen const ( 0.2 0.6 0.4 ); alphaGen const 0.8; }");
    start();

    const Screen& screen = host.frame([&] {
        fill(ground);
        for (int x = 0; x < std::ssize(blends); ++x) fill(blends[x].shader, x, 1);
    });
    const Color over{0.8, 0.4, 0.2, 0.4};
    // The last pixel lies to the right of all 72 strips, so it still has the ground's alpha, read
    // back as the window really stored it.
    const Color under{0.2, 0.6, 0.4, screen.pixels.back()[3] / 255.0};  // A window need not keep alpha.
    for (int x = 0; x < std::ssize(blends); ++x) {
        const Blend& blend = blends[x];
        const auto blended = [&](std::size_t c) {
            // For SRC_ALPHA with ONE_MINUS_SRC_ALPHA, red is 0.8 * 0.4 + 0.2 * 0.6 = 0.44, or 112
            // of 255.
            return over[c] * Factor(blend.source, over, under, c) +
                   under[c] * Factor(blend.destination, over, under, c);
        };
        EXPECT_THAT(screen.at(x, MIDDLE), IsAbout(PixelOf(blended(0), blended(1), blended(2))))
            << blend.source << ' ' << blend.destination;
    }
}

TEST_F(PictureTest, ColourAndAlphaGeneratorsAndAlphaTestsGiveTheirValues) {
    // With these factors the screen gets the white colour times its alpha and nothing of what was
    // there, so the alpha can be read as a grey.
    const std::string byAlpha = "blendFunc GL_SRC_ALPHA GL_ZERO; rgbGen identity; alphaGen ";
    const auto grey = [](double value) { return PixelOf(value, value, value); };
    // At the corners of the sprite, which is 100 units ahead and as large.
    const double cornerDistance = 100 * std::sqrt(3);
    // The scene is drawn at 300 ms, so a wave of frequency 1 is at phase 0.3. A triangle has
    // passed its peak at 0.25 and is down to 0.8, and a sawtooth of frequency 2 is at 0.6.
    std::vector<std::tuple<std::string, Pixel, std::string>> cases;
    for (const auto& [stage, expected] : std::vector<std::pair<std::string, Pixel>>{
             {"rgbGen identity", grey(1)},
             {"rgbGen identityLighting", grey(1)},
             {"rgbGen entity", {200, 100, 40}},
             {"rgbGen oneMinusEntity", {55, 155, 215}},
             {"rgbGen vertex", {200, 100, 40}},
             {"rgbGen exactVertex", {200, 100, 40}},
             {"rgbGen oneMinusVertex", {55, 155, 215}},
             {"rgbGen const ( 1 0.5 0 )", {255, 127, 0}},
             {"rgbGen wave sin 0.5 0.25 0 1", grey(0.5 + 0.25 * std::sin(2 * PI * 0.3))},
             {"rgbGen wave square 0.5 0.25 0.25 1", grey(0.25)},
             {"rgbGen wave triangle 0 1 0 1", grey(0.8)},
             {"rgbGen wave sawtooth 0 1 0 2", grey(0.6)},
             {"rgbGen wave inverseSawtooth 0 1 0 2", grey(0.4)},
             {"rgbGen wave sin 1.2 0 0 0", grey(1)},
             {"rgbGen wave noise 0.5 0 0 1", grey(0.5)},
             {byAlpha + "identity", grey(1)},
             {byAlpha + "entity", grey(0.25)},
             {byAlpha + "oneMinusEntity", grey(0.75)},
             {byAlpha + "vertex", grey(0.25)},
             {byAlpha + "oneMinusVertex", grey(0.75)},
             {byAlpha + "const 0.6", grey(0.6)},
             {byAlpha + "wave sawtooth 0 1 0 1", grey(0.3)},
             {byAlpha + "wave sin -1 0.5 0 1", grey(0)},
             {byAlpha + "portal 400", grey(cornerDistance / 400)},
             {"alphaFunc GT0; alphaGen const 0", grey(0)},
             {"alphaFunc GT0; alphaGen const 0.01", grey(1)},
             {"alphaFunc LT128; alphaGen const 0.49", grey(1)},
             {"alphaFunc LT128; alphaGen const 0.51", grey(0)},
             {"alphaFunc GE128; alphaGen const 0.49", grey(0)},
             {"alphaFunc GE128; alphaGen const 0.51", grey(1)},
         }) {
        cases.emplace_back(stage, expected, define("{ map $whiteimage; " + stage + "; }"));
    }
    start();
    for (const auto& [stage, expected, name] : cases) {
        // An alpha of 64 out of 255 is the quarter that the entity and vertex cases expect. The
        // colour differs in each channel, so swapped channels would show.
        const refEntity_t entity = sprite(name, {100, 0, 0}, 100, {200, 100, 40, 64});
        EXPECT_THAT(picture([&] { render({entity}, 300); }).at(MIDDLE, MIDDLE), IsAbout(expected)) << stage;
    }
}

TEST_F(PictureTest, CoordinateGeneratorsAndModifiersLandOnTheirTexels) {
    // The sprite fills the screen, and this pixel's centre is at (s, t) on it and at (100, y, z) in the scene.
    constexpr int X = 40, Y = 76;
    // About 0.316 and 0.598. Being different and off the centre, they reveal swapped or mirrored
    // coordinates.
    constexpr double S = (X + 0.5) / SIZE, T = (Y + 0.5) / SIZE;
    // Both axes run against the screen: y grows to the left and z upwards. This pixel is at about
    // y = 37 and z = -20.
    constexpr double WORLD_Y = 100 - 200 * S, WORLD_Z = 100 - 200 * T;
    // The ray to a corner, turned back by the sprite, has this much along y and z.
    const double corner = 1 / std::sqrt(3);
    // The wave's amplitude is 0.1, and its frequency of 0.1 over 3 seconds gives the phase of 0.3.
    // The position shifts the phase by one turn in 1024 units.
    const auto ripple = [](double place) { return 0.1 * std::sin(2 * PI * (place / 1024 + 0.3)); };
    // 10 degrees a second for 3 seconds is 30 degrees.
    const double turn = PI / 6;

    fakeEngine.files["ramp.tga"] = RampTga();
    std::vector<std::tuple<std::string, Pixel, std::string>> cases;
    // The scene's time is 3 seconds, so a scroll of 0.1 moves by 0.3. Whole turns drop out: -0.1
    // gives 0.7, and one more is taken off where the sum passes 1. Modifiers apply in the order
    // written, so scaling before a scroll and after it differ. A stretch by a wave of 0 and a
    // scroll with a number missing are expected to leave the coordinates alone.
    for (const auto& [stage, s, t] : std::vector<std::tuple<std::string, double, double>>{
             {"tcGen texture", S, T},
             {"tcGen lightmap", S, T},
             {"tcGen vector ( 0.002 0.004 0 ) ( 0.005 0 0.003 )", 0.2 + 0.004 * WORLD_Y, 0.5 + 0.003 * WORLD_Z},
             {"tcGen environment", 0.5 + corner * WORLD_Y / 200, 0.5 - corner * WORLD_Z / 200},
             {"tcMod scale 2 0.5", 2 * S, T / 2},
             {"tcMod scroll 0.5 -0.1", S + 0.5, T + 0.7 - 1},
             {"tcMod entityTranslate", S + 0.3, T + 0.15},
             {"tcMod transform 0.5 0.25 0.1 1 0.2 -0.3", 0.5 * S + 0.1 * T + 0.2, 0.25 * S + T - 0.3},
             {"tcMod stretch square 1.5 0.5 0 1", 0.25 + S / 2, 0.25 + T / 2},
             {"tcMod stretch square 0 0 0 1", S, T},
             {"tcMod rotate 10", 0.5 + (S - 0.5) * std::cos(turn) + (T - 0.5) * std::sin(turn),
              0.5 - (S - 0.5) * std::sin(turn) + (T - 0.5) * std::cos(turn)},
             {"tcMod turb 0 0.1 0 0.1", S + std::lerp(ripple(200), ripple(0), T),
              T + std::lerp(ripple(100), ripple(-100), S)},
             {"tcMod scale 0.5 0.5; tcMod scroll 0.1 0", S / 2 + 0.3, T / 2},
             {"tcMod scroll 0.1 0; tcMod scale 0.5 0.5", (S + 0.3) / 2, T / 2},
             {"tcMod scroll 1; tcMod scale 2 2", S, T},
         }) {
        // Mipmaps are off so that the ramp is read at full size, where its colour is the
        // coordinate itself.
        cases.emplace_back(stage, PixelOf(s, t, 0), define("nomipmaps; { map ramp; " + stage + "; }"));
    }
    start();
    for (const auto& [stage, expected, name] : cases) {
        refEntity_t entity = sprite(name, {100, 0, 0}, 100);
        // These are speeds: over 3 seconds they become the offsets 0.3 and 0.15 of the
        // entityTranslate case.
        entity.shaderTexCoord = {0.1f, 0.05f};
        EXPECT_THAT(picture([&] { render({entity}, 3000); }).at(X, Y), IsAbout(expected)) << stage;
    }
}

TEST_F(PictureTest, TwoStagesLookTheSameInOnePassAsInTwo) {
    fakeEngine.files["first.tga"] = PlainTga({200, 100, 50, 255});
    fakeEngine.files["second.tga"] = PlainTga({51, 102, 153, 255});
    const std::string filtered = define("{ map first; rgbGen identity; } { map second; blendFunc filter; }");
    const std::string added = define("{ map first; rgbGen identity; } { map second; blendFunc add; rgbGen identity; }");
    for (const char* multitexture : {"1", "0"}) {
        set({{"r_ext_multitexture", multitexture}});
        // The window is restarted as well, so that the changed setting takes hold and the shaders
        // are built anew with it.
        host.start(RSHUT_WINDOW);
        const Screen& screen = picture([&] {
            fill(filtered, 0, 1);
            fill(added, 1, 1);
        });
        // Shows that the two rounds really take different paths. Without it the equal colours
        // below could come from the same path twice.
        EXPECT_EQ(R_GetShaderByHandle(shader(added))->stageCount(), *multitexture == '1' ? 1 : 2);
        // Filtering multiplies, so red is 200 * 51 / 255 = 40. Adding gives 200 + 51 = 251.
        EXPECT_THAT(screen.at(0, 0), IsAbout({40, 40, 30}));
        EXPECT_THAT(screen.at(1, 0), IsAbout({251, 202, 203}));
    }
}

TEST_F(PictureTest, FogThickensWithTheRootOfTheWayThroughIt) {
    TestMap map;
    // The fog's top is at height 0, so the cameras at -300 are inside it and the one at 100 is
    // above.
    map.addFog({{-900, -900, -900}, {900, 900, 0}}, "mist");
    map.addQuad(WallAt({125, 0, -300}, 200), "plain").fogNum = 0;
    map.addQuad(FloorAt({-500, 0, -100}, 400), "plain").fogNum = 0;
    load(map);
    const auto fogged = [](double way) {
        // The fog is full after 500 units. A way of 125 is a quarter of that, and its root makes
        // the fog cover half of the white wall, which leaves 255, 191 and 128.
        const double density = std::sqrt(way / 500);
        return IsAbout(PixelOf(1, 1 - density / 2, 1 - density), 6);
    };
    EXPECT_THAT(world({0, 0, -300}).at(MIDDLE, MIDDLE), fogged(125));
    EXPECT_THAT(world({-195, 0, -300}).at(MIDDLE, MIDDLE), fogged(320));
    // The floor is 200 units below the camera, but only the lower 100 are in the fog and count.
    EXPECT_THAT(world({-500, 0, 100}, {90, 0, 0}).at(MIDDLE, MIDDLE), fogged(100)) << "from above the fog";

    const Screen& screen = picture([&] {
        re().RenderScene(host.cameraAt({0, 0, -300}));
        fill("plain");
    });
    // The picture follows the wall in the same frame with the same shader, so fog left over from
    // the scene would tint it.
    EXPECT_THAT(screen.at(MIDDLE, MIDDLE), IsAbout({255, 255, 255})) << "a picture with the fogged wall's shader";
}

TEST_F(PictureTest, AClassicLightBrightensTheFloorBelowIt) {
    TestMap map;
    map.addQuad(FloorAt({500, 0, 0}, 300), define("{ map $whiteimage; rgbGen const ( 0.4 0.4 0.4 ); }"));
    load(map, {{"r_dlightMode", "0"}});
    // The function that adds the light is a parameter, which lets the same scene be lit either
    // way. The screen is returned as a copy.
    const auto litFrom = [&](float height, auto add) {
        return picture([&] {
            add({500, 0, height}, 100, {0.5f, 0.25f, 0});
            re().RenderScene(host.cameraAt({500, 0, 200}, {90, 0, 0}));
        });
    };
    // An ordinary light is multiplied by the surface: 0.4 + 0.4 * 0.5 = 0.6 for red.
    EXPECT_THAT(litFrom(20, re().AddDlightToScene).at(MIDDLE, MIDDLE), IsAbout(PixelOf(0.6, 0.5, 0.4)));
    // This pixel is some 64 units from the point below the light. The lit patch ends before that,
    // although the light's radius is 100.
    EXPECT_THAT(litFrom(20, re().AddDlightToScene).at(MIDDLE + 20, MIDDLE), IsAbout(PixelOf(0.4, 0.4, 0.4)));
    // At a height of 75 the light has half its strength, and an additive one ignores the surface's
    // colour: 0.4 + 0.5 * 0.5 = 0.65.
    EXPECT_THAT(litFrom(75, re().AddAdditiveDlightToScene).at(MIDDLE, MIDDLE), IsAbout(PixelOf(0.65, 0.525, 0.4)));
    // The light is under the floor and still brightens its upper side, until r_dlightBacks is
    // switched off below.
    EXPECT_THAT(litFrom(-20, re().AddDlightToScene).at(MIDDLE, MIDDLE), IsAbout(PixelOf(0.6, 0.5, 0.4)));
    set({{"r_dlightBacks", "0"}});
    EXPECT_THAT(litFrom(-20, re().AddDlightToScene).at(MIDDLE, MIDDLE), IsAbout(PixelOf(0.4, 0.4, 0.4)));
    EXPECT_THAT(litFrom(20, re().AddDlightToScene).at(MIDDLE, MIDDLE), IsAbout(PixelOf(0.6, 0.5, 0.4)));
}

class SkyTest : public PictureTest {
protected:
    /// A room of sky, with a white panel in it that is ahead along +x and off to the left.
    void loadRoom(const std::string& sky) {
        TestMap map;
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-200.0f, 200.0f}) {
                const Mat3 axes = Mat3_Identity();
                // The sign of the side also turns one edge of the quad round. That flips its
                // winding, so two opposite walls both face the inside of the room.
                map.addQuad({side * axes[axis], side * axes[(axis + 2) % 3], 200 * axes[(axis + 1) % 3]}, sky);
            }
        }
        map.addQuad(WallAt({100, 50, 0}), "plain");
        load(map);
    }
};

TEST_F(SkyTest, EachSideOfTheBoxShowsItsImageUprightAndBehindEverything) {
    const std::pair<std::string, Vec3> sides[] = {
        {"rt", {0, 0, 0}},   {"bk", {0, 90, 0}},  {"lf", {0, 180, 0}},
        {"ft", {0, 270, 0}}, {"up", {-90, 0, 0}}, {"dn", {90, 0, 0}},
    };
    for (int blue = 0; const auto& [suffix, angles] : sides) {
        std::string image = RampTga();
        blue += 40;
        // Overwrites the blue byte of each pixel. Red and green keep the coordinates, and blue,
        // from 40 to 240 in steps of 40, tells which of the six images is seen.
        for (std::size_t at = 18; at < image.size(); at += 4) image[at] = static_cast<char>(blue);
        fakeEngine.files["box_" + suffix + ".tga"] = image;
    }
    loadRoom(define("skyParms box 512 -"));
    for (int blue = 0; const auto& [suffix, angles] : sides) {
        // This pixel is right of the centre and near the top, so a high red and a low green mean
        // that the image is neither mirrored nor upside down.
        EXPECT_THAT(world({}, angles).at(96, 16), IsAbout({193, 33, blue += 40}, 3)) << suffix;
    }

    EXPECT_THAT(world().at(32, MIDDLE), IsAbout({255, 255, 255}));
    set({{"r_showsky", "1"}});
    // The sky now covers the white panel, and the pixel shows the first image's own coordinates,
    // about a quarter across and half way down.
    EXPECT_THAT(world().at(32, MIDDLE), IsAbout({65, 129, 40}, 3));
    set({{"r_fastsky", "1"}});
    // Without a sky nothing is drawn there, and the black painted beforehand remains.
    EXPECT_EQ(world().at(96, 16), BLACK);
}

TEST_F(SkyTest, CloudsLieOnADomeAndTheSunShowsOnlyWithTheSky) {
    fakeEngine.files["ramp.tga"] = RampTga();
    fakeEngine.files["scripts/sun.shader"] = "sun { cull none\n{ map $whiteimage\nrgbGen const ( 0 0 1 ) } }";
    loadRoom(define("vxmap_sun 1 1 1 100 90 45; nomipmaps; skyParms - 512 -; { map ramp; tcMod scale 0.5 0.5; }"));
    // The clouds' coordinates are the angles between the direction and the x and y axes. Straight
    // up both are a right angle, PI / 2, which the scale of 0.5 halves.
    EXPECT_THAT(world({}, {-90, 0, 0}).at(MIDDLE, MIDDLE), IsAbout(PixelOf(PI / 4, PI / 4, 0)));
    // At the horizon the dome is seen from its centre at this angle to +x.
    const double horizon = std::asin(4096.0 / (4096 + 512));
    EXPECT_THAT(world().at(MIDDLE, MIDDLE), IsAbout(PixelOf(horizon / 2, PI / 4, 0), 3));
    EXPECT_EQ(world({}, {90, 0, 0}).at(MIDDLE, MIDDLE), BLACK);

    set({{"r_drawSun", "1"}});
    // The view is turned to the sun, 45 degrees up at a yaw of 90. The disc reaches past 5 pixels
    // from the centre but not as far as 12.
    EXPECT_THAT(world({}, {-45, 90, 0}).at(MIDDLE + 5, MIDDLE), IsAbout({0, 0, 255}));
    EXPECT_EQ(world({}, {-45, 90, 0}).at(MIDDLE + 12, MIDDLE)[2], 0);
    // Without a world there is no sky, so the sun must stay away although r_drawSun is still on.
    EXPECT_EQ(picture([&] {
                  re().RenderScene(host.cameraAt({}, {-45, 90, 0}, SDF_NO_WORLD));
              }).at(MIDDLE, MIDDLE),
              BLACK);
}

TEST_F(PictureTest, AWeaponStaysInFrontAndLeavesTheDepthRangeAsItWas) {
    // Its sort value has it drawn after the others, when the weapon's depth range must be gone
    // again.
    const std::string later = define("sort 4; { map $whiteimage; rgbGen exactVertex; }");
    start();
    refEntity_t weapon = sprite(tinted, {200, 50, 0}, 20, {255, 0, 0, 255});
    weapon.renderfx = RFX_DEPTH_HACK;
    const Screen& screen = picture([&] {
        render({sprite(tinted, {50, 0, 0}, 50, {0, 255, 0, 255}), weapon, sprite(later, {100, 0, 0}, 100)});
    });
    // The weapon is 200 units away, behind a green sprite at 50 that fills the view, and still
    // shows. Its middle is at 64 - 64 * 50 / 200 = 48.
    EXPECT_EQ(screen.at(48, MIDDLE), RED);
    // The late sprite at 100 must stay hidden behind the green one at 50. It is checked beside the
    // weapon, where a changed depth range would let it through.
    EXPECT_EQ(screen.at(96, MIDDLE), GREEN);
}

TEST_F(PictureTest, BeamsAndMissingModelsAreDrawnAtOnce) {
    start();
    refEntity_t beam = EntityAt(RET_BEAM, {50, -100, 25});
    beam.oldOrigin = {50, 100, 25};
    const Screen& screen = picture([&] { render({beam, EntityAt(RET_MODEL, {32, 0, 0})}); });
    // A height of 25 at a distance of 50 is 32 pixels above the middle, which is row 32. Row 45 is
    // already clear of the beam.
    EXPECT_EQ(screen.at(10, 32), RED);
    EXPECT_EQ(screen.at(10, 45), BLACK);
    // The missing model is drawn as its axes. At a distance of 32, 20 pixels are 10 units, so this
    // is a point on the y axis, to the left, and the next is one on the z axis, upwards.
    EXPECT_EQ(screen.at(MIDDLE - 20, MIDDLE), GREEN);
    EXPECT_THAT(screen.at(MIDDLE, MIDDLE - 20), IsAbout({0, 0, 255}));
}

TEST_F(PictureTest, TwoFilmsInAFrameEachShowTheirOwnPixels) {
    start();
    const auto show = [&](int cinematic, int size, Rgba color, bool dirty) {
        const std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size, color);
        re().DrawStretchRaw(cinematic * MIDDLE, 0, MIDDLE, SIZE, size, size, pixels, cinematic, dirty);
    };
    const auto shown = [&](int size, Rgba color, bool dirty) {
        const Screen& screen = picture([&] {
            show(0, size, color, dirty);
            // The second film is never marked as dirty and is the same each time. It has to stay
            // green whatever is uploaded for the first one.
            show(1, 8, {0, 255, 0, 255}, false);
        });
        EXPECT_EQ(screen.at(SIZE - 1, SIZE - 1), GREEN);
        return screen.at(0, 0);
    };
    EXPECT_EQ(shown(4, {255, 0, 0, 255}, false), RED);
    // The size is the same and the pixels are not marked as new, so the black ones are ignored and
    // the red of the call before stays.
    EXPECT_EQ(shown(4, {0, 0, 0, 255}, false), RED);
    EXPECT_EQ(shown(4, {0, 255, 0, 255}, true), GREEN);
    // A change of size forces an upload even though the pixels are not marked as new.
    EXPECT_EQ(shown(16, {255, 0, 0, 255}, false), RED);
}

TEST_F(PictureTest, HyperspaceIsAGreyThatRunsWithTheClock) {
    start();
    sceneDef_t camera = host.cameraAt({}, {}, SDF_NO_WORLD | SDF_HYPERSPACE);
    // The grey is the time modulo 256, so the seven whole rounds drop out and 100 is left.
    camera.time = 256 * 7 + 100;
    camera.width = MIDDLE;
    const Screen& screen = picture([&] { re().RenderScene(camera); });
    EXPECT_THAT(screen.at(MIDDLE - 1, 0), IsAbout({100, 100, 100}));
    EXPECT_EQ(screen.at(MIDDLE, 0), BLACK);
}

class YardPictureTest : public PictureTest {
protected:
    YardPictureTest() : PictureTest({240, 136}) { AddFilesFrom(UNPACKED_SAMPLE); }

    std::vector<Screen> tour() const {
        std::vector<Screen> screens;
        for (const Viewpoint& viewpoint : YARD_VIEWPOINTS) screens.push_back(YardFrom(host, viewpoint));
        return screens;
    }
};

TEST_F(YardPictureTest, SwitchesThatOnlySaveWorkLeaveThePictureAlone) {
    set({{"r_clear", "1"}});
    StartYard(host);
    const std::vector<Screen> expected = tour();
    EXPECT_THAT(TakeOutput(), Not(testing::HasSubstr("WARNING")));
    for (const Screen& screen : expected) {
        // With r_clear on, a pixel that nothing covers keeps the clear colour, which is recognised
        // here by full red and no green.
        const auto isClearColor = [](Rgba pixel) { return pixel[0] == 255 && pixel[1] == 0; };
        EXPECT_LE(std::ranges::count_if(screen.pixels, isClearColor), 2) << "holes in the world";
    }

    struct Switch {
        const char* name;
        const char* value;
        // Some switches take hold only after a restart, and this says how much has to be
        // restarted. Without a value the change applies at once.
        std::optional<rendererShutdown_t> restart = {};
        int tolerance = 0;
    };
    for (const Switch& change : {
             Switch{"r_nocull", "1"},
             {"r_novis", "1"},
             {"r_facePlaneCull", "0"},
             {"r_finish", "1", RSHUT_GL_RESOURCES},
             {"r_ext_compiled_vertex_array", "0", RSHUT_WINDOW},
             {"r_mergeLightmaps", "0", RSHUT_LEVEL, 2},
         }) {
        const std::string before(Cvar_StringByName(change.name));
        // A switch that already had this value would make the comparison below pass without
        // testing anything.
        ASSERT_NE(before, change.value);
        set({{change.name, change.value}});
        if (change.restart) StartYard(host, *change.restart);
        for (std::size_t i = 0; const Screen& screen : tour()) {
            // The far plane follows what is visible, and takes with it which of two faces wins a pixel on their edge.
            EXPECT_LE(screen.differenceFrom(expected[i], std::max(change.tolerance, 1)), 0.001)
                << change.name << " in " << YARD_VIEWPOINTS[i].name;
            ++i;
        }
        set({{change.name, before.c_str()}});
    }
}

TEST_F(YardPictureTest, TheMirrorShowsWhatACameraBehindItSees) {
    fakeEngine.files["scripts/a.shader"] =
        "textures/yard/mirror { portal\n{ map $whiteimage\nblendFunc filter\ndepthWrite } }";
    StartYard(host);
    constexpr float GLASS_Y = -510;
    // This camera is 30 units in front of the glass and the next one 30 behind it with the
    // opposite yaw, so each is the other's reflection in the plane.
    const Screen reflection = YardFrom(host, {"", {-890, GLASS_Y + 30, 100}, {15, 260, 0}});
    const Screen direct = YardFrom(host, {"", {-890, GLASS_Y - 30, 100}, {15, -260, 0}});
    EXPECT_LE(reflection.differenceFrom(direct.mirrored(), 6), 0.005);
    // Guards against a view that is so symmetrical, or so empty, that the check above would pass
    // without any mirroring.
    EXPECT_GE(reflection.differenceFrom(direct, 6), 0.3);
}

TEST_F(YardPictureTest, EachAidToDebuggingShowsAndLeavesNoTrace) {
    // Gives r_debugSurface something to show, as its polygons come from this callback.
    host.services.DrawDebugSurfaces = [](DebugPolygonDrawer draw) { draw(1, FloorAt({40, -200, 30}, 60).corners()); };
    StartYard(host);
    const Screen plain = YardFrom(host, YARD_VIEWPOINTS[0]);
    for (const auto& [name, value] : Settings{{"r_showtris", "1"},
                                              {"r_shownormals", "1"},
                                              {"r_lightmap", "1"},
                                              {"r_debugSort", "2"},
                                              {"r_nobind", "1"},
                                              {"r_showImages", "1"},
                                              {"r_showImages", "2"},
                                              {"r_debugSurface", "1"}}) {
        set({{name, value}});
        // Each aid has to change the picture visibly, and once it is off the picture must be
        // exactly the first one again, with no tolerance for state left behind.
        EXPECT_GT(YardFrom(host, YARD_VIEWPOINTS[0]).differenceFrom(plain), 0.002) << name;
        set({{name, "0"}});
        EXPECT_EQ(YardFrom(host, YARD_VIEWPOINTS[0]).differenceFrom(plain), 0) << name;
    }
}

}  // namespace
