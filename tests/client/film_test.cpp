/*
 * Builds small RoQ films as strings of bytes, plays them through the CIN_ calls and checks the
 * pictures that reach the renderer. Chunk makes the parts that the test films are joined from,
 * while the reference film comes from disk. The fixture's start stores a film and opens it, and
 * play then runs and draws it under the fake clock. A replacement for re.DrawStretchRaw collects
 * new pictures in shown, which the tests compare.
 */
#include <fstream>

#include "client/film/cinematic.h"
#include "client/film/roq.h"
#include "client/fixtures/client_test.h"
#include "client/screen/renderer.h"
#include "filesystem/file.h"

namespace {

using namespace std::string_literals;

std::string Reference(const std::string& extension) {
    std::ifstream file(TEST_FILM "." + extension, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Puts an 8-byte header before the data: the type in 2 bytes, the size in 4 and the argument in 2.
// The size counts the data alone, so a chunk without data says 0.
std::string Chunk(uint16_t type, const std::string& data, uint16_t argument = 0) {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.u16(type);
    out.u32(data.size());
    out.u16(argument);
    return std::string(AsText(bytes)) + data;
}

std::string Info(uint16_t width, uint16_t height) {
    return Chunk(ROQ_INFO, std::string(AsText(BytesOf(std::array{width, height}))));
}

const std::string HEADER = Chunk(ROQ_SIGNATURE, "", 30);

/// Paints an 8 x 8 film white.
const std::string WHITE =
    Chunk(ROQ_CODEBOOK, "\xFF\xFF\xFF\xFF\x80\x80\0\0\0\0"s, 0x0101) + Chunk(ROQ_FRAME, "\0\x80\0"s);

class FilmTest : public ClientTest {
protected:
    // Static because the lambda below captures nothing. It outlives a test, so the constructor
    // must empty it.
    static inline std::vector<std::string> shown;

    FilmTest() {
        shown.clear();
        re.DrawStretchRaw = [](int, int, int, int, int, int, std::span<const Rgba> pixels, int, bool dirty) {
            // A picture drawn again unchanged is not dirty, so shown counts new pictures rather
            // than draws.
            if (dirty) shown.emplace_back(AsText(BytesOfArray(pixels)));
        };
    }

    /// Runs and draws the film once for each of its frames' time, and returns the last status.
    int play(int handle, int frames) {
        int status = CINSTATUS_PLAYING;
        for (int i = 0; i < frames; ++i) {
            status = CIN_RunCinematic(handle);
            CIN_DrawCinematic(handle);
            // 34 + 33 + 33 makes 100 ms for three frames, so 30 frames take exactly a second with
            // no drift from rounding.
            client.clock.advance(i % 3 == 0 ? 34 : 33);
        }
        return status;
    }

    int start(const std::string& contents, int flags = 0) {
        client.files.write("video/a.roq", contents);
        return CIN_PlayCinematic("a.roq", 0, 0, 64, 64, flags);
    }
};

TEST_F(FilmTest, DecodesFfmpegsFilmToFfmpegsFramesAndSound) {
    const std::string film = Reference("roq");
    EXPECT_EQ(play(start(film), 20), CINSTATUS_STOPPED);
    ASSERT_EQ(shown.size(), 12u);
    const std::string pixels = Reference("rgba");
    ASSERT_EQ(pixels.size(), 12 * shown[0].size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Unsigned bytes matter here: as signed chars, 0x7F and 0x80 would be 255 apart instead of
        // 1.
        ASSERT_NEAR(static_cast<uint8_t>(shown[i / shown[0].size()][i % shown[0].size()]),
                    static_cast<uint8_t>(pixels[i]), 4)
            << i;
    }

    std::string sound;
    std::vector<int16_t> samples(ROQ_MAX_CHUNK_SIZE);
    // Skips the 8-byte signature chunk. The data of other chunks is read too, since that is what
    // moves the reader to the next header.
    for (ByteReader file(AsBytes(film).subspan(8)); !file.atEnd();) {
        const auto header = file.read<RoqChunkHeader>();
        const Bytes data = file.bytes(header.size());
        if (header.type == ROQ_STEREO) sound += AsText(BytesOfArray(Roq_DecodeSound(header, data, samples)));
    }
    // Without the size check, a film with no sound and a missing reference would match as two
    // empty strings.
    EXPECT_TRUE(sound.size() > 30000 && sound == Reference("pcm"));
}

TEST_F(FilmTest, DamagedFilmsEndAndGiveTheirHandlesBack) {
    // WHITE is 29 bytes, 18 for the codebook chunk and 11 for the frame chunk, so its first 20
    // break off 2 bytes into the second header.
    const std::string cases[]{
        HEADER,
        HEADER + Info(8, 8),
        HEADER + Chunk(ROQ_INFO, std::string(65537, '\x08')) + WHITE,
        HEADER + Info(12, 8) + WHITE,
        HEADER + Info(1024, 512) + WHITE,
        HEADER + WHITE,
        HEADER + Info(8, 8) + Chunk(ROQ_CODEBOOK, "short") + WHITE,
        HEADER + Info(8, 8) + Chunk(ROQ_FRAME, "\0\x80"s),
        HEADER + Info(8, 8) + Chunk(ROQ_PACKET, WHITE.substr(0, 20), 2),
        HEADER + Info(8, 8) + Chunk(0x1234, "") + WHITE,
    };
    for (const std::string& film : cases) {
        // Looping is asked for so that a damaged film is seen to stop rather than start over.
        const int handle = start(film, CINFLAG_LOOP);
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(play(handle, 3), CINSTATUS_STOPPED);
    }
    EXPECT_EQ(start("not a film at all"), -1);
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_EQ(ScopedFile(FS_FOpenFileWrite("probe")).handle(), 1);
}

TEST_F(FilmTest, AFilmBeyondTheLastFreeHandleIsRefusedWithAWarning) {
    const std::string film = HEADER + Info(8, 8) + WHITE;
    for (int i = 0; i <= 16; ++i) client.files.write("video/" + std::to_string(i) + ".roq", film);
    // The names must differ, since opening a film that is already playing returns its present
    // handle.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CIN_PlayCinematic(std::to_string(i) + ".roq", 0, 0, 8, 8, 0), i);
    TakeOutput();
    EXPECT_EQ(CIN_PlayCinematic("16.roq", 0, 0, 8, 8, 0), -1);
    EXPECT_EQ(TakeOutput(), "^3WARNING: CIN_HandleForVideo: none free\n");
    CIN_StopAll();
    EXPECT_EQ(CIN_PlayCinematic("16.roq", 0, 0, 8, 8, 0), 0);
}

TEST_F(FilmTest, MotionFromOutsideIsSkippedAndTheLastFrameHeld) {
    const int handle = start(
        HEADER + Info(8, 8) + Chunk(ROQ_PACKET, WHITE, 2) + Chunk(ROQ_FRAME, "\0\x40\xFF"s, 0x7F7F), CINFLAG_HOLD);
    EXPECT_EQ(CIN_PlayCinematic("video/a.roq", 0, 0, 1, 1, 0), handle);
    EXPECT_EQ(play(handle, 6), CINSTATUS_IDLE);
    EXPECT_THAT(shown, ElementsAre(std::string(256, '\xFF'), std::string(256, '\xFF')));
}

TEST_F(FilmTest, AFullScreenFilmLoopsOrLeadsToTheNextMap) {
    client.files.write("video/a.roq", HEADER + Info(8, 8) + WHITE);
    client.files.write("video/empty.roq", HEADER + Info(8, 8));
    RunConsole("cinematic empty.roq 2");
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);

    RunConsole("cinematic a.roq 2");
    client.frame(40, 10);
    EXPECT_EQ(cls.state, CONNSTATE_CINEMATIC);
    EXPECT_THAT(shown, testing::AllOf(testing::SizeIs(testing::Gt(1u)), testing::Each(std::string(256, '\xFF'))));

    // The film starts before nextmap is set; its end then runs that variable as a command.
    RunConsole("cinematic a.roq; set nextmap echo afterwards");
    client.frame(40, 5);
    EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    EXPECT_THAT(TakeOutput(), HasSubstr("afterwards\n"));
}

TEST_F(FilmTest, WeakHardwareGetsSmallFrames) {
    cls.glConfig.maxTextureSize = 256;
    play(start(HEADER + Info(512, 8) + Chunk(ROQ_FRAME, std::string(16, '\0'))), 2);
    EXPECT_THAT(shown, ElementsAre(std::string(256 * 256 * 4, '\0')));
}

}  // namespace
