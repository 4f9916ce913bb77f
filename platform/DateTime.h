#pragma once
// The date-time value: days since 30 December 1899, the fraction being the
// time of day, read from the local-time clock.

#include <cstdint>

using TDateTime = double;

struct DateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The local date and time now.
TDateTime Now();
// Today's local date, at midnight.
TDateTime Date();

TDateTime EncodeDateTime(const DateTimeParts& parts);
DateTimeParts DecodeDateTime(TDateTime value);

// The local clock as broken-down parts, for callers that want no rounding.
DateTimeParts LocalNowParts();
