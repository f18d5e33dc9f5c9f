// Samples as files and films store them.
#pragma once

#include "sound/sound.h"

/// Whole frames of 8-bit unsigned or 16-bit signed samples, read as 16-bit ones.
class PcmView {
public:
    PcmView(const PcmFormat& format, Bytes bytes) : format_(format), bytes_(bytes) {}

    int64_t frames() const { return std::ssize(bytes_) / format_.frameSize(); }

    /// A mono frame gives its sample for either channel.
    int16_t sample(int64_t frame, int channel) const {
        const std::size_t at = frame * format_.frameSize() + (format_.channels == 2 ? channel * format_.width : 0);
        return static_cast<int16_t>(format_.width == 1 ? (bytes_[at] - 128) * 256 : bytes_[at] | bytes_[at + 1] << 8);
    }

private:
    PcmFormat format_;
    Bytes bytes_;
};
