// Alert sounds of formulas (PLAYSOUND, PLAYSOUNDEX): a sound plays at most
// once per newest bar of a stock. Each function keeps its own memory of the
// newest bar date and stock it last saw; evaluation threads share it, so the
// test and the update are one locked step.
#pragma once

#include <mutex>

#include "app/StockCode.h"
#include "formula/functions/MarketDataFunctions.h"

class SoundBarMemory {
public:
    // On first use the memory takes `date` and a zero code. Then, with a
    // stock: TRUE when (date, stock) is new to the memory (a later date, or
    // another market type or code), which the memory then takes. Without a
    // stock: FALSE, the memory unchanged.
    bool TakeIfNew(int date, const StockCode* stock);
    // Forgets everything (tests).
    void Reset();

private:
    std::mutex m_lock;
    bool m_used = false;
    int m_date = 0;
    StockCode m_code{};
};

// Plays the wave file asynchronously when it exists; problems go to the run log.
void PlayAlertSound(const CString& path);

CORVEL_DECLARE_EVALUATOR(EvalPlaySound);
CORVEL_DECLARE_EVALUATOR(EvalPlaySoundEx);

// The memories of the two functions (tests reset them).
SoundBarMemory& PlaySoundMemory();
SoundBarMemory& PlaySoundExMemory();
