/*
 * Works out how far the display may be brightened and fills `lightScale` to match. RE_ApplyGamma
 * chooses the overbright bits first, since the identity light and the gamma table depend on them,
 * and loads the ramp last. With a framebuffer in use the device gets an identity ramp, and
 * R_ApplyGammaTable leaves pixels as they are.
 */
#include "renderer/image/gamma.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "renderer/gl/driver.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

constexpr int WHITE = 255;

int Corrected(int value, float gamma) {
    if (gamma == 1) return value;
    return SaturatingCast(std::pow(static_cast<float>(value) * (1.0f / WHITE), 1 / gamma) * WHITE + 0.5f);
}

void LoadDisplayRamp() {
    GammaRamp identityTable;
    std::iota(identityTable.begin(), identityTable.end(), 0);
    const GammaRamp& ramp = glDriver.framebufferInUse ? identityTable : lightScale.gammaTable;
    engine.GammaSetRamp(ramp, ramp, ramp);
}

}  // namespace

int R_ChooseOverbrightBits() {
    // The ramp brightens the whole desktop, so a window uses it only when a negative value insists.
    const int wanted = r_overBrightBits->integer;
    const bool rampMayBrighten = glConfig.deviceSupportsGamma && (wanted < 0 || glConfig.isFullscreen);
    if (!rampMayBrighten && !glDriver.framebufferInUse) return 0;
    const int most = glConfig.colorBits > 16 ? 2 : 1;
    // The sign only tells whether a window may use the ramp: -3 at 24 colour bits is clamped to -2
    // and gives 2.
    return std::abs(std::clamp(wanted, -most, most));
}

void RE_ApplyGamma() {
    if (glConfig.vidWidth == 0) return;  // The window's messages can arrive before it is ready.
    lightScale.overbrightBits = R_ChooseOverbrightBits();
    // One bit gives 0.5 and a byte of 127.
    lightScale.identityLight = 1.0f / static_cast<float>(1 << lightScale.overbrightBits);
    lightScale.identityLightByte = WHITE >> lightScale.overbrightBits;
    for (int value = 0; value <= WHITE; ++value) {
        // Shifted as an int and saturated afterwards, so 100 with two bits becomes 400 and ends at
        // 255 instead of wrapping.
        const int corrected = Corrected(value, r_gamma->value) << lightScale.overbrightBits;
        lightScale.gammaTable[value] = SaturatingCast<uint8_t>(corrected);
        lightScale.intensityTable[value] = SaturatingCast<uint8_t>(static_cast<float>(value) * r_intensity->value);
    }
    if (glConfig.deviceSupportsGamma) LoadDisplayRamp();
}

void R_ApplyGammaTable(MutableBytes pixels) {
    if (glDriver.framebufferInUse) return;
    for (uint8_t& value : pixels) value = lightScale.gammaTable[value];
}
