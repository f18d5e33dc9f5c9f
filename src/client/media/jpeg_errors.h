// Getting out of the JPEG library when it fails. It has no way but a long jump: exceptions must not pass through it.
#pragma once

#include <csetjmp>
#include <cstdio>  // The library's header needs `FILE` and `size_t` declared.

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "base/fixed_string.h"
#include "base/function.h"

/// Goes into the `err` of a compressor or a decompressor.
class JpegErrors : public jpeg_error_mgr {
public:
    JpegErrors();

    /// Runs calls into the library and prints what it had to say. False when it failed: the error is then printed
    /// without a line end. `calls` may be abandoned at any of them, so it must own nothing that needs destroying.
    bool attempt(FunctionRef<void()> calls);

    /// For callbacks of the library: makes the running `attempt` fail without a message.
    [[noreturn]] static void abandon(jpeg_error_mgr* errors);

private:
    bool completes(FunctionRef<void()> calls);

    std::jmp_buf recovery_{};
    FixedString<JMSG_LENGTH_MAX> warning_;
    FixedString<JMSG_LENGTH_MAX> error_;
};
