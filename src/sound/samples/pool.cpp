/*
 * Hands out fixed-size sample chunks from one block and gets them back by evicting whole sounds.
 * S_InitSampleMemory sizes the block, ChunkAppender links chunks to a sound one at a time, and a
 * full pool makes S_AllocChunk empty another sound first. A chunk is in use, on the free list or
 * untouched, so while the pool is not full an empty free list means that an untouched chunk
 * remains.
 */
#include "sound/samples/pool.h"

#include <cstdlib>
#include <memory>

#include "core/error.h"
#include "sound/device/device.h"
#include "sound/samples/registry.h"
#include "sound/variables.h"

namespace {

constexpr int64_t CHUNK_SIZE = sizeof(sampleChunk_t);

std::unique_ptr<sampleChunk_t[], void (*)(void*)> pool(nullptr, std::free);
int64_t chunkCount = 0;
int64_t usedCount = 0;

/// Chunks below this index have never been handed out, so the system has not had to provide their pages.
int64_t untouchedCount = 0;
sampleChunk_t* freeChunks = nullptr;

void S_FreeChunk(sampleChunk_t& chunk) {
    // The address will be reused, so samples decoded from the old content must not be matched to
    // the new one.
    if (sfxScratchBuffer.owner == &chunk) sfxScratchBuffer.owner = nullptr;
    chunk.next = std::exchange(freeChunks, &chunk);
    --usedCount;
}

/// The default sound goes last.
void S_FreeOldestSound(const sfx_t& loading) {
    const std::span<sfx_t> sounds = S_Sounds();
    sfx_t* oldest = nullptr;
    for (sfx_t& sound : sounds.subspan(1)) {
        if (!sound.data || &sound == &loading) continue;
        // The clock may wrap: 2147483647 counts as older than -2147483648, because the difference
        // wraps to -1.
        if (!oldest || WrappingSub(sound.lastUsed, oldest->lastUsed) < 0) oldest = &sound;
    }
    sfx_t& victim = oldest ? *oldest : sounds.front();
    Com_DevPrint("S_FreeOldestSound: freeing sound %s\n", victim.name);
    while (victim.data) S_FreeChunk(*std::exchange(victim.data, victim.data->next));
    victim.resident = false;
}

sampleChunk_t& S_AllocChunk(const sfx_t& loading) {
    if (usedCount == chunkCount) S_FreeOldestSound(loading);
    ++usedCount;
    sampleChunk_t& chunk = freeChunks ? *std::exchange(freeChunks, freeChunks->next) : pool[--untouchedCount];
    // Clearing also nulls `next`, which ends the sound's chain at this chunk.
    return chunk = {};
}

}  // namespace

// Chains held by sounds are dropped without being walked, so the registry must be empty when this
// runs.
void S_InitSampleMemory() {
    // With `com_soundMegs` 8 at 22050 Hz this gives 96 * 128 = 12288 chunks. The division rounds
    // down before the last factor: at 48000 Hz, 208 * 128 = 26624.
    const int64_t wanted = int64_t{sndVars.soundMegs->integer} * dma.speed * 12 / 22050 * 128;
    if (wanted != chunkCount) {
        S_ReleaseSampleMemory();
        pool.reset(static_cast<sampleChunk_t*>(std::calloc(wanted, CHUNK_SIZE)));
        if (!pool) Com_RaiseError(ERR_FATAL, "Error allocating %i bytes for sound buffer", wanted * CHUNK_SIZE);
    }
    untouchedCount = chunkCount = wanted;
    usedCount = 0;
    freeChunks = nullptr;
    sfxScratchBuffer.owner = nullptr;
    Com_Print("Sound memory manager started\n");
}

void S_ReleaseSampleMemory() {
    pool.reset();
    usedCount = chunkCount = 0;
}

int64_t S_PoolChunkCount() { return chunkCount; }

sampleChunk_t& ChunkAppender::append() {
    sampleChunk_t& chunk = S_AllocChunk(sound_);
    *std::exchange(link_, &chunk.next) = &chunk;
    return chunk;
}

void S_PrintMemoryUse() {
    Com_Print("%d bytes free sound buffer memory, %d total used\n", (chunkCount - usedCount) * CHUNK_SIZE,
              usedCount * CHUNK_SIZE);
}
