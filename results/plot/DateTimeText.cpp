/*
 * Turns a day count with a time-of-day fraction into text by a small pattern language. The value
 * is split into a whole day and a millisecond count, the day goes through the days-to-civil
 * routine to get a calendar date, and the format is scanned left to right. Quoted parts are copied
 * as they are, and each run of one letter is replaced by the matching date or time field. Values
 * out of range fall back to plain number text.
 */
#include "results/plot/DateTimeText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/NumberText.h"

namespace kx {
namespace {

// 0001-01-01 and 9999-12-31 as days since 1899-12-30.
constexpr double FirstDay = -693593;
// The check below uses LastDay + 1 as an exclusive bound, so every fraction of the last day still
// passes.
constexpr double LastDay = 2958465;

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

// The proleptic Gregorian date of a day number counted from 1970-01-01 (Howard Hinnant's days-to-civil).
CivilDate CivilFromDays(int64_t z)
{
    z += 719468;
    // Integer division truncates toward zero, so negative day numbers are shifted first to land in
    // the earlier era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // The computed year starts in March, so January and February belong to the following calendar
    // year.
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Padded(int64_t v, int width)
{
    char buf[32];
    // Zero-pads to width without cutting wider values: 7 with width 2 gives "07", and 2024 stays
    // "2024".
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    return buf;
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value)
{
    if (!std::isfinite(value) || value < FirstDay || value >= LastDay + 1)
        return FormatGeneralFloat(value, 15, DecimalSeparator());
    // The integral part is the day; the fraction's magnitude is the time, to the millisecond.
    double day = std::trunc(value);
    // The time is the fraction's magnitude, also before the epoch: -1.25 gives day -1 and 21600000
    // ms, that is 06:00.
    auto ms = static_cast<int64_t>(std::nearbyint(std::fabs(value - day) * 86400000.0));
    // Rounding can reach a full day (0.9999999999 gives 86400000 ms), which is carried into the
    // day away from zero.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += value < 0 ? -1 : 1;
    }
    // 1899-12-30 is day -25569 from 1970-01-01.
    const CivilDate date = CivilFromDays(static_cast<int64_t>(day) - 25569);
    const int64_t hour = ms / 3600000, minute = ms / 60000 % 60, second = ms / 1000 % 60;

    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // A literal runs to the next matching quote. An unterminated quote copies the rest, and i
        // then passes the end.
        if (c == '"' || c == '\'') {
            const std::size_t end = format.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const char l = Lower(c);
        std::size_t run = 1;
        while (i + run < format.size() && Lower(format[i + run]) == l) ++run;
        // Runs of 3 or more still give two digits for everything but the year: "d" gives 5, while
        // "dd" and "ddd" give 05.
        const int width = run >= 2 ? 2 : 1;
        switch (l) {
        // A run of 1 or 2 gives a two-digit year and longer runs give four: 2024 gives "24" or
        // "2024".
        case 'y': out += run <= 2 ? Padded(date.year % 100, 2) : Padded(date.year, 4); break;
        case 'd': out += Padded(date.day, width); break;
        case 'm': out += Padded(date.month, width); break;
        case 'h': out += Padded(hour, width); break;
        case 'n': out += Padded(minute, width); break;
        case 's': out += Padded(second, width); break;
        // The whole run is copied at once, e.g. "::".
        default: out.append(format.substr(i, run)); break;
        }
        i += run;
    }
    return out;
}

}  // namespace kx
