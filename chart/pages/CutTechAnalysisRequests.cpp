// The K-line page's requests: one 0x0E07 bar request per bar buffer, the
// stock's code request and the sending road.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/DataRequest.h"
#include "app/PacketRecords.h"
#include "app/PeriodTable.h"
#include "app/ScreenshotGate.h"
#include "app/RequestHeader.h"
#include "app/RequestSerial.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/ExRightsAdjust.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "formula/CVqDataSource.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "comm/RequestSending.h"

namespace {

constexpr WORD kBarRequestType = 0x0E07;
constexpr int kBarRequestSize = 44;
constexpr int kFirstRequestMinimum = 300;
constexpr int kContinuationMinimum = 80;
constexpr int kLargestCount = 32000;
constexpr WORD kCodeRequestType = 0x0201;
constexpr WORD kFuturesRecordsType = 0x0A10;
constexpr BYTE kServerClassOne = 1 << 2;

// A compact page asks the server nothing: its stock's bars come from the
// local store (the bar cache, else the local bar file) through the formula
// data host, so that its formulas have bars to align the stocks they quote
// to. The number of bars taken (0: none there).
int LoadLocalBars(CCutTechAnalysis& page) {
    const StockInfo* stock = page.GetStockRecord();
    IFormulaDataHost* dataHost = GetFormulaDataHost();
    if (!stock || !page.m_pMainBuffer || !dataHost) return 0;
    WORD multiple = page.m_barRequest.m_wMultiple, unit = page.m_barRequest.m_wUnit;
    if (!PeriodToCycle(page.m_nPeriodCode, &multiple, &unit)) return 0;
    page.m_barRequest.m_wMultiple = multiple;
    page.m_barRequest.m_wUnit = unit;
    BarFileRequest wanted{};
    wanted.m_nPeriod = static_cast<int16_t>(multiple);
    wanted.m_wCount = kLargestCount;
    wanted.m_nKind = static_cast<int16_t>(unit);
    wanted.m_code = stock->m_code;
    DataRequest stockRequest;
    stockRequest.m_code = stock->m_code;
    const BarLoadRequest query{&wanted, &stockRequest, &stock->m_code};
    const auto* answer = reinterpret_cast<const BarArray*>(dataHost->RequestData(kRequestBars, &query));
    if (!answer || !answer->m_pBars || answer->m_nCount <= 0) return 0;
    // The store's copy may go with the next request: the page keeps its own.
    std::vector<BarRecord> records(answer->m_pBars, answer->m_pBars + answer->m_nCount);
    const int kept = KeepPlausibleBars(records.data(), answer->m_nCount, stock->m_lPrevClose);
    if (kept <= 0) return 0;
    page.MergeBars(*page.m_pMainBuffer, records.data(), kept, nullptr, TRUE, 1);
    return kept;
}

}  // namespace

CString CCutTechAnalysis::GetPeriodKeyText() const {
    WORD multiple = m_barRequest.m_wMultiple, unit = m_barRequest.m_wUnit;
    PeriodToCycle(m_nPeriodCode, &multiple, &unit);
    CString key;
    key.Format("%hx,%i", unit, static_cast<int>(multiple));
    return key;
}

