/*
 * Supplies wall-clock time, a tick count, and conversion between seconds since 1970, calendar
 * fields and text. The current time and the tick counts first ask for a test clock, so a test that
 * installs one controls them together. Times are kept as 64-bit counts and turned into local or
 * UTC fields on demand. Formatting goes through one fixed "C" locale, so the text does not depend
 * on the process locale.
 */
#include "platform/Time.h"

#include <atomic>
#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <locale.h>
#include <memory>
#include <mutex>

namespace timeutil {

namespace {

std::mutex g_clockLock;
std::shared_ptr<std::function<int64_t()>> g_testClock;  // guarded by g_clockLock

// Returns a shared copy, so the function object survives being replaced during a call, and the
// caller runs it without holding g_clockLock. A clock function may therefore ask for the clock
// again without deadlock.
std::shared_ptr<std::function<int64_t()>> TestClock() {
    std::lock_guard<std::mutex> g(g_clockLock);
    return g_testClock;
}

// Whole seconds of a millisecond time, rounded down (also before 1970).
int64_t FloorSeconds(int64_t ms) { return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000); }

// mktime over local fields with the daylight-saving flag given (-1: the
// zone decides); ok = false when the time cannot be represented.
int64_t MakeLocal(int year, int month, int day, int hour, int minute, int second, int isDst, bool& ok) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = isDst;
    // mktime may rewrite the fields it is given, so the requested ones are kept for the comparison
    // below.
    const std::tm want = tm;
    const time_t t = mktime(&tm);
    ok = true;
    if (t == static_cast<time_t>(-1)) {
        // -1 is also the valid time 1969-12-31 23:59:59 UTC: check it.
        std::tm back{};
        time_t minusOne = -1;
        // The result is genuine if converting -1 back yields the requested fields. In a zone eight
        // hours ahead of UTC, 1970-01-01 07:59:59 passes this test.
        ok = localtime_r(&minusOne, &back) && back.tm_year == want.tm_year && back.tm_mon == want.tm_mon &&
             back.tm_mday == want.tm_mday && back.tm_hour == want.tm_hour && back.tm_min == want.tm_min &&
             back.tm_sec == want.tm_sec;
    }
    return ok ? static_cast<int64_t>(t) : -1;
}

}  // namespace

