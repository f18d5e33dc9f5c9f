/*
 * Compares what the mixer puts out with small models computed in doubles. Sounds made from samples
 * are started or looped, PlaceListener sets the point they are heard from, and the frames from
 * play are checked against ModelVolumes and the source samples. Where the choice of channels
 * matters, PlayingCount reads the channel table instead. The remaining tests cover eviction of
 * samples, bad arguments, capture and the loss of the device.
 */
#include "base/scope_guard.h"
#include "sound/playback/channels.h"
#include "sound/playback/loops.h"
#include "sound/samples/registry.h"
#include "sound/sound_test.h"

namespace {

using testing::Each;
using testing::HasSubstr;

constexpr int32_t LISTENER = 3;
constexpr SoundRig::Frame SILENCE{0, 0};

/// The listener stands at the origin and faces along y, so that -x is on the left.
void PlaceListener() { SND_SetListener(LISTENER, {}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}); }

// Loudness is full up to 80 units and fades to nothing at 1330. Stereo splits it by the direction
// along x, so the place must not be the origin there. At {53, 7, 0} with base 127 the ears get 0
// and 126, since volumes are rounded down.
SoundRig::Frame ModelVolumes(Vec3 at, double base, bool mono) {
    const double distance = std::hypot(at.x, at.y, at.z);
    const double loudness = base * std::clamp(1 - (distance - 80) / 1250, 0.0, 1.0);
    if (mono) return {std::floor(loudness), std::floor(loudness)};
    return {std::floor(loudness * (1 - at.x / distance) / 2), std::floor(loudness * (1 + at.x / distance) / 2)};
}

int PlayingCount(int32_t entity) {
    return static_cast<int>(
        std::ranges::count_if(S_Channels(), [&](const auto& c) { return c.sound && c.entity == entity; }));
}

TEST_F(SoundTest, ShotsAndLoopsMatchAModelInEveryOutputFormat) {
    const Samples shot = noise(2 * 3000);
    const Samples loop = noise(300);
    const Vec3 shotAt{-300, 411, 20};
    const Vec3 loopsAt[]{{53, 7, 0}, {700, -90, 0}, {0, 1400, 0}};
    for (const PcmFormat format :
         {PcmFormat{22050, 2, 2}, {11025, 2, 1}, {44100, 1, 2}, {22050, 1, 1}, {48000, 4, 2}}) {
        start(format);
        // Moves the clock on before the loops are added. A loop's position follows the clock and
        // not the moment it was added, which is why the model below starts at sample 1700 % 300.
        play(1700);
        const sfxHandle_t loopHandle = add("loop.wav", loop);
        SND_UpdateEntityPosition(9, shotAt);
        // Without an origin the sound takes its place from entity 9, set just before.
        SND_StartSound(std::nullopt, 9, 0, add("shot.wav", shot, 2));
        SND_AddLoopingSound(10, loopsAt[0], {}, loopHandle);
        SND_AddRealLoopingSound(11, loopsAt[1], {}, loopHandle);
        // At 1400 units this loop is out of earshot, so the model leaves it out.
        SND_AddLoopingSound(12, loopsAt[2], {}, loopHandle);
        // The listener is set after the loops are added, so that their volumes are worked out for
        // this position.
        PlaceListener();

        const bool mono = format.channels == 1;
        const auto heard = play(5000);
        for (std::size_t t = 0; t < heard.size(); ++t) {
            for (int ear = 0; ear < format.channels; ++ear) {
                const double loopVolume =
                    ModelVolumes(loopsAt[0], 127, mono)[ear] + ModelVolumes(loopsAt[1], 90, mono)[ear];
                const double sum = Scaled(loop[(1700 + t) % 300], loopVolume) +
                                   (t < 3000 ? Scaled(shot[2 * t + ear], ModelVolumes(shotAt, 127, mono)[ear]) : 0);
                // With 8 bits one output step is 256 of the 16 bit range, so the result may be off
                // by that and a rounding error of 1.
                ASSERT_NEAR(heard[t][ear], std::clamp(sum, -32768.0, 32767.0), format.width == 1 ? 257 : 1.1)
                    << "frame " << t << " of width " << format.width;
            }
        }
        EXPECT_EQ(PlayingCount(9), 0);
        // This drops the ordinary loops and keeps the real one, which then comes first in the
        // list.
        SND_ClearLoopingSounds(false);
        PlaceListener();
        EXPECT_EQ(S_LoopChannels().front().volume.right, ModelVolumes(loopsAt[1], 90, mono)[1]);
    }
}

