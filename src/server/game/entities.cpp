/*
 * Records where the game module keeps its entity and client arrays, and turns numbers into
 * references into them. SV_LocateGameData finishes its checks before it writes to svLevel, so a
 * refused call leaves the earlier location as it was. The accessors step by the strides that the
 * module gave, because its records may be longer than the engine's structs at their beginning.
 */
#include "server/game/entities.h"

#include <algorithm>

#include "core/error.h"
#include "server/clients/slots.h"
#include "vm/syscall_args.h"

namespace {

constexpr std::string_view LOCATE = "SV_LocateGameData";

/// Whether records of this size can begin with a `Record`, all of them aligned, and `count` of them fit the module.
template <typename Record>
bool IsGoodStride(const vmInstance_t& vm, int32_t size, int32_t count) {
    // The signed comparison comes first, so a negative size fails before the unsigned remainder.
    // Dividing avoids an overflowing product: with 1000 bytes of data and 3 records the limit is
    // 333, so 336 is refused. `count` must not be 0.
    return size >= int32_t{sizeof(Record)} && size % alignof(Record) == 0 &&
           (vm.isNative() || size <= vm.dataLength / count);
}

/// How many records of this size lie between `first` and the end of the module's data. A native module vouches for all.
int32_t RecordsThatFit(const vmInstance_t& vm, const void* first, int32_t size) {
    if (vm.isNative()) return MAX_ENTITIES;
    const int64_t room = vm.dataBase + vm.dataLength - static_cast<const uint8_t*>(first);
    // Needs a positive `size`, which IsGoodStride has ensured. The result is capped before it is
    // narrowed to 32 bits.
    return static_cast<int32_t>(std::min<int64_t>(room / size, MAX_ENTITIES));
}

}  // namespace

void SV_LocateGameData(const SyscallArgs& args) {
    const vmInstance_t& vm = args.vm();
    const int32_t count = args.integer(2);
    const int32_t entitySize = args.integer(3);
    const int32_t clientSize = args.integer(5);

    if (count < 1 || (count > MAX_ENTITIES && !vm.isNative())) {
        Com_RaiseError(ERR_DROP, "%s: bad entity count %i", LOCATE, count);
    }
    if (!IsGoodStride<gameEntity_t>(vm, entitySize, count)) {
        Com_RaiseError(ERR_DROP, "%s: bad entity size %i", LOCATE, entitySize);
    }
    // Only the first word is asked for, so that an array that is cut short gets its own message.
    void* entities = &args.record<int32_t>(1);
    const int32_t capacity = RecordsThatFit(vm, entities, entitySize);
    // A native module may announce more than MAX_ENTITIES; the surplus is cut off here. `capacity`
    // can exceed this count, and SV_FindGameEntity accepts numbers up to the capacity.
    const int32_t usedCount = std::min(count, MAX_ENTITIES);
    if (capacity < usedCount) Com_RaiseError(ERR_DROP, "%s: entities located out of data segment", LOCATE);

    if (!IsGoodStride<playerState_t>(vm, clientSize, MAX_CLIENTS)) {
        Com_RaiseError(ERR_DROP, "%s: bad game client size %i", LOCATE, clientSize);
    }
    void* clients = &args.record<int32_t>(4);
    if (RecordsThatFit(vm, clients, clientSize) < MAX_CLIENTS) {
        Com_RaiseError(ERR_DROP, "%s: clients located out of data segment", LOCATE);
    }

    svLevel.gameEntities = static_cast<uint8_t*>(entities);
    svLevel.gameEntitySize = entitySize;
    svLevel.gameEntityCount = usedCount;
    svLevel.gameEntityCapacity = capacity;
    svLevel.gameClients = static_cast<uint8_t*>(clients);
    svLevel.gameClientSize = clientSize;
}

// With a capacity of 0 SV_FindGameEntity returns null for every number, so the strides can stay as
// they are.
void SV_ForgetGameData() {
    svLevel.gameEntities = svLevel.gameClients = nullptr;
    svLevel.gameEntityCount = svLevel.gameEntityCapacity = 0;
    for (svClient_t& client : svs.slots) client.gameEntity = nullptr;
}

void SV_RaiseBadEntity() { Com_RaiseError(ERR_DROP, "SV_SvEntityForGentity: bad gEnt"); }

playerState_t& SV_GameClientByNum(int32_t number) {
    if (!svLevel.gameClients || !IsIndex(number, MAX_CLIENTS)) SV_RaiseBadEntity();
    return *reinterpret_cast<playerState_t*>(svLevel.gameClients + int64_t{number} * svLevel.gameClientSize);
}

svEntity_t& SV_SvEntityForGentity(const gameEntity_t* entity) {
    // The number lies in the module's memory, where it can change at any time, so it is checked on
    // each call.
    if (!entity || !IsIndex(entity->s.number, MAX_ENTITIES)) SV_RaiseBadEntity();
    return svLevel.entityInfo[entity->s.number];
}

void SV_AttachPlayerEntity(svClient_t& client) {
    client.gameEntity = &SV_GameEntityByNum(SV_ClientNumber(client));
    client.gameEntity->s.number = SV_ClientNumber(client);
}

int32_t SV_PlayerScore(const svClient_t& client) { return SV_GameClientByNum(SV_ClientNumber(client)).persistant[0]; }
