/*
 * Drives the scene front end through whole frames: entities, polygons and lights are added to the
 * frame's lists, a scene is rendered, and the tests read the queued views with their sorted
 * surfaces, lights and cameras. Later groups cover what a map adds, such as visibility, culling,
 * fog and lit world surfaces, and the nested views of mirrors and portals, which are queued before
 * the view that shows them. The scenes of a frame share its lists, so SceneHost::nextFrame is
 * called where a test must start with empty ones. Rendering a world needs load() first; views
 * without one need just start().
 */
#include <cmath>
#include <random>

#include "renderer/front_end_test.h"
#include "renderer/model/model.h"
#include "renderer/scene/cull.h"
#include "renderer/scene/draw_surfaces.h"
#include "renderer/scene/frame_lists.h"
#include "renderer/scene/lighting.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/world/visibility.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using SceneTest = FrontEndTest;

const sceneDef_t WITHOUT_WORLD = CameraAt({}, {}, SDF_NO_WORLD);
constexpr Vec3 WHITE{1, 1, 1};

void AddQuad(const Quad& quad, std::string_view shader) {
    std::vector<polyVertex_t> verts;
    for (const Vec3 corner : quad.corners()) verts.push_back({corner, {}, {}});
    RE_AddPolyToScene(R_ShaderForName(shader, LIGHTMAPNUM_NONE, true)->handle, 4, verts);
}

/// From -1 to 1 across the viewport, and from 0 to 1 in depth.
Vec3 OnScreen(const viewDef_t& view, Vec3 point) {
    return R_ClipToWindow(R_ProjectToClip(point, view.world.modelView, view.projection).clip, view).normalized;
}

TEST_F(SceneTest, EachSceneTakesWhatWasAddedSinceTheLast) {
    start();
    RE_AddRefEntityToScene(EntityAt(RET_SPRITE, {}), false);
    // Starts a new scene, which leaves the sprite above out of the one rendered next.
    RE_NewScene();
    RE_AddRefEntityToScene(EntityAt(RET_SPRITE, {1, 0, 0}), true);
    RE_AddDlightToScene({}, 10, WHITE);
    sceneDef_t definition = WITHOUT_WORLD;
    definition.y = 30;
    // Fills the buffer to its end and leaves no terminator, yet the 32 letters must come back as a
    // proper string.
    std::ranges::fill(definition.text[0].buffer(), 'a');
    definition.text[1] = "b";
    render(definition);
    AddQuad(WallAt({50, 0, 0}), "plain");
    render(definition);

    const QueuedView& first = queuedViews[0];
    ASSERT_EQ(first.scene.entities.size(), 1u);
    EXPECT_TRUE(first.scene.entities[0].shaderTimeInMsec);
    // The scene's y counts from the top and the viewport's from the bottom: the lower edge is at
    // 30 + 400 = 430, which is 50 above the bottom of a window 480 high.
    EXPECT_EQ(first.view.viewport, (ViewRect{0, 480 - 430, 400, 400}));
    EXPECT_EQ(std::string(first.scene.text[0].c_str()), std::string(32, 'a'));
    EXPECT_EQ(first.view.dlights.size(), 1u);
    const QueuedView& second = queuedViews[1];
    EXPECT_THAT(shadersOf(second), ElementsAre("plain"));
    EXPECT_EQ(R_SplitSortKey(second.surfaces[0].key).entityNum, WORLD_ENTITY_NUM);
    EXPECT_EQ(second.view.frameSceneNum, 2);
    EXPECT_TRUE(second.view.dlights.empty());

    definition.width = 0;
    R_RenderScene(definition);
    Cvar_ForceSet("r_norefresh", "1");
    R_RenderScene(WITHOUT_WORLD);
    EXPECT_EQ(queuedViews.size(), 2u);
}

TEST_F(SceneTest, RefusesWhatCannotBeDrawn) {
    start();
    EXPECT_EQ(ErrorFrom([] { R_RenderScene(CameraAt({})); }), DropError("R_RenderScene: NULL worldmodel"));
    EXPECT_EQ(ErrorFrom([] { R_PointInLeaf({}); }), DropError("R_PointInLeaf: bad model"));
    EXPECT_EQ(ErrorFrom([] { RE_AddRefEntityToScene(EntityAt(refEntityType_t{-1}, {}), false); }),
              DropError("RE_AddRefEntityToScene: bad reType -1"));

    RE_AddRefEntityToScene(EntityAt(RET_SPRITE, {0, NAN, 0}), false);
    RE_AddRefEntityToScene(EntityAt(RET_SPRITE, {NAN, 0, 0}), false);
    EXPECT_EQ(TakeOutput(), "^3RE_AddRefEntityToScene passed a refEntity which has an origin with a NaN component\n");
    EXPECT_EQ(frameData.entities.size(), 0u);

    // RET_INVALID passes when it is added and fails when the scene is rendered, unlike the -1
    // above. The new frame below leaves it behind, so that it cannot raise its error again in
    // place of the polygon's.
    RE_AddRefEntityToScene(EntityAt(RET_INVALID, {}), false);
    EXPECT_EQ(ErrorFrom([] { R_RenderScene(WITHOUT_WORLD); }), DropError("R_AddEntitySurfaces: Bad reType"));

    SceneHost::nextFrame();
    AddQuad(WallAt({50, 0, 0}), "plain");
    R_ShaderByName("plain")->sort = SORT_NONE;
    EXPECT_EQ(ErrorFrom([] { R_RenderScene(WITHOUT_WORLD); }), DropError("Shader 'plain'with sort == SS_BAD"));
}

