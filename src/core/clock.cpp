/*
 * Reads the system clock for calendar time and a steady clock for elapsed time, so that setting
 * the system time does not disturb the latter.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

int32_t Com_LocalTime(CalendarTime* local) {
    const std::time_t now = std::time(nullptr);
    if (const std::tm* parts = local ? std::localtime(&now) : nullptr) {
        *local = {parts->tm_sec,  parts->tm_min,  parts->tm_hour, parts->tm_mday, parts->tm_mon,
                  parts->tm_year, parts->tm_wday, parts->tm_yday, parts->tm_isdst};
    }
    return static_cast<int32_t>(now);
}

int64_t Com_Microseconds() {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // Initialized once, by the first call, which therefore returns 0.
    static const auto start = now;
    return duration_cast<microseconds>(now - start).count();
}
