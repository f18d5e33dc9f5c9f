// The entities and players in the game module's memory. No number, whoever chose it, leads outside of that.
#pragma once

#include <cstdint>

#include "server/state.h"

class SyscallArgs;

/// The system call by which the module tells where its two arrays are. Arrays that do not fit are a drop error.
void SV_LocateGameData(const SyscallArgs& args);

/// Drops every pointer into the module, whose memory is about to go.
void SV_ForgetGameData();

/// The drop error for an entity or player number that names none.
[[noreturn]] void SV_RaiseBadEntity();

/// Null when the module's array does not reach that far.
inline gameEntity_t* SV_FindGameEntity(int32_t number) {
    if (!IsIndex(number, svLevel.gameEntityCapacity)) return nullptr;
    return reinterpret_cast<gameEntity_t*>(svLevel.gameEntities + int64_t{number} * svLevel.gameEntitySize);
}

/// The same with a drop error in place of null, which a number below `gameEntityCount` never gives.
inline gameEntity_t& SV_GameEntityByNum(int32_t number) {
    gameEntity_t* entity = SV_FindGameEntity(number);
    if (!entity) SV_RaiseBadEntity();
    return *entity;
}

/// The beginning of the module's record of a client. A drop error while the module has not told where they are.
playerState_t& SV_GameClientByNum(int32_t number);

/// The server's record for the entity's `number`. Null and a bad number are drop errors.
svEntity_t& SV_SvEntityForGentity(const gameEntity_t* entity);

inline int32_t SV_EntityNumber(const svEntity_t& info) {
    return static_cast<int32_t>(&info - svLevel.entityInfo.data());
}
inline gameEntity_t& SV_GameEntityForSvEntity(const svEntity_t& info) {
    return SV_GameEntityByNum(SV_EntityNumber(info));
}

/// Gives the slot the entity of its own number.
void SV_AttachPlayerEntity(svClient_t& client);

/// The first of the player's `persistant` values.
int32_t SV_PlayerScore(const svClient_t& client);
