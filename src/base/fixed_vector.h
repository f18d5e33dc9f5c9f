// A list of bounded length that allocates nothing.
#pragma once

#include <array>
#include <cstddef>

/// Whoever adds to it must know, or ask, that it is not full.
template <typename T, std::size_t Capacity>
class FixedVector {
public:
    constexpr void push_back(const T& value) { items_[size_++] = value; }
    constexpr void clear() { size_ = 0; }

    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr bool full() const { return size_ == Capacity; }

    constexpr T& operator[](std::size_t index) { return items_[index]; }
    constexpr const T& operator[](std::size_t index) const { return items_[index]; }
    constexpr T* begin() { return items_.data(); }
    constexpr T* end() { return begin() + size_; }
    constexpr const T* begin() const { return items_.data(); }
    constexpr const T* end() const { return begin() + size_; }

private:
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};