RequestPacket CCutTechAnalysis::MakeKLineRequest(const StockCode* code, int serial, BOOL first) {
    if (IsPageMode(1) || !code) return {};
    WORD multiple = m_barRequest.m_wMultiple, unit = m_barRequest.m_wUnit;
    if (!PeriodToCycle(m_nPeriodCode, &multiple, &unit)) return {};
    m_barRequest.m_wMultiple = multiple;
    m_barRequest.m_wUnit = unit;
    if (first) {
        if (m_barRequest.m_nStart <= 0) {
            m_barRequest.m_nStart = 0;
            if (auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure()))
                // A negative need wraps in the unsigned count and is capped below.
                m_barRequest.m_wCount = static_cast<uint16_t>(main->GetNeededBars());
        }
        if (m_barRequest.m_nStart == 0 && m_barRequest.m_wCount < kFirstRequestMinimum)
            m_barRequest.m_wCount = kFirstRequestMinimum;
        if (m_barRequest.m_wCount < 30) m_barRequest.m_wCount = kContinuationMinimum;
        if (m_barRequest.m_wCount > 32767) m_barRequest.m_wCount = kLargestCount;
        if (!BarsComeFromServer()) {
            // The local store answers from the stored files: the whole
            // history, so that every road to a stock or period shows it all.
            m_barRequest.m_wCount = kLargestCount;
        } else if (m_barRequest.m_nStart == 0 && m_barRequest.m_wCount < m_wWidenedWindow) {
            m_barRequest.m_wCount = m_wWidenedWindow;
        }
        m_barRequest.m_code = *code;
    }
    RequestPacket packet(kBarRequestSize, 0);
    PutPacketField<uint16_t>(packet, 0, kBarRequestType);
    packet[2] = static_cast<BYTE>(serial);
    PutPacketField<uint32_t>(packet, 4, GetKeyHandle());
    std::memcpy(packet.data() + 8, code, sizeof(StockCode));
    PutPacketField<int16_t>(packet, 16, 3);
    uint16_t option = 0x80;
    if (m_pDataSource) {
        if (m_pDataSource->HasFlag(kExRightsBackward)) option |= 0x40;
        else if (m_pDataSource->HasFlag(kExRightsForward)) option |= 0x20;
    }
    PutPacketField<uint16_t>(packet, 18, option);
    BarRequestBlock block = m_barRequest;
    block.m_code = *code;
    std::memcpy(packet.data() + 20, &block, sizeof block);
    // The bar request of the page's own stock is its latest from the moment
    // it is made: every road that sends it (a key, a period, a refresh)
    // makes it here.
    if (first) OwnRequests().Note(packet);
    return packet;
}

BOOL CCutTechAnalysis::BarsComeFromServer() const {
    const StockInfo* stock = GetStockRecord();
    return stock && HasServerConnection(GetServerClassOfMarket(&stock->m_code));
}

void CCutTechAnalysis::WidenBarWindow() {
    const int held = m_pMainBuffer ? m_pMainBuffer->m_nSecondCount : 0;
    int more = kFirstRequestMinimum;
    if (auto* main = dynamic_cast<CDrawTechKLine*>(GetMainFigure())) more = std::max(more, main->GetNeededBars());
    m_wWidenedWindow = static_cast<uint16_t>(std::min(held + more, kLargestCount));
    // Asked from the newest bar, the window reaches past the held bars
    // whichever continuation the server keeps.
    m_barRequest.m_nStart = 0;
}

RequestPacket CCutTechAnalysis::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    return BuildPageRequests(serial, codes, packets, FALSE);
}

RequestPacket CCutTechAnalysis::BuildPageRequests(int serial, RequestStockList& codes, RequestPacketList& packets,
                                                  BOOL barsOnly) {
    const size_t before = packets.size();
    RequestPacket main = MakePageRequests(serial, codes, packets, barsOnly);
    NoteRequests(main, packets, before);
    return main;
}

RequestPacket CCutTechAnalysis::MakePageRequests(int serial, RequestStockList& codes, RequestPacketList& packets,
                                                 BOOL barsOnly) {
    if (IsPageMode(1)) {
        LoadLocalBars(*this);
        return {};
    }
    CVqView* host = GetOwnHost();
    StockInfo* stock = GetStockRecord();
    if (m_nPeriodCode == 6 && !m_bInfoLoaded && host && stock) {
        // The after-hours information index of the stock (its index twin
        // for the two composite indexes).
        StockInfo twin = *stock;
        GetIndexCodePair(&stock->m_code, &twin.m_code);
        BuildInfoRequest(host, &twin, serial, 105, packets);
    }
    if (!stock) return {};
    RequestPacket main = MakeKLineRequest(&stock->m_code, serial, TRUE);
    for (size_t i = 1; i < m_barBuffers.size(); ++i) {
        CBarBuffer& overlay = *m_barBuffers[i];
        RequestPacket packet = MakeKLineRequest(&overlay.m_code, serial, FALSE);
        if (packet.empty()) continue;
        if (overlay.m_nPageWord == 0) {
            // An overlay's first request asks from the start for everything
            // the page holds.
            int32_t start = 0;
            uint16_t count = 0;
            std::memcpy(&start, packet.data() + 24, 4);
            std::memcpy(&count, packet.data() + 28, 2);
            count = static_cast<uint16_t>(count + start);
            start = 0;
            std::memcpy(packet.data() + 24, &start, 4);
            std::memcpy(packet.data() + 28, &count, 2);
            overlay.m_nPageWord = 1;
        }
        packets.push_back(std::move(packet));
    }
    if (!barsOnly) {
        std::vector<FormulaStockEntry> formulaStocks;
        CollectFormulaStocks(formulaStocks);
        if (RequestPacket quotes = MakeFormulaQuotesRequest(serial, formulaStocks); !quotes.empty())
            packets.push_back(std::move(quotes));
    }
    if (stock) codes.push_back(stock);
    m_bRequestsSent = TRUE;
    return main;
}

