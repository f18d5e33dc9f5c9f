// The engine's share of a server frame with 1000 entities, a quarter of them moving: a packet from each client, the
// links of the moved entities, and a snapshot for each client. The game does nothing else, and sockets are left out.
//
// A frame lasts 8 ms. 64 clients may take 2 ms of that, and at most 9 times what 8 take.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <random>

#include "collision/leafs.h"
#include "core/cvar.h"
#include "core/zone.h"
#include "network/dispatch.h"
#include "server/fixtures/test_client.h"
#include "server/world/sectors.h"

namespace {

constexpr int32_t ENTITIES = 1000;
constexpr int32_t MOVING_SHARE = 4;
constexpr Bounds BOX{Splat(-12), Splat(12)};

int64_t allocations = 0;
int64_t bytesSent = 0;

class Match {
public:
    explicit Match(int64_t clientCount) {
        server_.game.recording = false;
        Cvar_ForceSetInt("sv_maxclients", MAX_CLIENTS);
        server_.startMap();
        for (int32_t number = 0; number < clientCount; ++number) {
            clients_.emplace_back(server_, Formatted<32>("10.0.0.%i:27960", number + 1)).join();
            server_.game.player(number).origin = somewhereInside();
        }
        for (int32_t number = 0; number < ENTITIES; ++number) server_.game.link(number, somewhereInside(), BOX);
        networkHooks.sendDatagram = [](Bytes packet, const netAddr_t&) { bytesSent += std::ssize(packet); };
    }

    /// The clients' work: each acknowledges its last snapshot, and repeats one user command with the next.
    void preparePackets() {
        packets_.clear();
        const auto commandAt = [](int32_t time) { return usercmd_t{.serverTime = time, .angles = {0, time, 0}}; };
        const std::vector moves{commandAt(svLevel.levelTime - TestServer::FRAME_MSEC), commandAt(svLevel.levelTime)};
        for (TestClient& client : clients_) {
            client.messageAcknowledge = svs.slots[client.clientNumber].netchan.outgoingSequence - 1;
            packets_.push_back(client.packet([&](msg_t& msg) { client.writeMoves(msg, moves); }));
        }
    }

    void runFrame() {
        for (std::size_t i = 0; i < clients_.size(); ++i) server_.receive(clients_[i].address, packets_[i]);
        // To and fro, by steps that take a float's full width.
        const Vec3 step = Splat(svLevel.levelTime / 256 % 2 == 0 ? 0.37f : -0.37f);
        for (int32_t number = 0; number < ENTITIES; number += MOVING_SHARE) {
            gameEntity_t& entity = server_.game.entity(number);
            entity.s.pos = {.trTime = svLevel.levelTime, .trBase = entity.linkOrigin + step};
            entity.linkOrigin = entity.s.pos.trBase;
            SV_LinkEntity(&entity);
        }
        for (const TestClient& client : clients_)
            server_.game.player(client.clientNumber).commandTime = svLevel.levelTime;
        server_.pass(TestServer::FRAME_MSEC);
    }

private:
    Vec3 somewhereInside() {
        const auto between = [&](float low, float high) { return std::uniform_real_distribution(low, high)(random_); };
        while (true) {
            const Vec3 point{between(-1200, 1100), between(-500, 500), between(30, 250)};
            if (CM_LeafCluster(CM_LeafAtPoint(point)) >= 0) return point;
        }
    }

    std::mt19937 random_{1};
    TestServer server_;
    std::deque<TestClient> clients_;
    std::vector<std::string> packets_;
};

void ServerFrame(benchmark::State& state) {
    StartCore();
    Match match(state.range(0));
    // The first snapshots are no deltas, and leave in fragments.
    for (int frame = 0; frame < 50; ++frame) {
        match.preparePackets();
        match.runFrame();
    }

    bytesSent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        match.preparePackets();
        state.ResumeTiming();
        const int64_t before = allocations;
        const int64_t blocksBefore = Z_BlocksHandedOut();
        match.runFrame();
        if (allocations != before || Z_BlocksHandedOut() != blocksBefore) {
            return state.SkipWithError("the frame allocated");
        }
    }
    state.counters["bytes_per_client"] = static_cast<double>(bytesSent / state.iterations() / state.range(0));
}
BENCHMARK(ServerFrame)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

// Inlined, these look to the compiler like a mismatch of `new` and `free`.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    return block;
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
