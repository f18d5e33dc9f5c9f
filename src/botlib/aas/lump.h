// One of the navigation world's tables.
#pragma once

#include <algorithm>
#include <span>

#include "base/number.h"
#include "botlib/memory.h"

/// Records in the zone, where no map change can pull them from under the library. Nothing frees them but `clear`.
/// Record 0 often stands for none, so it can be read even in an empty lump, and is all zero there.
template <typename T>
class AasLump {
public:
    T& operator[](int index) { return index == 0 && empty() ? blank_ = {} : records_[index]; }

    int size() const { return static_cast<int>(records_.size()); }
    bool empty() const { return records_.empty(); }
    bool has(int64_t index) const { return IsIndex(index, size()); }

    std::span<T> records() const { return records_; }
    std::span<T> slice(int first, int count) const { return records_.subspan(first, count); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

    /// Replaces the records by `count` zeroed ones. False, leaving none, when there is no memory for them.
    bool reset(int64_t count) {
        clear();
        if (count * int64_t{sizeof(T)} <= BotMem_Available()) records_ = BotMem_NewArray<T>(count);
        return size() == count;
    }

    /// The same with a copy of these, which must lie elsewhere.
    bool assign(std::span<const T> records) {
        if (!reset(std::ssize(records))) return false;
        std::ranges::copy(records, records_.begin());
        return true;
    }

    void clear() { BotMem_FreeArray(records_); }

private:
    std::span<T> records_;
    T blank_{};
};
