// Small types of the core's services that modules and the renderer's table pass.
#pragma once

#include <cstdint>

/// When command text runs.
enum execMode_t : int32_t { EXEC_NOW, EXEC_INSERT, EXEC_APPEND };

/// Which end of the hunk an allocation prefers.
enum hunkPref_t : int32_t { HUNK_HIGH, HUNK_LOW, HUNK_EITHER };

/// Where a file listing looks.
constexpr int FSLIST_DIRS = 1;         // Plain directories.
constexpr int FSLIST_PACKS = 2;        // The archives that a pure server allows.
constexpr int FSLIST_ALL_PACKS = 4;    // The other archives too.
constexpr int FSLIST_IGNORE_PURE = 8;  // A pure server does not narrow the choice.
constexpr int FSLIST_EVERYWHERE = FSLIST_DIRS | FSLIST_PACKS | FSLIST_ALL_PACKS;

/// The local time, laid out as modules receive it.
struct CalendarTime {
    int32_t second;
    int32_t minute;
    int32_t hour;
    int32_t dayOfMonth;  // From 1.
    int32_t month;       // From 0.
    int32_t yearsSince1900;
    int32_t dayOfWeek;  // From 0, Sunday.
    int32_t dayOfYear;  // From 0.
    int32_t daylightSaving;
};
static_assert(sizeof(CalendarTime) == 36);
