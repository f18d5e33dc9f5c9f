/*
 * Checks the way from a sound file to samples and on to the output. Files are written through the
 * fixture and registered by name, then either read back from the stored chunks with Loaded or
 * played and compared frame by frame with references, noise or constants. Compressed storage is
 * tested by encoding straight into a registered but empty sound, and the device negotiation by
 * plain calls without any file.
 */
#include <fstream>

#include "sound/device/negotiation.h"
#include "sound/samples/compression.h"
#include "sound/samples/registry.h"
#include "sound/sound_test.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

std::string Reference(const std::string& name) {
    std::ifstream file(SOUND_REFERENCES "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<int16_t> SamplesIn(const std::string& bytes) {
    std::vector<int16_t> samples;
    for (ByteReader reader(AsBytes(bytes)); !reader.atEnd();) samples.push_back(reader.i16());
    return samples;
}

std::vector<int16_t> Loaded(sfxHandle_t handle) {
    const sfx_t& sound = S_Sounds()[handle];
    std::vector<int16_t> samples;
    for (const sampleChunk_t* chunk = sound.data; chunk; chunk = chunk->next) {
        samples.insert(samples.end(), chunk->samples.begin(), chunk->samples.end());
    }
    // Chunks have a fixed size, so the last one may hold samples past the end of the sound. The
    // length counts frames, hence the factor for the channels.
    samples.resize(static_cast<std::size_t>(sound.length) * sound.channels);
    return samples;
}

TEST_F(SoundTest, FilesFromSoxLoadAsFfmpegDecodesThem) {
    for (const std::string name : {"8x1", "8x2", "16x1", "16x2"}) {
        files.write(name + ".wav", Reference(name + ".wav"));
        const auto expected = SamplesIn(Reference(name + ".raw"));
        // With fewer samples the quotient used as a stride below would be 0, and the index would
        // wrap around.
        ASSERT_GE(expected.size(), 5001u);
        EXPECT_EQ(Loaded(SND_RegisterSound(name)), expected) << name;

        // As music the samples bypass the channels' volumes.
        SND_StartBackgroundTrack(name, "");
        // A stride of 1 compares sample t, and a stride of 2 compares sample 2t + 1, which is the
        // right channel that heard[t][1] holds.
        const auto heard = play(5001);
        for (std::size_t t = 0; t < 5001; ++t)
            ASSERT_EQ(heard[t][1], expected[(t + 1) * (expected.size() / 5001) - 1]) << name;
        SND_StopAll();
    }
}

TEST_F(SoundTest, BadFilesGiveTheDefaultSound) {
    const std::string good = WavFile(22050, 1, Samples{1, 2, 3});
    const auto patched = [&](std::size_t offset, std::string_view bytes) {
        return std::string(good).replace(offset, bytes.size(), bytes);
    };
    // The patches hit the size of the format chunk at 16, the bits per sample at 34, the tag of
    // the data chunk at 36 and its size at 40. The last case ends within the format chunk.
    const std::string cases[]{
        Reference("24x1.wav"),           Reference("16x3.wav"), WavFile(0, 1, Samples(4)), WavFile(-5, 1, Samples(4)),
        WavFile(22050, 0, Samples(4)),   patched(16, "\x0E"),   patched(34, "\x04"),       patched(36, "Data"),
        patched(40, "\xFF\xFF\xFF\xFF"), good.substr(0, 30),
    };
    for (const std::string& file : cases) {
        files.write("bad.wav", file);
        EXPECT_EQ(SND_RegisterSound("bad.wav"), 0);
        EXPECT_THAT(TakeOutput(), HasSubstr("Incorrect/unsupported format in \"bad.wav\""));
    }

    // A data size beyond the end of the file is cut to what is there, as long as it is positive
    // when signed. The inserted chunk has one byte of content and a padding byte, which the reader
    // must step over to find the data. The explicit length 9 keeps the zero bytes in the string.
    files.write("cut.wav", patched(40, "\xFF\xFF\xFF\x7F").insert(36, std::string("odd \1\0\0\0x", 9) + '\0'));
    EXPECT_THAT(Loaded(SND_RegisterSound("cut.wav")), ElementsAre(1, 2, 3));
    // Names are matched without regard to case.
    EXPECT_EQ(SND_RegisterSound("CUT.wav"), SND_RegisterSound("cut.wav"));
}

TEST_F(SoundTest, ResamplingKeepsTheChannelsApart) {
    // With a constant left and a silent right channel, any mixing of the two while resampling
    // shows as a value other than 1000 or 0.
    Samples leftOnly;
    for (int i = 0; i < 1500; ++i) leftOnly.insert(leftOnly.end(), {1000, 0});
    for (const int rate : {8000, 11025, 32000, 44100, 48000}) {
        const std::string name = std::to_string(rate) + ".wav";
        files.write(name, WavFile(rate, 2, leftOnly));
        const Samples loaded = Loaded(SND_RegisterSound(name));
        EXPECT_NEAR(loaded.size() / 2, 1500.0 * 22050 / rate, 1);
        for (std::size_t i = 0; i < loaded.size(); ++i) ASSERT_EQ(loaded[i], i % 2 ? 0 : 1000) << rate;
    }
}

TEST_F(SoundTest, MusicRunsFromIntroToLoopWithoutAGap) {
    // At 11025 the 9000 samples of the intro are each heard twice and fill 18000 frames. Frame
    // 17999 is intro[8999] and frame 18000 is loop[0].
    const Samples intro = noise(9000);
    const Samples loop = noise(2500);
    files.write("intro.wav", WavFile(11025, 1, intro));
    files.write("loop.wav", WavFile(22050, 1, loop));
    RunConsole("music intro loop");
    const auto heard = play(45000, 1024);
    for (std::size_t t = 0; t < heard.size(); ++t)
        ASSERT_EQ(heard[t][0], t < 18000 ? intro[t / 2] : loop[(t - 18000) % 2500]) << t;

    // At the output rate the file lasts about 11484 frames, so 20000 frames also cross the point
    // where it starts over.
    files.write("fast.wav", WavFile(192000, 1, Samples(100000, 77)));
    RunConsole("stopmusic; music fast");
    EXPECT_THAT(play(20000), Each(Frame{77, 77}));

    // With nothing to loop, the music ends after the 2500 frames of the intro, whose last sample
    // must still be heard.
    files.write("empty.wav", WavFile(22050, 2, Samples()));
    RunConsole("stopmusic; music loop empty");
    EXPECT_EQ(play(2600)[2499][0], loop.back());
    EXPECT_THAT(RunConsole("s_info"), HasSubstr("No background file."));
}

TEST_F(SoundTest, CompressedStoragePlaysBackItsSamples) {
    Samples speech = SamplesIn(Reference("speech.raw"));
    for (int16_t& sample : speech) sample /= 4;  // The wavelet's smooth part is almost three times as loud.
    for (const auto encode : {Adpcm_EncodeSound, MuLaw_EncodeSound, Wavelet_EncodeSound}) {
        start();
        // The empty sound only provides a handle; the encoder fills in its data.
        const sfxHandle_t handle = add("empty.wav", Samples());
        encode(S_Sounds()[handle], speech);
        SND_StartLocalSound(handle, 0);
        const auto heard = play(5001);
        double signal = 0;
        double error = 0;
        for (std::size_t t = 0; t < heard.size(); ++t) {
            signal += std::pow(Scaled(speech[t], 127), 2);
            error += std::pow(heard[t][0] - Scaled(speech[t], 127), 2);
        }
        // The power of the error must stay below half a percent of that of the signal.
        EXPECT_LT(error, signal / 200);
        EXPECT_THAT(play(100), Each(Frame{0, 0}));
    }
    EXPECT_EQ(MuLaw_Encode(0), 0x7F);
    // Zero does not survive the round trip exactly, and the lowest sample is clipped to the
    // largest magnitude the code can express.
    EXPECT_EQ(MuLaw_Decode(0x7F), -4);
    EXPECT_EQ(MuLaw_Decode(MuLaw_Encode(INT16_MIN)), -31612);
}

TEST_F(SoundTest, AdpcmEqualsPythons) {
    const sfxHandle_t handle = add("empty.wav", Samples());
    sfx_t& sound = S_Sounds()[handle];
    Adpcm_EncodeSound(sound, SamplesIn(Reference("speech.raw").substr(0, 10000)));
    // 10000 bytes are 5000 samples, at four bits each 2500 bytes of codes: 2048 in the first chunk
    // and 452 in the second.
    EXPECT_EQ(std::string(AsText(sound.data->codes())).append(AsText(sound.data->next->codes().first(452))),
              Reference("speech.adpcm"));
}

TEST_F(SoundTest, WasapiNegotiation) {
    const OfferedFormat floats{48000, 32, 2, SampleEncoding::Float};
    // The device keeps its own rate of 48000 although 22050 was asked for, and this is accepted
    // only when the last argument allows it.
    EXPECT_EQ(WASAPI_AcceptFormat(floats, 22050, true), (PcmFormat{22050, 4, 2}));
    EXPECT_FALSE(WASAPI_AcceptFormat(floats, 22050, false));
    for (const OfferedFormat offer :
         {OfferedFormat{22050, 32, 2, SampleEncoding::Integer}, {22050, 24, 2}, {22050, 16, 6}}) {
        EXPECT_FALSE(WASAPI_AcceptFormat(offer, 22050, true));
    }
    EXPECT_EQ(WASAPI_RingFrames(480, 4), 4096);
    EXPECT_EQ(WASAPI_RingFrames(2000, 8), 8192);
    EXPECT_FALSE(WASAPI_RingFrames(9000, 8));
}

}  // namespace