TEST_F(SceneTest, DropsWhatTheFrameHasNoRoomFor) {
    Cvar_ForceSet("developer", "1");
    Cvar_ForceSet("r_maxpolyverts", "10");
    start();
    const std::vector<polyVertex_t> verts(12);
    for (const int count : {-4, 0, 2, 13}) RE_AddPolyToScene(0, count, verts);
    EXPECT_EQ(frameData.polys.size(), 0u);
    // Twelve vertices would make three polygons, but r_maxpolyverts leaves room for 10, so two get
    // in with 8 and the third is dropped.
    RE_AddPolyToScene(0, 4, verts);
    EXPECT_EQ(frameData.polys.size(), 2u);
    EXPECT_THAT(TakeOutput(), testing::HasSubstr("r_max_polys or r_max_polyverts reached"));

    for (int i = 0; i < 4096; ++i) RE_AddRefEntityToScene(EntityAt(RET_SPRITE, {}), false);
    EXPECT_THAT(TakeOutput(), testing::HasSubstr("Dropping refEntity, reached MAX_REFENTITIES"));
    for (int i = 0; i < 70; ++i) RE_AddDlightToScene({}, 1, WHITE);
    const QueuedView view = render(WITHOUT_WORLD);
    EXPECT_EQ(view.surfaces.size(), 4095u + 2);
    EXPECT_EQ(view.view.dlights.size(), 64u);

    const sortedSurf_t firstQueued = view.surfaces[0];
    const Surface filler{SURFTYPE_SKIP};
    // Overfills the list of draw surfaces. What no longer fits must be dropped rather than start
    // again at the front, where the surfaces of the view rendered before still lie.
    for (int i = 0; i < MAX_DRAW_SURFS; ++i) R_PushDrawSurface(filler, *standardShaders.defaultShader, 0, false);
    EXPECT_TRUE(render(WITHOUT_WORLD).surfaces.empty());
    EXPECT_EQ(view.surfaces[0].surface, firstQueued.surface);

    // A negative limit has to mean no room at all, not a huge size. It takes effect with the new
    // start.
    Cvar_ForceSet("r_maxpolys", "-5");
    start();
    RE_AddPolyToScene(0, 4, verts);
    EXPECT_EQ(frameData.polys.size(), 0u);
}

TEST_F(SceneTest, ScalesDynamicLightsOnlyWhenTheyArePerPixel) {
    start();
    Cvar_ForceSet("r_dlightIntensity", "0.5");
    for (const float radius : {0.0f, -1.0f, NAN}) RE_AddDlightToScene({}, radius, WHITE);
    // Added before the programs are ready, this light keeps its radius of 100. The later ones are
    // scaled by the intensity of 0.5. The last has equal ends and becomes a point light; its red
    // of 2 * 0.5 = 1 turns, without saturation, into a grey of 0.2126.
    RE_AddAdditiveDlightToScene({}, 100, WHITE);
    glDriver.programsReady = true;
    RE_AddLinearLightToScene({}, {1, 0, 0}, 100, WHITE);
    Cvar_ForceSet("r_dlightSaturation", "0");
    RE_AddLinearLightToScene({}, {}, 100, {2, 0, 0});

    std::vector<std::tuple<float, Vec3, bool, bool>> lights;
    for (const sceneLight_t& light : frameData.dlights.all()) {
        lights.emplace_back(light.radius, light.color, light.additive, light.linear);
    }
    EXPECT_THAT(lights, ElementsAre(std::tuple(100, WHITE, true, false), std::tuple(50, Splat(0.5f), false, true),
                                    std::tuple(50, Splat(0.2126f), false, false)));
    Cvar_ForceSet("r_dynamiclight", "0");
    EXPECT_TRUE(render(WITHOUT_WORLD).view.dlights.empty());
}

TEST_F(SceneTest, ThingsTakeTheFirstFogThatAKeyCanHold) {
    TestMap map;
    // Fog i runs from 20 * i to 20 * (i + 1), so neighbours share a boundary. The quad at 60 lies
    // between fogs 2 and 3 and takes the first. The one at 650 is in fog 32, one more than a key
    // can hold, and goes without.
    for (int i = 1; i <= 33; ++i) {
        const auto x = static_cast<float>(20 * i);
        map.addFog({{x, -10, -10}, {x + 20, 10, 10}}, "mist");
    }
    load(map);
    const auto fogOfNext = [](uint32_t flags = 0) {
        const int fog = R_SplitSortKey(render(CameraAt({}, {}, flags)).surfaces[0].key).fogNum;
        SceneHost::nextFrame();
        return fog;
    };
    AddQuad(WallAt({60, 0, 0}), "plain");
    EXPECT_EQ(fogOfNext(), 2);
    AddQuad(WallAt({650, 0, 0}), "plain");
    EXPECT_EQ(fogOfNext(), 0);

    refEntity_t sprite = EntityAt(RET_SPRITE, {65, 0, 0});
    // The sprite reaches from 60 to 70 and just touches fog 2. For a sphere that is not enough, so
    // it takes fog 3.
    sprite.radius = 5;
    RE_AddRefEntityToScene(sprite, false);
    EXPECT_EQ(fogOfNext(), 3);
    RE_AddRefEntityToScene(sprite, false);
    EXPECT_EQ(fogOfNext(SDF_NO_WORLD), 0);
    sprite.renderfx = RFX_CROSSHAIR;
    RE_AddRefEntityToScene(sprite, false);
    EXPECT_EQ(fogOfNext(), 0);

    frontEnd.entityNum = 6;
    const Surface blank;
    // A fog number out of range becomes 0 instead of spilling into the neighbouring fields. With
    // the first sorted shader and no light, nothing but the entity number is left in the key.
    for (const int fog : {-1, 32, 1 << 20}) R_PushDrawSurface(blank, *R_SortedShaders()[0], fog, false);
    for (const sortedSurf_t& surface : frameData.drawSurfs.all()) EXPECT_EQ(surface.key, 6u << KEY_ENTITY_SHIFT);
}

