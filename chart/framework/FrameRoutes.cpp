/*
 * Puts three functions into the hooks the page frames call, each a thin adapter with the signature
 * its hook expects. InstallChartFrameRoutes has to run before a caller relies on them.
 */
#include "chart/framework/FrameRoutes.h"

#include "chart/framework/RequestPackets.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/framework/FrameDataAccess.h"
#include "comm/QuoteGroupRoute.h"

namespace {

int SendFrameGroup(int serial, QuotePacketGroup& packets, int flags) {
    // The group goes out with an empty stock list.
    return RequestQuoteData(serial, packets, RequestStockList{}, flags);
}

std::vector<StockListPacket> BuildFrameCodeList(const std::vector<StockInfo*>& stocks, int serial, int serverClass) {
    return BuildCodeListRequest(stocks, serial, serverClass);
}

// Points into the current record, so no code is copied here.
const StockCode* CurrentStockCode() { return &GetCurrentStockCodeRecord()->m_code; }

}  // namespace

void InstallChartFrameRoutes() {
    InstallQuoteGroupSender(&SendFrameGroup);
    InstallCurrentCodeSource(&CurrentStockCode);
    InstallCodeListBuilder(&BuildFrameCodeList);
}
