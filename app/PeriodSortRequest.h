// The ranking request of the period-sort dialog: sent with "Compile Data" 70
// to the page frame, which shows the period report for it. The receiver
// copies what it needs before returning.
#pragma once

#include <cstdint>
#include <vector>

#include "app/RangeEntry.h"

class CExpression;

struct PeriodSortRequest {
    int32_t endDate = 0;    // yyyymmdd
    int32_t beginDate = 0;  // yyyymmdd
    int32_t reportCode = 0;  // 29913-29917
    int32_t exactExRights = 0;
    const std::vector<RangeEntry>* range = nullptr;
    const CExpression* formula = nullptr;  // 阶段排序's indicator, or null
};
