// A clock that moves only when a test says so.
#pragma once

#include <cstdint>

#include "base/number.h"
#include "platform/host.h"

/// Stands in for `Sys_ElapsedMsec`, and so for the event clock too, as long as it exists.
class FakeClock {
public:
    explicit FakeClock(int32_t start = 100'000) {
        now_ = start;
        platformHooks.clock = [] { return now_; };
    }
    ~FakeClock() { platformHooks.clock = {}; }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    int32_t now() const { return now_; }
    void advance(int32_t msec) { now_ = WrappingAdd(now_, msec); }

private:
    static inline int32_t now_ = 0;
};
