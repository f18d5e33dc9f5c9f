// Models of bones and joints: the arm of the fixture in every format, against its closed form; and damaged files.

#include "renderer/backend/back_end_test.h"
#include "renderer/backend/batch.h"
#include "renderer/backend/drawn_batches.h"
#include "renderer/fixtures/test_arm.h"
#include "renderer/gl/functions.h"
#include "renderer/model/iqm.h"
#include "renderer/model/mdr.h"
#include "renderer/model/model.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

enum class Kind { Md3, Mdr, CompressedMdr, Iqm };

struct Format {
    Kind kind;
    const char* file;
    float tolerance;  // Of what the file quantises.
};
// The tolerances follow how positions are stored: MD3 vertexes come in steps of 1/64, as does the
// translation of a compressed MDR bone, while plain MDR holds floats and needs room for rounding
// alone.
constexpr Format FORMATS[] = {
    {Kind::Md3, "arm.md3", 1.0f / 64},
    {Kind::Mdr, "arm.mdr", 1e-4f},
    {Kind::CompressedMdr, "packed.mdr", 1.0f / 64},
    {Kind::Iqm, "arm.iqm", 2e-3f},
};

std::string FileOf(Kind kind) {
    switch (kind) {
        case Kind::Md3: return test_arm::Md3();
        case Kind::Mdr: return test_arm::Mdr(false);
        case Kind::CompressedMdr: return test_arm::Mdr(true);
        case Kind::Iqm: return test_arm::Iqm();
    }
    return {};
}

/// A moment between two frames, `backLerp` weighing the old one.
struct Moment {
    int frame;
    int oldFrame;
    float backLerp;
};
constexpr Moment MOMENTS[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0.5f}, {1, 2, 0.25f}, {2, 1, 0.5f}, {0, 1, 1}};

Vec3 Mix(Vec3 front, Vec3 back, float backLerp) { return (1 - backLerp) * front + backLerp * back; }

/// Joints turn by their blended angles; the other formats blend the vertexes, and the tags, of the two frames.
std::array<Vec3, 3> Expected(Kind kind, Moment at) {
    const test_arm::Pose front = test_arm::FRAMES[at.frame];
    const test_arm::Pose back = test_arm::FRAMES[at.oldFrame];
    std::array<Vec3, 3> verts;
    for (int i = 0; i < 3; ++i) {
        if (kind == Kind::Iqm) {
            // Blending the angles before placing the vertex keeps the limb's length. Mixing
            // finished positions shortens it: halfway between two unit vectors at right angles the
            // length is about 0.707.
            const float t = at.backLerp;
            verts[i] = test_arm::Vertex(
                i, {(1 - t) * front.shoulder + t * back.shoulder, (1 - t) * front.elbow + t * back.elbow});
        } else {
            verts[i] = Mix(test_arm::Vertex(i, front), test_arm::Vertex(i, back), at.backLerp);
        }
    }
    return verts;
}

// Here fraction is the share of end, whereas a Moment's backLerp is the share of the old frame.
tagOrientation_t ExpectedElbow(Kind kind, int start, int end, float fraction) {
    const test_arm::Pose from = test_arm::FRAMES[start];
    const test_arm::Pose to = test_arm::FRAMES[end];
    if (kind == Kind::Iqm) {
        const float t = fraction;
        return test_arm::Elbow({(1 - t) * from.shoulder + t * to.shoulder, (1 - t) * from.elbow + t * to.elbow});
    }
    const tagOrientation_t a = test_arm::Elbow(from);
    const tagOrientation_t b = test_arm::Elbow(to);
    tagOrientation_t tag{Mix(a.origin, b.origin, fraction), {}};
    // The average of two different unit axes is shorter than 1, so each axis is brought back to
    // length by itself; nothing makes the three perpendicular again.
    for (std::size_t k = 0; k < 3; ++k) tag.axis[k] = Normalized(Mix(a.axis[k], b.axis[k], fraction));
    return tag;
}

