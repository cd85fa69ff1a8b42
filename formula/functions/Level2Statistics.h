// Per-bar figures from the Level-2 order statistics that the chart stores in
// the data source as host array 103: order counts and volumes by size class,
// total bid and ask volumes, average order volumes and prices.
#pragma once

#include <cstdint>

#include "formula/functions/MarketDataFunctions.h"

class CVqDataSource;

// One statistics record is this many bytes; the array holds whole records.
inline constexpr int kLevel2RecordSize = 120;
inline constexpr uint16_t kLevel2HostArray = 103;

// The multi-period type whose second parameter is 2: records go to bars by
// position, as on the intraday chart.
bool IsMultiPeriodUnit2(const CVqDataSource* source);

// The record for a bar dated `barDate`, searched below `limit` (which then
// becomes the match); `otherDate` is the date of the bar handled before
// (no value for none) and becomes barDate. -1 when no record matches.
int FindLevel2Record(const uint8_t* records, int& limit, double barDate, double& otherDate);

CORVEL_DECLARE_EVALUATOR(EvalAllAskVol);
CORVEL_DECLARE_EVALUATOR(EvalAllBidVol);
CORVEL_DECLARE_EVALUATOR(EvalAvgAskVol);
CORVEL_DECLARE_EVALUATOR(EvalAvgBidVol);
CORVEL_DECLARE_EVALUATOR(EvalAvgAskPrice);
CORVEL_DECLARE_EVALUATOR(EvalAvgBidPrice);
CORVEL_DECLARE_EVALUATOR(EvalOrder);
CORVEL_DECLARE_EVALUATOR(EvalOrderVol);
CORVEL_DECLARE_EVALUATOR(EvalOrderNum);
CORVEL_DECLARE_EVALUATOR(EvalBigOrder);
