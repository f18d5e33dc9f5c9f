// What loading a level's images and shaders costs. The PNG reader is to stay within 1.5 times libpng's time.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <random>

#include "renderer/fixtures/fake_engine.h"
#include "renderer/image/formats/readers.h"
#include "renderer/image/registry.h"
#include "renderer/shader/registry.h"
#include "support/core_fixture.h"

namespace {

constexpr int SIZE = 1024;

/// Smooth shapes under as much grain as the second argument asks for, with as many channels as the first.
std::vector<uint8_t> TexturePng(const benchmark::State& state) {
    const int64_t channels = state.range(0);
    std::minstd_rand grain;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            for (int channel = 0; channel < channels; ++channel) {
                // The shape stays between 10 and 210. The grain adds at most 7 when the second
                // argument is 8, so the sum of 217 still fits a byte; with an argument of 1 the
                // remainder is zero and the image is smooth. Adding the channel number shifts the
                // wave, so the channels differ.
                const double shape = 110 + 100 * std::sin(x * 0.03 + channel) * std::cos(y * 0.02);
                pixels.push_back(static_cast<uint8_t>(shape + static_cast<double>(grain() % state.range(1))));
            }
        }
    }
    png_image image{.version = PNG_IMAGE_VERSION, .width = SIZE, .height = SIZE};
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Twice the raw size leaves room for the PNG's own overhead even if the pixels hardly
    // compress.
    std::vector<uint8_t> file(2 * pixels.size());
    // Passed in as the capacity and set by libpng to the bytes written, to which the file is then
    // cut.
    png_alloc_size_t size = file.size();
    png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr);
    file.resize(size);
    return file;
}

void PngByEngine(benchmark::State& state) {
    StartCore();
    const FakeRendererHost host;
    const std::vector<uint8_t> file = TexturePng(state);
    for ([[maybe_unused]] auto _ : state) {
        if (!LoadPNG("bench", file)) state.SkipWithError("not decoded");
    }
}
// Four runs: three and four channels, each without grain and with it. PngByLibpng takes the same
// four, and the generator's default seed gives both readers the same files.
BENCHMARK(PngByEngine)->ArgsProduct({{3, 4}, {1, 8}})->Unit(benchmark::kMillisecond);

void PngByLibpng(benchmark::State& state) {
    const std::vector<uint8_t> file = TexturePng(state);
    std::vector<Rgba> pixels(std::size_t{SIZE} * SIZE);
    for ([[maybe_unused]] auto _ : state) {
        // Made anew for each decode, since finishing a read releases the state that libpng hangs
        // on it.
        png_image image{.version = PNG_IMAGE_VERSION};
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set after the read has begun, because beginning it fills in the file's own format.
        // Asking for RGBA makes libpng add alpha to images of three channels, so the output always
        // matches the four bytes of a pixel.
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError("not decoded");
    }
}
BENCHMARK(PngByLibpng)->ArgsProduct({{3, 4}, {1, 8}})->Unit(benchmark::kMillisecond);

void UploadWithMipmaps(benchmark::State& state) {
    StartCore();
    const FakeRendererHost host;
    fakeGL.recording = false;
    host.startMaterials();
    std::vector<Rgba> pixels(std::size_t{SIZE} * SIZE, {90, 120, 150, 255});
    image_t* image = R_CreateImage("bench", {pixels, SIZE, SIZE}, IMAGE_MIPMAP);
    // The image is created once outside the loop; each iteration replaces its whole area, from
    // corner 0, 0 at full size.
    for ([[maybe_unused]] auto _ : state) R_UpdateImageRect({pixels, SIZE, SIZE}, 0, 0, image);
}
BENCHMARK(UploadWithMipmaps)->Unit(benchmark::kMillisecond);

/// A start with 5000 shaders in the scripts, of which a level uses 500.
void ScanAndBuildShaders(benchmark::State& state) {
    StartCore();
    const FakeRendererHost host;
    fakeGL.recording = false;
    // The second stage of every shader names this image, so one file serves all 5000.
    fakeEngine.files["a.tga"] = PlainTga();
    for (int i = 0; i < 5000; ++i) {
        // A hundred shaders go to each of 50 scripts: number 1234 is appended to
        // scripts/12.shader.
        fakeEngine.files["scripts/" + std::to_string(i / 100) + ".shader"] +=
            "textures/set/wall" + std::to_string(i) +
            "\n{\n\t// A wall.\n\tsurfaceParm nomarks\n\t{\n\t\tmap $lightmap\n\t\trgbGen identity\n\t}\n"
            "\t{\n\t\tmap a\n\t\tblendFunc GL_DST_COLOR GL_ZERO\n\t\ttcMod scroll 0.1 0.2\n\t}\n}\n";
    }
    for ([[maybe_unused]] auto _ : state) {
        // Inside the loop, so that every iteration pays for the start as well as for building the
        // shaders.
        host.startMaterials();
        for (int i = 0; i < 5000; i += 10) {
            if (!RE_RegisterShader("textures/set/wall" + std::to_string(i))) state.SkipWithError("not built");
        }
    }
}
BENCHMARK(ScanAndBuildShaders)->Unit(benchmark::kMillisecond);

}  // namespace
