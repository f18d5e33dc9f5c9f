// The server's services, as functions.
#pragma once

#include <cstdint>
#include <span>

#include "api/game_calls.h"
#include "api/game_entity.h"
#include "api/services.h"
#include "api/trace.h"
#include "shared/engine.h"

constexpr int32_t EVERY_CLIENT = -1;

inline void RunCommand(execMode_t mode, const char* text) { Syscall(gameTrap_t::CommandText, mode, text); }
inline int32_t VariableInteger(const char* name) { return Syscall(gameTrap_t::CvarInteger, name); }

inline Text VariableText(const char* name) {
    Text text;
    Syscall(gameTrap_t::CvarString, name, text.buffer().data(), text.buffer().size());
    return text;
}

inline void SetConfigstring(int32_t index, const Text& text) {
    Syscall(gameTrap_t::SetConfigstring, index, text.c_str());
}

/// Sends `word "parts"`.
template <typename... Parts>
void SendCommand(int32_t client, std::string_view word, const Parts&... parts) {
    Syscall(gameTrap_t::ServerCommand, client, Join(word, " \"", parts..., "\"").c_str());
}

inline Text Userinfo(int32_t client) {
    Text info;
    Syscall(gameTrap_t::GetUserinfo, client, info.buffer().data(), info.buffer().size());
    return info;
}

inline usercmd_t LatestUsercmd(int32_t client) {
    usercmd_t command{};
    Syscall(gameTrap_t::GetUsercmd, client, &command);
    return command;
}

/// False at the end of the map's entity text.
inline bool NextEntityToken(std::span<char> token) {
    return Syscall(gameTrap_t::NextEntityToken, token.data(), token.size());
}

inline void Link(gameEntity_t& entity) { Syscall(gameTrap_t::LinkEntity, &entity); }
inline void Unlink(gameEntity_t& entity) { Syscall(gameTrap_t::UnlinkEntity, &entity); }
inline void SetBrushModel(gameEntity_t& entity, const char* name) { Syscall(gameTrap_t::SetBrushModel, &entity, name); }

/// Opens or closes the portal between the two areas that the entity touched at its last link.
inline void SetPortalOpen(gameEntity_t& entity, bool open) {
    Syscall(gameTrap_t::AdjustAreaPortalState, &entity, open);
}

inline traceResult_t Trace(Vec3 start, const Bounds& box, Vec3 end, int32_t passEntity, int32_t contentMask) {
    traceResult_t result{};
    Syscall(gameTrap_t::Trace, &result, &start, &box.mins, &box.maxs, &end, passEntity, contentMask);
    return result;
}

inline int32_t Contents(Vec3 point, int32_t passEntity) {
    return Syscall(gameTrap_t::PointContents, &point, passEntity);
}

/// The front part of `numbers`, filled with the linked entities that touch the box.
inline std::span<int32_t> EntitiesInBox(const Bounds& box, std::span<int32_t> numbers) {
    return numbers.first(Syscall(gameTrap_t::EntitiesInBox, &box.mins, &box.maxs, numbers.data(), numbers.size()));
}

/// Whether the box reaches into the entity's own shape.
inline bool Touches(const Bounds& box, const gameEntity_t& entity) {
    return Syscall(gameTrap_t::EntityContact, &box.mins, &box.maxs, &entity);
}
