// Rings of fixed capacity: a queue, and the latest values of a numbered series.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

/// The caller makes room before pushing and checks for emptiness before popping.
template <typename T, std::size_t Capacity>
class Ring {
public:
    std::size_t size() const { return head_ - tail_; }
    bool empty() const { return head_ == tail_; }
    bool full() const { return size() == Capacity; }
    void clear() { tail_ = head_; }

    T& oldest() { return slots_[tail_ % Capacity]; }
    T& newest() { return slots_[(head_ - 1) % Capacity]; }

    void push(const T& value) { slots_[head_++ % Capacity] = value; }
    T pop() { return slots_[tail_++ % Capacity]; }

private:
    std::array<T, Capacity> slots_{};
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

/// Any number, even one from outside, names a slot: the one that it shares with every `Size`-th number.
template <typename T, std::size_t Size>
struct SequenceRing {
    static_assert(std::has_single_bit(Size));

    T& operator[](int64_t number) { return slots[number & (Size - 1)]; }
    const T& operator[](int64_t number) const { return slots[number & (Size - 1)]; }

    std::array<T, Size> slots{};
};
