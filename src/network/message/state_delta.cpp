// Deltas of entity and player states. Both are a count of the leading fields that matter, then for each of those a
// change bit and, on change, the new value.
#include <bit>
#include <cmath>
#include <cstring>

#include "core/cvar.h"
#include "core/error.h"
#include "network/message/delta.h"
#include "network/message/delta_fields.h"
#include "network/message/static_huffman.h"

namespace {

/// A whole number from -4096 to 4095, as most coordinates and velocities are, travels in 13 bits.
constexpr int SMALL_FLOAT_BITS = 13;
// Shifts the range to start at zero: -4096 travels as 0, 0 as 4096 and 4095 as 8191, the largest
// 13-bit value.
constexpr int SMALL_FLOAT_BIAS = 1 << (SMALL_FLOAT_BITS - 1);

/// The values of `cl_shownet` that trace one kind of record alone, every record, and the player's arrays too.
constexpr int TRACE_ENTITIES = -1;
constexpr int TRACE_PLAYER = -2;
constexpr int TRACE_RECORDS = 2;
constexpr int TRACE_ARRAYS = 4;

struct RecordFormat {
    std::span<const DeltaField> fields;
    bool hasZeroForm;  // A changed field begins with a bit that tells whether it has a value other than zero.
    int traceLevel;
    const char* badCountError;
};
constexpr RecordFormat ENTITY_FORMAT{ENTITY_FIELDS, true, TRACE_ENTITIES, "invalid entityState field count"};
constexpr RecordFormat PLAYER_FORMAT{PLAYER_FIELDS, false, TRACE_PLAYER, "invalid playerState field count"};

constexpr int PLAYER_ARRAY_LENGTH = 16;

// One array of the player state, reached through a pointer to member so that one loop serves all
// four. The table's order is the order on the wire, and `readElement` must consume exactly `bits`
// bits.
struct PlayerArray {
    const char* name;
    std::array<int32_t, PLAYER_ARRAY_LENGTH> playerState_t::*elements;
    int bits;
    int32_t (*readElement)(msg_t&);
};
constexpr std::array<PlayerArray, 4> PLAYER_ARRAYS{{
    {"PS_STATS", &playerState_t::stats, 16, MSG_ReadS16},
    {"PS_PERSISTANT", &playerState_t::persistant, 16, MSG_ReadS16},
    {"PS_AMMO", &playerState_t::ammo, 16, MSG_ReadS16},
    {"PS_POWERUPS", &playerState_t::powerups, 32, MSG_Read32},
}};

constexpr entityState_t EMPTY_ENTITY{};
constexpr playerState_t EMPTY_PLAYER{};

/// How often each field was sent, for whoever tunes the tables' order and adds the counting.
std::array<int, 256> fieldUses;

int TraceLevel() { return Cvar_IntByName("cl_shownet"); }

bool IsTraced(const RecordFormat& format) {
    const int level = TraceLevel();
    return level >= TRACE_RECORDS || level == format.traceLevel;
}

void TraceField(const DeltaField& field, int32_t value) {
    if (field.bits == FLOAT_FIELD) {
        Com_Print("%s:%f ", field.name, std::bit_cast<float>(value));
    } else {
        Com_Print("%s:%i ", field.name, value);
    }
}

// Yields the raw 32 bits, also for a float, and callers compare those: an unchanged NaN counts as
// equal, while 0.0 and -0.0 count as a change. The four bytes at the offset must lie within the
// record.
int32_t ValueOf(Bytes record, const DeltaField& field) {
    int32_t value = 0;
    std::memcpy(&value, &record[field.offset], sizeof(value));
    return value;
}

/// Most of a delta's writes would be single bits. Up to seven travel raw as one value, just as they would one by one.
class FlagWriter {
public:
    explicit FlagWriter(msg_t& msg) : msg_(msg) {}

    // The first flag takes the lowest bit: true, false, true go out as 5 in 3 bits. Returning the
    // value lets a caller write a flag and branch on it at once.
    bool flag(bool value) {
        flags_ |= value << count_;
        if (++count_ == MAX_RAW_BITS) flush();
        return value;
    }

    void bits(int32_t value, int width) {
        // Pending flags precede this value in the stream, so they must leave first.
        flush();
        MSG_WriteBitsRaw(msg_, value, width);
    }

    // Callers must end with this: no destructor writes flags that are still pending.
    void flush() {
        if (count_ > 0) MSG_WriteBitsRaw(msg_, flags_, count_);
        flags_ = count_ = 0;
    }

private:
    static constexpr int MAX_RAW_BITS = 7;

