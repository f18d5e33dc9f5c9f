/*
 * Reads a film's file chunk by chunk, giving pictures to the RoQ decoder and sound to the mixer.
 * `open` checks the signature, and each `advance` loads one chunk into `chunkBuf` and hands it to
 * `decode`, directly or through `decodePacket` when it holds several. The decoder and both buffers
 * are shared by all reels. `frameCount_` is the reel's progress: -1 until an info chunk has come,
 * then the number of the next frame, which also picks the decoder's buffer.
 */
#include "client/film/reel.h"

#include "client/film/shrink.h"
#include "core/cvar.h"
#include "core/print.h"
#include "filesystem/file.h"
#include "sound/sound.h"

namespace {

constexpr PcmFormat FILM_SOUND{22050, sizeof(int16_t), 2};
constexpr int LEAD_IN_MSEC = 333;

RoqPictureDecoder pictures;
std::array<uint8_t, ROQ_MAX_CHUNK_SIZE> chunkBuf;
// A mono byte becomes one sample for each of two channels, so the largest chunk of 65536 bytes
// needs 131072 samples.
std::array<int16_t, 2 * std::size_t{ROQ_MAX_CHUNK_SIZE}> samples;

bool ReadWhole(fsHandle_t file, MutableBytes buffer) { return FS_Read(buffer, file) == std::ssize(buffer); }

bool ReadInfo(ByteReader data) {
    if (!pictures.readInfo(data)) return false;
    if (CIN_IsTooLarge(pictures.frame().width, pictures.frame().height)) {
        Com_Print("HACK: approxmimating cinematic for Rage Pro or Voodoo\n");
    }
    return true;
}

}  // namespace

bool FilmReel::open(std::string_view path, bool silent) {
    close();
    const OpenedFile file = FS_FOpenFileRead(path, true);
    file_ = file.handle;
    silent_ = silent;
    frameCount_ = -1;
    // Zeroed, so that an empty file, from which nothing is read, fails the signature test at the
    // end.
    RoqChunkHeader header{};
    if (file.length < 1) {
        Com_DevPrint("play(%s), ROQSize<=0\n", path);
    } else if (!ReadWhole(file_, MutableBytesOf(header)) || header.type != ROQ_SIGNATURE) {
        Com_DevPrint("trFMV::play(), invalid RoQ header in %s\n", path);
    }
    return header.type == ROQ_SIGNATURE;
}

void FilmReel::close() { FS_CloseHandle(std::exchange(file_, 0)); }

bool FilmReel::advance() {
    RoqChunkHeader header{};
    if (!ReadWhole(file_, MutableBytesOf(header))) return false;
    // The size field has 24 bits and could ask for far more than `chunkBuf` holds; exactly 65536
    // still fits.
    if (header.size() > ROQ_MAX_CHUNK_SIZE || header.type == ROQ_SIGNATURE) {
        Com_DevPrint("RoQ chunk is too large, or begins another film\n");
        return false;
    }
    const MutableBytes data = MutableBytes(chunkBuf).first(header.size());
    if (!ReadWhole(file_, data)) return false;
    return header.type == ROQ_PACKET ? decodePacket(ByteReader(data), header.argument)
                                     : decode(header, ByteReader(data));
}

bool FilmReel::decode(const RoqChunkHeader& header, ByteReader data) {
    switch (header.type) {
        case ROQ_INFO:
            // The size is taken from the first info chunk alone. A later one sets the count back
            // to 0, which makes the next frame start afresh, except that a count of 1 stays.
            if (frameCount_ == -1 && !ReadInfo(data)) return false;
            if (frameCount_ != 1) frameCount_ = 0;
            return true;
        case ROQ_CODEBOOK: return pictures.readCodebook(data, header.argument);
        case ROQ_FRAME:
            if (frameCount_ == -1 || !pictures.readFrame(data, header.argument, frameCount_)) return false;
            ++frameCount_;
            // Fetched after decoding, because `readFrame` changes which buffer the decoder's frame
            // lies in.
            frame_ = pictures.frame();
            return true;
        case ROQ_MONO:
        case ROQ_STEREO: queueSound(header, data.rest()); return true;
        // These two types are skipped. Others end the film, among them a packet inside a packet.
        default: return header.type == ROQ_IGNORED || header.type == ROQ_HANG;
    }
}

bool FilmReel::decodePacket(ByteReader data, int count) {
    for (; count > 0; --count) {
        const auto header = data.read<RoqChunkHeader>();
        const ByteReader contents(data.bytes(header.size()));
        // The overrun is tested before the contents are decoded, so a chunk that claims more bytes
        // than the packet has left is not used.
        if (data.overran() || !decode(header, contents)) return false;
    }
    return true;
}

void FilmReel::queueSound(const RoqChunkHeader& header, Bytes data) const {
    if (silent_) return;
    // Stereo sound ahead of the info chunk is a lead-in: the mixer is run ahead and the raw queue
    // begun anew before the samples go in.
    if (header.type == ROQ_STEREO && frameCount_ == -1) {
        SND_Update(LEAD_IN_MSEC);
        SND_RestartRawSamples();
    }
    SND_RawSamples(FILM_SOUND, BytesOfArray(Roq_DecodeSound(header, data, samples)), Cvar_FloatByName("s_volume"));
}