// Draws the arm through the renderer on a fake driver and examines the resulting batch. drawnAt
// supplies the geometry and complaint the text printed for a damaged file.
class SkeletalTest : public BackEndTest {
protected:
    SkeletalTest() : BackEndTest(Driver::Fake, {200, 200}) {
        for (const Format& format : FORMATS) fakeEngine.files[format.file] = FileOf(format.kind);
        start();
    }

    /// The batch that shows the model, 50 units ahead, at that moment.
    DrawnBatch drawnAt(modelHandle_t model, Moment at, const std::string& shaderName = "") const {
        // The expected positions leave out these 50 units, because the batch holds vertexes in the
        // model's own space.
        refEntity_t entity = EntityAt(RET_MODEL, {50, 0, 0});
        entity.model = model;
        entity.frame = at.frame;
        entity.oldFrame = at.oldFrame;
        entity.backLerp = at.backLerp;
        entity.customShader = shader(shaderName.empty() ? exact : shaderName);
        const std::vector<DrawnBatch>& drawn = DrawnBatchesOf([&] { host.frame([&] { render({entity}); }); });
        // If nothing was drawn the result is an empty batch, so the matchers fail instead of an
        // index running past the end.
        return drawn.empty() ? DrawnBatch{} : drawn[0];
    }

    /// What loading the file prints, or "loaded".
    std::string complaint(const std::string& name, const std::string& file) const {
        // The registry starts afresh because the same name is registered again and again with
        // other contents, and a remembered model must not answer for the new file. Output is
        // emptied last, so that messages from the setup do not mix in.
        R_InitModelRegistry();
        fakeEngine.files[name] = file;
        TakeOutput();
        return re().RegisterModel(name) == 0 ? TakeOutput() : "loaded";
    }

    // Members are initialised before the constructor's body runs, so both shaders are defined by
    // the time start is called there.
    const std::string exact = define("{ map white; rgbGen exactVertex; alphaGen vertex; }");
    const std::string environment = define("{ map white; tcGen environment; }");
};

// The type of value sets how many bytes are overwritten, which is why callers spell out uint32_t
// for a four-byte field. The file keeps its length as long as that many bytes follow offset.
template <typename T>
std::string Patched(std::string file, std::size_t offset, T value) {
    file.replace(offset, sizeof value, AsText(BytesOf(value)));
    return file;
}

TEST_F(SkeletalTest, EveryFormatOfTheArmGivesTheClosedFormAtFramesAndBetween) {
    for (const Format& format : FORMATS) {
        const modelHandle_t handle = re().RegisterModel(format.file);
        ASSERT_NE(handle, 0) << format.file << TakeOutput();
        for (const Moment at : MOMENTS) {
            const DrawnBatch arm = drawnAt(handle, at);
            const std::array<Vec3, 3> expected = Expected(format.kind, at);
            EXPECT_THAT(arm.xyz,
                        ElementsAre(IsNear(expected[0], format.tolerance), IsNear(expected[1], format.tolerance),
                                    IsNear(expected[2], format.tolerance)))
                << format.file << " frame " << at.frame << " from " << at.oldFrame << " by " << at.backLerp;
            EXPECT_THAT(arm.indexes, ElementsAre(0, 1, 2));
            EXPECT_THAT(arm.coords, ElementsAre(TexCoord{0, 0}, TexCoord{1, 0}, TexCoord{2, 0}));
        }
        for (const auto& [start, end, fraction] : {std::tuple{0, 0, 0.0f}, {1, 2, 0.0f}, {1, 2, 0.25f}, {2, 0, 1.0f}}) {
            tagOrientation_t tag;
            ASSERT_TRUE(re().InterpolateTag(tag, handle, start, end, fraction, "elbow")) << format.file;
            const tagOrientation_t expected = ExpectedElbow(format.kind, start, end, fraction);
            EXPECT_THAT(tag.origin, IsNear(expected.origin, format.tolerance)) << format.file << ' ' << fraction;
            for (std::size_t k = 0; k < 3; ++k) EXPECT_THAT(tag.axis[k], IsNear(expected.axis[k], 2e-3f)) << k;
        }
        const Bounds box = re().GetModelBounds(handle);
        const Bounds expected = test_arm::BoundsOf(test_arm::FRAMES[0]);
        EXPECT_THAT(box.mins, IsNear(expected.mins, 1e-5f)) << format.file;
        EXPECT_THAT(box.maxs, IsNear(expected.maxs, 1e-5f)) << format.file;
    }
}

