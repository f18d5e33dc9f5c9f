/*
 * Writes captured frames and mixed sound as an AVI stream, either to a file or into an encoder's
 * pipe. CL_AviOpen resets the shared avi state and writes a provisional header;
 * CL_AviWriteVideoFrame and CL_AviQueueAudio then append chunks until CL_AviClose finishes the
 * stream. For a file, the index grows in a second file beside it and is appended at the end, and
 * the header is then rewritten with the final sizes. A failed write only sets a flag, which stops
 * further writes and is acted on by CloseIfFailed or CL_AviClose.
 */
#include "client/capture/capture.h"

#include "client/capture/avi_header.h"
#include "client/capture/encoder.h"
#include "client/connection/connection.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/error.h"
#include "filesystem/file.h"
#include "filesystem/manage.h"

namespace {

constexpr uint32_t KEY_FRAME = 0x10;
constexpr int64_t CHUNK_HEADER_SIZE = 8;
constexpr int64_t INDEX_ENTRY_SIZE = 16;
constexpr std::size_t AUDIO_BUFFER_SIZE = 44100;

struct aviState_t {
    AviSummary summary;
    std::string fileName;
    fsHandle_t file = 0;  // 0 while no capture is open.

    /// The index is gathered in a file of its own, so that the video is written strictly in order. A pipe has none.
    fsHandle_t indexFile = 0;
    int64_t numIndices = 0;

    bool failed = false;  // A write came up short.
    int64_t fileSize = 0;
    int64_t moviOffset = 0;  // Of the "movi" tag, from which the index counts.
    int numAudioChunks = 0;
    std::size_t audioBytesPerFrame = 0;
    std::vector<uint8_t> audioBuffer;

    bool isPipe() const { return !summary.hasIndex; }
    std::string indexName() const { return fileName + ".index.dat"; }
};

aviState_t avi;

/// They outlast a capture: one can end after the renderer has been asked for a frame and before it delivers.
std::vector<uint8_t> captureBuffer;
std::vector<uint8_t> encodeBuffer;

void Write(fsHandle_t file, Bytes bytes) {
    // After the first short write this short-circuits, so nothing more reaches either file until
    // CL_AviOpen resets the flag.
    avi.failed = avi.failed || (!bytes.empty() && FS_Write(bytes, file) != std::ssize(bytes));
}

void Append(Bytes bytes) {
    Write(avi.file, bytes);
    avi.fileSize += std::ssize(bytes);
}

void AppendChunkHeader(std::string_view tag, int64_t size) {
    Append(AsBytes(tag));
    Append(BytesOf(static_cast<uint32_t>(size)));
}

void AppendChunk(std::string_view tag, uint32_t indexFlags, Bytes data) {
    if (!avi.isPipe()) {
        // The entry is made before the chunk, while fileSize is still where its header will begin.
        // Offsets count from the "movi" tag, which ends the file header, so the first chunk gets
        // 4.
        const std::array entry{indexFlags, static_cast<uint32_t>(avi.fileSize - avi.moviOffset),
                               static_cast<uint32_t>(data.size())};
        Write(avi.indexFile, AsBytes(tag));
        Write(avi.indexFile, BytesOf(entry));
        ++avi.numIndices;
    }
    AppendChunkHeader(tag, std::ssize(data));
    Append(data);
    // Chunks start on even offsets, and the size in the header leaves the padding out: 5 bytes of
    // data take 8 + 5 + 1 = 14.
    if (data.size() % 2 != 0) Append(BytesOf(uint8_t{0}));
}

void CL_AviFlushAudio() {
    if (avi.audioBuffer.empty()) return;
    AppendChunk("01wb", 0, avi.audioBuffer);
    ++avi.numAudioChunks;
    avi.summary.numAudioBytes += avi.audioBuffer.size();
    avi.audioBuffer.clear();
}

void AppendIndex() {
    // The index must be closed before it is read back. Its length must match the entries counted,
    // 16 bytes each, or the video counts as failed.
    FS_CloseHandle(std::exchange(avi.indexFile, 0));
    const ScopedFile index(FS_Home_FOpenFileRead(avi.indexName()));
    avi.failed = avi.failed || index.length() != avi.numIndices * INDEX_ENTRY_SIZE;
    AppendChunkHeader("idx1", index.length());
    std::array<uint8_t, 2048> piece;
    for (int32_t count; !avi.failed && (count = FS_Read(piece, index.handle())) > 0;) Append(Bytes(piece).first(count));
}

void CompleteFile() {
    // The order matters: moviSize is taken before the index is appended, riffSize after it. The
    // header goes through Write rather than Append, since it overwrites bytes that fileSize
    // already counts.
    avi.summary.moviSize = static_cast<uint32_t>(avi.fileSize - avi.moviOffset);
    AppendIndex();
    FS_HomeRemove(avi.indexName());
    avi.summary.riffSize = static_cast<uint32_t>(avi.fileSize - CHUNK_HEADER_SIZE);
    avi.failed |= FS_Seek(avi.file, 0, FSSEEK_START) != 0;
    Write(avi.file, Avi_BuildHeader(avi.summary));
    FS_CloseHandle(std::exchange(avi.file, 0));
}

/// Raises the error of a failed write only once nothing is open, so that recovery cannot run into it again.
void CL_AviClose() {
    CL_AviFlushAudio();
    avi.isPipe() ? FS_PipeClose(std::exchange(avi.file, 0)) : CompleteFile();
    if (avi.failed && !com_inErrorHandler) Com_RaiseError(ERR_DROP, "Failed to write avi file");
    if (avi.failed) return Com_Print("^1Failed to write avi file\n");
    if (avi.isPipe())
        return Com_Print("Wrote %d:%d frames to pipe:%s\n", avi.summary.numVideoFrames, avi.numAudioChunks,
                         avi.fileName);
    Com_DevPrint("Wrote %d:%d frames to %s\n", avi.summary.numVideoFrames, avi.numAudioChunks, avi.fileName);
}

void CloseIfFailed() {
    if (avi.failed) CL_AviClose();
}

bool OpenFiles() {
    // Until the release this scope owns the handle: if the index file cannot be opened, the video
    // is closed again and avi.file stays 0.
    ScopedFile video(avi.isPipe() ? CL_StartEncoder(avi.fileName) : FS_FOpenFileWrite(avi.fileName));
    if (!video || (!avi.isPipe() && !(avi.indexFile = FS_FOpenFileWrite(avi.indexName())))) return false;
    avi.file = video.release();
    return true;
}

bool CL_AviOpen(std::string_view name, bool pipe) {
    constexpr std::size_t ALIGNMENT_SLACK = 15;
    // The renderer's capture size, which supersampling does not double.
    const int32_t width = cls.renderWidth;
    const int32_t height = cls.renderHeight;
    const int32_t frameRate = clVars.aviFrameRate->integer;
    const auto audio = SND_OutputFormat();
    avi = {.summary = {frameRate, width, height, !pipe && clVars.aviMotionJpeg->enabled(), !pipe, audio},
           .fileName = std::string(name)};
    if (!OpenFiles()) return false;

    // Rounded up to whole bytes: 4-byte sample frames at 44100 Hz and 125 video frames per second
    // give 1411.2, hence 1412.
    if (audio) avi.audioBytesPerFrame = (audio->frameSize() * audio->rate + frameRate - 1) / frameRate;
    avi.audioBuffer.reserve(AUDIO_BUFFER_SIZE);
    captureBuffer.resize(std::size_t{4} * width * height + ALIGNMENT_SLACK);
    encodeBuffer.resize(RoundUp(std::size_t{3} * width, 4) * height);
    Append(Avi_BuildHeader(avi.summary));
    avi.moviOffset = avi.fileSize - 4;
    CloseIfFailed();
    return CL_AviIsRecording();
}

/// Goes on in the next file when this one could not be closed within the limit after `bytes` more.
/// False when there is then no file to write to.
bool CL_AviCheckSplit(std::size_t bytes) {
    // Each chunk may cost an 8-byte header, a padding byte and an index entry. 100000 bytes count
    // as 2 + 2 = 4 chunks.
    const auto chunks =
        static_cast<int64_t>(2 + bytes / AUDIO_BUFFER_SIZE);  // These bytes, and the sound in the buffer.
    const int64_t data = std::ssize(avi.audioBuffer) + static_cast<int64_t>(bytes) + chunks * (CHUNK_HEADER_SIZE + 1);
    const int64_t index = CHUNK_HEADER_SIZE + (avi.numIndices + chunks) * INDEX_ENTRY_SIZE;
    if (avi.isPipe() || avi.fileSize + data + index <= aviFileSizeLimit) return true;
    CL_AviClose();
    return CL_AviOpen(Com_FormatTemp("%s-%02d.avi", clConn.videoName, ++clConn.videoSplitCount), false);
}

}  // namespace

