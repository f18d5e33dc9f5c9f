// The pool of sample chunks. When it runs dry, the sound that was played longest ago makes room.
#pragma once

#include "sound/samples/sfx.h"

/// Makes an empty pool of the size that `com_soundMegs` and the output rate ask for.
void S_InitSampleMemory();
void S_ReleaseSampleMemory();

/// The most chunks that one sound can have.
int64_t S_PoolChunkCount();

/// Appends chunks to a sound that has none. The sound must fit the pool.
class ChunkAppender {
public:
    explicit ChunkAppender(sfx_t& sound) : sound_(sound), link_(&sound.data) {}

    /// A chunk of zeros.
    sampleChunk_t& append();

private:
    const sfx_t& sound_;
    sampleChunk_t** link_;
};

/// The one compressed chunk whose samples are kept decoded.
struct DecodeScratch {
    const sampleChunk_t* owner = nullptr;
    std::array<int16_t, 4 * CHUNK_SAMPLES> samples{};
};
inline DecodeScratch sfxScratchBuffer;

void S_PrintMemoryUse();
