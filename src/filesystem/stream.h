// The operating system's files, as the rest of this folder uses them.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "base/bytes.h"
#include "platform/file_operations.h"
#include "platform/files.h"

/// The longest file that the engine opens: its length and a terminator still fit an int.
constexpr int64_t MAX_FILE_LENGTH = INT32_MAX - 1;

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using StreamPtr = std::unique_ptr<std::FILE, StreamCloser>;

inline StreamPtr OpenStream(std::string_view osPath, const char* mode) { return StreamPtr(Sys_FileOpen(osPath, mode)); }

/// -1 when the stream cannot seek. Its position stays.
inline int64_t StreamSize(std::FILE* stream) {
    const int64_t position = Sys_TellStream(stream);
    if (!Sys_SeekStream(stream, 0, SEEK_END)) return -1;
    const int64_t size = Sys_TellStream(stream);
    Sys_SeekStream(stream, position, SEEK_SET);
    return size;
}

/// Each is true when every byte was moved.
inline bool ReadExactly(std::FILE* stream, MutableBytes buffer) {
    return buffer.empty() || std::fread(buffer.data(), 1, buffer.size(), stream) == buffer.size();
}
inline bool WriteExactly(std::FILE* stream, Bytes data) {
    return data.empty() || std::fwrite(data.data(), 1, data.size(), stream) == data.size();
}
