/*
 * Turns the window variables into a wanted pixel format and finds the nearest match in a device's
 * list. `GLW_PickPixelFormat` first drops formats that miss a hard requirement, then ranks the
 * rest. When it finds none, `GLW_PlainerPixelFormat` can supply an easier request for another
 * round. The variables are read through `windowVars`, so they must be registered beforehand.
 */
#include "platform/window/pixel_format.h"

#include <algorithm>
#include <tuple>

#include "core/print.h"
#include "platform/window/variables.h"

namespace {

constexpr int MIN_DEPTH_BITS = 15;
constexpr int MIN_STENCIL_BITS = 4;
// Stencil bits are requested only when at least this many depth bits are.
constexpr int DEPTH_BITS_BESIDE_STENCIL = 24;

// Returns false so that a check can report its reason and fail in one statement.
template <typename... Args>
bool Reject(FormatString<Args...> reason, const Args&... args) {
    if (windowVars.verbose->enabled()) Com_Print(reason, args...);
    return false;
}

bool IsAcceptable(const PixelFormat& format, int number, const PixelFormat& wanted) {
    if (format.has(PIXELS_GENERIC) && !windowVars.allowSoftwareGL->enabled()) {
        return Reject("...PFD %d rejected, software acceleration\n", number);
    }
    if (!format.isRgba) return Reject("...PFD %d rejected, not RGBA\n", number);
    // Extra flags do no harm. Stereo, when wanted, is thus a requirement and not a preference.
    if (!format.has(wanted.flags)) {
        return Reject("...PFD %d rejected, improper flags (%lx instead of %lx)\n", number, format.flags, wanted.flags);
    }
    // Less than the wanted number is enough: with 8 stencil bits wanted, a format with 4 passes
    // and one with none fails. This last test prints no reason.
    return format.depthBits >= MIN_DEPTH_BITS && (wanted.stencilBits == 0 || format.stencilBits >= MIN_STENCIL_BITS);
}

/// Greater is better. Of each kind of bits the wanted number is best, and after it the most.
auto Rank(const PixelFormat& format, const PixelFormat& wanted) {
    // With 24 bits wanted, 24 beats 32, and 32 beats 16. With 0 wanted, a format without such bits
    // wins and the others tie.
    const auto closeness = [](int bits, int wantedBits) {
        return std::pair(bits == wantedBits, wantedBits != 0 ? bits : 0);
    };
    // Tuples compare from the left, so colour outweighs depth and depth outweighs stencil. The
    // stereo entry decides only when stereo is not wanted, and then puts formats without it first.
    return std::tuple(format.has(PIXELS_STEREO) == wanted.has(PIXELS_STEREO),
                      closeness(format.colorBits, wanted.colorBits), closeness(format.depthBits, wanted.depthBits),
                      closeness(format.stencilBits, wanted.stencilBits));
}

std::optional<int> FindBest(std::span<const PixelFormat> formats, const PixelFormat& wanted) {
    std::optional<int> best;
    for (int number = 1; number <= std::ssize(formats); ++number) {
        const PixelFormat& format = formats[number - 1];
        if (!IsAcceptable(format, number, wanted)) continue;
        // A strict comparison, so of equally good formats the lowest number stays.
        if (!best || Rank(format, wanted) > Rank(formats[*best - 1], wanted)) best = number;
    }
    return best;
}

const char* DescribeAcceleration(const PixelFormat& format) {
    if (format.has(PIXELS_GENERIC)) return "...using software emulation\n";
    return format.has(PIXELS_GENERIC_ACCELERATED) ? "...MCD acceleration found\n" : "...hardware acceleration found\n";
}

}  // namespace

PixelFormat GLW_WantedPixelFormat(int colorBits, bool fullscreen) {
    PixelFormat wanted{.flags = PIXELS_DOUBLE_BUFFER | PIXELS_DRAW_TO_WINDOW | PIXELS_OPENGL, .colorBits = colorBits};
    wanted.depthBits = windowVars.depthBits->integer;
    // With `r_depthbits` at 0, 32 colour bits lead to 24 depth bits and so to a stencil request,
    // while 16 colour bits lead to 16 depth bits and no stencil.
    if (wanted.depthBits == 0) wanted.depthBits = colorBits > 16 ? DEPTH_BITS_BESIDE_STENCIL : 16;
    if (wanted.depthBits >= DEPTH_BITS_BESIDE_STENCIL) wanted.stencilBits = windowVars.stencilBits->integer;
    if (!fullscreen) wanted.flags |= PIXELS_COMPOSITION;
    if (windowVars.stereoEnabled->enabled()) {
        Com_Print("...attempting to use stereo\n");
        wanted.flags |= PIXELS_STEREO;
    }
    return wanted;
}

std::optional<PixelFormat> GLW_PlainerPixelFormat(const PixelFormat& wanted, int monitorBits) {
    if (monitorBits == windowVars.colorBits->integer && wanted.stencilBits == 0) return std::nullopt;
    // The stencil is left out and so falls to 0. Colour drops to the monitor's depth if that is
    // lower: 32 wanted on a 16-bit monitor becomes 16. Flags and depth stay.
    return PixelFormat{wanted.flags, std::min(monitorBits, wanted.colorBits), wanted.depthBits};
}

std::optional<int> GLW_PickPixelFormat(std::span<const PixelFormat> formats, PixelFormat wanted) {
    std::optional<int> best = FindBest(formats, wanted);
    if (!best && wanted.has(PIXELS_COMPOSITION)) {
        // Composition is the one flag given up here. `wanted` is a copy, so the caller's request
        // keeps it.
        wanted.flags &= ~PIXELS_COMPOSITION;
        best = FindBest(formats, wanted);
    }
    if (best) {
        Com_PrintText(DescribeAcceleration(formats[*best - 1]));
        return best;
    }
    const auto isSoftware = [](const PixelFormat& format) { return format.has(PIXELS_GENERIC); };
    if (!windowVars.allowSoftwareGL->enabled() && std::ranges::all_of(formats, isSoftware)) {
        Com_Print("...no hardware acceleration found\n");
    }
    Com_Print("...GLW_ChoosePFD failed\n");
    return std::nullopt;
}
