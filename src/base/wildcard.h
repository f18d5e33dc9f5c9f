// Matching text against patterns with '*' and '?', ignoring case. No pattern takes more than quadratic time.
#pragma once

#include <string_view>

/// Whether the pattern matches the whole text.
bool Com_WildcardMatch(std::string_view pattern, std::string_view text);

/// The console's filter: it also knows sets such as "[a-f_]", and needs to match only the beginning of the name.
bool Com_FilterMatch(std::string_view filter, std::string_view name);

/// `Com_FilterMatch` over the first 63 characters of each, with ':' and '\' equal to '/'.
bool Com_PathPatternMatch(std::string_view pattern, std::string_view path);

bool Com_HasWildcard(std::string_view text);