TEST_F(SoundTest, DopplerAveragesWholeFrames) {
    Samples ramp;
    // The left channel rises by 16 per frame, so the value heard tells which frames were averaged.
    // The right one stays 0 and would reveal a mix-up of channels.
    for (int16_t i = 0; i < 2000; ++i) ramp.insert(ramp.end(), {static_cast<int16_t>(16 * i), 0});
    PlaceListener();
    SND_AddLoopingSound(1, {0, 2, 0}, {0, 28, 0}, add("ramp.wav", ramp, 2));  // 30 * 30 * 0.01 / (2 * 2) = 2.25
    PlaceListener();
    const auto heard = play(800, 800);
    for (int t = 0; t < 800; ++t) {
        // At t = 3 the frames run from floor(6.75) = 6 up to but not including floor(9) = 9, and
        // the middle of 6, 7 and 8 is (6 + 9 - 1) / 2 = 7.
        const double middle = (std::floor(2.25 * t) + std::floor(2.25 * (t + 1)) - 1) / 2;
        // Straight ahead, each ear gets half of 127, rounded down to 63.
        ASSERT_NEAR(heard[t][0], Scaled(16 * middle, 63), 1.1) << t;
        ASSERT_EQ(heard[t][1], 0) << t;
    }
}

TEST_F(SoundTest, RepeatedStartsAreLimited) {
    const sfxHandle_t sound = add("long.wav", Samples(20000, 1));
    PlaceListener();
    for (const int frames : {0, 19, 1}) {
        SND_StartSound(Vec3{}, 5, 0, sound);
        play(frames);
        SND_Update(1);
    }
    EXPECT_EQ(PlayingCount(5), 1);
    EXPECT_THAT(TakeOutput(), HasSubstr("Double start (19 ms < 20 ms) for long.wav"));
    // These starts are far enough apart to pass the limit on repeats, and the sound is long enough
    // for all to overlap. What stops them is the number allowed per entity, which is higher for
    // the listener.
    for (int i = 0; i < 20; ++i) {
        SND_StartSound(Vec3{}, 5, 0, sound);
        SND_StartLocalSound(sound, 0);
        play(20);
        SND_Update(1);
    }
    EXPECT_EQ(PlayingCount(5), 9);
    EXPECT_EQ(PlayingCount(LISTENER), 17);
}

TEST_F(SoundTest, StealingPrefersTheSameEntityAndSparesProtectedChannels) {
    const sfxHandle_t sound = add("long.wav", Samples(20000, 100));
    PlaceListener();
    // Fills all 96 channels, one entity each, with the listener's the oldest. Playing in between
    // gives every start its own time.
    for (int32_t entity = LISTENER; entity < LISTENER + 96; ++entity) {
        SND_StartSound(Vec3{}, entity, entity == 4 ? 7 : 0, sound);
        play(21);
        SND_Update(1);
    }
    SND_StartSound(Vec3{}, 50, 0, sound);
    EXPECT_EQ(PlayingCount(50) + PlayingCount(5), 2);
    // The sounds of the listener and of entity 4 are the oldest, yet both go on: the first belongs
    // to the listener, the second plays on channel 7. Entity 5, next in age, is without a channel
    // afterwards.
    SND_StartSound(Vec3{}, 4, 0, sound);
    EXPECT_EQ(PlayingCount(LISTENER), 1);
    EXPECT_EQ(PlayingCount(4), 2);
    EXPECT_EQ(PlayingCount(5), 0);
    play(1);
    // All 96 channels are still heard, each at full volume because the sounds are at the
    // listener's own position.
    EXPECT_NEAR(play(1)[0][0], 96 * Scaled(100, 127), 1.1);
}

TEST_F(SoundTest, EvictsTheSoundPlayedLongestAgoAndReloadsIt) {
    // Each sound takes 600 chunks, so two fit and the third needs 264 more than are free. Starting
    // the first again leaves the second as the one to evict.
    const Samples big = noise(600 * 1024);  // The pool has 1536 chunks.
    const sfxHandle_t first = add("first.wav", big);
    const sfxHandle_t second = add("second.wav", big);
    play(1000);
    SND_StartLocalSound(first, 0);
    add("third.wav", big);
    EXPECT_THAT(RunConsole("s_list"), AllOf(HasSubstr("first.wav[resident ]"), HasSubstr("second.wav[paged out]")));

    SND_StopAll();
    SND_StartLocalSound(second, 0);
    const auto heard = play(3000);
    for (int t = 0; t < 3000; ++t) ASSERT_NEAR(heard[t][1], Scaled(big[t], 127), 1.1) << t;

    // At a rate of 1 the 100 samples would grow to 2205000, more than the 1572864 the whole pool
    // holds. The load must fail without evicting anything.
    files.write("huge.wav", WavFile(1, 1, Samples(100)));
    EXPECT_EQ(SND_RegisterSound("huge.wav"), 0);
    EXPECT_TRUE(S_Sounds()[second].data);
}

