// Files in memory, in the place of the filesystem.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/file_services.h"

class MemoryFiles {
public:
    static inline std::map<std::string, std::string, std::less<>> contents;
    static inline int writesOpened = 0;

    static void Install() {
        contents.clear();
        writesOpened = 0;
        coreFiles = {.isReady = [] { return true; },
                     .open = Open,
                     .read = Read,
                     .write = Write,
                     .isPresent = [](std::string_view name) { return contents.contains(name); },
                     .readScript = ReadScript};
    }

private:
    static inline std::vector<std::string*> handles{nullptr};

    static CoreFile Open(std::string_view name, CoreFileMode mode) {
        if (mode == CoreFileMode::Read && !contents.contains(name)) return {};
        std::string& file = contents[std::string(name)];
        if (mode == CoreFileMode::Write) {
            file.clear();
            ++writesOpened;
        }
        handles.push_back(&file);
        return {static_cast<int>(handles.size()) - 1, std::ssize(file)};
    }

    /// Always from the start, which is all that a reader of whole files needs.
    static int Read(int handle, MutableBytes buffer) {
        return static_cast<int>(handles[handle]->copy(reinterpret_cast<char*>(buffer.data()), buffer.size()));
    }

    static int Write(int handle, Bytes data) {
        *handles[handle] += AsText(data);
        return static_cast<int>(data.size());
    }

    static std::optional<CoreScript> ReadScript(std::string_view name) {
        const auto found = contents.find(name);
        return found != contents.end() ? std::optional(CoreScript{found->second}) : std::nullopt;
    }
};
