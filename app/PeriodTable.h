// Bar periods: the program's period codes 1 to 10 with the bar unit and
// multiple each is built from, and the user-set multi period (code 9).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Bar units of the local bar files and requests.
enum BarUnit : WORD {
    kBarUnitDay = 0x10,
    kBarUnitFiveMinutes = 0x30,
    kBarUnitMinute = 0xC0,
    kBarUnitSecond = 0xE0,
};

constexpr int kMultiPeriod = 9;

// Multi-period kinds (profile key "多周期类型"); any other value is multi-day.
enum MultiPeriodKind : int {
    kMultiPeriodMinutes = 1,
    kMultiPeriodSeconds = 2,
};

// Unit, multiple and name of a period code. Period 9 answers TRUE and leaves
// the outputs as they were; unknown codes answer FALSE.
BOOL PeriodToCycle(int period, WORD* multiple, WORD* unit, CString* name = nullptr);
// The user-set multi period from the main profile (section "多日线天数").
// The multiple is set to 1 first; only period 9 reads the setting. Returns 0.
int GetMultiPeriodSetting(int period, WORD* multiple, WORD* unit, CString* name, int* kind = nullptr);
// TRUE for every period up to 5 and for period 9 of kind 1 or 2.
BOOL IsIntradayPeriod(int period, int kind);
// TRUE when the server delivers the (unit, multiple) pair directly.
BOOL IsStandardPeriod(WORD unit, WORD multiple);
// Minutes of a five-minute-unit count as intervals and stored series name it:
// the counts 1, 3, 6, 12 and 24 stand for 5, 15, 30, 60 and 120 minutes; any
// other count is taken as minutes already.
constexpr int FiveMinuteUnitsToMinutes(int count) {
    switch (count) {
    case 1: return 5;
    case 3: return 15;
    case 6: return 30;
    case 12: return 60;
    case 24: return 120;
    default: return count;
    }
}
