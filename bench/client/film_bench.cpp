// A 512 x 512 film, against ffmpeg making RGBA of the same file on one thread.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "client/film/reel.h"
#include "filesystem/fixtures/game_files.h"
#include "support/core_fixture.h"

namespace {

constexpr int FRAMES = 10;
constexpr int REPEATS = 200;  // Enough to hide the start of a program.

/// The test film with its frames repeated.
std::string LongFilm() {
    std::ifstream file(TEST_FILM ".roq", std::ios::binary);
    const std::string film{std::istreambuf_iterator<char>(file), {}};
    // Keeps what precedes the frames out of the copies: the second pattern is sought only from the
    // first one onwards. If either is absent, substr() throws std::out_of_range.
    const std::string frames = film.substr(film.find("\x02\x10", film.find("\x01\x10\x08")));
    std::string repeated = film;
    // Starts at 1 because the film already holds the frames once, giving 200 * 10 = 2,000 in all.
    for (int i = 1; i < REPEATS; ++i) repeated += frames;
    return repeated;
}

void Film_Engine(benchmark::State& state) {
    StartCore();
    const GameFiles files;
    files.write("film.roq", LongFilm());
    for ([[maybe_unused]] auto iteration : state) {
        FilmReel reel;
        for (reel.open("film.roq", true); reel.advance();) {
        }
        reel.close();
        // A reel that stopped early would make the decoder look faster than it is.
        if (reel.frameCount() != FRAMES * REPEATS) state.SkipWithError("the film ended early");
    }
    state.SetItemsProcessed(state.iterations() * FRAMES * REPEATS);
}
BENCHMARK(Film_Engine)->UseRealTime()->Unit(benchmark::kMillisecond);

void Film_Ffmpeg(benchmark::State& state) {
    const TempDirectory folder;
    folder.write("film.roq", LongFilm());
    const std::string command = "ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -i '" + folder.path("film.roq") +
                                "' -an -pix_fmt rgba -f null -";
    for ([[maybe_unused]] auto iteration : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * FRAMES * REPEATS);
}
// The work happens in a child process, whose processor time the benchmark does not count, so real
// time is the measure that both share. It includes starting the program.
BENCHMARK(Film_Ffmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
