#include "platform/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as months of the year before. 1970-01-01 is therefore handled as
    // year 1969, day 306 counted from 1 March, and the result is 0.
    y -= m <= 2;
    // An era is 400 years or 146097 days, after which the calendar repeats. The adjustment makes
    // the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day of the era before dividing by 365, which leaves a year
    // from 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 belong to the next calendar year, undoing the shift made in DaysFromCivil.
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;

}  // namespace

DateTimeParts LocalNowParts()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Taken from the same clock reading as the other parts, so the milliseconds belong to the
    // second shown.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    DateTimeParts p;
    p.Year = local.tm_year + 1900;
    p.Month = local.tm_mon + 1;
    p.Day = local.tm_mday;
    p.Hour = local.tm_hour;
    p.Minute = local.tm_min;
    p.Second = local.tm_sec;
    p.Millisecond = static_cast<int>(ms < 0 ? 0 : ms);
    return p;
}

TDateTime EncodeDateTime(const DateTimeParts& p)
{
    const std::int64_t days =
        DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) - kEpochOffset;
    const double time =
        (p.Hour * 3600000.0 + p.Minute * 60000.0 + p.Second * 1000.0 + p.Millisecond) / 86400000.0;
    // Before the origin the time is subtracted, because the fraction counts by its size: 06:00 on
    // 1899-12-29 is -1.25, not -0.75.
    return static_cast<double>(days) + (days < 0 ? -time : time);
}

DateTimeParts DecodeDateTime(TDateTime value)
{
    DateTimeParts p;
    const double whole = std::trunc(value);
    // Milliseconds of the day, rounded so that encode/decode round-trips.
    auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * 86400000.0));
    std::int64_t days = static_cast<std::int64_t>(whole);
    // Rounding can fill the whole day: 1.999999999999 gives 86400000 ms, which would read as hour
    // 24, so it becomes midnight of day 2.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value < 0 ? -1 : 1;
    }
    CivilFromDays(days + kEpochOffset, p.Year, p.Month, p.Day);
    p.Hour = static_cast<int>(ms / 3600000);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Millisecond = static_cast<int>(ms % 1000);
    return p;
}

TDateTime Now()
{
    return EncodeDateTime(LocalNowParts());
}

TDateTime Date()
{
    DateTimeParts p = LocalNowParts();
    p.Hour = p.Minute = p.Second = p.Millisecond = 0;
    return EncodeDateTime(p);
}

namespace {

thread_local const TWritingTime* tFixedWritingTime = nullptr;

// SOURCE_DATE_EPOCH as a moment: decimal digits only, up to the last second
// of year 9999.
std::optional<std::time_t> SourceDateEpoch()
{
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text)
        return std::nullopt;
    std::int64_t seconds = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || seconds > 253402300799 / 10)
            return std::nullopt;
        seconds = seconds * 10 + (*c - '0');
    }
    if (seconds > 253402300799)
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

TWritingTime PartsOf(const std::tm& t, long offset)
{
    TWritingTime time;
    time.Parts.Year = t.tm_year + 1900;
    time.Parts.Month = t.tm_mon + 1;
    time.Parts.Day = t.tm_mday;
    time.Parts.Hour = t.tm_hour;
    time.Parts.Minute = t.tm_min;
    time.Parts.Second = t.tm_sec;
    time.OffsetSeconds = offset;
    return time;
}

}  // namespace

TWritingTime WritingTime()
{
    if (tFixedWritingTime)
        return *tFixedWritingTime;
    // Read once: the environment does not change while documents are written.
    static const std::optional<std::time_t> epoch = SourceDateEpoch();
    std::tm t{};
    if (epoch) {
        gmtime_r(&*epoch, &t);
        return PartsOf(t, 0);
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    localtime_r(&now, &t);
    return PartsOf(t, t.tm_gmtoff);
}

TWritingTimeScope::TWritingTimeScope(const TWritingTime& time) : time_(time), outer_(tFixedWritingTime)
{
    tFixedWritingTime = &time_;
}

TWritingTimeScope::~TWritingTimeScope()
{
    tFixedWritingTime = outer_;
}
