// Both ends grow the same tree, a byte at a time. A byte that has no leaf yet travels as the path to the NYT ("not yet
// transmitted") leaf and its eight bits. Peers depend on the exact order of every update below.
#include "network/message/adaptive_huffman.h"

#include <array>
#include <utility>

namespace {

constexpr int NYT = 256;
constexpr int HUFF_INTERNAL = 257;
constexpr int POOL_SIZE = 768;

constexpr int LENGTH_BITS = 16;
constexpr int MAX_PLAIN_LENGTH = (1 << LENGTH_BITS) - 1;
using OutputArea = std::array<uint8_t, MAX_PLAIN_LENGTH + 1>;

/// The first bit of a byte clears the others. Bits past the end are dropped.
void MSG_PutRawBit(MutableBytes buffer, int position, bool bit) {
    if (position / 8 >= std::ssize(buffer)) return;
    uint8_t& byte = buffer[position / 8];
    byte = static_cast<uint8_t>((position % 8 == 0 ? 0 : byte) | bit << position % 8);
}

/// Bits past the end are 0.
bool MSG_GetRawBit(Bytes buffer, int position) {
    return position / 8 < std::ssize(buffer) && (buffer[position / 8] >> position % 8 & 1) != 0;
}

struct BitOutput {
    MutableBytes bytes;
    int position = LENGTH_BITS;

    void put(bool bit) { MSG_PutRawBit(bytes, position++, bit); }
};

struct BitInput {
    Bytes bytes;
    int position = LENGTH_BITS;

    bool get() { return MSG_GetRawBit(bytes, position++); }
};

struct Node;

/// Shared by a run of nodes of one weight in the list.
struct Block {
    Node* leader = nullptr;  // The last of the run.
    Block* nextFree = nullptr;
};

/// A member of the tree, and of a list of all nodes by rising weight that begins with the NYT leaf.
struct Node {
    Node* left = nullptr;
    Node* right = nullptr;
    Node* parent = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
    Block* block = nullptr;
    int weight = 0;
    int symbol = NYT;

    bool weighsAsMuchAs(const Node* other) const { return other && other->weight == weight; }
};

/// At most 513 nodes and as many blocks are ever in use.
struct adaptiveHuffman_t {
    std::array<Node, POOL_SIZE> nodes;
    int nodesTaken = 1;
    Node& nyt = nodes[0];
    Node* root = &nyt;
    std::array<Node*, 256> leaves{};

