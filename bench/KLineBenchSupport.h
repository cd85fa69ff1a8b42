// The K-line benchmarks' day bars and formula library (MA drawn on the
// candles, VOL, MACD and KDJ), the same for every program that uses them.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Environment.h"
#include "data/BarRecord.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaLibraryAccess.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "platform/ui/WinApp.h"

namespace klinebench {

// yyyymmdd of the day'th calendar day from 1950-01-01.
inline uint32_t DateOf(int day) {
    // Going through sys_days lets the calendar handle month lengths and leap years: day 0 gives
    // 19500101 and day 59 gives 19500301.
    const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::year{1950} / 1 / 1} + std::chrono::days{day}};
    return static_cast<uint32_t>(static_cast<int>(d.year()) * 10000 + static_cast<int>(static_cast<unsigned>(d.month())) * 100 +
                                 static_cast<int>(static_cast<unsigned>(d.day())));
}

// The walk restarts from the same seed on each call, so equal arguments give equal bars, and
// firstDay moves only the dates: bar i has the same prices and volume whatever firstDay is.
inline std::vector<BarRecord> DayBars(int n, int firstDay = 0) {
    std::vector<BarRecord> bars(static_cast<size_t>(n));
    uint32_t seed = 12345;
    int32_t close = 10000;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The remainder is 0 to 200, so a step is -100 to +100; the cast comes before the
        // subtraction to keep it signed.
        close += static_cast<int32_t>((seed >> 16) % 201) - 100;
        // The floor keeps prices positive: at a close of 1000 the lowest possible low is 1000 - 20
        // - 79 = 901.
        close = std::max(close, 1000);
        BarRecord& b = bars[static_cast<size_t>(i)];
        b.m_dwDate = DateOf(firstDay + i);
        b.m_nOpen = close - 20;
        b.m_nClose = close;
        b.m_nHigh = close + static_cast<int32_t>((seed >> 8) % 80);
        b.m_nLow = close - 20 - static_cast<int32_t>((seed >> 4) % 80);
        // The shift leaves 12 bits, at most 4095, so volumes run from 1000 to 5095.
        b.m_dwVolume = 1000 + (seed >> 20) % 5000;
        b.m_nAmount = static_cast<int32_t>(b.m_dwVolume) * 10;
    }
    return bars;
}

// The constructor publishes the maps process-wide before the first Add compiles a formula. Use it
// through TheLibrary so this happens once.
struct Library {
    Library() {
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        InstallFormulaLibraryHooks();
        GetEnvironment()->m_pFormulaMap1 = library;
        Add("MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);MA60:MA(CLOSE,60);", CExpression::kOverMainFigure);
        Add("VOL", "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,5);MAVOL2:MA(VOLUME,10);", 0);
        Add("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;", 0);
        // The divisor can't be zero on DayBars data, where each low is at least 20 below its high.
        Add("KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);", 0);
    }
    // Needs library to be set already. The map key is a 1 followed by the name, so KDJ is stored
    // under 1KDJ.
    void Add(const char* name, const char* text, DWORD flags) {
        auto* formula = new CExpression;
        formula->SetName(name);
        formula->m_byType = CExpression::kIndicator;
        formula->CompileSource(text);
        formula->AddFlags(flags);
        formula->m_wPeriodMask = 0x3FE;
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        CString key;
        key.Format("1%s", name);
        library->AddFormulaValue(key, value);
    }
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
};

// The static is built on the first call, and later calls return the same object.
inline Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace klinebench
