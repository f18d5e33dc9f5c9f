// What a full snapshot costs from the packet to the module, against a frame of 8 ms; and the client's own frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "client/fixtures/test_client.h"
#include "client/parse/message.h"
#include "core/zone.h"
#include "network/dispatch.h"

namespace {

constexpr double FRAME_SECONDS = 0.008;

// Raised by the operator new at the end of the file. The benchmarks use only differences, so
// allocations made during set-up do not count.
int64_t heapAllocations = 0;

/// Every entity is in flight, and none has a baseline.
TestSnapshot BusySnapshot(int32_t entities) {
    TestSnapshot frame{.serverTime = TestClient::FIRST_SERVER_TIME, .ps = {.origin = {1.5f, 2.5f, 3.5f}}};
    for (int32_t number = 0; number < entities; ++number) {
        // Gives each entity its own place, such as (14.5, -6, 2) for number 2.
        const Vec3 place = static_cast<float>(number) * Vec3{7.25f, -3, 1};
        frame.entities.push_back(
            {.number = number, .eType = 3, .pos = {2, 49'000 + number, 0, place, {900, 0, -40}}, .modelindex = 5});
    }
    return frame;
}

void SnapshotToModule(benchmark::State& state) {
    StartCore();
    TestClient client;
    client.enterGame();
    ServerMessage message;
    message.snapshot(BusySnapshot(static_cast<int32_t>(state.range()))).end();
    const int32_t destination = client.cgame.reserve(sizeof(cgSnapshot_t));

    const int64_t allocationsBefore = heapAllocations;
    const int64_t blocksBefore = Z_BlocksHandedOut();
    for (auto _ : state) {
        // The same bytes are parsed every time: the sequence number moves on as for a new message,
        // and reading restarts at the beginning, since the last pass used the bytes up.
        ++clConn.serverMessageSequence;
        MSG_StartReadingBits(message.msg);
        CL_ParseServerMessage(message.msg);
        if (!client.cgame.trap(cgameTrap_t::GetSnapshot, cl.snap.messageNum, destination)) state.SkipWithError("lost");
    }
    state.counters["allocations"] = static_cast<double>(heapAllocations - allocationsBefore);
    state.counters["zone_blocks"] = static_cast<double>(Z_BlocksHandedOut() - blocksBefore);
    state.counters["message_bytes"] = message.msg.curSize;
    // The inverted rate is time / (iterations * 0.00008 s), so a snapshot that takes 80 us shows
    // as 1 percent.
    state.counters["percent_of_frame"] = {FRAME_SECONDS / 100,
                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}
BENCHMARK(SnapshotToModule)->Arg(32)->Arg(MAX_SNAPSHOT_ENTITIES_SHOWN);

/// With modules and a renderer that do nothing.
void EmptyFrame(benchmark::State& state) {
    StartCore();
    TestClient client;
    client.enterGame();
    // Recording calls and sending datagrams would add costs that are not the client's own.
    fakeRenderer.recording = client.cgame.recording = client.ui.recording = false;
    networkHooks.sendDatagram = [](Bytes, const netAddr_t&) {};
    const int64_t allocationsBefore = heapAllocations;
    const int64_t blocksBefore = Z_BlocksHandedOut();
    for (auto _ : state) {
        // No packet arrives in this loop, so this keeps the last one from growing old as frames
        // pass.
        clConn.lastPacketTime = cls.realtime;
        client.frame();
    }
    const auto allocations = static_cast<double>(heapAllocations - allocationsBefore);
    state.counters["allocations"] = allocations;
    state.counters["zone_blocks"] = static_cast<double>(Z_BlocksHandedOut() - blocksBefore);
}
BENCHMARK(EmptyFrame);

}  // namespace

// Replaces the global operator for the whole program, so allocations in other source files count
// too. A size of 0 becomes 1, since malloc(0) may return null.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++heapAllocations;
    return std::malloc(std::max<std::size_t>(size, 1));
}
// Must stay paired with the malloc() above; the sized form below forwards here.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
