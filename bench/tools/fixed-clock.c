/* LD_PRELOAD shim: the wall clock reads a fixed instant, so that two runs of
 * a program write the same dates and their files can be compared with cmp.
 * FIXED_CLOCK_SECONDS (Unix time) sets the instant; default 2024-11-05 09:30 UTC.
 * Monotonic clocks are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static time_t fixed_seconds(void)
{
    const char *text = getenv("FIXED_CLOCK_SECONDS");
    return text ? (time_t)strtoll(text, NULL, 10) : (time_t)1730799000;
}

int clock_gettime(clockid_t clock, struct timespec *ts)
{
    static int (*real)(clockid_t, struct timespec *);
    if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) {
        ts->tv_sec = fixed_seconds();
        ts->tv_nsec = 0;
        return 0;
    }
    if (!real)
        real = (int (*)(clockid_t, struct timespec *))dlsym(RTLD_NEXT, "clock_gettime");
    return real(clock, ts);
}

int gettimeofday(struct timeval *tv, void *tz)
{
    (void)tz;
    if (tv) {
        tv->tv_sec = fixed_seconds();
        tv->tv_usec = 0;
    }
    return 0;
}

time_t time(time_t *out)
{
    const time_t now = fixed_seconds();
    if (out)
        *out = now;
    return now;
}
