/*
 * Turns calendar times into the filter's sortable texts and adds durations to them. Both public
 * functions build a local moment, exact to the minute, from the calendar fields and hand it to one
 * formatter, which caps it at the last moment a four-digit year can hold. Durations of fixed
 * length are added as minutes, while months are counted on the calendar.
 */
#include "server/filter/date.h"

#include <algorithm>
#include <chrono>

#include "base/number.h"
#include "base/text.h"
#include "core/print.h"

namespace {

using namespace std::chrono;
using Moment = local_time<minutes>;

/// A year of five digits would sort before the present, and so end a ban at once.
constexpr year_month_day LAST_DAY = year(9999) / December / 31;
constexpr Moment LAST_MOMENT = local_days{LAST_DAY} + days(1) - minutes(1);

// The month counts from 0, so 2031-01-15 arrives as 131, 0 and 15.
year_month_day DayOf(const CalendarTime& time) {
    return year(time.yearsSince1900 + 1900) / (time.month + 1) / time.dayOfMonth;
}

Moment MomentOn(year_month_day day, const CalendarTime& time) {
    return local_days{day} + hours(time.hour) + minutes(time.minute);
}

FilterDate TextOf(Moment unbounded) {
    const Moment moment = std::min(unbounded, LAST_MOMENT);
    const local_days midnight = floor<days>(moment);
    const year_month_day date(midnight);
    const hh_mm_ss clock(moment - midnight);
    return Formatted<sizeof(FilterDate)>("%04i-%02i-%02i %02i:%02i", int{date.year()}, unsigned{date.month()},
                                         unsigned{date.day()}, clock.hours().count(), clock.minutes().count());
}

/// The end of a month leads to the end of a month. For February that is the 28th, also in a leap year.
Moment MonthsAfter(const CalendarTime& start, int32_t count) {
    // With a count of 1, 30 April gives 31 May, since both end their month, while 30 January gives
    // the last day of February.
    const year_month_day from = DayOf(start);
    const year_month fromMonth = from.year() / from.month();
    // Compared before adding, as a huge count would leave the range of a chrono year.
    if (months(count) > LAST_DAY.year() / LAST_DAY.month() - fromMonth) return LAST_MOMENT;

    constexpr year COMMON_YEAR(2001);
    const bool startsAtEnd = from.day() == (COMMON_YEAR / from.month() / last).day();
    const year_month toMonth = fromMonth + months(count);
    const day lastDay = (toMonth / last).day();
    return MomentOn(toMonth / (startsAtEnd ? lastDay : std::min(from.day(), lastDay)), start);
}

}  // namespace

FilterDate Filter_DateText(const CalendarTime& time) { return TextOf(MomentOn(DayOf(time), time)); }

std::optional<FilterDate> Filter_DateAfter(const CalendarTime& start, std::string_view duration) {
    const std::string_view digits = duration.substr(0, duration.find_first_not_of("0123456789"));
    // A leading zero is refused too, so neither "0" nor "05" passes.
    if (digits.empty() || digits.front() == '0') {
        Com_Print("expecting integer value for duration\n");
        return std::nullopt;
    }
    const int32_t count = SaturatingCast(ParseDouble(digits));
    // The unit arrives as minutes: "2w" adds 10080 * 2 = 20160 of them.
    const auto after = [&](minutes unit) { return TextOf(MomentOn(DayOf(start), start) + unit * count); };
    const char suffix = CharAt(duration, digits.size());
    switch (ToLower(suffix)) {
        case '\0': return after(minutes(1));
        case 'h': return after(hours(1));
        case 'd': return after(days(1));
        case 'w': return after(weeks(1));
        case 'm': return TextOf(MonthsAfter(start, count));
        default: Com_Print("^3unsupported date suffix '%c'\n", suffix); return std::nullopt;
    }
}
