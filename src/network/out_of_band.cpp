/*
 * Builds packets that begin with the marker and hands them to NET_SendFrom: text is formatted and
 * sent as it is, data is Huffman-compressed from a fixed offset on.
 */
#include "network/out_of_band.h"

#include <array>

#include "core/print.h"
#include "network/message/adaptive_huffman.h"

void NET_vSendOOBText(netSide_t side, const netAddr_t& to, const FormatRequest& request) {
    // Leaves four bytes for the marker, so marker and text together take at most 4 + 1396 = 1400
    // bytes.
    std::array<char, NETCHAN_PACKET_MAX - sizeof(OOB_MARKER)> text;
    const std::size_t length = Zx_vsnprintfz(text, request);

    std::array<uint8_t, NETCHAN_PACKET_MAX> buffer;
    ByteWriter packet(buffer);
    packet.i32(OOB_MARKER);
    packet.text({text.data(), length});
    NET_SendFrom(side, packet.written(), to);
}

void NET_SendOOBData(netSide_t side, const netAddr_t& to, Bytes data) {
    std::array<uint8_t, OOB_DATA_PACKET_MAX> buffer;
    msg_t packet;
    MSG_InitByteMode(packet, buffer);
    MSG_Write32(packet, OOB_MARKER);
    MSG_WriteBytes(packet, data);
    Huffman_CompressMessage(packet, OOB_COMPRESSION_OFFSET);

    if (packet.overflowed) {
        Com_Print("^3WARNING: NET_SendOOBData: %i bytes do not fit a packet\n", data.size());
    } else {
        NET_SendFrom(side, packet.contents(), to);
    }
}
