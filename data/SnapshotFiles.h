// The process-wide snapshot files of the markets (opened by
// MarketInfo::OpenFenFile).
#pragma once

#include <memory>

#include "app/StockCode.h"

class CFenFile;

// Opens the snapshot file of every registered market, without rebuilding;
// the number opened.
int OpenAllFenFiles();
// Releases every market's snapshot object (their files are saved); an
// object a reader still holds answers nothing and goes with its last holder.
void CloseAllFenFiles();
// The open snapshot object of the stock's market, or null; hold the share
// while reading.
std::shared_ptr<CFenFile> GetFenFileOfStock(const StockCode* code);

// Slot layout as the answers read it: the common record at 16, the body at 40.
constexpr int kFenSlotSize = 310;
constexpr int kSlotCommonOffset = 16;
constexpr int kSlotBodyOffset = 40;
constexpr int kCommonRecordSize = 24;
constexpr int kFenTickArea = 432;
constexpr int kFenMinuteRecord = 36;