    std::array<Block, POOL_SIZE> blocks;
    int blocksTaken = 0;
    Block* freeBlocks = nullptr;
};

/// Joins the run that follows the node, or begins a new one.
void JoinBlock(adaptiveHuffman_t& coder, Node& node) {
    if (node.weighsAsMuchAs(node.next)) {
        node.block = node.next->block;
        return;
    }
    node.block = coder.freeBlocks ? std::exchange(coder.freeBlocks, coder.freeBlocks->nextFree)
                                  : &coder.blocks[coder.blocksTaken++];
    node.block->leader = &node;
}

/// The node is the last of its run.
void LeaveBlock(adaptiveHuffman_t& coder, const Node& node) {
    if (node.weighsAsMuchAs(node.prev)) {
        node.block->leader = node.prev;
    } else {
        node.block->nextFree = std::exchange(coder.freeBlocks, node.block);
    }
}

/// The link through which the tree reaches the node.
Node*& SlotOf(adaptiveHuffman_t& coder, const Node& node) {
    if (!node.parent) return coder.root;
    return node.parent->left == &node ? node.parent->left : node.parent->right;
}

/// Not a plain exchange: a right child stays where it is when the leader is its sibling.
void SwapTreePositions(adaptiveHuffman_t& coder, Node& leader, Node& node) {
    SlotOf(coder, leader) = &node;
    SlotOf(coder, node) = &leader;
    std::swap(leader.parent, node.parent);
}

void Huff_SwapListPositions(Node& a, Node& b) {
    std::swap(a.next, b.next);
    std::swap(a.prev, b.prev);
    // Where the two were neighbours, the swap has left each pointing at itself.
    for (const auto& [node, other] : {std::pair(&a, &b), std::pair(&b, &a)}) {
        if (node->next == node) node->next = other;
        if (node->prev == node) node->prev = other;
        if (node->next) node->next->prev = node;
        if (node->prev) node->prev->next = node;
    }
}

void Huff_IncrementWeight(adaptiveHuffman_t& coder, Node& node) {
    if (node.weighsAsMuchAs(node.next)) {
        Node& leader = *node.block->leader;
        if (&leader != node.parent) SwapTreePositions(coder, leader, node);
        Huff_SwapListPositions(leader, node);
    }
    LeaveBlock(coder, node);
    ++node.weight;
    JoinBlock(coder, node);

    if (!node.parent) return;
    Huff_IncrementWeight(coder, *node.parent);
    if (node.prev == node.parent) {
        Huff_SwapListPositions(node, *node.parent);
        if (node.block->leader == &node) node.block->leader = node.parent;
    }
}

/// A node of weight 1, listed right after the NYT leaf.
Node& NewNode(adaptiveHuffman_t& coder, int symbol) {
    Node& node = coder.nodes[coder.nodesTaken++];
    node = {.next = coder.nyt.next, .prev = &coder.nyt, .weight = 1, .symbol = symbol};
    if (node.next) node.next->prev = &node;
    coder.nyt.next = &node;
    JoinBlock(coder, node);
    return node;
}

void Huff_AddSymbol(adaptiveHuffman_t& coder, uint8_t byte) {
    if (coder.leaves[byte]) return Huff_IncrementWeight(coder, *coder.leaves[byte]);

    Node& fork = NewNode(coder, HUFF_INTERNAL);
    Node& leaf = NewNode(coder, byte);
    coder.leaves[byte] = &leaf;

    SlotOf(coder, coder.nyt) = &fork;
    fork.parent = std::exchange(coder.nyt.parent, &fork);
    fork.left = &coder.nyt;
    fork.right = &leaf;
    leaf.parent = &fork;
    if (fork.parent) Huff_IncrementWeight(coder, *fork.parent);
}

void Huff_EmitPath(const Node& node, BitOutput& output) {
    if (!node.parent) return;
    Huff_EmitPath(*node.parent, output);
    output.put(node.parent->right == &node);
}

void Huff_TransmitSymbol(const adaptiveHuffman_t& coder, uint8_t byte, BitOutput& output) {
    if (coder.leaves[byte]) return Huff_EmitPath(*coder.leaves[byte], output);
    Huff_EmitPath(coder.nyt, output);
    for (int bit = 7; bit >= 0; --bit) output.put((byte >> bit & 1) != 0);
}

uint8_t Huff_ReceiveSymbol(const adaptiveHuffman_t& coder, BitInput& input) {
    const Node* node = coder.root;
    while (node->symbol == HUFF_INTERNAL) node = input.get() ? node->right : node->left;
    if (node->symbol != NYT) return static_cast<uint8_t>(node->symbol);

    int byte = 0;
    for (int bit = 0; bit < 8; ++bit) byte = byte << 1 | input.get();
    return static_cast<uint8_t>(byte);
}

void ReplaceTail(msg_t& msg, int offset, Bytes tail) {
    std::ranges::copy(tail, msg.data + offset);
    msg.curSize = offset + static_cast<int32_t>(tail.size());
}

}  // namespace

void Huffman_CompressMessage(msg_t& msg, int offset) {
    if (msg.curSize <= offset) return;
    const Bytes plain = msg.contents().subspan(offset);

    OutputArea area;
    ByteWriter(area).u16BigEndian(static_cast<uint16_t>(plain.size()));
    BitOutput output{area};
    adaptiveHuffman_t coder;
    for (const uint8_t byte : plain) {
        Huff_TransmitSymbol(coder, byte, output);
        Huff_AddSymbol(coder, byte);
    }
    // As in bit mode, the byte that the next bit would go into is sent too.
    output.put(false);

    const int length = RoundUp(output.position, 8) / 8;
    if (plain.size() > MAX_PLAIN_LENGTH || length > std::min<int>(msg.maxsize - offset, area.size())) {
        msg.overflowed = true;
        return;
    }
    ReplaceTail(msg, offset, std::span(area).first(length));
}

void Huffman_DecompressMessage(msg_t& msg, int offset) {
    if (msg.curSize <= offset) return;
    BitInput input{msg.contents().subspan(offset)};
    const int announced = input.bytes[0] << 8 | (input.bytes.size() > 1 ? input.bytes[1] : 0);

    OutputArea area;
    const MutableBytes plain = std::span(area).first(std::min(announced, msg.maxsize - offset));
    std::ranges::fill(plain, uint8_t{0});
    adaptiveHuffman_t coder;
    for (uint8_t& byte : plain) {
        if (input.position / 8 > std::ssize(input.bytes)) break;
        byte = Huff_ReceiveSymbol(coder, input);
        Huff_AddSymbol(coder, byte);
    }
    ReplaceTail(msg, offset, plain);
}
