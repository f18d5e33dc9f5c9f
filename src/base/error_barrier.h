// Carries a raised error across frames that must not be unwound: the system's, a library's or a module's.
#pragma once

#include <optional>
#include <utility>

#include "base/error.h"

class ErrorBarrier {
public:
    /// Runs `work` on the far side of the foreign frames, unless an error is already held. False when one is held.
    template <typename Work>
    bool run(const Work& work) noexcept {
        try {
            if (!held_) work();
        } catch (const EngineError& error) {
            held_ = error;
        }
        return !held_;
    }

    /// Throws the held error, if any, once the foreign frames have returned.
    void rethrow() {
        if (held_) throw EngineError(*std::exchange(held_, std::nullopt));
    }

private:
    std::optional<EngineError> held_;
};
