// Bit mode against zlib's Huffman-only coding of the same bytes, what an entity costs a snapshot, and what a packet
// costs on its way. None of the loops that handle packets may take memory from the heap.
#define ZLIB_CONST
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "core/cvar.h"
#include "heap_count.h"
#include "network/channel/channel.h"
#include "network/dispatch.h"
#include "network/message/delta.h"
#include "network/out_of_band.h"
#include "network/socket/resolve.h"
#include "network/socket/sockets.h"
#include "support/core_fixture.h"

namespace {

constexpr int PAYLOAD_BYTES = 8192;
constexpr int ENTITIES = 256;
// Negative for raw deflate, with a window of 2^15 bytes. Deflater and ZlibInflate must use the
// same value, or the inflater would look for a header that was never written.
constexpr int RAW_DEFLATE_WINDOW = -15;
// The level deflateInit picks by default; deflateInit2 has to be told it.
constexpr int DEFAULT_MEMORY_LEVEL = 8;

using Buffer = std::array<uint8_t, MAX_MSGLEN>;

/// Rich in zeros and small numbers, as game traffic is.
std::vector<uint8_t> Payload() {
    std::mt19937 random(1);
    std::vector<uint8_t> bytes(PAYLOAD_BYTES);
    // The remainders bind tighter than the shift, so a value from 0 to 255 is shifted right by 0
    // to 8 bits. 200 shifted by 3 becomes 25, and a shift of 8 leaves zero whatever the value was.
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % 256 >> random() % 9);
    return bytes;
}

// ZLIB_CONST, defined ahead of the includes, makes next_in a pointer to const; without it the
// read-only input could not be assigned here.
void Point(z_stream& stream, Bytes in, MutableBytes out) {
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
}

// Sets up zlib's compressor once and reuses it for every buffer, so a timed loop measures
// compression and not the allocation of its state.
struct Deflater {
    Deflater() {
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, RAW_DEFLATE_WINDOW, DEFAULT_MEMORY_LEVEL, Z_HUFFMAN_ONLY);
    }
    ~Deflater() { deflateEnd(&stream); }

    // The result is a view of `packed`. It holds until the next call of pack and must not outlive
    // this object.
    Bytes pack(Bytes plain) {
        // Starts a new stream in the memory already allocated and sets total_out back to zero,
        // which the length of the returned view relies on.
        deflateReset(&stream);
        Point(stream, plain, packed);
        deflate(&stream, Z_FINISH);
        return std::span(packed).first(stream.total_out);
    }

    // Zeroed before the constructor's body runs, because deflateInit2 reads the allocator
    // pointers; null ones select zlib's own.
    z_stream stream{};
    Buffer packed;
};

