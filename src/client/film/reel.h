// One film's file, read chunk by chunk. All reels share one decoder, so only the one opened last may be advanced.
#pragma once

#include <string_view>

#include "api/files.h"
#include "client/film/roq.h"

class FilmReel {
public:
    /// Starts at the beginning. False, with a message for developers, when the file is no film.
    bool open(std::string_view path, bool silent);
    void close();

    /// Decodes the next chunk, and queues its sound. False at the end of the film and at any damage.
    bool advance();

    /// The frames decoded since opening; -1 until the film has told its size.
    int frameCount() const { return frameCount_; }

    /// Without pixels before the first.
    const FilmFrame& frame() const { return frame_; }

private:
    bool decode(const RoqChunkHeader& header, ByteReader data);
    bool decodePacket(ByteReader data, int count);
    void queueSound(const RoqChunkHeader& header, Bytes data) const;

    fsHandle_t file_ = 0;
    bool silent_ = false;
    int frameCount_ = -1;
    FilmFrame frame_;
};