TEST_F(SceneTest, BothSortsAreStable) {
    start();
    // Has the default seed, so the keys are the same in each run. The widest mask below has seven
    // bits, so 1000 keys share at most 128 values, and equal keys show whether the sorts are
    // stable.
    std::mt19937 random;
    // Keys that differ in every byte, in one byte only and in two: the bytes that all share are not sorted by.
    for (const auto& [count, varying] : {std::pair<std::size_t, uint32_t>{0, 0x81030181},
                                         {1, 0x81030181},
                                         {2, 0x81030181},
                                         {37, 0x81030181},
                                         {1000, 0x81030181},
                                         {1000, 0x00030000},
                                         {1000, 0x01000100}}) {
        const std::vector<Surface> surfaces(count);
        std::vector<sortedSurf_t> list;
        // Made at full size at once, because the light's list keeps pointers to these elements.
        std::vector<litSurfLink_t> links(count);
        sceneLight_t dlight;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back({(static_cast<uint32_t>(random()) & varying) | 0x40000, &surfaces[i]});
            links[i] = {list[i].key, &surfaces[i], nullptr};
            (i == 0 ? dlight.litHead : links[i - 1].next) = dlight.litTail = &links[i];
        }
        std::vector expected = list;
        std::ranges::stable_sort(expected, {}, &sortedSurf_t::key);
        R_SortDrawSurfaces(list);
        R_SortLitSurfaces(dlight);

        const litSurfLink_t* link = dlight.litHead;
        for (std::size_t i = 0; i < count; ++i, link = link->next) {
            ASSERT_EQ(list[i].surface, expected[i].surface);
            ASSERT_EQ(link->surface, expected[i].surface);
            // The sort has to move the tail along with the head, as the tail must be the last
            // link.
            ASSERT_EQ(link == dlight.litTail, i + 1 == count);
        }
        EXPECT_EQ(link, nullptr);
    }
}

TEST_F(SceneTest, AShaderBuiltInMidFrameLeavesQueuedKeysOnTheirShaders) {
    TestMap map;
    map.addQuad(WallAt({100, 0, 0}), "plain");
    load(map);
    usePerPixelLights("1");
    AddQuad(WallAt({50, 0, 0}), "glass");
    RE_AddDlightToScene({90, 0, 0}, 50, WHITE);
    const QueuedView& view = render(CameraAt({1, 0, 0}));

    // A new shader can shift the others in the sorted order, by which the keys name them. The keys
    // already queued, in the view's list and in the light's, must still lead to the shaders they
    // were made with.
    R_ShaderForName("mirror", LIGHTMAPNUM_NONE, true);
    EXPECT_THAT(shadersOf(view), ElementsAre("plain", "glass"));
    EXPECT_EQ(R_SplitLitSortKey(view.view.dlights[0].litHead->key).shader->name, "plain");
}

