// The fixture of the movement's tests: one bot on a floor plan, among entities that are plain boxes.
#pragma once

#include <map>

#include "api/game_state.h"
#include "api/trace.h"
#include "base/upright.h"
#include "botlib/ai/move/state.h"
#include "botlib/fixtures/navigation_test.h"

MATCHER_P(IsNear, expected, "") { return Distance(arg, expected) < 0.01f; }

class MoveTest : public NavigationTest {
protected:
    static constexpr int CLIENT = 3;
    static constexpr float THINK_TIME = 0.1f;

    MoveTest() {
        initialize();
        handle = api.BotNewMoveState();
        host.modelBounds = [](int, Vec3) { return PLATFORM; };
        host.traceBox = [this](Vec3 start, const Bounds& box, Vec3 end, int entity, int mask) {
            botlib_trace_t trace = FakeBotHost::ClearTrace(start, box, end, entity, mask);
            const Bounds swept = Bounds_Union({start + box.mins, start + box.maxs}, {end + box.mins, end + box.maxs});
            for (const auto& [number, solid] : solids) {
                if (number == entity || !Bounds_Touch(swept, solid)) continue;
                trace.fraction = 0;
                trace.endPoint = start;
                trace.entity = number;
            }
            return trace;
        };
    }

    bot_move_state_t& bot() const { return *BotMoveStateGet(handle); }

    /// Begins a think step, as the game module does.
    void placeBot(Vec3 origin, Vec3 velocity = {}, int32_t flags = 0, Vec3 view = {}) {
        api.BotInputClear(CLIENT);
        api.BotSetupMoveState(
            handle, {origin, velocity, {0, 0, 26}, CLIENT, CLIENT, THINK_TIME, PRESENCETYPE_NORMAL, view, flags});
    }

    bot_input_frame_t input() const {
        bot_input_frame_t frame;
        api.BotInputFetch(CLIENT, THINK_TIME, frame);
        return frame;
    }

    /// Makes `PLATFORM` at `origin` the entity's box, for the library and for the host's traces.
    void placeMover(int entity, int model, Vec3 origin) {
        const bot_entity_update_t update{
            .type = BOT_ENTITY_MOVER, .origin = origin, .traits = {.solidKind = BOT_SOLID_MODEL, .modelIndex = model}};
        api.BotUpdateEntity(entity, &update);
        solids[entity] = {origin + PLATFORM.mins, origin + PLATFORM.maxs};
    }

    /// At origin z = 0, it bears a player whose origin is at z = 1.
    static constexpr Bounds PLATFORM = {{-30, -30, -40}, {30, 30, -24}};

    int handle = 0;
    std::map<int, Bounds> solids;  // By entity. A trace that touches one stops at once.
};

/// Where a player stands in the middle of the cell.
inline Vec3 Standing(int x, int y) { return Raised(Flattened(FloorPlan::Center(x, y)), 1); }
