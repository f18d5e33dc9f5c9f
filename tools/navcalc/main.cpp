// Finishes a bare navigation file: the bot library calculates its reachabilities and clusters, as it would over the
// first frames of a server, against the map's collision model.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "botlib/aas/lifecycle.h"
#include "botlib/aas/world.h"
#include "botlib/variables.h"
#include "collision/map.h"
#include "collision/trace.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/print.h"
#include "core/start.h"
#include "core/zone.h"

namespace {

constexpr int ZONE_MEGABYTES = 16;
constexpr int HUNK_MEGABYTES = 128;
// Not 0, which Open stores in the handle when it fails.
constexpr fsHandle_t NAVIGATION_FILE = 1;

std::string barePath;
std::string finishedPath;
// One stream serves both files in turn, so the bare one has to be closed before the finished one
// is opened. The callbacks can therefore ignore the handle they receive.
std::fstream navigationFile;

/// All that was printed, to be shown when the library has complained.
std::string transcript;
// Set by any print above plain messages; Calculate then reports failure even if the library
// finished.
bool hasComplained = false;

void Print(botlib_print_type kind, std::string_view text) {
    transcript += text;
    hasComplained |= kind != BOTPRINT_MESSAGE;
}

/// Whatever the library calls its navigation file, it reads the bare one and writes the finished one.
int64_t Open(std::string_view name, fsHandle_t& handle, fsOpenMode_t mode) {
    handle = 0;
    if (!name.ends_with(".aas")) return -1;
    const bool isReading = mode == FSOM_READ;
    // Opening with `out` alone truncates, so an earlier finished file is replaced.
    navigationFile.open(isReading ? barePath : finishedPath,
                        std::ios::binary | (isReading ? std::ios::in : std::ios::out));
    if (!navigationFile.is_open()) return -1;
    handle = NAVIGATION_FILE;
    // The length is found by seeking to the end, and the stream is then rewound for the first
    // read. A file just opened for writing gives 0.
    const int64_t length = navigationFile.seekg(0, std::ios::end).tellg();
    navigationFile.seekg(0);
    return length;
}

int Read(MutableBytes buffer, fsHandle_t) {
    // Near the end of the file this is less than the buffer's size.
    return static_cast<int>(navigationFile.read(reinterpret_cast<char*>(buffer.data()), std::ssize(buffer)).gcount());
}

int Write(Bytes data, fsHandle_t) {
    // Flushing makes a failed write show here, as 0, since closing reports nothing.
    return navigationFile << AsText(data) << std::flush ? static_cast<int>(data.size()) : 0;
}

int Seek(fsHandle_t, int64_t offset, fsSeekOrigin_t origin) {
    const auto from = origin == FSSEEK_CURRENT ? std::ios::cur : origin == FSSEEK_END ? std::ios::end : std::ios::beg;
    // A file stream has a single position for reading and writing, so this also moves where the
    // next write goes.
    return navigationFile.seekg(offset, from) ? 0 : -1;
}

// Traces against the world model alone, which leaves no entity to pass over.
botlib_trace_t TraceWorld(Vec3 start, const Bounds& box, Vec3 end, int /*passEntity*/, int contentMask) {
    return BotTraceOf(CM_SweepBox(start, end, box, CMH_WORLD, contentMask, false));
}

constexpr botlib_host_t HOST = {
    .print = Print,
    .traceBox = TraceWorld,
    .pointContents = [](Vec3 point) { return CM_ContentsAtPoint(point, CMH_WORLD); },
    .bspEntityText = CM_EntityText,
    .bspModelBounds = [](int model, Vec3) { return CM_GetModelBounds(CM_InlineModel(model)); },
    .zoneAlloc = [](int64_t size) { return std::malloc(size); },
    .zoneFree = [](void* block) { std::free(block); },
    .zoneAvailable = [] { return INT32_MAX; },
    .fileOpen = Open,
    .fileRead = Read,
    .fileWrite = Write,
    .fileClose = [](fsHandle_t) { navigationFile.close(); },
    .fileSeek = Seek,
};

/// Returns the map's checksum.
int32_t LoadMap(const std::string& path) {
    // Hooked up before anything else starts, so that messages from initialization reach the
    // transcript too.
    printHooks.toSystemConsole = [](std::string_view text) { transcript += text; };
    Com_InitCore();
    Z_InitMainZone(ZONE_MEGABYTES);
    Hunk_Init(HUNK_MEGABYTES);
    std::ifstream file(path, std::ios::binary);
    if (!file) Com_RaiseError(ERR_DROP, "couldn't read %s", path);
    // The temporary string lives until the load call has returned, so the bytes stay valid
    // throughout it.
    return CM_LoadMapFromBytes(path, AsBytes(std::string(std::istreambuf_iterator<char>(file), {})));
}

bool Calculate(int32_t mapChecksum) {
    // The callbacks and both variables are in place before the library sets up its world.
    botHost = HOST;
    BotVar_Set("sv_mapChecksum", std::to_string(mapChecksum));
    BotVar_Set("forcewrite", "1");
    AAS_WorldSetup();
    AAS_WorldLoadMap("map");
    // At the slowest a frame does one area, and three more finish the work.
    for (int frames = aasworld.areas.size() + 3; frames > 0 && !AAS_IsInitialized(); --frames) AAS_WorldStartFrame();
    // The loop also ends when its frames run out, so completion is tested again, and before the
    // shutdown discards the world.
    const bool succeeded = AAS_IsInitialized() && !hasComplained;
    AAS_WorldShutdown();
    return succeeded;
}

}  // namespace

// Exits with 0 on success, 1 when loading or calculating fails, and 2 for a wrong number of
// arguments.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: navcalc MAP.bsp BARE.aas FINISHED.aas\n";
        return 2;
    }
    barePath = argv[2];
    finishedPath = argv[3];
    try {
        // The transcript is shown only if the calculation fails; an engine error prints its own
        // text instead.
        if (Calculate(LoadMap(argv[1]))) return 0;
        std::cerr << transcript;
    } catch (const EngineError&) {
        std::cerr << Com_ErrorText() << '\n';
    }
    return 1;
}