bool CL_AviStart(std::string_view name, bool pipe) {
    if (CL_AviIsRecording()) return false;
    // Reset here and not in CL_AviOpen, so that the clock runs on when a capture is split over
    // several files.
    clConn.captureClock = {};
    return CL_AviOpen(name, pipe);
}

bool CL_AviIsRecording() { return avi.file != 0; }

void CL_AviCaptureFrame() {
    if (!CL_AviIsRecording()) return;
    re.CaptureVideoFrame(avi.summary.width, avi.summary.height, captureBuffer, encodeBuffer, avi.summary.motionJpeg);
}

void CL_AviWriteVideoFrame(Bytes frame) {
    // The split check comes before the counters change, because it may replace avi with the state
    // of the next file.
    if (!CL_AviIsRecording() || !CL_AviCheckSplit(frame.size())) return;
    ++avi.summary.numVideoFrames;
    avi.summary.maxRecordSize = std::max(avi.summary.maxRecordSize, static_cast<uint32_t>(frame.size()));
    AppendChunk("00dc", KEY_FRAME, frame);
    CloseIfFailed();
}

void CL_AviQueueAudio(Bytes samples) {
    if (!CL_AviIsRecording() || !avi.summary.audio || !CL_AviCheckSplit(samples.size())) return;
    // Whole sample frames only: with 8-byte frames 44100 % 8 = 4, so the limit is 44096.
    const std::size_t capacity = AUDIO_BUFFER_SIZE - AUDIO_BUFFER_SIZE % avi.summary.audio->frameSize();
    while (!samples.empty()) {
        const Bytes piece = samples.first(std::min(samples.size(), capacity));
        // Keeps chunks near one video frame of sound: with 7056 bytes per frame, 5000 queued and
        // 3000 arriving, the 5000 are written first. A larger piece is still buffered whole.
        if (avi.audioBuffer.size() + piece.size() > std::min(avi.audioBytesPerFrame, capacity)) CL_AviFlushAudio();
        avi.audioBuffer.insert(avi.audioBuffer.end(), piece.begin(), piece.end());
        samples = samples.subspan(piece.size());
    }
    CloseIfFailed();
}

bool CL_AviStop() {
    if (!CL_AviIsRecording()) return false;
    CL_AviClose();
    return !avi.failed;
}
