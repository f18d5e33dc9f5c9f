// The fixture of the tests that load modules.
#pragma once

#include "support/core_test.h"
#include "vm/fixtures/module_host.h"

class ModuleTest : public CoreTest {
protected:
    /// Throws unless the image loads, and by that runner.
    vmInstance_t* load(Runner runner, const ImageContents& image) {
        vmInstance_t* vm = host.load(runner, image);
        if (!vm || vm->compiled != (runner != Runner::Interpreted)) throw std::runtime_error(TakeOutput());
        return vm;
    }
    vmInstance_t* load(Runner runner, std::string_view text) { return load(runner, Assemble(text)); }

    ModuleHost host;
};
