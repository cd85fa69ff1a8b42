// The process-wide snapshot files of the markets (opened by
// MarketInfo::OpenFenFile).
#pragma once

#include "app/StockCode.h"

class CFenFile;

// Opens the snapshot file of every registered market, without rebuilding;
// the number opened.
int OpenAllFenFiles();
// Closes and frees every snapshot object (their files are saved).
void CloseAllFenFiles();
// The open snapshot object of the stock's market, or null.
CFenFile* GetFenFileOfStock(const StockCode* code);

// Slot layout as the answers read it: the common record at 16, the body at 40.
constexpr int kFenSlotSize = 310;
constexpr int kSlotCommonOffset = 16;
constexpr int kSlotBodyOffset = 40;
constexpr int kCommonRecordSize = 24;
constexpr int kFenTickArea = 432;
constexpr int kFenMinuteRecord = 36;