TEST_F(SceneTest, TheProjectionAndTheFrustumAgree) {
    start();
    sceneDef_t scene = CameraAt({10, 20, 30}, {20, 50, 10}, SDF_NO_WORLD);
    scene.fovY = 60;
    const auto at = [&](float forward, float left, float up) {
        return scene.viewOrigin + forward * scene.viewAxis[0] + left * scene.viewAxis[1] + up * scene.viewAxis[2];
    };
    const viewDef_t view = render(scene).view;
    // The view is 90 degrees wide and 60 high. Four ahead and four to the left is its left edge on
    // the near plane, so x is -1 and the depth 0. Below, 2048 / sqrt(3) up is the top edge on the
    // far plane.
    EXPECT_THAT(OnScreen(view, at(4, 4, 0)), IsNear({-1, 0, 0}));
    EXPECT_THAT(OnScreen(view, at(2048, 0, 2048 / std::sqrt(3.0f))), IsNear({0, 1, 1}));
    // Dividing by w = 2 gives {0.5, -0.5, 0}: three quarters across the 400 pixels, one quarter
    // up, and half way in depth.
    EXPECT_THAT(R_ClipToWindow({1, -1, 0, 2}, view).window, IsNear({300, 100, 0.5f}));

    // The top and bottom planes are 100 * sin(30 degrees) = 50 from this point, between the two
    // radii. To the right, a centre at 115 is (115 - 100) / sqrt(2) = 10.6 outside the side plane,
    // beyond its radius of 10, and one at 113 is 9.2 outside.
    EXPECT_EQ(R_CullSphere(at(100, 0, 0), 49), CULLED_NOT);
    EXPECT_EQ(R_CullSphere(at(100, 0, 0), 51), CULLED_PARTLY);
    EXPECT_EQ(R_CullSphere(at(100, -115, 0), 10), CULLED_WHOLLY);
    EXPECT_EQ(R_CullSphere(at(100, -113, 0), 10), CULLED_PARTLY);
    // The ends lie far outside on opposite sides. A point light is judged by its first end alone,
    // while a beam crosses the view between them.
    sceneLight_t beam{at(100, 500, 0), at(100, -500, 0), WHITE, 10};
    EXPECT_EQ(R_CullDlightVolume(beam), CULLED_WHOLLY);
    beam.linear = true;
    EXPECT_EQ(R_CullDlightVolume(beam), CULLED_PARTLY);
    Cvar_ForceSet("r_nocull", "1");
    EXPECT_EQ(R_CullSphere(at(-100, 0, 0), 1), CULLED_PARTLY);

    // The eyes are a unit to either side, and agree at `r_zproj`.
    for (const auto& [eye, side] : {std::pair{STEREO_LEFT, 1.0f}, std::pair{STEREO_RIGHT, -1.0f}}) {
        R_BeginSceneFrame(eye);
        const viewDef_t stereo = render(scene).view;
        // At 64 ahead both eyes see a point in the same place. At 32 ahead the left eye, standing
        // a unit to the left, has it 1/32 to the right, less the shift of 1/64 that makes the eyes
        // agree, which leaves 1/64.
        EXPECT_NEAR(OnScreen(stereo, at(64, 32, 0)).x, -0.5, 1e-4);
        EXPECT_NEAR(OnScreen(stereo, at(32, 0, 0)).x, side / 64, 1e-4);
        EXPECT_NEAR(stereo.frustum[0].distanceTo(at(64, -64, 0)), 0, 1e-3);
        EXPECT_NEAR(stereo.frustum[1].distanceTo(at(0, side, 0)), 0, 1e-3);
    }
}

TEST_F(SceneTest, AnEntitysFrameMovesItsPointsAndTheViewer) {
    start();
    const viewDef_t view = render(CameraAt({0, 0, 10}, {}, SDF_NO_WORLD)).view;
    sceneEntity_t entity;
    entity.ref = EntityAt(RET_MODEL, {100, 0, 0});
    // The axes are turned by 90 degrees and twice as long. They take {1, 2, 3} to {96, 2, 6} in
    // the world, which is 2 to the left, 4 below and 96 ahead of a camera at height 10 that looks
    // along x.
    entity.ref.axis = {{{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}}};
    entity.ref.axesNotNormalized = 1;

    const viewOrientation_t frame = R_SetSurfaceOrientation(entity, view);
    EXPECT_THAT(R_ProjectToClip({1, 2, 3}, frame.modelView, view.projection).eye, ElementsAre(-2, -4, -96, 1));
    // The offset to the viewer, {-100, 0, 10}, has the products {0, 200, 20} with the axes, which
    // are then divided by the axes' length of 2.
    EXPECT_EQ(frame.viewerOrigin, (Vec3{0, 100, 10}));
    entity.ref.reType = RET_SPRITE;
    EXPECT_EQ(R_SetSurfaceOrientation(entity, view).modelView, view.world.modelView);
}

/// "other" in the front leaf, which cannot see the back one, and "plain" in the back one, which sees both.
TestMap TwoRooms() {
    TestMap map;
    map.addQuad(FloorAt({100, 0, -10}), "other");
    map.addQuad(FloorAt({-100, 0, -10}), "plain");
    map.visibility = {2, 4, 0b01, 0b11};
    return map;
}

TEST_F(SceneTest, VisibilityAreasAndTheFrustumChooseTheLeaves) {
    load(TwoRooms());
    const sceneDef_t fromFront = CameraAt({300, 0, 0}, {0, 180, 0});
    sceneDef_t fromBack = CameraAt({-300, 0, 0});
    EXPECT_THAT(seenFrom(fromFront), ElementsAre("other"));
    // The far plane reaches the farthest corner of what can be seen: from 300 to 1024 is 724 along
    // x. The back leaf is hidden from here, or the distance would be greater.
    EXPECT_FLOAT_EQ(frontEnd.view.farPlane, Length({724, 1024, 1024}));
    EXPECT_THAT(seenFrom(fromBack), UnorderedElementsAre("plain", "other"));
    EXPECT_THAT(seenFrom(CameraAt({-1100, 0, 0}, {0, 180, 0})), ElementsAre("plain"));

    Cvar_ForceSet("r_showcluster", "1");
    // A set bit shuts an area off, here the front one. The second render changes nothing, and so
    // prints no second line.
    fromBack.areaMask[0] = 0b01;
    EXPECT_THAT(seenFrom(fromBack), ElementsAre("plain"));
    EXPECT_THAT(seenFrom(fromBack), ElementsAre("plain"));
    EXPECT_EQ(TakeOutput(), "cluster:1  area:1\n");

    // Keeps the leaves marked by the last render, so the front camera is given what the masked
    // back camera saw. That render has to come right before this one.
    Cvar_ForceSet("r_lockpvs", "1");
    EXPECT_THAT(seenFrom(fromFront), ElementsAre("plain"));
    Cvar_ForceSet("r_lockpvs", "0");
    Cvar_ForceSet("r_novis", "1");
    EXPECT_THAT(seenFrom(fromFront), UnorderedElementsAre("plain", "other"));
    Cvar_ForceSet("r_drawworld", "0");
    EXPECT_THAT(seenFrom(fromFront), IsEmpty());
}