int64_t NowMilliseconds() {
    // A test clock returns milliseconds since 1970, the same unit as the system clock below.
    if (auto clock = TestClock()) return (*clock)();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SetClockForTesting(std::function<int64_t()> nowMilliseconds) {
    std::lock_guard<std::mutex> g(g_clockLock);
    if (nowMilliseconds)
        g_testClock = std::make_shared<std::function<int64_t()>>(std::move(nowMilliseconds));
    else
        g_testClock.reset();
}

bool ToLocal(int64_t t, std::tm& out) {
    time_t tt = static_cast<time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

// Fields are not range-checked, and mktime carries overflow onward: month 13 becomes January of
// the next year. A result of -1 is ambiguous, so pass ok to tell a failure from the second before
// 1970.
int64_t FromLocal(int year, int month, int day, int hour, int minute, int second, bool* ok) {
    bool good = false;
    const int64_t t = MakeLocal(year, month, day, hour, minute, second, -1, good);
    if (ok) *ok = good;
    return t;
}

int LocalDateNumber(int64_t t) {
    std::tm tm{};
    if (!ToLocal(t, tm)) return 0;
    // Packs the date as decimal YYYYMMDD, so numbers compare in date order. For 5 March 2024, 124
    // + 1900, 2 + 1 and 5 give 20240305.
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

struct ScopedTestClock::State {
    std::atomic<int64_t> now;
};

// There is one slot for a test clock, so a second instance displaces the first, and the end of
// either brings back the system clock.
ScopedTestClock::ScopedTestClock(int64_t startMilliseconds) : m_state(new State) {
    m_state->now = startMilliseconds;
    State* s = m_state;
    SetClockForTesting([s] { return s->now.load(); });
}

ScopedTestClock::~ScopedTestClock() {
    SetClockForTesting(nullptr);
    delete m_state;
}

void ScopedTestClock::Set(int64_t milliseconds) { m_state->now = milliseconds; }
void ScopedTestClock::Advance(int64_t milliseconds) { m_state->now += milliseconds; }
int64_t ScopedTestClock::Now() const { return m_state->now; }

}  // namespace timeutil

namespace {

locale_t CLocale() {
    // Created once and kept for the life of the process, since formatting may need it at any time.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// strftime_l returns 0 both when the buffer is too small and when the text is empty, so the two
// cannot be told apart. The buffer therefore grows fourfold per try, from 256 bytes to 4 MB on the
// eighth, before the result is taken as empty.
CString FormatTm(const std::tm& tm, const char* format) {
    if (!format || !*format) return CString();
    std::string out(256, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        size_t n = strftime_l(out.data(), out.size(), format, &tm, CLocale());
        if (n > 0) {
            out.resize(n);
            return CString(std::move(out));
        }
        out.resize(out.size() * 4);
    }
    return CString();  // the result is empty (e.g. a format of "%p" only in some locales)
}

void FillSystemTime(const std::tm& tm, int64_t ms, SYSTEMTIME* out) {
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    // Keeps the remainder positive before 1970, to match the seconds rounded down by FloorSeconds.
    // For -1 ms the remainder -1 becomes 999, giving 23:59:59.999 UTC.
    out->wMilliseconds = static_cast<WORD>(((ms % 1000) + 1000) % 1000);
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    // Values out of range leave m_time at its initial value. The day is checked against 31 only,
    // not against the month, so 31 February 2023 passes and mktime turns it into 3 March.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return;
    bool ok = false;
    const int64_t t = timeutil::MakeLocal(year, month, day, hour, minute, second, dst < 0 ? -1 : (dst > 0 ? 1 : 0), ok);
    if (ok) m_time = t;
}

CTime CTime::GetCurrentTime() { return CTime(timeutil::NowSeconds()); }

bool CTime::GetLocalTm(std::tm* out) const { return out && timeutil::ToLocal(m_time, *out); }

bool CTime::GetGmtTm(std::tm* out) const {
    time_t t = static_cast<time_t>(m_time);
    return out && gmtime_r(&t, out) != nullptr;
}

// Converts afresh on each call and picks one member; offset turns the C numbering into the
// calendar's. A failed conversion gives 0 without the offset, so GetYear then returns 0, not 1900.
int CTime::field(int std::tm::*member, int offset) const {
    std::tm tm{};
    if (!GetLocalTm(&tm)) return 0;
    return tm.*member + offset;
}

int CTime::GetYear() const { return field(&std::tm::tm_year, 1900); }
int CTime::GetMonth() const { return field(&std::tm::tm_mon, 1); }
int CTime::GetDay() const { return field(&std::tm::tm_mday, 0); }
int CTime::GetHour() const { return field(&std::tm::tm_hour, 0); }
int CTime::GetMinute() const { return field(&std::tm::tm_min, 0); }
int CTime::GetSecond() const { return field(&std::tm::tm_sec, 0); }
// Counts Sunday as 1 up to Saturday as 7, whereas FillSystemTime stores Sunday as 0.
int CTime::GetDayOfWeek() const { return field(&std::tm::tm_wday, 1); }

CString CTime::Format(const char* format) const {
    std::tm tm{};
    if (!GetLocalTm(&tm)) return CString();
    return FormatTm(tm, format);
}

CString CTime::FormatGmt(const char* format) const {
    std::tm tm{};
    if (!GetGmtTm(&tm)) return CString();
    return FormatTm(tm, format);
}

void GetLocalTime(SYSTEMTIME* out) {
    if (!out) return;
    // The clock is read once, and both the seconds and the milliseconds come from that value. Two
    // reads could straddle a second boundary and disagree.
    int64_t ms = timeutil::NowMilliseconds();
    std::tm tm{};
    timeutil::ToLocal(timeutil::FloorSeconds(ms), tm);
    FillSystemTime(tm, ms, out);
}

void GetSystemTime(SYSTEMTIME* out) {
    if (!out) return;
    int64_t ms = timeutil::NowMilliseconds();
    time_t t = static_cast<time_t>(timeutil::FloorSeconds(ms));
    std::tm tm{};
    gmtime_r(&t, &tm);
    FillSystemTime(tm, ms, out);
}

ULONGLONG GetTickCount64() {
    // A test clock supplies the tick count too, so timeouts measured with it
    // follow the test's clock.
    if (auto clock = timeutil::TestClock()) return static_cast<ULONGLONG>((*clock)());
    using namespace std::chrono;
    // Fixed at the first call that finds no test clock. Starting one hour back makes the count
    // begin near 3,600,000 rather than 0. The steady clock keeps it from jumping when the system
    // time is changed.
    static const steady_clock::time_point start = steady_clock::now() - hours(1);
    int64_t ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return static_cast<ULONGLONG>(ms);
}

// Keeps the low 32 bits, so the count wraps about every 49.7 days. Compare two values by unsigned
// subtraction, which stays right across one wrap, and not by which is larger.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
