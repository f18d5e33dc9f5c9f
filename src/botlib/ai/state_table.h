// The states that the game module holds by handle, one of each kind for a bot.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "botlib/host.h"

constexpr int MAX_BOT_STATES = 64;

/// Handles count from 1.
template <typename State>
class BotStateTable {
public:
    /// `kind` names the states in messages: "move", "goal".
    explicit constexpr BotStateTable(std::string_view kind) : kind_(kind) {}

    /// The lowest free handle, with a value-initialised state; 0 when all are taken.
    int create() {
        for (int handle = 1; auto& state : states_) {
            if (!state) {
                state = std::make_unique<State>();
                return handle;
            }
            ++handle;
        }
        return 0;
    }

    /// Null, after a message, for a handle that holds no state.
    State* find(int handle) const {
        if (handle < 1 || handle > MAX_BOT_STATES) {
            BotPrint(BOTPRINT_FATAL, "%s state handle %d out of range\n", kind_, handle);
            return nullptr;
        }
        if (!states_[handle - 1]) BotPrint(BOTPRINT_FATAL, "invalid %s state %d\n", kind_, handle);
        return states_[handle - 1].get();
    }

    void destroy(int handle) {
        if (find(handle)) states_[handle - 1].reset();
    }

    void clear() { states_ = {}; }

private:
    std::string_view kind_;
    std::array<std::unique_ptr<State>, MAX_BOT_STATES> states_;
};
