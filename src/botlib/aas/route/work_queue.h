// The queue of a search that may find a better way to a place while that place is still waiting.
#pragma once

#include <optional>

#include "botlib/aas/lump.h"

/// First in, first out, with a job for each place at most. Pushing for a place that waits replaces its job where it is.
template <typename Job>
class WorkQueue {
public:
    /// For places from 0 to below `places`; false when memory is short.
    bool reset(int places) {
        first_ = last_ = nullptr;
        return entries_.reset(places);
    }

    void push(int place, const Job& job) {
        Entry& entry = entries_[place];
        entry.job = job;
        if (entry.isWaiting) return;
        entry.isWaiting = true;
        entry.next = nullptr;
        (first_ ? last_->next : first_) = &entry;
        last_ = &entry;
    }

    std::optional<Job> pop() {
        if (!first_) return std::nullopt;
        Entry& entry = *first_;
        first_ = entry.next;
        entry.isWaiting = false;
        return entry.job;
    }

private:
    struct Entry {
        Job job;
        bool isWaiting;
        Entry* next;
    };

    AasLump<Entry> entries_;
    Entry* first_ = nullptr;
    Entry* last_ = nullptr;
};