    msg_t& msg_;
    int32_t flags_ = 0;
    int count_ = 0;
};

/// NaN counts as zero.
bool IsZero(const DeltaField& field, int32_t value) {
    return field.bits == FLOAT_FIELD ? !std::islessgreater(std::bit_cast<float>(value), 0.0f) : value == 0;
}

// An integer takes its table width. A float takes a flag and then 13 or 32 bits: 100.0 goes out as
// 0 and 4196, and 0.5 as 1 and its whole bit pattern.
void WriteValue(FlagWriter& out, const DeltaField& field, int32_t value) {
    if (field.bits != FLOAT_FIELD) return out.bits(value, field.bits);

    const auto number = std::bit_cast<float>(value);
    // The range is tested before the cast below, which is undefined for a float that int32_t
    // cannot hold. A NaN fails both comparisons and so travels in full.
    const bool isSmall = number >= -SMALL_FLOAT_BIAS && number < SMALL_FLOAT_BIAS && Zx_isIntegral(number);
    if (out.flag(!isSmall)) {
        out.bits(value, 32);
    } else {
        out.bits(static_cast<int32_t>(number) + SMALL_FLOAT_BIAS, SMALL_FLOAT_BITS);
    }
}

int32_t ReadValue(msg_t& msg, const DeltaField& field) {
    if (field.bits != FLOAT_FIELD) return MSG_ReadBits(msg, field.bits);
    if (MSG_ReadFlag(msg)) return MSG_ReadBits(msg, 32);
    return std::bit_cast<int32_t>(static_cast<float>(MSG_ReadBits(msg, SMALL_FLOAT_BITS) - SMALL_FLOAT_BIAS));
}

// Sends the count of leading fields up to the last changed one, then a change flag for each, with
// a value after each flag that is set. If only a player's third field changed, the count is 3,
// followed by 0, 0, 1 and the value. If nothing changed it is 0 and nothing follows.
void WriteFields(msg_t& msg, const RecordFormat& format, Bytes from, Bytes to) {
    std::size_t count = format.fields.size();
    while (count > 0 && ValueOf(from, format.fields[count - 1]) == ValueOf(to, format.fields[count - 1])) --count;
    MSG_WriteU8(msg, static_cast<int32_t>(count));

    FlagWriter out(msg);
    for (const DeltaField& field : format.fields.first(count)) {
        if (msg.overflowed) return;
        const int32_t value = ValueOf(to, field);
        if (!out.flag(value != ValueOf(from, field))) continue;
        if (!format.hasZeroForm || out.flag(!IsZero(field, value))) WriteValue(out, field, value);
    }
    out.flush();
}

// The count comes from the wire and later sizes a span over the table, where one beyond its length
// would be undefined behaviour.
int ReadFieldCount(msg_t& msg, const RecordFormat& format) {
    const int count = MSG_ReadU8(msg);
    if (!IsRange(0, count, std::ssize(format.fields))) Com_RaiseError(ERR_DROP, "%s", format.badCountError);
    return count;
}

/// `record` holds the old values.
void ReadFields(msg_t& msg, const RecordFormat& format, int count, MutableBytes record, bool traced) {
    for (const DeltaField& field : format.fields.first(count)) {
        if (!MSG_ReadFlag(msg)) continue;
        // For a player the || skips the second flag, which its writer does not send. For an entity
        // a 0 there ends the field, and its value is zero.
        const int32_t value = !format.hasZeroForm || MSG_ReadFlag(msg) ? ReadValue(msg, field) : 0;
        ByteWriter(record.subspan(field.offset, sizeof(value))).i32(value);
        if (traced) TraceField(field, value);
    }
}

/// Every field but the leading number is in the table, so one comparison settles the commonest case.
bool HaveSameFields(const entityState_t& a, const entityState_t& b) {
    constexpr std::size_t FIRST_FIELD = offsetof(entityState_t, eType);
    // Holds only if the table has one entry for each four bytes from eType to the end. A field
    // added to the struct but not to the table fails here, rather than letting the byte comparison
    // report a change that WriteFields cannot send.
    static_assert(FIRST_FIELD + ENTITY_FIELDS.size() * sizeof(int32_t) == sizeof(entityState_t));
    return AsText(BytesOf(a).subspan(FIRST_FIELD)) == AsText(BytesOf(b).subspan(FIRST_FIELD));
}

// Sends one flag for all arrays together, then for each array a flag, a 16-bit mask and the
// changed elements in rising order. If only ammo[2] changed, that is 1, then 0 and 0, then 1 with
// mask 4 and the value, then 0 for the powerups.
void WritePlayerArrays(msg_t& msg, const playerState_t& from, const playerState_t& to) {
    const auto differs = [&](const PlayerArray& array) { return from.*array.elements != to.*array.elements; };
    if (!MSG_WriteFlag(msg, std::ranges::any_of(PLAYER_ARRAYS, differs))) return;

    for (const PlayerArray& array : PLAYER_ARRAYS) {
        if (!MSG_WriteFlag(msg, differs(array))) continue;
        const auto& elements = to.*array.elements;
        int32_t mask = 0;
        for (int i = 0; i < PLAYER_ARRAY_LENGTH; ++i) mask |= (elements[i] != (from.*array.elements)[i]) << i;
        MSG_WriteBits(msg, mask, PLAYER_ARRAY_LENGTH);
        for (int i = 0; i < PLAYER_ARRAY_LENGTH; ++i) {
            if (mask >> i & 1) MSG_WriteBits(msg, elements[i], array.bits);
        }
    }
}

void ReadPlayerArrays(msg_t& msg, playerState_t& state) {
    if (!MSG_ReadFlag(msg)) return;
    for (const PlayerArray& array : PLAYER_ARRAYS) {
        if (!MSG_ReadFlag(msg)) continue;
        if (TraceLevel() == TRACE_ARRAYS) Com_Print("%s ", array.name);
        const int32_t mask = MSG_ReadBits(msg, PLAYER_ARRAY_LENGTH);
        for (int i = 0; i < PLAYER_ARRAY_LENGTH; ++i) {
            if (mask >> i & 1) (state.*array.elements)[i] = array.readElement(msg);
        }
    }
}

}  // namespace

