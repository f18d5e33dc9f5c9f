// The filter's dates: local times to the minute, written so that their texts sort as they do.
#pragma once

#include <optional>
#include <string_view>

#include "api/services.h"
#include "base/fixed_string.h"

using FilterDate = FixedString<24>;

FilterDate Filter_DateText(const CalendarTime& time);

/// `start` plus a duration such as "90" (minutes), "12h", "3d", "2w" or "6m" (months). A bad one is printed.
std::optional<FilterDate> Filter_DateAfter(const CalendarTime& start, std::string_view duration);
