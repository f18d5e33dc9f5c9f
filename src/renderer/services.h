// The renderer's copy of the engine's services, and typed ways to use them.
#pragma once

#include <memory>
#include <span>
#include <type_traits>

#include "api/renderer_services.h"
#include "base/format.h"

inline refServices_t engine{};

/// The worker of the print templates.
void R_PrintFormatted(PrintLevel level, const FormatRequest& request);
[[noreturn]] void R_RaiseFormatted(errorKind_t kind, const FormatRequest& request);

template <typename... Args>
void R_Print(FormatString<Args...> format, const Args&... args) {
    R_PrintFormatted(PrintLevel::Normal, {format.text, {FormatArg(args)...}});
}

/// Shown only while `developer` is on.
template <typename... Args>
void R_DevPrint(FormatString<Args...> format, const Args&... args) {
    R_PrintFormatted(PrintLevel::Developer, {format.text, {FormatArg(args)...}});
}

template <typename... Args>
void R_PrintWarning(FormatString<Args...> format, const Args&... args) {
    R_PrintFormatted(PrintLevel::Warning, {format.text, {FormatArg(args)...}});
}

template <typename... Args>
void R_PrintError(FormatString<Args...> format, const Args&... args) {
    R_PrintFormatted(PrintLevel::Error, {format.text, {FormatArg(args)...}});
}

template <typename... Args>
[[noreturn]] void R_RaiseError(errorKind_t kind, FormatString<Args...> format, const Args&... args) {
    R_RaiseFormatted(kind, {format.text, {FormatArg(args)...}});
}

/// The bytes of `count` records. A count too large to multiply stays too large for any allocator.
template <typename T>
constexpr int64_t ArrayBytes(int64_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    return count > INT32_MAX ? count : count * int64_t{sizeof(T)};
}

/// `count` value-initialised records that last until the hunk is cleared.
template <typename T>
std::span<T> R_HunkArray(int64_t count) {
    auto* records = static_cast<T*>(engine.HunkAlloc(ArrayBytes<T>(count), HUNK_LOW));
    if constexpr (!std::is_trivial_v<T>) std::uninitialized_value_construct_n(records, count);
    return {records, static_cast<std::size_t>(count)};
}

/// A copy of an array, or of one record, that lasts until the hunk is cleared.
template <typename T, std::size_t Extent>
auto R_HunkCopy(std::span<T, Extent> source) {
    const auto copy = R_HunkArray<std::remove_const_t<T>>(std::ssize(source));
    std::ranges::copy(source, copy.begin());
    return copy;
}
template <typename T>
T* R_HunkNew(const T& record) {
    return R_HunkCopy(std::span(&record, 1)).data();
}

/// Records in temporary hunk memory, not cleared. Scopes nest, so these are freed in the right order.
template <PlainRecord T>
class TempArray : public std::span<T> {
public:
    explicit TempArray(int64_t count)
        : std::span<T>(static_cast<T*>(engine.HunkAllocTemp(ArrayBytes<T>(count))), static_cast<std::size_t>(count)) {}
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;
    ~TempArray() { engine.HunkFreeTemp(this->data()); }
};

/// Records in the zone, not cleared, and freed with their owner.
template <PlainRecord T>
class ZoneArray : public std::span<T> {
public:
    explicit ZoneArray(int64_t count)
        : std::span<T>(static_cast<T*>(engine.ZoneAlloc(ArrayBytes<T>(count))), static_cast<std::size_t>(count)) {}
    /// Takes over a block that is already allocated.
    explicit ZoneArray(std::span<T> block) : std::span<T>(block) {}
    ZoneArray(ZoneArray&& other) noexcept : std::span<T>(std::exchange<std::span<T>>(other, {})) {}
    ~ZoneArray() {
        if (this->data()) engine.ZoneFree(this->data());
    }
};