// Without a new state it sends a removal: the number and a 1. Otherwise it sends the number, a 0,
// a changed flag and, if that is set, the fields. An unchanged entity sends nothing unless `force`
// is set, and then only the number and two zero flags.
void MSG_WriteDeltaEntity(msg_t& msg, const entityState_t* from, const entityState_t* to, bool force) {
    if (!to) {
        if (!from) return;
        MSG_WriteBits(msg, from->number, ENTITY_NUMBER_BITS);
        MSG_WriteFlag(msg, true);
        return;
    }
    if (!IsIndex(to->number, MAX_ENTITIES)) {
        Com_RaiseError(ERR_DROP, "MSG_WriteDeltaEntity: Bad entity number: %i", to->number);
    }

    const entityState_t& base = from ? *from : EMPTY_ENTITY;
    const bool changed = !HaveSameFields(base, *to);
    if (!changed && !force) return;
    MSG_WriteBits(msg, to->number, ENTITY_NUMBER_BITS);
    MSG_WriteFlag(msg, false);
    if (MSG_WriteFlag(msg, changed)) WriteFields(msg, ENTITY_FORMAT, BytesOf(base), BytesOf(*to));
}

// Starts afresh when the generation changes, or on first use, when the message has no buffer yet.
// Within a generation `write` recognises states by address alone, so the caller must pass a new
// one whenever the states behind those addresses may have changed.
void EntityDeltaCache::use(uint32_t generation) {
    if (generation == generation_ && codedMsg_.data) return;
    generation_ = generation;
    deltas_.fill({});
    MSG_InitBitMode(codedMsg_, coded_);
}

// Codes the fields of a pair once and copies the bits on later calls with the same pair. Each
// entity number has one slot, so another pair replaces the entry, and `to.number` must be a valid
// index.
void EntityDeltaCache::write(msg_t& msg, const entityState_t& from, const entityState_t& to) {
    Delta& delta = deltas_[to.number];
    if (delta.from != &from || delta.to != &to) {
        if (HaveSameFields(from, to)) {
            // A bit count of zero marks an unchanged pair; a real delta has at least its field
            // count.
            delta = {&from, &to, 0, 0};
            return;
        }
        // The most that the fields can take: the count, and for each field three flags and four coded bytes.
        constexpr int MOST_BITS = HUFF_MAX_CODE_BITS + std::ssize(ENTITY_FIELDS) * (3 + 4 * HUFF_MAX_CODE_BITS);
        // Testing for the worst case first keeps codedMsg_ from overflowing halfway and leaving a
        // partial delta to be copied.
        const bool hasRoom = codedMsg_.maxBits - codedMsg_.bitPos > MOST_BITS;
        const int firstBit = codedMsg_.bitPos;
        if (hasRoom) WriteFields(codedMsg_, ENTITY_FORMAT, BytesOf(from), BytesOf(to));
        // Without room the null never equals &from, so the fields are coded straight into `msg`
        // below, and a later call tries again.
        delta = {hasRoom ? &from : nullptr, &to, firstBit, codedMsg_.bitPos - firstBit};
    } else if (delta.bitCount == 0) {
        return;  // Unchanged.
    }

    MSG_WriteBits(msg, to.number, ENTITY_NUMBER_BITS);
    MSG_WriteFlag(msg, false);
    MSG_WriteFlag(msg, true);
    if (msg.overflowed) return;  // Nothing more is written.
    // When they do not fit, coding them again runs out of room just where writing the values one by one does.
    if (delta.from != &from || !MSG_WriteCodedBits(msg, codedMsg_, delta.firstBit, delta.bitCount)) {
        WriteFields(msg, ENTITY_FORMAT, BytesOf(from), BytesOf(to));
    }
}

