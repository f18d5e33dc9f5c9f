// Bounds-checked reading and writing of little-endian bytes: the only way that files and packets are taken apart.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/fixed_string.h"
#include "base/number.h"
#include "base/vec3.h"

static_assert(std::endian::native == std::endian::little);

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

/// A record that any bytes make a valid value of, so one without `bool`s or pointers.
template <typename T>
concept PlainRecord = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_same_v<T, bool>;

inline Bytes AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsText(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
inline std::span<char> AsMutableText(MutableBytes bytes) {
    return {reinterpret_cast<char*>(bytes.data()), bytes.size()};
}

/// The bytes of one record.
template <PlainRecord T>
Bytes BytesOf(const T& record) {
    return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}
template <PlainRecord T>
MutableBytes MutableBytesOf(T& record) {
    return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}

/// The bytes of an array of records.
template <PlainRecord T, std::size_t Extent>
auto BytesOfArray(std::span<T, Extent> records) {
    using Octet = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    return std::span<Octet>(reinterpret_cast<Octet*>(records.data()), records.size_bytes());
}

/// Reads from borrowed bytes. A read that does not fit gives zeros and sets `overran()` for good, so that a caller can
/// read a whole record and then ask once. Counts and offsets are signed and wide: pass them as the file has them.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(Bytes bytes) : bytes_(bytes) {}

    uint8_t u8() { return read<uint8_t>(); }
    uint16_t u16() { return read<uint16_t>(); }
    uint32_t u32() { return read<uint32_t>(); }
    int8_t i8() { return read<int8_t>(); }
    int16_t i16() { return read<int16_t>(); }
    int32_t i32() { return read<int32_t>(); }
    int64_t i64() { return read<int64_t>(); }
    float f32() { return read<float>(); }
    Vec3 vec3() { return read<Vec3>(); }
    uint16_t u16BigEndian() { return Zx_Swap16(u16()); }
    uint32_t u32BigEndian() { return Zx_Swap32(u32()); }

    /// A copy of a whole record, whose layout the caller has asserted.
    template <PlainRecord T>
    T read() {
        T record{};
        if (const Bytes source = bytes(sizeof(T)); !source.empty()) {
            std::memcpy(static_cast<void*>(&record), source.data(), sizeof(T));
        }
        return record;
    }

    /// The next `count` bytes, or none.
    Bytes bytes(int64_t count) {
        if (!IsRange(position_, count, size())) return fail();
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    /// The text in the next `fieldSize` bytes, terminated or not.
    std::string_view text(int64_t fieldSize) { return TerminatedText(AsText(bytes(fieldSize))); }

    void skip(int64_t count) { bytes(count); }

    void seek(int64_t offset) {
        if (IsRange(offset, 0, size())) {
            position_ = offset;
        } else {
            fail();
        }
    }

    /// A reader of `length` bytes from `offset` of the whole; one that has overrun when they are not all there.
    ByteReader slice(int64_t offset, int64_t length) const {
        if (IsRange(offset, length, size())) return ByteReader(bytes_.subspan(offset, length));
        ByteReader failed;
        failed.fail();
        return failed;
    }

    Bytes rest() const { return bytes_.subspan(position_); }
    int64_t size() const { return std::ssize(bytes_); }
    int64_t position() const { return position_; }
    int64_t remaining() const { return size() - position_; }
    bool atEnd() const { return remaining() == 0; }
    bool overran() const { return overran_; }

private:
    Bytes fail() {
        overran_ = true;
        position_ = size();
        return {};
    }

    Bytes bytes_;
    int64_t position_ = 0;
    bool overran_ = false;
};

/// Writes into a borrowed buffer, where a write that does not fit is dropped and sets `overran()` for good,
/// or appends to a vector.
class ByteWriter {
public:
    explicit ByteWriter(MutableBytes buffer) : buffer_(buffer) {}
    explicit ByteWriter(std::vector<uint8_t>& growing) : buffer_(growing), growing_(&growing), size_(growing.size()) {}

    void u8(uint8_t value) { write(value); }
    void u16(uint16_t value) { write(value); }
    void u32(uint32_t value) { write(value); }
    void i16(int16_t value) { write(value); }
    void i32(int32_t value) { write(value); }
    void i64(int64_t value) { write(value); }
    void f32(float value) { write(value); }
    void vec3(Vec3 value) { write(value); }
    void u16BigEndian(uint16_t value) { u16(Zx_Swap16(value)); }
    void u32BigEndian(uint32_t value) { u32(Zx_Swap32(value)); }

    template <PlainRecord T>
    void write(const T& record) {
        bytes(BytesOf(record));
    }

    void bytes(Bytes source) {
        if (const MutableBytes room = reserve(source.size()); !room.empty()) {
            std::memcpy(room.data(), source.data(), room.size());
        }
    }

    /// The characters alone, without a terminator.
    void text(std::string_view source) { bytes(AsBytes(source)); }

    void zeros(std::size_t count) { std::ranges::fill(reserve(count), uint8_t{0}); }

    /// Overwrites a value written earlier, such as a length that was not known then.
    template <PlainRecord T>
    void patch(std::size_t offset, const T& record) {
        if (offset + sizeof(T) <= size_) std::memcpy(&buffer_[offset], &record, sizeof(T));
    }

    Bytes written() const { return buffer_.first(size_); }
    std::size_t size() const { return size_; }
    bool overran() const { return overran_; }

private:
    MutableBytes reserve(std::size_t count) {
        if (growing_) {
            growing_->resize(size_ + count);
            buffer_ = *growing_;
        }
        overran_ |= count > buffer_.size() - size_;
        if (overran_) return {};
        size_ += count;
        return buffer_.subspan(size_ - count, count);
    }

    MutableBytes buffer_;
    std::vector<uint8_t>* growing_ = nullptr;
    std::size_t size_ = 0;
    bool overran_ = false;
};
