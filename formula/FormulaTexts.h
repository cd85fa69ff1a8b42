// Texts of chart periods, alarm conditions and bar intervals that the
// formula dialogs, tasks and reports show, and the parsing of the period
// controls of a task item.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CGroupItem;
struct CGroupItemExtra;

// Period names by period code 1 to 9 ("1分钟线" ... "多周期").
constexpr int kPeriodNameCount = 9;
const char* const* GetPeriodNames();
// The name of a period code and its index (code - 1); other codes give an
// empty text and index -1.
CString PeriodName(int code, int* index = nullptr);
// The code whose name equals the text; 6 (day bars) when none does.
int PeriodCode(const char* name);
// Adds the nine names in code order to a combo box that has a window (any
// class with GetSafeHwnd and AddString: the dialog layer's combo box).
template <class Combo>
void FillPeriodCombo(Combo* combo) {
    if (!combo || !combo->GetSafeHwnd()) return;
    const char* const* names = GetPeriodNames();
    for (int i = 0; i < kPeriodNameCount; ++i) combo->AddString(names[i]);
}

// Condition words by condition kind 0 to 5 ("大于" ... "下破").
const char* const* GetConditionWords(int* count);
// The text of a condition: kinds 0-2, 4, 5 "大于10", kind 3 "介于1与2之间",
// kinds 6 and 7 "5周期后上穿10" / "5周期后下破10"; other kinds empty.
// Operands lose their trailing zeros ("10.50" -> "10.5").
CString ConditionText(int kind, const char* first, const char* second);
CString ConditionText(const CGroupItemExtra& condition);

// Bar unit codes of an interval (count, unit).
enum IntervalUnit : SHORT {
    kIntervalDay = 16,
    kIntervalFiveMinutes = 48,
    kIntervalMinute = 192,
    kIntervalSecond = 224,
    kIntervalUnknown = -1,
};
// "5 日", "15 分钟" (five-minute units in minutes), "3 分钟", "30 秒",
// "未知周期" for unit -1, empty for other units.
CString IntervalText(SHORT count, SHORT unit);

// For the period text "多周期" the count text (an integer) and the unit text
// ("日", "分钟" or "秒"; another text leaves the unit) become the item's own
// interval, and the result is TRUE when the count is above 0. Any other
// period text changes nothing and gives TRUE.
BOOL ParseIntervalTexts(const char* periodText, const char* countText, const char* unitText, CGroupItem* item);
// The same, reading the count and unit from their controls (any class with
// GetWindowText(CString&): the dialog layer's edit and combo boxes).
template <class CountControl, class UnitControl>
BOOL ParseIntervalControls(const char* periodText, CountControl* count, UnitControl* unit, CGroupItem* item) {
    CString countText, unitText;
    if (count) count->GetWindowText(countText);
    if (unit) unit->GetWindowText(unitText);
    return ParseIntervalTexts(periodText, countText, unitText, item);
}
