// Files as the game modules, the renderer and the bot library see them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/fixed_string.h"

/// An open file, from 1 to `MAX_FILE_HANDLES` - 1. 0 is none.
using fsHandle_t = int32_t;
constexpr int MAX_FILE_HANDLES = 64;

enum fsOpenMode_t : int32_t { FSOM_READ, FSOM_WRITE, FSOM_APPEND, FSOM_APPEND_FLUSH };
enum fsSeekOrigin_t : int32_t { FSSEEK_CURRENT, FSSEEK_END, FSSEEK_START };

/// The room for one name of the operating system's, terminator included.
constexpr int MAX_OSPATH = 260;

/// A root, a game directory and a game path, joined.
using OSPath = FixedString<3 * MAX_OSPATH + 1>;

/// The names that a listing found.
using FileList = std::vector<std::string>;

/// The outcome of opening a file; as constructed, a failure.
struct OpenedFile {
    fsHandle_t handle = 0;
    int32_t length = -1;  // 0 for a file opened for writing.

    explicit operator bool() const { return handle != 0; }
};

/// Owns a whole file in temporary hunk memory, with a NUL after it; false when the file could not be read.
/// Like all temporary blocks, buffers should go newest first, and before the hunk is cleared.
class FileBuffer {
public:
    using Releaser = void (*)(const void* block);

    FileBuffer() = default;
    FileBuffer(MutableBytes contents, Releaser release) : block_(contents.data(), release), size_(contents.size()) {}

    explicit operator bool() const { return block_ != nullptr; }

    /// Each is empty without a file.
    MutableBytes bytes() { return {block_.get(), size()}; }
    Bytes bytes() const { return {block_.get(), size()}; }
    std::string_view text() const { return AsText(bytes()); }
    std::size_t size() const { return block_ ? size_ : 0; }

    /// Frees the file now.
    void reset() { block_.reset(); }

private:
    std::unique_ptr<uint8_t, Releaser> block_{nullptr, nullptr};
    std::size_t size_ = 0;
};