TEST_F(SkeletalTest, MdrAndIqmNormalsTurnWithTheirBonesAndIqmColoursAreZeroWithoutAnArray) {
    for (const char* file : {"arm.mdr", "arm.iqm"}) {
        // Weights are bytes that sum to 255: 128 parts of (-1, 0, 0) and 127 parts of (0, -1, 0)
        // give the middle normal. It is not brought back to unit length and measures about 0.707.
        const DrawnBatch arm = drawnAt(re().RegisterModel(file), {1, 1, 0}, environment);
        // The upper arm turns by 90 degrees, the forearm by 180, and the middle vertex is between.
        EXPECT_THAT(arm.normals, ElementsAre(IsNear({-1, 0, 0}), IsNear(Vec3{-128.0f / 255, -127.0f / 255, 0}, 1e-3f),
                                             IsNear({0, -1, 0})))
            << file;
    }
    EXPECT_THAT(drawnAt(re().RegisterModel("arm.iqm"), {0, 0, 0}).colors, testing::Each(Rgba{}));
    EXPECT_THAT(drawnAt(re().RegisterModel("arm.mdr"), {0, 0, 0}).colors, testing::Each(OPAQUE_WHITE));
}

TEST_F(SkeletalTest, TagsComeFromClampedFramesAndMissingOnesAreUnturnedAtTheOrigin) {
    for (const char* file : {"arm.mdr", "arm.iqm"}) {
        const modelHandle_t handle = re().RegisterModel(file);
        tagOrientation_t tag;
        // Frame 1000 is clamped to the last one, 2, and -1000 to 0. A fraction of 0 takes the
        // start, so frame 2; a fraction of 1 takes the end, so frame 0 with the elbow at (10, 0,
        // 0).
        ASSERT_TRUE(re().InterpolateTag(tag, handle, 1000, -1000, 0, "elbow"));
        EXPECT_THAT(tag.origin, IsNear(test_arm::Elbow(test_arm::FRAMES[2]).origin, 1e-3f)) << file;
        ASSERT_TRUE(re().InterpolateTag(tag, handle, 1000, -1000, 1, "elbow"));
        EXPECT_THAT(tag.origin, IsNear(Vec3{10, 0, 0}, 1e-3f)) << file;
        // Tag names are matched by case. A failed lookup still writes the tag, so values from the
        // lookup before do not linger.
        EXPECT_FALSE(re().InterpolateTag(tag, handle, 0, 0, 0, "Elbow"));
        EXPECT_EQ(tag.origin, Vec3{});
        EXPECT_EQ(tag.axis, Mat3_Identity());
    }
}

TEST_F(SkeletalTest, MdrKeepsItsSurfaceUnderALowerCaseName) {
    const model_t& model = R_ModelForHandle(re().RegisterModel("arm.mdr"));
    // The cast below checks nothing, so the test has to stop here if the model is of another kind.
    ASSERT_EQ(model.kind, MODEL_MDR);
    const auto& mdr = *static_cast<const MdrModel*>(model.modelData);
    ASSERT_EQ(mdr.levels.size(), 1u);
    EXPECT_EQ(mdr.levels[0].surfaces[0].name, "arm");
    EXPECT_EQ(mdr.levels[0].surfaces[0].shaderIndex, R_ShaderByName("plain")->handle);
    EXPECT_EQ(model.numLods, 1);
    EXPECT_EQ(model.dataSize, std::ssize(test_arm::Mdr(false)));
    const model_t& packed = R_ModelForHandle(re().RegisterModel("packed.mdr"));
    // The unpacked model needs 192 bytes more than the file: 16 for each of 3 frames, and in each
    // frame 24 for each of 2 bones, as twelve floats take 48 bytes and twelve 16-bit numbers 24.
    EXPECT_EQ(packed.dataSize, std::ssize(test_arm::Mdr(true)) + 3 * (16 + 2 * 24));
}

