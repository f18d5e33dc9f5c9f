// Any packets, from strangers and from clients in every state. The worst outcome allowed is the drop of their sender.
//
// An input is a byte that chooses `sv_pure`, and then steps: a kind, a sender, a 16-bit length and that many bytes.
// Most kinds supply the challenge or the headers that chance would never get right.
#include <cstdlib>

#include "base/text.h"
#include "core/cvar.h"
#include "network/channel/legacy_encoding.h"
#include "network/message/adaptive_huffman.h"
#include "server/clients/slots.h"
#include "server/fixtures/test_server.h"

namespace {

// KIND_COUNT is no kind but the modulus that turns any byte into one: byte 8 gives 2, a CONNECT.
enum StepKind : uint8_t { RAW, REQUEST, CONNECT, OPERATIONS, COMMANDS, WAIT, KIND_COUNT };

// Indexed by slot number. The last two entries repeat CS_PRIMED and CS_ACTIVE so that both states
// also occur with the legacy protocol.
constexpr std::array SENDER_STATES{CS_FREE, CS_ZOMBIE, CS_CONNECTED, CS_PRIMED, CS_ACTIVE, CS_PRIMED, CS_ACTIVE};
constexpr int32_t FIRST_LEGACY_SENDER = 5;
// The slot after the last sender, 7, so a byte taken modulo this number never makes the bystander
// a sender.
constexpr int32_t BYSTANDER = SENDER_STATES.size();

/// Together too short for the bystander to time out.
constexpr int MAX_STEPS = 64;
// Even 64 such waits come to 76.8 seconds, beside the one frame that each adds.
constexpr int32_t LONGEST_WAIT_MSEC = 1200;

class Session {
public:
    Session() {
        server_.game.recording = false;
        server_.files.writeArchive("file.pk3", {{"vm/cgame.zvm", std::string(3000, '\xF7')}, {"vm/ui.zvm", "ui"}});
        server_.files.write("filter.txt", "fname * \"*eve*\" rate < 5 drop");
        Cvar_ForceSetInt("sv_maxclients", BYSTANDER + 1);
        server_.startMap("developer 1; sv_clientTLD 1; sv_noReferencedPaks 0; sv_reconnectlimit 0; map lanes");
    }

    void run(ByteReader input) {
        Cvar_ForceSetInt("sv_pure", input.u8() & 1);
        // The server outlives the input, so every slot is put back into its state before the first
        // step.
        seatEveryone();
        svClient_t& bystander = svs.slots[BYSTANDER];
        for (int count = 0; count < MAX_STEPS && !input.atEnd(); ++count) {
            const int kind = input.u8() % KIND_COUNT;
            const svClient_t& sender = svs.slots[input.u8() % BYSTANDER];
            const int64_t length = input.u16();
            // A length beyond the end is cut to what is left: 500 with 20 bytes remaining takes
            // 20.
            step(kind, sender, AsText(input.bytes(std::min(length, input.remaining()))));
            // Senders may lose their places, but nothing they send may cost another client its
            // own. The abort is what the fuzzer reports.
            if (bystander.state != CS_ACTIVE) std::abort();
            server_.takeCommands(bystander);
            server_.takeSent();
            TakeOutput();
        }
    }

private:
    void seatEveryone() {
        // The limits of the input before have drained by then.
        server_.clock.advance(1'000'000);
        for (int32_t number = 0; number < BYSTANDER; ++number) {
            svClient_t& client = server_.seat(number, SENDER_STATES[number]);
            client.legacyProtocol = client.netchan.legacyHeader = number >= FIRST_LEGACY_SENDER;
        }
        server_.seat(BYSTANDER);
    }

    void step(int kind, const svClient_t& sender, std::string_view bytes) {
        // A copy, since `sender` refers to a live slot that the server may change while it handles
        // the packets.
        const netAddr_t from = sender.netchan.remoteAddress;
        switch (kind) {
            case RAW: return server_.receive(from, bytes);
            case REQUEST: server_.ask(from, bytes); return;
            case CONNECT: return connect(from, bytes);
            // The cast keeps the share within 0 to 255 where char is signed.
            case WAIT: return wait(static_cast<uint8_t>(CharAt(bytes, 0)));
            default: return sendMessage(sender, bytes, kind == COMMANDS);
        }
    }

    void wait(int32_t share) {
        // Share 0 waits one frame, 128 waits 602 ms more and 255 the full 1200 ms more.
        const int32_t msec = TestServer::FRAME_MSEC + share * LONGEST_WAIT_MSEC / UINT8_MAX;
        server_.pass(msec, msec / 4);
    }

    void connect(const netAddr_t& from, std::string_view userinfo) {
        // The answer's second word is a challenge that the server has just issued, so the connect
        // below gets past that check.
        const std::string answer = server_.ask(from, "getchallenge");
        msg_t msg;
        MSG_InitByteMode(msg, buffer_);
        MSG_WriteBytes(
            msg, AsBytes(Formatted<1100>("connect \"\\challenge\\%s%s\"", Com_SkipWords(answer, 1, " "), userinfo)));
        // The first 8 bytes, the command word and its space, stay plain so that the command can be
        // recognised before the rest is unpacked.
        Huffman_CompressMessage(msg, std::string_view("connect ").size());
        server_.ask(from, AsText(msg.contents()));
    }

    /// The bytes are operations, or lines that each become a reliable command.
    void sendMessage(const svClient_t& sender, std::string_view bytes, bool asCommands) {
        const netchan_t& channel = sender.netchan;
        msg_t msg;
        MSG_InitBitMode(msg, buffer_);
        MSG_Write32(msg, svLevel.levelSerial);
        // Acknowledges the newest message sent to this client, and the next line its newest
        // reliable command.
        MSG_Write32(msg, channel.outgoingSequence - 1);
        MSG_Write32(msg, sender.reliableSequence);
        // Numbers go on from the last command the server took, one for each line: after 7, two
        // lines become 8 and 9.
        for (int32_t number = sender.lastClientCommand + 1; asCommands && !bytes.empty(); ++number) {
            MSG_WriteU8(msg, clm_clientCommand);
            MSG_Write32(msg, number);
            MSG_WriteString(msg, TakeUntil(bytes, '\n'));
        }
        // Commands have used up the bytes by now, so only raw operations are written here.
        MSG_WriteBytes(msg, AsBytes(bytes));
        MSG_WriteU8(msg, clm_EOF);
        // Encoding needs the finished message, so it comes after the last write and before the
        // copy into the packet.
        if (sender.legacyProtocol) Legacy_EncodeClientMessage(channel, msg, sender.reliableCommands);

        std::vector<uint8_t> packet;
        ByteWriter writer(packet);
        const int32_t sequence = WrappingAdd(channel.incomingSequence, 1);
        writer.i32(sequence);
        writer.u16(static_cast<uint16_t>(channel.zxport));
        // Ties the packet to the channel's challenge: challenge 5 and sequence 3 give 5 ^ 15,
        // which is 10. Legacy headers go without it.
        if (!sender.legacyProtocol) writer.i32(channel.challenge ^ WrappingMul(channel.challenge, sequence));
        writer.bytes(msg.contents());
        server_.receive(netAddr_t(channel.remoteAddress), AsText(packet));
    }

    TestServer server_;
    std::array<uint8_t, MAX_MSGLEN> buffer_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Built once for all inputs. The comma makes the core start before the constructor, which
    // already sets cvars.
    static Session session = (StartCore(32), Session());
    session.run(ByteReader({data, size}));
    return 0;
}
