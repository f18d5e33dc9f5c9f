// A list in the zone with room for as many records as a library variable says.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "botlib/host.h"
#include "botlib/memory.h"
#include "botlib/variables.h"

/// Its owner must release it. Whoever adds to it must know, or ask, that it is not full.
template <typename T>
class BotRecordList {
public:
    /// Makes an empty list in place of the present one. False, with a message, when there is no memory for so many.
    [[nodiscard]] bool reserve(std::string_view variable, std::string_view defaultText, int atLeast = 0) {
        release();
        const int count = std::max(BotVar_Ensure(variable, defaultText).integer(), atLeast);
        if (count * int64_t{sizeof(T)} <= BotMem_Available()) room_ = BotMem_NewArray<T>(count);
        if (capacity() != count) BotPrint(BOTPRINT_ERROR, "not enough memory for %s %d\n", variable, count);
        return capacity() == count;
    }

    void release() {
        BotMem_FreeArray(room_);
        size_ = 0;
    }

    /// Makes all of the room part of the list, as cleared records.
    void fill() { size_ = capacity(); }

    void pushBack(const T& record) { room_[size_++] = record; }
    void pushFront(const T& record) {
        pushBack(record);
        std::rotate(begin(), end() - 1, end());
    }

    void erase(T& record) {
        std::move(&record + 1, end(), &record);
        --size_;
    }
    template <typename Predicate>
    void eraseIf(Predicate predicate) {
        size_ = static_cast<int>(std::remove_if(begin(), end(), predicate) - begin());
    }

    /// The first record that satisfies the predicate, or null.
    template <typename Predicate>
    T* find(Predicate predicate) const {
        T* found = std::find_if(begin(), end(), predicate);
        return found == end() ? nullptr : found;
    }

    int size() const { return size_; }
    int capacity() const { return static_cast<int>(room_.size()); }
    bool full() const { return size_ == capacity(); }
    T& operator[](int index) const { return room_[index]; }
    T* begin() const { return room_.data(); }
    T* end() const { return begin() + size_; }

private:
    std::span<T> room_;
    int size_ = 0;
};