TEST_F(SkeletalTest, DecompressedBonesAreOffsetBy0x8000) {
    // The first three numbers are the translation in steps of 1/64, so 64 above the zero point
    // means 1. The other nine are the rotation in parts of 32766: 32766 above is 1, and 16383
    // below is -0.5.
    std::array<uint16_t, 12> stored;
    stored.fill(0x8000);
    stored[1] = 0x8000 + 64;
    stored[3] = 0x8000 + 32766;
    stored[11] = 0x8000 - 16383;
    const BoneMatrix bone = R_MDRDecompressBone(stored);
    EXPECT_EQ(bone.rows[0], (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(bone.rows[1], (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(bone.rows[2][2], -16383.0f / 32766);
}

TEST_F(SkeletalTest, IqmVertexesThatBlendAlikeShareAnInfluence) {
    // The last vertex hangs from the upper arm too, as the first does.
    const std::string file = Patched(test_arm::Iqm(), 278, std::array<uint8_t, 4>{0, 0, 0, 0});
    // Blend indexes start at 270 with four bytes per vertex, so the change at 278 hits vertex 2.
    // It now blends as vertex 0 does and shares influence 0, leaving two influences for three
    // vertexes.
    ASSERT_EQ(complaint("x.iqm", file), "loaded");
    const model_t& model = R_ModelForHandle(RE_RegisterModel("x.iqm"));
    ASSERT_EQ(model.kind, MODEL_IQM);
    const iqmSurface_t& surface = static_cast<const iqmModel_t*>(model.modelData)->surfaces[0];
    EXPECT_EQ(surface.num_influences, 2);
    EXPECT_THAT(surface.vertexInfluence, ElementsAre(0, 1, 0));
    EXPECT_EQ(surface.name, "arm");
    const DrawnBatch arm = drawnAt(model.index, {1, 1, 0});
    EXPECT_THAT(arm.xyz.at(2), IsNear(Vec3{1, 15, 0}, 1e-3f));
}

TEST_F(SkeletalTest, IqmWithoutPosesDrawsItsRestPose) {
    // Offset 76 holds the number of poses. Zero is allowed; the joints' rest positions then serve
    // for drawing and for tags, whatever frames are asked for.
    std::string file = Patched(test_arm::Iqm(), 76, uint32_t{0});
    ASSERT_EQ(complaint("x.iqm", file), "loaded");
    const modelHandle_t handle = RE_RegisterModel("x.iqm");
    EXPECT_THAT(drawnAt(handle, {2, 1, 0.5f}).xyz,
                ElementsAre(IsNear(test_arm::REST[0]), IsNear(test_arm::REST[1]), IsNear(test_arm::REST[2])));
    tagOrientation_t tag;
    ASSERT_TRUE(RE_InterpolateTag(tag, handle, 2, 1, 0.5f, "elbow"));
    EXPECT_THAT(tag.origin, IsNear({10, 0, 0}));
}

TEST_F(SkeletalTest, DamagedMdrFilesSayWhatIsWrong) {
    constexpr const char* BROKEN = "R_LoadMDR: x.mdr has broken structure.";
    // These offsets fit one exact layout, which is why the size is asserted first. The vertexes
    // lie between 740 and 892, one triangle takes the 12 bytes up to the tag, and the tag's 36
    // bytes end the file at 940.
    constexpr int SURFACE = 572;
    constexpr int VERTS = SURFACE + 168;
    constexpr int TRIANGLES = 892;
    constexpr int TAG = 904;
    const std::string arm = test_arm::Mdr(false);
    ASSERT_EQ(arm.size(), 940u);
    // A row damages one four-byte field. Some values sit just past a limit, such as a size of 941
    // for 940 bytes or bone 2 where there are 0 and 1. Others are negative, or so large that count
    // times size leaves 32 bits, as 0x10000000 tags of 36 bytes do.
    const std::tuple<int, int32_t, const char*> cases[] = {
        {4, 3, "R_LoadMDR: x.mdr has wrong version (3 should be 2)"},
        {100, 941, "R_LoadMDR: Header of x.mdr is broken. Wrong filesize declared!"},
        {72, 0, "R_LoadMDR: x.mdr has no frames"},
        {72, 4, BROKEN},
        {76, -1, BROKEN},
        {76, 129, BROKEN},
        {80, 800, BROKEN},
        {80, INT32_MIN, BROKEN},
        {84, 1000000, BROKEN},
        {84, -1, BROKEN},
        {88, 936, BROKEN},
        {92, -1, BROKEN},
        {92, 0x10000000, BROKEN},
        {TAG, 2, BROKEN},
        {TAG, -1, BROKEN},
        {SURFACE + 140, -1, BROKEN},
        {SURFACE + 140, 1000, "R_LoadMDR: x.mdr has more than 999 verts on Arm (1000)."},
        {SURFACE + 148, 2000, "R_LoadMDR: x.mdr has more than 1999 triangles on Arm (2000)."},
        {SURFACE + 148, -1, BROKEN},
        {SURFACE + 144, 9999, BROKEN},
        {SURFACE + 152, -9999, BROKEN},
        {VERTS + 20, -1, BROKEN},
        {VERTS + 20, 0x7fffffff, BROKEN},
        {VERTS + 24, 2, BROKEN},
        {VERTS + 24, -1, BROKEN},
        {TRIANGLES + 4, 3, BROKEN},
        {TRIANGLES + 8, -1, BROKEN},
    };
    for (const auto& [offset, value, message] : cases) {
        EXPECT_EQ(complaint("x.mdr", Patched(arm, offset, value)),
                  "^3" + std::string(message) + "\n^3R_RegisterMDR: couldn't load x.mdr\n")
            << offset << ' ' << value;
    }
    // Three bytes are too few to tell the format, so nothing is printed. A wrong fourth character
    // gets the general complaint alone, while 50 bytes with the right mark end inside the header
    // and count as broken structure.
    EXPECT_EQ(complaint("x.mdr", "RDM"), "");
    EXPECT_EQ(complaint("x.mdr", "RDM6" + arm.substr(4)), "^3R_RegisterMDR: couldn't load x.mdr\n");
    EXPECT_EQ(complaint("x.mdr", arm.substr(0, 50)),
              "^3" + std::string(BROKEN) + "\n^3R_RegisterMDR: couldn't load x.mdr\n");
}

TEST_F(SkeletalTest, DamagedIqmFilesAreRefused) {
    constexpr const char* COULD_NOT = "^3R_RegisterIQM: couldn't load x.iqm\n";
    constexpr int MESH = 150;
    // Five array records of 20 bytes run from 294 to 394, one triangle takes 12 bytes, and the
    // joints of 48 bytes start at 406.
    constexpr int ARRAYS = 294;
    constexpr int SECOND_JOINT = 406 + 48;
    const std::string arm = test_arm::Iqm();
    ASSERT_EQ(arm.size(), 798u);
    // An empty message means that the general complaint stands alone. The rows at +40 and +80 give
    // the third and the fifth array another type, so that a required one is missing. Index 3 at
    // 394 + 8 is one past the last of three vertexes.
    const std::tuple<int, uint32_t, const char*> cases[] = {
        {16, 3, "R_LoadIQM: x.iqm is a unsupported IQM version (3), only version 2 is supported.\n"},
        {20, 799, ""},
        {68, 129, "R_LoadIQM: x.iqm has more than 128 joints (129).\n"},
        {76, 1, "R_LoadIQM: x.iqm has 1 poses and 2 joints, must have the same number or 0 poses\n"},
        {32, 790, ""},         // text beyond the file
        {100, 790, ""},        // frame data beyond the file
        {92, 0x7fffffff, ""},  // bounds beyond the file
        {MESH + 12, 1000, "R_LoadIQM: x.iqm has more than 999 verts on arm (1000).\n"},
        {MESH + 20, 2000, "R_LoadIQM: x.iqm has more than 1999 triangles on arm (2000).\n"},
        {MESH + 12, 2, ""},  // a triangle then reaches outside its mesh
        {MESH + 4, 26, ""},
        {ARRAYS + 40, 9, "R_LoadIQM: x.iqm is missing IQM_POSITION, IQM_NORMAL, and/or IQM_TEXCOORD array.\n"},
        {ARRAYS + 80, 9, "R_LoadIQM: x.iqm is missing IQM_BLENDINDEXES and/or IQM_BLENDWEIGHTS array.\n"},
        {ARRAYS + 8, 1, ""},
        {ARRAYS + 16, 790, ""},
        {ARRAYS + 12, 5, ""},
        {270 + 5, 2, ""},           // a blend index beyond the joints
        {SECOND_JOINT + 4, 1, ""},  // a joint that is its own parent
        {SECOND_JOINT + 4, uint32_t(-2), ""},
        {394 + 8, 3, ""},
    };
    for (const auto& [offset, value, message] : cases) {
        std::string file = arm;
        // Blend indexes are single bytes; a four-byte write would also change the three after it.
        if (offset == 270 + 5) {
            file[offset] = static_cast<char>(value);
        } else {
            file = Patched(arm, offset, value);
        }
        const std::string expected = std::string(message).empty() ? COULD_NOT : "^3" + std::string(message) + COULD_NOT;
        EXPECT_EQ(complaint("x.iqm", file), expected) << offset << ' ' << value;
    }
    // The header is 124 bytes long, so this file is one byte short of it.
    EXPECT_EQ(complaint("x.iqm", arm.substr(0, 123)), COULD_NOT);
    // An array's size times the vertex count would overflow.
    EXPECT_EQ(complaint("x.iqm", Patched(Patched(arm, 48, uint32_t{0xFFFD0003}), ARRAYS + 12, uint32_t{0xBF800000})),
              COULD_NOT);
    // The text runs from 124 to 150, so a name at 26 lies just outside its 26 bytes. The vertex
    // count is still reported, with "a surface" in place of the name.
    EXPECT_EQ(complaint("x.iqm", Patched(Patched(arm, MESH, uint32_t{26}), MESH + 12, uint32_t{1000})),
              "^3R_LoadIQM: x.iqm has more than 999 verts on a surface (1000).\n" + std::string(COULD_NOT));
}

TEST_F(SkeletalTest, ANameWithoutAnEndingTriesIqmFirst) {
    fakeEngine.files["models/a.iqm"] = test_arm::Iqm();
    fakeEngine.files["models/a.md3"] = test_arm::Md3();
    EXPECT_EQ(R_ModelForHandle(re().RegisterModel("models/a")).kind, MODEL_IQM);
    fakeEngine.files["models/b.mdr"] = test_arm::Mdr(false);
    // The notice checked below needs developer set, and earlier output is dropped first. With no
    // .md3 of that name the .mdr is loaded and keeps its own kind, whatever ending was asked for.
    Cvar_ForceSet("developer", "1");
    TakeOutput();
    EXPECT_EQ(R_ModelForHandle(re().RegisterModel("models/b.md3")).kind, MODEL_MDR);
    EXPECT_THAT(TakeOutput(), HasSubstr("WARNING: models/b.md3 not present, using models/b.mdr instead\n"));
}

}  // namespace
