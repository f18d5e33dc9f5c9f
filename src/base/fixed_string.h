// Text in a buffer of fixed size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

/// The text in a buffer: up to its first NUL, or all of it when it has none.
constexpr std::string_view TerminatedText(std::span<const char> buffer) {
    const std::string_view all(buffer.data(), buffer.size());
    return all.substr(0, all.find('\0'));
}

/// At most `Size` - 1 characters and a NUL; longer text is cut. It is laid out as `char[Size]`, so it also serves in
/// records that modules and files see. Only `c_str()` trusts the terminator: never call it on such a record.
template <std::size_t Size>
class FixedString {
public:
    constexpr FixedString() = default;
    constexpr explicit FixedString(std::string_view text) { *this = text; }

    /// The text may be a part of this string.
    constexpr FixedString& operator=(std::string_view text) { return write(0, text); }
    constexpr FixedString& operator+=(std::string_view text) { return write(std::min(length(), capacity()), text); }
    constexpr FixedString& operator+=(char c) { return *this += std::string_view(&c, 1); }

    constexpr std::string_view view() const { return TerminatedText(chars_); }
    constexpr operator std::string_view() const { return view(); }
    constexpr const char* c_str() const { return chars_; }

    /// The whole buffer, for functions that write terminated text.
    constexpr std::span<char> buffer() { return chars_; }
    constexpr operator std::span<char>() { return chars_; }

    /// Takes time in proportion to the text.
    constexpr std::size_t length() const { return view().size(); }
    static constexpr std::size_t capacity() { return Size - 1; }
    constexpr bool empty() const { return chars_[0] == '\0'; }
    constexpr void clear() { chars_[0] = '\0'; }
    constexpr void truncate(std::size_t newLength) { chars_[std::min(newLength, capacity())] = '\0'; }

    constexpr char& operator[](std::size_t index) { return chars_[index]; }
    constexpr char operator[](std::size_t index) const { return chars_[index]; }
    constexpr bool operator==(std::string_view text) const { return view() == text; }
    constexpr bool operator==(const FixedString& other) const { return view() == other.view(); }

private:
    constexpr FixedString& write(std::size_t offset, std::string_view text) {
        const std::size_t count = std::min(text.size(), capacity() - offset);
        std::char_traits<char>::move(chars_ + offset, text.data(), count);
        chars_[offset + count] = '\0';
        return *this;
    }

    char chars_[Size] = {};
};