TEST_F(SoundTest, BadNumbersFromModules) {
    const sfxHandle_t sound = add("a.wav", Samples(10));
    EXPECT_EQ(ErrorFrom([&] { SND_AddLoopingSound(1024, {}, {}, sound); }),
              DropError("S_AddLoopingSound: bad entitynum 1024"));
    EXPECT_EQ(ErrorFrom([&] { SND_AddRealLoopingSound(-1, {}, {}, sound); }),
              DropError("S_AddRealLoopingSound: bad entitynum -1"));
    EXPECT_EQ(ErrorFrom([&] { SND_StopLoopingSound(-1); }), DropError("S_StopLoopingSound: bad entitynum -1"));
    EXPECT_EQ(ErrorFrom([&] { SND_AddLoopingSound(1, {}, {}, 0); }), DropError("sound/feedback/hit.wav has length 0"));

    // A listener number out of range is accepted here and reported only when a local sound is
    // started for it.
    SND_SetListener(5000, {}, Mat3_Identity());
    EXPECT_EQ(ErrorFrom([&] { SND_StartLocalSound(sound, 0); }), DropError("S_StartSound: bad entitynum 5000"));
    SND_AddLoopingSound(1, {1, 0, 0}, {900, 0, 0}, sound);
    // With an origin given, neither the entity number nor the missing coordinates raise an error.
    SND_StartSound(Splat(NAN), -7, 0, sound);
    SND_SetListener(5000, {}, Mat3_Identity());
    EXPECT_EQ(S_LoopChannels().front().dopplerRate, 1);
    TakeOutput();
    // Only handles 0 and 1 exist so far. A bad handle prints a warning instead of dropping the
    // game.
    SND_StartSound(Vec3{}, 0, 0, 2);
    EXPECT_EQ(TakeOutput(), "^3S_StartSound: handle 2 out of range\n");

    // Fills the table of sounds, after which a valid file also gets handle 0.
    for (int i = 0; i < 4096; ++i) SND_RegisterSound(std::to_string(i));
    EXPECT_EQ(add("late.wav", Samples(10)), 0);
}

TEST_F(SoundTest, CaptureGetsEachFrameOnceEvenWhileMuted) {
    // The hooks are lambdas without captures, so they can reach only static variables. These
    // outlive a run and are reset below.
    static CaptureClock clock;
    static std::vector<uint8_t> captured;
    start({48000, 1, 1}, 16384);
    clock = {.framesPerSecond = 7};
    captured.clear();
    soundHooks = {[] { return &clock; },
                  [](Bytes bytes) { captured.insert(captured.end(), bytes.begin(), bytes.end()); }};
    const ScopedValue inactive(sysWindowState.windowActive, false);

    const Samples samples = noise(48000);
    SND_StartLocalSound(add("a.wav", samples), 0);
    // At 7 captured frames per second each update covers 48000 / 7 = 6857.14 samples. The fraction
    // has to be carried over for seven updates to add up to a whole second.
    for (int i = 0; i < 7; ++i) SND_Update(143);
    ASSERT_NEAR(captured.size(), 48000, 1);
    for (std::size_t t = 0; t < 47999; ++t) ASSERT_NEAR((captured[t] - 128) * 256, Scaled(samples[t], 127), 257) << t;

    // The device has not moved, so the clock steps back to before the sound began.
    soundHooks = {};
    EXPECT_THAT(play(10), Each(SILENCE));
    sysWindowState.windowActive = true;
    EXPECT_THAT(play(6000), Each(SILENCE));
}

TEST_F(SoundTest, ALostDeviceLeavesTheGameRunning) {
    const sfxHandle_t sound = add("a.wav", Samples(10));
    // Each of these calls must return quietly without a device. It runs once after a failed lock
    // and once after a plain shutdown.
    const auto carryOn = [&] {
        SND_BeginRegistration();
        SND_AddLoopingSound(1, {}, {}, SND_RegisterSound("b.wav"));
        SND_StartLocalSound(sound, 0);
        SND_StartBackgroundTrack("a.wav", "");
        SND_RawSamples({22050, 1, 1}, AsBytes("abc"), 1);
        SND_Update(10);
        SND_StopAll();
        EXPECT_FALSE(SND_OutputFormat());
    };
    lockFails = true;
    SND_Update(10);
    carryOn();
    start();
    SNDDMA_Shutdown();
    carryOn();
}

}  // namespace
