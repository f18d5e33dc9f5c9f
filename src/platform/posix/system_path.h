// The engine joins paths with backslashes, which mean nothing to this system.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

inline std::string SystemPath(std::string_view path) {
    std::string converted(path);
    std::ranges::replace(converted, '\\', '/');
    return converted;
}