RequestPacket CCutTechAnalysis::MakeCodeRequest(int serial) const {
    return MakeStockRequest(kCodeRequestType, serial);
}

RequestPacket CCutTechAnalysis::MakeFuturesCodeRequest(int serial) const {
    DataRequest request;
    request.m_header.m_wType = kFuturesRecordsType;
    request.m_header.m_byIndex = static_cast<uint8_t>(serial);
    request.m_header.m_byOperator = kServerClassOne;
    if (IsLiveFuturesIntraday()) {
        request.m_header.m_nCount = 1;
        request.m_code = GetStockRecord()->m_code;
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(&request);
    return RequestPacket(bytes, bytes + sizeof request);
}

int CCutTechAnalysis::CollectSendList(int serial, BOOL barsOnly, RequestPacketList& packets, RequestStockList& codes) {
    RequestPacket main = BuildPageRequests(serial, codes, packets, barsOnly);
    if (!main.empty()) packets.insert(packets.begin(), std::move(main));
    if (packets.empty()) return 0;
    if (barsOnly) {
        codes.clear();
        return kRequestPlain | 1;
    }
    CVqView* host = GetOwnHost();
    // The partner page beside this one adds its right-hand panel's request.
    if (CVqView* partner = host ? host->GetRightPanel() : nullptr)
        if (CVqDrawObj* panel = partner->GetRightPanelRegion()) {
            RequestStockList panelCodes;
            if (RequestPacket p = panel->BuildRequests(serial, panelCodes, packets); !p.empty())
                packets.push_back(std::move(p));
        }
    const size_t ownFrom = packets.size();
    // The stock's own quote record, answered to the page: its totals start
    // the live bars.
    if (RequestPacket code = MakeCodeRequest(serial); !code.empty()) packets.push_back(std::move(code));
    // The frame adds the stocks its page asks quotes for.
    if (CFrameDataSinkBase* sink = GetFrameDataSink()) sink->CollectPageRequests(codes, serial);
    // The codes the formulas quote, then the futures contract's live records.
    std::vector<FormulaStockEntry> formulaStocks;
    CollectFormulaStocks(formulaStocks);
    if (RequestPacket list = MakeFormulaStockListRequest(formulaStocks); !list.empty())
        packets.push_back(std::move(list));
    packets.push_back(MakeFuturesCodeRequest(serial));
    OwnRequests().NoteFrom(packets, ownFrom);
    return 1;
}

void CCutTechAnalysis::SendRequests(int serial, BOOL barsOnly) {
    if (IsPageMode(1) || m_bRequestsSent) return;
    if (serial == -1) serial = NextRequestSerial(1);
    RequestStockList codes;
    RequestPacketList packets;
    const int flags = CollectSendList(serial, barsOnly, packets, codes);
    if (!flags) return;
    RequestQuoteData(serial, packets, codes, flags);
    m_bRequestsSent = TRUE;
    if (!m_bHoldsScreenshot && GetBarCount() == 0 && !barsOnly) {
        m_bHoldsScreenshot = true;
        HoldScreenshot();
    }
}

void CCutTechAnalysis::ReleaseScreenshotHold() {
    if (!m_bHoldsScreenshot) return;
    m_bHoldsScreenshot = false;
    ReleaseScreenshot();
}

void CCutTechAnalysis::Refresh() {
    if (IsPageMode(1) || !GetStockRecord() || !m_pMainBuffer) return;
    m_bRequestsSent = FALSE;
    m_barRequest.m_wHeld = 0;
    m_barRequest.m_nStart = 0;
    m_wWidenedWindow = 0;
    const int32_t position = m_pMainBuffer->m_nPageWord;
    m_pMainBuffer->m_nPageWord = 0;
    SendRequests(-1, FALSE);
    m_pMainBuffer->m_nPageWord = position;
}
