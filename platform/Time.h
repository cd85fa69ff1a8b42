// Time: 64-bit seconds since 1970-01-01 UTC inside, calendar fields in the
// process's local time zone (the market's local time; the program and its
// tests run with TZ=Asia/Shanghai). The wall clock can be replaced for tests.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// A span of seconds; hours, minutes and seconds are the parts within a day.
class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(int64_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    int64_t GetDays() const { return m_span / 86400; }
    int64_t GetTotalHours() const { return m_span / 3600; }
    int64_t GetTotalMinutes() const { return m_span / 60; }
    int64_t GetTotalSeconds() const { return m_span; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetSeconds() const { return static_cast<LONG>(m_span - GetTotalMinutes() * 60); }
    int64_t GetTimeSpan() const { return m_span; }

    CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_span + o.m_span); }
    CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_span - o.m_span); }
    CTimeSpan& operator+=(CTimeSpan o) {
        m_span += o.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan o) {
        m_span -= o.m_span;
        return *this;
    }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    int64_t m_span = 0;
};

// A point in time with the class library's accessors. Fields are local time.
class CTime {
public:
    CTime() = default;
    CTime(int64_t t) : m_time(t) {}
    // Local calendar time. Fields outside year >= 1900, month 1..12, day
    // 1..31, hour 0..23, minute and second 0..59 give the zero time; a day
    // past the month's end rolls into the next month. dst < 0 lets the zone
    // decide.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    static CTime GetCurrentTime();

    int64_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday

    // Local fields; false when the time cannot be represented.
    bool GetLocalTm(std::tm* out) const;
    bool GetGmtTm(std::tm* out) const;

    // strftime codes (%Y %m %d %H %M %S %y %a %A %b %B %j %w %p %%),
    // in the "C" locale; other bytes (GBK text) are copied as they are.
    CString Format(const char* format) const;
    CString FormatGmt(const char* format) const;

    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
    CTime& operator+=(CTimeSpan s) {
        m_time += s.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan s) {
        m_time -= s.GetTimeSpan();
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

private:
    int field(int std::tm::*member, int offset) const;
    int64_t m_time = 0;
};

#pragma pack(push, 1)
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
#pragma pack(pop)
static_assert(sizeof(SYSTEMTIME) == 16);

// Current local / UTC time with milliseconds (from the wall clock).
void GetLocalTime(SYSTEMTIME* out);
void GetSystemTime(SYSTEMTIME* out);

// Milliseconds since an arbitrary start, wrapping at 2^32 (monotonic unless a
// test clock is installed, which then supplies it).
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace timeutil {

// Wall clock, milliseconds since 1970-01-01 UTC.
int64_t NowMilliseconds();
inline int64_t NowSeconds() {
    int64_t ms = NowMilliseconds();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Local calendar fields of a time; false when it cannot be represented.
bool ToLocal(int64_t t, std::tm& out);
// The time of local calendar fields (mktime rules: out-of-range fields
// roll over); -1 with ok = false when it cannot be represented.
int64_t FromLocal(int year, int month, int day, int hour, int minute, int second, bool* ok = nullptr);
// Local date of a time as yyyymmdd, 0 when it cannot be represented.
int LocalDateNumber(int64_t t);

// Replaces the wall clock (and the tick count) with fn, which returns
// milliseconds since 1970 UTC; an empty fn restores the system clock.
void SetClockForTesting(std::function<int64_t()> nowMilliseconds);

// A settable clock for tests, installed for its lifetime.
class ScopedTestClock {
public:
    explicit ScopedTestClock(int64_t startMilliseconds);
    ~ScopedTestClock();
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;
    void Set(int64_t milliseconds);
    void Advance(int64_t milliseconds);
    int64_t Now() const;

private:
    struct State;
    State* m_state;
};

}  // namespace timeutil
