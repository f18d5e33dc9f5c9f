// A first-in, first-out queue of fixed capacity.
#pragma once

#include <array>
#include <cstddef>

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
