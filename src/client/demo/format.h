// A demo file: records of a sequence number, a length and one server message, then a record header of two -1.
// Its extension names the protocol of the messages, as in ".dm_68".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "api/files.h"
#include "base/format.h"
#include "base/path.h"
#include "base/text.h"

constexpr std::string_view DEMO_DIRECTORY = "demos";
constexpr std::string_view DEMO_EXTENSION = "dm_";

struct DemoRecordHeader {
    int32_t sequence;
    int32_t length;
};
static_assert(sizeof(DemoRecordHeader) == 8);

constexpr DemoRecordHeader DEMO_END{-1, -1};

/// Has room for the longest name with all that is put around it.
using DemoPath = FixedString<MAX_OSPATH + 32>;

inline DemoPath CL_WithDemoExtension(std::string_view name, int protocol) {
    return Formatted<sizeof(DemoPath)>("%s.%s%d", name, DEMO_EXTENSION, protocol);
}

/// None when the extension is not a demo's.
inline std::optional<int32_t> CL_ProtocolOfDemoName(std::string_view name) {
    const std::string_view extension = Com_PathExt(name);
    if (!StartsWithNoCase(extension, DEMO_EXTENSION)) return std::nullopt;
    return ParseInt(extension.substr(DEMO_EXTENSION.size()));
}
