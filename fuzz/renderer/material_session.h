// What the fuzzers of images, shaders, skins and fonts share.
#pragma once

#include "base/function.h"
#include "renderer/fixtures/fake_engine.h"
#include "support/core_fixture.h"

/// Starts the renderer afresh, with the image "a" and with `input` in the file `path`, and runs `use`.
/// A drop error is a fair answer to bad input; a fatal one is not.
inline void RunWithFile(std::string_view path, Bytes input, FunctionRef<void()> use) {
    static const FakeRendererHost& host = (StartCore(), *new FakeRendererHost);
    fakeGL.recording = false;
    fakeEngine.renderSizes.clear();
    fakeEngine.files = {{"a.tga", PlainTga()}, {std::string(path), std::string(AsText(input))}};
    const auto error = ErrorFrom([&] {
        host.startMaterials();
        use();
    });
    if (error && error->kind != ERR_DROP) __builtin_trap();
}
