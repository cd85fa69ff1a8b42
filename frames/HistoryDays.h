// Day arithmetic of the history-day viewer: days are yyyymmdd numbers, a
// step skips Saturdays and Sundays, and a day after today is refused.
#pragma once

#include "platform/CString.h"

// The day one trading day after (step 1) or before (step -1) day; 0 for a
// day that is not a calendar date.
int StepTradingDay(int day, int step);
// 1 (Sunday) to 7 (Saturday), 0 for a day that is not a calendar date.
int DayOfWeekOf(int day);
// "2024/03/04 一": the viewer's caption for the day.
CString HistoryDayCaption(int day);
// The refusal for a day that has not begun.
CString NotYetOpenText(int day);
// Today's local date as yyyymmdd.
int TodayAsDay();
