// The whole renderer over an OpenGL that does nothing, started afresh for each input of a fuzzer.
#pragma once

#include <cstdlib>

#include "base/function.h"
#include "core/hunk.h"
#include "renderer/fixtures/scene_host.h"
#include "renderer/interface.h"
#include "support/core_fixture.h"

/// Runs `use` with the input as the file at `path`. A drop error is the one way in which it may fail.
inline void WithLevelFile(const char* path, Bytes input, FunctionRef<void(const refFunctions_t&)> use) {
    [[maybe_unused]] static const auto* const host = (StartCore(), new SceneHost);
    const refFunctions_t& functions = *R_GetInterface(REF_API_VERSION, FakeServices());
    fakeGL.recording = false;
    fakeEngine.files[path] = AsText(input);

    // Registration reads the input too, when it is a shader script.
    const auto error = ErrorFrom([&] {
        glDriverConfig_t config;
        functions.StartRegistration(config);
        use(functions);
    });
    if (error && error->kind != ERR_DROP) std::abort();
    functions.Shutdown(RSHUT_LEVEL);
    Hunk_Clear();
    TakeOutput();
}
