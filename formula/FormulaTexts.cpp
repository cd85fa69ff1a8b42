/*
 * Turns period codes, alarm conditions and bar intervals into the texts shown to the user, and
 * reads period names and interval texts back into codes. The tables are indexed directly: a period
 * code is its table index plus one, while a condition kind from 0 to 5 is the index itself.
 * Formatting leaves the text empty for codes it does not know. Numbers typed as text pass through
 * one clamping reader, so oversized input ends at a limit instead of wrapping.
 */
#include "formula/FormulaTexts.h"

#include <cstdlib>
#include <cstring>

#include "app/GroupRecords.h"
#include "app/PeriodTable.h"
#include "formula/FormulaText.h"

namespace {

constexpr const char* kPeriodNames[kPeriodNameCount] = {
    "1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线", "日线", "周线", "月线", "多周期",
};

constexpr int kConditionWordCount = 6;
constexpr const char* kConditionWords[kConditionWordCount] = {"大于", "小于", "等于", "介于", "上穿", "下破"};

constexpr int kDayPeriodCode = 6;
constexpr int kMultiPeriodCode = 9;

// An operand without its trailing zeros. A number made only of zeros
// ("0.00") would trim to nothing; it is shown as "0" so the condition keeps
// its threshold.
CString Operand(const char* text) {
    CString trimmed = TrimTrailingZeros(text);
    if (trimmed.IsEmpty() && text && *text) trimmed = "0";
    return trimmed;
}

// A text read as an integer (leading blanks, a sign and digits; 0 when none),
// held within the 32-bit range.
int ReadInteger(const char* text) {
    // The value is read as 64 bits so that the two checks below can see an overflow: "3000000000"
    // is held and becomes 2147483647. Longer digit runs saturate in strtoll and meet the same
    // limits.
    const long long v = std::strtoll(text ? text : "", nullptr, 10);
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

const char* const* GetPeriodNames() { return kPeriodNames; }

CString PeriodName(int code, int* index) {
    if (code >= 1 && code <= kPeriodNameCount) {
        if (index) *index = code - 1;
        return CString(kPeriodNames[code - 1]);
    }
    if (index) *index = -1;
    return CString();
}

// Names must match exactly. Null and unknown names also give 6, so a caller cannot tell them from
// a real "日线".
int PeriodCode(const char* name) {
    if (name)
        for (int i = 0; i < kPeriodNameCount; ++i)
            if (std::strcmp(name, kPeriodNames[i]) == 0) return i + 1;
    return kDayPeriodCode;
}

const char* const* GetConditionWords(int* count) {
    if (count) *count = kConditionWordCount;
    return kConditionWords;
}

// Both operands are cleaned first, whatever the kind. For kinds 6 and 7 the first operand is the
// number of periods and the second the threshold; for the other kinds the first is the threshold.
CString ConditionText(int kind, const char* first, const char* second) {
    const CString a = Operand(first);
    const CString b = Operand(second);
    CString text;
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
        text.Format("%s%s", kConditionWords[kind], a.GetString());
        break;
    case 3:
        text.Format("%s%s与%s之间", kConditionWords[kind], a.GetString(), b.GetString());
        break;
    case 6:
    case 7:
        // The word table has no entries for these kinds: no leading word.
        text.Format(kind == 6 ? "%s%i周期后上穿%s" : "%s%i周期后下破%s", "", ReadInteger(a),
                    b.GetString());
        break;
    default:
        break;
    }
    return text;
}

CString ConditionText(const CGroupItemExtra& condition) {
    return ConditionText(condition.m_bFlag, condition.m_strFirst, condition.m_strSecond);
}

CString IntervalText(SHORT count, SHORT unit) {
    CString text;
    switch (unit) {
    case kIntervalDay:
        text.Format("%i 日", count);
        break;
    case kIntervalFiveMinutes: {
        const int minutes = FiveMinuteUnitsToMinutes(count);
        text.Format("%i 分钟", minutes);
        break;
    }
    case kIntervalMinute:
        text.Format("%i 分钟", count);
        break;
    case kIntervalSecond:
        text.Format("%i 秒", count);
        break;
    case kIntervalUnknown:
        text = "未知周期";
        break;
    default:
        break;
    }
    return text;
}

// Without an item this only checks the texts. With one, the count is stored before it is judged,
// so a count of 0 or below is already in the item when the result is FALSE.
BOOL ParseIntervalTexts(const char* periodText, const char* countText, const char* unitText, CGroupItem* item) {
    if (!periodText || std::strcmp(periodText, kPeriodNames[kMultiPeriodCode - 1]) != 0) return TRUE;
    const int count = ReadInteger(countText);
    if (item) {
        // The interval count is 16 bits wide; larger counts are held at its limit.
        item->m_nCycle[0] = static_cast<SHORT>(count > 32767 ? 32767 : count < -32768 ? -32768 : count);
        const char* unit = unitText ? unitText : "";
        if (std::strcmp(unit, "日") == 0)
            item->m_nCycle[1] = kIntervalDay;
        else if (std::strcmp(unit, "分钟") == 0)
            item->m_nCycle[1] = kIntervalMinute;
        else if (std::strcmp(unit, "秒") == 0)
            item->m_nCycle[1] = kIntervalSecond;
    }
    return count > 0 ? TRUE : FALSE;
}
