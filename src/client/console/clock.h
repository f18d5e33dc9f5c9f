// The local time as the console shows it.
#pragma once

#include "base/format.h"
#include "core/clock.h"

struct ConsoleClock {
    FixedString<9> timeString;
    FixedString<11> dateString;
};

inline ConsoleClock Con_ReadClock() {
    const CalendarTime now = Com_LocalCalendar();
    // Years count from 1900 and months from 0, so yearsSince1900 100 with month 0 prints as
    // "2000-01".
    return {Formatted<9>("%02d:%02d:%02d", now.hour, now.minute, now.second),
            Formatted<11>("%04d-%02d-%02d", now.yearsSince1900 + 1900, now.month + 1, now.dayOfMonth)};
}
