#include "chart/framework/FrameRoutes.h"

#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "frames/FrameDataAccess.h"
#include "frames/QuoteGroupRoute.h"

namespace {

int SendFrameGroup(int serial, QuotePacketGroup& packets, int flags) {
    return RequestQuoteData(serial, packets, RequestStockList{}, flags);
}

const StockCode* CurrentStockCode() { return &GetCurrentStockCodeRecord()->m_code; }

}  // namespace

void InstallChartFrameRoutes() {
    InstallQuoteGroupSender(&SendFrameGroup);
    InstallCurrentCodeSource(&CurrentStockCode);
}
