// A file opened through the host, which closes when it goes out of scope.
#pragma once

#include "botlib/host.h"

/// Once a read or a write comes up short it stays `failed()`, so a caller can move a whole record and then ask once.
class HostFile {
public:
    HostFile(std::string_view path, fsOpenMode_t mode) : size_(botHost.fileOpen(path, handle_, mode)) {}
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile() {
        if (isOpen()) botHost.fileClose(handle_);
    }

    bool isOpen() const { return handle_ != 0; }
    bool failed() const { return failed_; }

    /// Of a file opened for reading.
    int64_t size() const { return size_; }
    int64_t position() const { return position_; }

    void read(MutableBytes buffer) {
        if (!buffer.empty()) advance(botHost.fileRead(buffer, handle_), buffer.size());
    }

    void write(Bytes data) {
        if (!data.empty()) advance(botHost.fileWrite(data, handle_), data.size());
    }

    bool seek(int64_t offset) {
        position_ = offset;
        return botHost.fileSeek(handle_, offset, FSSEEK_START) == 0;
    }

private:
    void advance(int moved, std::size_t wanted) {
        position_ += moved;
        failed_ |= moved != static_cast<int64_t>(wanted);
    }

    fsHandle_t handle_ = 0;
    int64_t size_;
    int64_t position_ = 0;
    bool failed_ = false;
};