// Merges two lists that must both rise by entity number. With 3, 5, 9 known and 5, 7 current it
// removes 3, sends 5 as a delta, sends 7 against its baseline and removes 9.
void MSG_WriteDeltaEntities(msg_t& msg, EntityStates known, EntityStates current,
                            FunctionRef<const entityState_t*(int32_t number)> baselineOf, EntityDeltaCache* cache) {
    auto old = known.begin();
    const auto removeBelow = [&](int32_t number) {
        for (; old != known.end() && (*old)->number < number; ++old) MSG_WriteDeltaEntity(msg, *old, nullptr, true);
    };
    for (const entityState_t* state : current) {
        removeBelow(state->number);
        if (old != known.end() && (*old)->number == state->number) {
            if (cache) {
                cache->write(msg, **old++, *state);
            } else {
                MSG_WriteDeltaEntity(msg, *old++, state, false);
            }
        } else {
            // Forced, because the receiver must learn of a new entity even if it equals its
            // baseline.
            MSG_WriteDeltaEntity(msg, baselineOf(state->number), state, true);
        }
    }
    removeBelow(MAX_ENTITIES);
}

void MSG_ReadDeltaEntity(msg_t& msg, const entityState_t& from, entityState_t& to, int number) {
    if (!IsIndex(number, MAX_ENTITIES)) Com_RaiseError(ERR_DROP, "Bad delta entity number: %i", number);
    const int start = msg.bitPos;
    const bool traced = IsTraced(ENTITY_FORMAT);

    if (const bool removed = MSG_ReadFlag(msg); removed) {
        to = {.number = ENTITY_NONE};
        if (traced) Com_Print("%3i: #%-3i remove\n", msg.readCount, number);
        return;
    }
    // Copied first, as fields without a change are not in the message. The number is not in the
    // table, so it is set separately.
    to = from;
    to.number = number;
    if (const bool changed = MSG_ReadFlag(msg); !changed) return;

    const int count = ReadFieldCount(msg, ENTITY_FORMAT);
    if (traced) Com_Print("%3i: #%-3i ", msg.readCount, number);
    ReadFields(msg, ENTITY_FORMAT, count, MutableBytesOf(to), traced);
    if (traced) Com_Print(" (%i bits)\n", msg.bitPos - start);
}

void MSG_WriteDeltaPlayerState(msg_t& msg, const playerState_t* from, const playerState_t& to) {
    const playerState_t& base = from ? *from : EMPTY_PLAYER;
    WriteFields(msg, PLAYER_FORMAT, BytesOf(base), BytesOf(to));
    WritePlayerArrays(msg, base, to);
}

void MSG_ReadDeltaPlayerState(msg_t& msg, const playerState_t* from, playerState_t& to) {
    const int start = msg.bitPos;
    const bool traced = IsTraced(PLAYER_FORMAT);
    if (traced) Com_Print("%3i: playerstate ", msg.readCount);

    to = from ? *from : EMPTY_PLAYER;
    // The count is an argument, so it is read before ReadFields takes the first change bit. `to`
    // must already hold the base by then.
    ReadFields(msg, PLAYER_FORMAT, ReadFieldCount(msg, PLAYER_FORMAT), MutableBytesOf(to), traced);
    ReadPlayerArrays(msg, to);
    if (traced) Com_Print(" (%i bits)\n", msg.bitPos - start);
}

void MSG_ChangeVectors_f() {
    for (std::size_t field = 0; field < fieldUses.size(); ++field) {
        if (fieldUses[field] != 0) Com_Print("%d used %d\n", field, fieldUses[field]);
    }
}
