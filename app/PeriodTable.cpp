/*
 * Maps period codes to the bar unit and multiple they are built from, and classifies periods and
 * unit-multiple pairs. Fixed codes come from a constant table, while code 9 is read from the main
 * profile. For code 9 the values come from GetMultiPeriodSetting, because PeriodToCycle accepts it
 * without filling anything in.
 */
#include "app/PeriodTable.h"

#include "app/MainProfile.h"
#include "app/ServerCapability.h"
#include "platform/Profile.h"

namespace {

struct PeriodRow {
    int period;
    WORD unit;
    WORD multiple;
    const char* name;
};

// The span is unit times multiple: period 10 is 36 five-minute bars, 180 minutes. Code 9 has no
// row because its values are set by the user.
constexpr PeriodRow kPeriods[] = {
    {1, kBarUnitMinute, 1, "1分"},       {2, kBarUnitFiveMinutes, 1, "5分"},
    {3, kBarUnitFiveMinutes, 3, "15分"}, {4, kBarUnitFiveMinutes, 6, "30分"},
    {5, kBarUnitFiveMinutes, 12, "60分"}, {6, kBarUnitDay, 1, "日线"},
    {7, kBarUnitDay, 7, "周线"},         {8, kBarUnitDay, 30, "月线"},
    {10, kBarUnitFiveMinutes, 36, "180分"},
};

constexpr const char* kMultiSection = "多日线天数";

int ReadMultiSetting(const char* key, int defaultValue) {
    CString file = GetMainProfilePath();
    return static_cast<int>(GetPrivateProfileInt(kMultiSection, key, defaultValue, file));
}

}  // namespace

BOOL PeriodToCycle(int period, WORD* multiple, WORD* unit, CString* name) {
    if (period == kMultiPeriod) return TRUE;
    for (const PeriodRow& row : kPeriods) {
        if (row.period != period) continue;
        if (multiple) *multiple = row.multiple;
        if (unit) *unit = row.unit;
        if (name) *name = row.name;
        return TRUE;
    }
    return FALSE;
}

int GetMultiPeriodSetting(int period, WORD* multiple, WORD* unit, CString* name, int* kind) {
    // For any other period only the multiple is touched; unit, name and kind keep what the caller
    // put there, so they need initial values.
    if (multiple) *multiple = 1;
    if (period != kMultiPeriod) return 0;
    const int k = ReadMultiSetting("多周期类型", 0);
    int count = 0;
    WORD u = kBarUnitDay;
    const char* format = "%d日";
    if (k == kMultiPeriodSeconds) {
        u = kBarUnitSecond;
        count = ReadMultiSetting("多秒钟", 3);
        format = "%d秒";
    } else if (k == kMultiPeriodMinutes) {
        u = kBarUnitMinute;
        count = ReadMultiSetting("多分钟", 3);
        format = "%d分";
    } else {
        // Any kind but 1 or 2 lands here; with nothing set the result is 10 days, named "10日".
        count = ReadMultiSetting("多日线天数", 10);
    }
    if (multiple) *multiple = static_cast<WORD>(count);
    if (unit) *unit = u;
    if (name) name->Format(format, count);
    if (kind) *kind = k;
    return 0;
}

BOOL IsIntradayPeriod(int period, int kind) {
    if (period <= 5) return TRUE;
    return period == kMultiPeriod && (kind == kMultiPeriodMinutes || kind == kMultiPeriodSeconds);
}

BOOL IsStandardPeriod(WORD unit, WORD multiple) {
    // Without the capability bit every pair is refused, whatever its unit.
    if (!(GetServerCapabilityWord() & kServerDeliversStandardPeriods)) return FALSE;
    switch (unit) {
        case kBarUnitDay:
            return multiple == 0 || multiple == 1 || multiple == 7 || multiple == 30 || multiple == 90 ||
                   multiple == 360;
        case kBarUnitFiveMinutes:
            // 36, the multiple of period 10, is not listed, so 180-minute bars answer FALSE.
            return multiple == 0 || multiple == 1 || multiple == 3 || multiple == 6 || multiple == 12;
        case kBarUnitMinute:
            return multiple == 0 || multiple == 1;
        default:
            return FALSE;
    }
}