TEST_F(SceneTest, SolidSeesEverythingAndALeafWithoutAreaIsNeverHidden) {
    TestMap map = TwoRooms();
    // With cluster -1 the front leaf is not seen from the back, but a viewer inside it sees both
    // leaves. Without an area the back leaf stays visible, although the mask sets all its bits.
    map.leafs[0].cluster = map.leafs[0].area = map.leafs[1].area = -1;
    load(map);
    sceneDef_t fromBack = CameraAt({-300, 0, 0});
    fromBack.areaMask.fill(0xFF);
    EXPECT_THAT(seenFrom(fromBack), ElementsAre("plain"));
    EXPECT_THAT(seenFrom(CameraAt({300, 0, 0}, {0, 180, 0})), UnorderedElementsAre("plain", "other"));
}

TEST_F(SceneTest, PointInPVSStaysInsideTheCollisionModelsRow) {
    // The rows are one byte long, with bit 0 for the front cluster and bit 1 for the back one, to
    // which a point on the dividing plane x = 0 belongs. Cluster -1 has no bit and 8 would need a
    // second byte, so both must give false.
    engine.ClusterVisRow = [](int cluster) { return AsBytes(cluster == 1 ? "\x03" : "\x01"); };
    load(TwoRooms());
    EXPECT_TRUE(RE_PointInPVS({-1, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(RE_PointInPVS({1, 0, 0}, {0, 0, 0}));
    for (const int cluster : {-1, 8}) {
        R_World()->leaves()[0].cluster = cluster;
        EXPECT_FALSE(RE_PointInPVS({-1, 0, 0}, {1, 0, 0}));
    }
}

TEST_F(SceneTest, TheFrustumHandedOutIsTheWorldViews) {
    load(TwoRooms());
    render(CameraAt({5, 0, 0}));
    render(CameraAt({}, {0, 90, 0}, SDF_NO_WORLD));
    // The camera is 5 along its forward axis and the near plane 4 further on. The later view
    // without a world looks along y and must not replace it.
    EXPECT_EQ(RE_GetViewFrustum()[4].distance, 5 + 4);
}

TEST_F(SceneTest, SurfacesAreCulledEachInItsOwnWayAndDrawnOnce) {
    TestMap map;
    for (const char* shader : {"plain", "twosided", "inverted"}) map.addQuad(FloorAt({}, 500), shader);
    map.addQuad(WallAt({100, 300, 0}), "other", MST_TRIANGLE_SOUP);
    std::vector<Vec3> patch;
    for (const float y : {-300, -290, -280}) patch.insert(patch.end(), {{90, y, 0}, {100, y, 9}, {110, y, 0}});
    map.addPatch(3, patch, "glass");
    load(map);

    // Seven units below the floor "plain" is still drawn, and nine below it is not, so there is
    // some slack around a surface's plane. "inverted" works the other way round and vanishes at
    // height 9.
    EXPECT_THAT(seenFrom(CameraAt({-50, 0, -7})), UnorderedElementsAre("plain", "twosided", "inverted"));
    EXPECT_THAT(seenFrom(CameraAt({-50, 0, -9})), UnorderedElementsAre("twosided", "inverted"));
    EXPECT_THAT(frontEnd.counters.patches.sphere, ElementsAre(0, 0, 1));
    EXPECT_THAT(seenFrom(CameraAt({-400, 0, 9})), UnorderedElementsAre("plain", "twosided", "other", "glass"));
    Cvar_ForceSet("r_nocurves", "1");
    Cvar_ForceSet("r_facePlaneCull", "0");
    EXPECT_THAT(seenFrom(CameraAt({-400, 0, 9})), UnorderedElementsAre("plain", "twosided", "inverted", "other"));
    Cvar_ForceSet("r_nocull", "1");
    // The camera looks away from the whole map, yet five surfaces come back, among them the patch
    // that r_nocurves had hidden.
    EXPECT_EQ(seenFrom(CameraAt({500, 0, 99})).size(), 5u);
}

/// A wall, a patch in the floor, a pane that lights pass through, and a submodel's patch about the origin.
TestMap LitRoom() {
    TestMap map;
    map.addQuad(WallAt({200, 0, 0}), "plain");
    const auto addPatch = [&map](float x) {
        std::vector<Vec3> points;
        for (const float y : {-10, 0, 10}) points.insert(points.end(), {{x - 10, y, 0}, {x, y, 0}, {x + 10, y, 0}});
        map.addPatch(3, points, "other");
    };
    addPatch(100);
    map.addQuad(WallAt({190, 0, 0}), "glass");
    // This patch becomes submodel "*1" by being the last one added, so nothing may come between
    // the two calls. Surfaces are numbered as added: wall 0, floor patch 1, pane 2 and this patch
    // 3.
    addPatch(0);
    map.makeSubmodelOfLast();
    return map;
}

void AddLitRoomsEntityAndLights() {
    refEntity_t door = EntityAt(RET_MODEL, {500, 0, 0});
    door.model = RE_RegisterModel("*1");
    RE_AddRefEntityToScene(door, false);
    RE_AddDlightToScene({185, 0, 0}, 20, WHITE);
    RE_AddDlightToScene({100, 0, 15}, 20, WHITE);
    RE_AddDlightToScene({500, 0, 15}, 20, WHITE);
    RE_AddDlightToScene({-100, 0, 0}, 20, WHITE);
    RE_AddLinearLightToScene({50, 0, 10}, {300, 0, 10}, 20, WHITE);
}

TEST_F(SceneTest, ClassicLightsLeaveTheirBitsOnTheSurfacesTheyReach) {
    load(LitRoom());
    AddLitRoomsEntityAndLights();
    const QueuedView& view = render(CameraAt({1, 0, 20}));
    // A light's place in the list is its bit. The wall has light 0, the floor patch light 1, and
    // the door's patch light 2, which reaches it at x = 500 where the entity stands, not at the
    // origin where its points are.
    EXPECT_EQ(surfaceAs<faceSurface_t>(0).dlightBits, 0b001u);
    EXPECT_EQ(surfaceAs<gridSurface_t>(1).dlightBits, 0b010u);
    EXPECT_EQ(surfaceAs<gridSurface_t>(3).dlightBits, 0b100u);
    EXPECT_EQ(view.scene.entities[0].dlightBits, 0b100u);
    for (const sortedSurf_t& surface : view.surfaces) EXPECT_TRUE(R_SplitSortKey(surface.key).dlit);

    SceneHost::nextFrame();
    for (int i = 0; i < 40; ++i) RE_AddDlightToScene({199, 0, 0}, 5, WHITE);
    // A surface has 32 bits for lights, so 8 of the 40 are left out. The two surfaces culled are
    // the floor patch and the pane, which is 9 away from lights of radius 5.
    EXPECT_EQ(render(CameraAt({1, 0, 20})).view.dlights.size(), 32u);
    EXPECT_EQ(surfaceAs<faceSurface_t>(0).dlightBits, ~0u);
    EXPECT_EQ(frontEnd.counters.dlightSurfacesCulled, 2);
}

TEST_F(SceneTest, PerPixelLightsListTheSurfacesTheyReachAfreshEachFrame) {
    load(LitRoom());
    usePerPixelLights("1");
    const auto litCounts = [](uint32_t flags) {
        SceneHost::nextFrame();
        AddLitRoomsEntityAndLights();
        std::vector<int> counts;
        for (const sceneLight_t& dlight : render(CameraAt({1, 0, 20}, {}, flags)).view.dlights) {
            counts.push_back(litCount(dlight));
        }
        return counts;
    };
    // The pane takes no light here, which leaves the wall to the first one. The beam reaches both
    // wall and floor patch, and the light behind the camera is culled. The second call must find
    // nothing left over from this one.
    EXPECT_THAT(litCounts(0), ElementsAre(1, 1, 1, 0, 2));
    EXPECT_EQ(frontEnd.counters.dlightsCulled, 1);
    EXPECT_EQ(queuedViews[0].scene.litSurfCount, 5);
    EXPECT_EQ(R_SplitLitSortKey(queuedViews[0].view.dlights[2].litHead->key).entityNum, 0);
    EXPECT_THAT(litCounts(SDF_NO_WORLD), ElementsAre(0, 0, 1, 0, 0));
}

TEST_F(SceneTest, EntitiesAreLitByTheSunAndDynamicLightsWithoutAGrid) {
    start();
    renderer.sunDirection = {0, 0, 1};
    Cvar_ForceSet("r_debuglight", "1");
    std::array dlights{sceneLight_t{{0, 8, 0}, {}, {1, 0.5f, 0}, 100}};
    activeScene_t scene;
    scene.dlights = dlights;
    const auto lit = [&] {
        sceneEntity_t entity;
        entity.ref = EntityAt(RET_MODEL, {999, 0, 0});
        entity.ref.renderfx = RFX_FIRST_PERSON | RFX_LIGHTING_ORIGIN;
        entity.ref.axis = AxesOf({0, 90, 0});
        R_ComputeEntityLighting(scene, entity);
        R_ComputeEntityLighting(scene, entity);
        return entity;
    };
    // The sun counts with the length of {150, 150, 150} along z, and the light with 625 along y.
    // The entity is turned by 90 degrees, so the world's y is its own x.
    const Vec3 towardsBoth = Normalized({625, 0, Length(Splat(150))});

    const sceneEntity_t classic = lit();
    EXPECT_EQ(classic.ambientLightBytes, (Rgba{182, 182, 182, 255}));
    EXPECT_EQ(classic.directedLight, (Vec3{150 + 625, 150 + 312.5f, 150}));
    EXPECT_THAT(classic.lightDirection, IsNear(towardsBoth));
    EXPECT_EQ(TakeOutput(), "amb:182  dir:775\n");

    usePerPixelLights("2");
    Cvar_ForceSet("cg_shadows", "2");
    const sceneEntity_t perPixel = lit();
    // Here the dynamic light is left out of the directed light, which is down to the sun's 150,
    // but it still bends the shadow's direction.
    EXPECT_EQ(perPixel.directedLight, Splat(150));
    EXPECT_THAT(perPixel.lightDirection, IsNear({0, 0, 1}));
    EXPECT_THAT(perPixel.shadowLightDirection, IsNear(towardsBoth));
}

class PortalTest : public FrontEndTest {
protected:
    void loadWith(const char* shader) {
        TestMap map;
        map.addQuad(WallAt({200, 0, 0}, 50), shader);
        map.addQuad(FloorAt({100, 0, -50}, 400), "plain");
        load(map);
    }

    /// The number of views that a frame with this portal entity queues.
    static std::size_t viewsWith(const refEntity_t& portal, const sceneDef_t& scene) {
        SceneHost::nextFrame();
        RE_AddRefEntityToScene(portal, false);
        R_RenderScene(scene);
        return queuedViews.size();
    }

    static refEntity_t gateTo(Vec3 camera) {
        refEntity_t portal = EntityAt(RET_PORTAL, {190, 0, 0});
        portal.oldOrigin = camera;
        portal.axis = AxesOf({0, 90, 0});
        return portal;
    }

    const refEntity_t mirror = EntityAt(RET_PORTAL, {150, 0, 0});
};

TEST_F(PortalTest, AMirrorShowsEachPointWhereItsImageWouldBe) {
    loadWith("mirror");
    ASSERT_EQ(viewsWith(mirror, CameraAt({20, 30, 10}, {5, -10, 3})), 2u);
    const viewDef_t& reflected = queuedViews[0].view;
    const viewDef_t& direct = queuedViews[1].view;
    EXPECT_EQ(reflected.portalKind, VIEW_MIRROR);
    EXPECT_EQ(direct.portalKind, VIEW_MAIN);
    // The glass is the plane x = 200, so whatever is at x appears at 400 - x, and the camera's 20
    // becomes 380. That lies behind the wall, so visibility is taken from the entity in front of
    // it.
    EXPECT_THAT(reflected.camera.origin, IsNear({380, 30, 10}));
    EXPECT_EQ(reflected.pvsOrigin, mirror.origin);

    for (const Vec3 point : {Vec3{100, 0, 0}, Vec3{199, 20, -30}, Vec3{-300, -80, 40}}) {
        const Vec3 inMirror = OnScreen(reflected, point);
        const Vec3 image = OnScreen(direct, {400 - point.x, point.y, point.z});
        EXPECT_THAT(inMirror, IsNear(Vec3{image.x, image.y, 0.5f}, 0.5));
        EXPECT_NEAR(std::hypot(inMirror.x - image.x, inMirror.y - image.y), 0, 1e-4);
    }
    EXPECT_LT(OnScreen(reflected, {201, 0, 0}).z, 0) << "what is behind the glass must be clipped";
}

TEST_F(PortalTest, OpensOnlyWhenSeenAndClaimedByAnEntity) {
    loadWith("mirror");
    EXPECT_EQ(viewsWith(mirror, CameraAt({-900, 0, 0})), 2u);
    // At 130 the entity is 70 from the glass and does not claim it; the usual one at 150 is 50
    // away and does.
    EXPECT_EQ(viewsWith(EntityAt(RET_PORTAL, {130, 0, 0}), CameraAt({})), 1u);
    EXPECT_EQ(viewsWith(mirror, CameraAt({}, {0, 90, 0})), 1u);
    EXPECT_EQ(viewsWith(mirror, CameraAt({205, 0, 0}, {0, 180, 0})), 1u);
    Cvar_ForceSet("r_portalOnly", "1");
    EXPECT_EQ(viewsWith(mirror, CameraAt({})), 1u);
    EXPECT_EQ(queuedViews[0].view.portalKind, VIEW_MIRROR);
    Cvar_ForceSet("r_noportals", "1");
    EXPECT_EQ(viewsWith(mirror, CameraAt({})), 1u);
    EXPECT_EQ(queuedViews[0].view.portalKind, VIEW_MAIN);
}

TEST_F(PortalTest, APortalLooksOutOfItsCameraWithinItsRange) {
    loadWith("gate");
    refEntity_t portal = gateTo({-500, 0, 0});
    // From 190 away the gate stays shut and from 100 it opens, whereas the mirror opened even from
    // 1100.
    EXPECT_EQ(viewsWith(portal, CameraAt({10, 0, 0})), 1u);

    ASSERT_EQ(viewsWith(portal, CameraAt({100, 0, 0})), 2u);
    const viewDef_t still = queuedViews[0].view;
    EXPECT_EQ(still.portalKind, VIEW_PORTAL);
    // The viewer is 100 in front of the wall, so the view starts 100 behind the gate's camera,
    // against its direction along y.
    EXPECT_THAT(still.camera.origin, IsNear({-500, -100, 0}));
    EXPECT_THAT(still.camera.axis[0], IsNear({0, 1, 0}));

    // Old frame, frame, skin number and time; then the angle that the camera has turned by.
    const std::array<int, 5> rolls[] = {
        {0, 0, 30, 0, 30}, {1, 20, 77, 2500, 50}, {1, 0, 10, 524, 14}, {1, 0, 10, 1571, 6}};
    for (const auto& [oldFrame, frame, skinNumber, time, degrees] : rolls) {
        portal.oldFrame = oldFrame;
        portal.frame = frame;
        portal.skinNumber = skinNumber;
        sceneDef_t scene = CameraAt({100, 0, 0});
        scene.time = time;
        viewsWith(portal, scene);
        EXPECT_NEAR(std::acos(Dot(queuedViews[0].view.camera.axis[2], still.camera.axis[2])) / RADIANS_PER_DEGREE,
                    degrees, 0.01);
    }
}

TEST_F(PortalTest, ThePlayersBodyShowsOnlyInMirrorsAndTheWeaponOnlyOutside) {
    loadWith("mirror");
    refEntity_t body = EntityAt(RET_SPRITE, {});
    body.renderfx = RFX_THIRD_PERSON;
    body.customShader = RE_RegisterShader("other");
    refEntity_t weapon = EntityAt(RET_MODEL, {});
    weapon.renderfx = RFX_FIRST_PERSON;
    for (const refEntity_t& entity : {body, weapon, mirror}) RE_AddRefEntityToScene(entity, false);
    render(CameraAt({1, 0, 0}));
    // The nested view comes first. It has the body, but neither the weapon nor the mirror itself.
    // The weapon has no model, so the main view shows it with the default shader.
    EXPECT_THAT(shadersOf(queuedViews[0]), UnorderedElementsAre("plain", "other"));
    EXPECT_THAT(shadersOf(queuedViews[1]),
                UnorderedElementsAre("mirror", "plain", standardShaders.defaultShader->name));
}

TEST_F(PortalTest, ANestedViewHasLightsOfItsOwnOrNone) {
    loadWith("mirror");
    usePerPixelLights("1");
    // A nested view needs copies of the lights in the same frame list, which holds 64. With 32
    // lights the copies just fit; 33 would make 66, and the nested view then gets none rather than
    // some. The main view keeps its lights in all three cases.
    for (const std::size_t count : {1, 32, 33}) {
        SceneHost::nextFrame();
        for (std::size_t i = 0; i < count; ++i) RE_AddDlightToScene({100, 0, -45}, 20, WHITE);
        RE_AddRefEntityToScene(mirror, false);
        render(CameraAt({1, 0, 0}));
        const std::span<sceneLight_t> nested = queuedViews[0].view.dlights;
        EXPECT_EQ(nested.size(), count <= 32 ? count : 0);
        for (const sceneLight_t& dlight : nested) EXPECT_EQ(litCount(dlight), 1);
        EXPECT_EQ(litCount(queuedViews[1].view.dlights[0]), 1);
        EXPECT_TRUE(render(WITHOUT_WORLD).view.dlights.empty());
    }
}

TEST_F(PortalTest, FastSkyAllowsSeveralEachScissoredToItsSurface) {
    Cvar_ForceSet("developer", "1");
    load(TestMap());
    const auto renderBoth = [this] {
        SceneHost::nextFrame();
        AddQuad(WallAt({200, 0, 0}, 50), "mirror");
        AddQuad({{100, -100, 0}, {-300, 0, 0}, {0, 0, 25}}, "mirror");
        RE_AddRefEntityToScene(mirror, false);
        RE_AddRefEntityToScene(EntityAt(RET_PORTAL, {0, -90, 0}), false);
        render(CameraAt({}));
    };
    renderBoth();
    // Without r_fastsky one portal is opened and the second left out, and its view covers the
    // whole viewport.
    EXPECT_EQ(queuedViews.size(), 2u);
    EXPECT_EQ(queuedViews[0].view.scissor, queuedViews[1].view.viewport);
    EXPECT_THAT(TakeOutput(), testing::HasSubstr("WARNING: recursive mirror/portal found\n"));

    Cvar_ForceSet("r_fastsky", "1");
    renderBoth();
    ASSERT_EQ(queuedViews.size(), 3u);
    // The wall takes up 50 / 200 of the half width to either side of the middle, which is pixels
    // 150 to 250, and the scissor starts one pixel earlier. The 80 is the viewport's own offset,
    // 480 - 400.
    EXPECT_EQ(queuedViews[0].view.scissor, (ViewRect{149, 80 + 149, 101, 101}));
    // The second mirror starts 400 ahead and 100 to the right, at pixel 200 + 200 / 4 = 250. It
    // has no usable edge on the other side, so the scissor runs on to 400 and takes the full
    // height.
    EXPECT_EQ(queuedViews[1].view.scissor, (ViewRect{249, 80, 151, 400})) << "it reaches behind the camera";
}

TEST_F(PortalTest, AMirrorOnAMovedModelIsJudgedWhereItStands) {
    TestMap map;
    map.addQuad(WallAt({}), "mirror");
    map.makeSubmodelOfLast();
    load(map);
    refEntity_t carrier = EntityAt(RET_MODEL, {0, 300, 0});
    // Moved and turned, the quad stands in the plane y = 300, so the entity at 290 is close enough
    // to claim it and the camera at 100 is reflected to 500.
    carrier.axis = AxesOf({0, 90, 0});
    carrier.model = RE_RegisterModel("*1");
    RE_AddRefEntityToScene(carrier, false);
    RE_AddRefEntityToScene(EntityAt(RET_PORTAL, {0, 290, 0}), false);
    render(CameraAt({0, 100, 0}, {0, 90, 0}));
    ASSERT_EQ(queuedViews.size(), 2u);
    EXPECT_THAT(queuedViews[0].view.camera.origin, IsNear({0, 500, 0}));
}

}  // namespace