void WriteBytes(benchmark::State& state) {
    const std::vector<uint8_t> payload = Payload();
    Buffer buffer;
    msg_t msg;
    // Taken after the payload is built, so only what the loop allocates is counted.
    const Allocations allocationsBefore;
    for (auto _ : state) {
        // Begins the message anew each time; otherwise the payloads would pile up in one buffer
        // from iteration to iteration.
        MSG_InitBitMode(msg, buffer);
        MSG_WriteBytes(msg, payload);
    }
    ReportAllocations(state, allocationsBefore);
    state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(WriteBytes);

void ZlibDeflate(benchmark::State& state) {
    const std::vector<uint8_t> payload = Payload();
    Deflater deflater;
    for (auto _ : state) benchmark::DoNotOptimize(deflater.pack(payload));
    state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(ZlibDeflate);

void ReadBytes(benchmark::State& state) {
    std::vector<uint8_t> payload = Payload();
    Buffer buffer;
    msg_t msg;
    MSG_InitBitMode(msg, buffer);
    MSG_WriteBytes(msg, payload);
    const Allocations allocationsBefore;
    for (auto _ : state) {
        // The message is written once, ahead of the loop, so each iteration has to go back to its
        // start before reading.
        MSG_StartReadingBits(msg);
        // The payload doubles as the destination: it already has the right length, so the loop
        // needs no buffer of its own.
        MSG_ReadBytes(msg, payload);
    }
    ReportAllocations(state, allocationsBefore);
    state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(ReadBytes);

void ZlibInflate(benchmark::State& state) {
    Deflater deflater;
    // The view points into `deflater`, which therefore has to live as long as the loop. The
    // temporary payload is needed only during the call.
    const Bytes packed = deflater.pack(Payload());
    Buffer plain;
    z_stream stream{};
    inflateInit2(&stream, RAW_DEFLATE_WINDOW);
    for (auto _ : state) {
        inflateReset(&stream);
        Point(stream, packed, plain);
        inflate(&stream, Z_FINISH);
    }
    inflateEnd(&stream);
    state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(ZlibInflate);

/// Entities that have moved by `step` since the receiver last heard of them.
void WriteEntities(benchmark::State& state, Vec3 step) {
    std::vector<entityState_t> known(ENTITIES);
    for (int i = 0; i < ENTITIES; ++i) known[i] = {.number = i, .pos = {.trBase = Splat(static_cast<float>(i))}};
    std::vector<entityState_t> current = known;
    // Only the position differs between the two states. With the step {1.5, 2, 0}, entity 3 goes
    // from (3, 3, 3) to (4.5, 5, 3), so one of its three coordinates stays as it was.
    for (entityState_t& entity : current) entity.pos.trBase += step;

    Buffer buffer;
    msg_t msg;
    const Allocations allocationsBefore;
    for (auto _ : state) {
        MSG_InitBitMode(msg, buffer);
        for (int i = 0; i < ENTITIES; ++i) MSG_WriteDeltaEntity(msg, &known[i], &current[i], false);
    }
    ReportAllocations(state, allocationsBefore);
    state.SetItemsProcessed(state.iterations() * ENTITIES);
}
BENCHMARK_CAPTURE(WriteEntities, Unchanged, Vec3{});
BENCHMARK_CAPTURE(WriteEntities, Moved, Vec3{1.5f, 2, 0});

/// One message of the given length through both ends of a channel over loopback.
void ChannelRoundTrip(benchmark::State& state) {
    StartCore();
    Netchan_RegisterCvars(1);
    netchan_t server;
    netchan_t client;
    Netchan_InitChannel(NETSIDE_SERVER, server, {ADR_LOOPBACK}, 1, 2, false);
    Netchan_InitChannel(NETSIDE_CLIENT, client, {ADR_LOOPBACK}, 1, 2, false);
    const std::vector<uint8_t> message(state.range());

    Buffer buffer;
    msg_t msg;
    MSG_InitBitMode(msg, buffer);
    const Allocations allocationsBefore;
    for (auto _ : state) {
        Netchan_Transmit(server, message);
        while (server.unsentFragments) Netchan_TransmitNextFragment(server);
        // Runs once the last fragment has been sent, and hands the client one packet after another
        // until the loopback queue is empty. Nothing is then left over for the next iteration.
        for (netAddr_t from; NET_ReadLoopback(NETSIDE_CLIENT, from, msg);) Netchan_Receive(client, msg);
    }
    ReportAllocations(state, allocationsBefore);
}
BENCHMARK(ChannelRoundTrip)->Arg(200)->Arg(NETCHAN_DELIVERABLE_MAX);

/// A datagram of the given length to this program's own socket on the loopback interface, and on to its handler.
void DatagramRoundTrip(benchmark::State& state) {
    StartCore();
    Cvar_ForceSet("net_enabled", "1");
    Cvar_ForceSet("net_ip", "127.0.0.1");
    // Port 0 lets the system choose a free port, so the run cannot collide with a program that
    // already holds one. The address is therefore asked of the socket after startup.
    Cvar_ForceSet("net_port", "0");
    NET_Startup();
    TakeOutput();
    const netAddr_t self = NET_SockaddrToAddress(NET_SocketOf(AddressFamily::Ipv4).localAddress());
    // Static, so that the hook can count without capturing anything. The library may call this
    // function several times, hence the reset on the next line.
    static int64_t delivered;
    delivered = 0;
    networkHooks.clientPacket = [](const netAddr_t&, msg_t&) { ++delivered; };
    const std::vector<uint8_t> datagram(state.range(), 0xEE);

    const Allocations allocationsBefore;
    for (auto _ : state) {
        NET_SendFrom(NETSIDE_CLIENT, datagram, self);
        NET_WaitForPackets(1'000'000);
    }
    ReportAllocations(state, allocationsBefore);
    NET_Configure(false);
    networkHooks = {};
    // Checked once after the loop, which keeps the test out of the timing. Each iteration must
    // have brought exactly one packet to the hook.
    if (delivered != state.iterations()) state.SkipWithError("a datagram was lost");
}
BENCHMARK(DatagramRoundTrip)->Arg(100)->Arg(NETCHAN_PACKET_MAX);

/// A connectionless request, formatted or compressed, into the loopback ring.
void OutOfBandPacket(benchmark::State& state) {
    StartCore();
    NET_InitPacketQueues();
    const std::string info(200, 'i');
    Buffer buffer;
    msg_t msg;
    MSG_InitBitMode(msg, buffer);

    const Allocations allocationsBefore;
    for (auto _ : state) {
        if (state.range() == 0) {
            NET_SendOOBText(NETSIDE_CLIENT, {ADR_LOOPBACK}, "getchallenge %i %s", 12345, info);
        } else {
            NET_SendOOBData(NETSIDE_CLIENT, {ADR_LOOPBACK}, AsBytes(info));
        }
        netAddr_t from;
        // Takes the packet out again, so the ring does not fill up however many iterations run.
        NET_ReadLoopback(NETSIDE_SERVER, from, msg);
    }
    ReportAllocations(state, allocationsBefore);
}
BENCHMARK(OutOfBandPacket)->ArgName("compressed")->Arg(0)->Arg(1);

}  // namespace
