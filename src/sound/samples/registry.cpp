/*
 * Gives each sound name a stable handle and loads its samples when they are needed. Registration
 * finds or adds the name through the hash buckets and loads an entry that has no chunks; playing
 * goes straight to the entry by handle and reloads it if the pool has evicted it. The first
 * registration with an open device also makes the pool and puts the default sound in slot 0, so
 * that handle 0 can stand for any failure.
 */
#include "sound/samples/registry.h"

#include "base/text.h"
#include "core/print.h"
#include "sound/device/device.h"
#include "sound/samples/loader.h"
#include "sound/samples/pool.h"

namespace {

constexpr uint32_t HASH_SIZE = 128;
// Indexed by sampleStorage_t, so the order must follow that enum.
constexpr std::array STORAGE_NAMES{"16bit", "adpcm", "daub4", "mulaw"};

// The array never moves its entries, which keeps handles and the `hashNext` pointers valid.
std::array<sfx_t, 4096> sounds;
std::size_t soundCount = 0;
std::array<sfx_t*, HASH_SIZE> buckets{};

/// Null when the table is full, which a server can bring about by naming ever new sounds.
sfx_t* S_FindName(std::string_view name) {
    sfx_t*& bucket = buckets[Com_HashName(name, HASH_SIZE)];
    for (sfx_t* sound = bucket; sound; sound = sound->hashNext) {
        if (EqualsNoCase(sound->name, name)) return sound;
    }
    if (soundCount == sounds.size()) {
        Com_Print("^3S_FindName: out of sfx_t\n");
        return nullptr;
    }
    // The whole entry is overwritten and becomes the head of its bucket, so S_ForgetSounds can
    // leave old entries in place.
    return bucket = &(sounds[soundCount++] = {.name = GamePath(name), .hashNext = bucket});
}

void Load(sfx_t& sound) {
    // Set even if loading fails, so that S_SoundToPlay does not read a bad file at each play.
    // S_RegisterSound looks at `data` instead and does try again.
    sound.resident = true;
    sound.isDefault = !S_LoadSampleData(sound);
    if (sound.isDefault) Com_DevPrint("^3WARNING: couldn't load sound: %s\n", sound.name);
}

bool IsUsableName(std::string_view name) {
    if (name.size() > GamePath::capacity()) {
        Com_Print("Sound name exceeds MAX_ZXPATH\n");
    } else if (name.empty()) {
        Com_Print("^3WARNING: Sound name is empty\n");
    } else if (name.starts_with('*')) {
        Com_Print("^3WARNING: Tried to load player sound directly: %s\n", name);
    } else {
        return true;
    }
    return false;
}

}  // namespace

std::span<sfx_t> S_Sounds() { return std::span(sounds).first(soundCount); }

void S_ForgetSounds() {
    soundCount = 0;
    buckets = {};
}

void S_PrepareRegistry() {
    if (soundCount > 0 || !SNDDMA_IsOpen()) return;
    S_InitSampleMemory();
    // The table is empty here, so the lookup cannot return null and the entry gets index 0.
    Load(*S_FindName("sound/feedback/hit.wav"));
}

sfxHandle_t S_RegisterSound(std::string_view name) {
    if (!SNDDMA_IsOpen() || !IsUsableName(name)) return 0;
    S_PrepareRegistry();
    sfx_t* const found = S_FindName(name);
    if (!found) return 0;
    sfx_t& sound = *found;
    if (!sound.data) Load(sound);
    if (!sound.isDefault) return static_cast<sfxHandle_t>(&sound - sounds.data());
    Com_DevPrint("^3WARNING: could not find %s - using default\n", sound.name);
    return 0;
}

sfx_t* S_SoundToPlay(sfxHandle_t handle, const char* caller) {
    if (!IsIndex(handle, std::ssize(S_Sounds()))) {
        Com_Print("^3%s: handle %i out of range\n", caller, handle);
        return nullptr;
    }
    // A reload that fails still returns the entry, with `isDefault` set.
    if (!sounds[handle].resident) Load(sounds[handle]);
    return &sounds[handle];
}

void S_PrintList() {
    int64_t total = 0;
    for (const sfx_t& sound : S_Sounds()) {
        Com_Print("%6i[%s] : %s[%s]\n", sound.length, STORAGE_NAMES[static_cast<int>(sound.storage)], sound.name,
                  sound.resident ? "resident " : "paged out");
        total += sound.length;
    }
    Com_Print("Total resident: %i\n", total);
    S_PrintMemoryUse();
}
