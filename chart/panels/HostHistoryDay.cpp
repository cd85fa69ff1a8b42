/*
 * Compares the current cut's runtime class name exactly, so a class derived from CCutStockTrend
 * gives 0, then reads the day from the first four bytes of its history data.
 */
#include "chart/panels/HostHistoryDay.h"

#include <cstring>

#include "chart/framework/VqView.h"
#include "chart/regions/CutBase.h"
#include "platform/ByteReader.h"

int HostHistoryDay(CVqView* host) {
    if (!host) return 0;
    CVqDrawObj* cut = host->GetCurrentCut();
    if (!cut || std::strcmp(cut->GetRuntimeClass()->m_lpszClassName, "CCutStockTrend") != 0) return 0;
    const auto* page = dynamic_cast<const CCutBase*>(cut);
    const void* day = page ? page->GetHistoryDayData() : nullptr;
    return day ? LoadUnaligned<int32_t>(day) : 0;
}
