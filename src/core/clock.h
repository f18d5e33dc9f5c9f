// The calendar and the fine clock. The frame clock is in "core/events.h".
#pragma once

#include <cstdint>

#include "api/services.h"

/// The low 32 bits of the seconds since 1970. Fills `local` too when it is given.
int32_t Com_LocalTime(CalendarTime* local);

/// The local date and time now.
inline CalendarTime Com_LocalCalendar() {
    CalendarTime now{};
    Com_LocalTime(&now);
    return now;
}

/// Microseconds since the first call.
int64_t Com_Microseconds();
