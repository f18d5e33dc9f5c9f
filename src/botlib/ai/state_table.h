// The states that the library keeps for bots, which the game module names by handles counted from 1.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "base/number.h"
#include "botlib/host.h"

constexpr int MAX_BOT_STATES = 64;

template <typename State, int Capacity = MAX_BOT_STATES>
class BotStateTable {
public:
    using Complaint = FormatString<int>;

    /// What to print for a handle that cannot exist, and for one that is not in use.
    constexpr BotStateTable(Complaint outOfRange, Complaint unused) : outOfRange_(outOfRange), unused_(unused) {}

    /// The lowest handle not in use, or 0.
    int freeHandle() const {
        for (int handle = 1; handle <= Capacity; ++handle) {
            if (!slots_[handle - 1]) return handle;
        }
        return 0;
    }

    /// Returns the state's handle, or 0 when all are taken.
    int create(State state = {}) {
        const int handle = freeHandle();
        if (handle) slots_[handle - 1] = std::move(state);
        return handle;
    }

    /// Null, without a message, for any handle that is not in use.
    State* peek(int handle) { return isInRange(handle) && slots_[handle - 1] ? &*slots_[handle - 1] : nullptr; }

    /// The same with a message.
    State* find(int handle) { return find(handle, unused_); }
    State* find(int handle, Complaint unused) {
        State* state = peek(handle);
        if (!state) BotPrint(BOTPRINT_FATAL, isInRange(handle) ? unused : outOfRange_, handle);
        return state;
    }

    /// A bad handle gets its message.
    void destroy(int handle) {
        if (find(handle)) slots_[handle - 1].reset();
    }

    void clear() {
        for (std::optional<State>& slot : slots_) slot.reset();
    }

private:
    static bool isInRange(int handle) { return handle >= 1 && handle <= Capacity; }

    Complaint outOfRange_;
    Complaint unused_;
    std::array<std::optional<State>, Capacity> slots_{};
};
