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

// The moment a document is written, as its dates show it: the local date
// and time (whole seconds) and its offset from UTC. With SOURCE_DATE_EPOCH
// set in the environment (seconds since 1970-01-01 00:00 UTC, the
// convention of reproducible builds), that moment in UTC, so that two runs
// write the same bytes; a value that is no such number is not used. The
// day of an examination is never taken from it: Date() stays today.
struct TWritingTime {
    DateTimeParts Parts;
    long OffsetSeconds = 0;  // east of UTC
};
TWritingTime WritingTime();

// While it lives, WritingTime() gives `time` on this thread: a document
// written again at the moment another one was, to compare the two.
class TWritingTimeScope {
public:
    explicit TWritingTimeScope(const TWritingTime& time);
    ~TWritingTimeScope();
    TWritingTimeScope(const TWritingTimeScope&) = delete;
    TWritingTimeScope& operator=(const TWritingTimeScope&) = delete;

private:
    TWritingTime time_;
    const TWritingTime* outer_;
};
