// The detail tables' readers of answers and pushes, each table made as a
// window over the small market of fuzz/FuzzMarket.h (a share, 600000) and,
// for the index tables, an index of its own: the tick history (成交明细),
// the price levels (分价表), the day bars (日线明细), the index minutes of
// one and five minutes (大盘明细) and the historical order queue
// (历史买卖盘). Each table takes one answer through its HandleAnswer, as
// the frame hands it over, and then draws itself.
//
// Input: the first byte chooses the table (bits 0-2, modulo their count)
// and whether the answer is addressed to the table's request (bit 7: the
// current request serial at 2 and the table's key at 4, so that the search
// gets past the checks; otherwise the answer is taken as given); the rest is
// the answer.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/targets_ui/GridAnswerFeed.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/detail/GridHisBuySellOrder.h"
#include "grid/reports/detail/GridMajorIndexDetail.h"
#include "grid/reports/detail/GridSpread.h"
#include "grid/reports/detail/GridTechDetail.h"
#include "grid/reports/detail/GridTrendDetail.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kWidth = 860, kHeight = 227;

// A table that sends nothing: the target reads answers, the server is silent.
template <typename Base>
class Quiet : public Base {
public:
    Quiet() { this->m_autoDelete = 0; }
    int SendPackets(RequestPackets&, BYTE, int, bool) override { return 1; }
};

// An index, 399001, in a market of its own (0x1200), for the index minutes.
bool InstallIndex() {
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "FuzzIndex", 9);
    head.m_wMarketType = 0x1200;
    head.m_nKindCount = 1;
    head.m_lDate = 20240105;
    w.Write(head);
    MarketKindInfo kind{};
    kind.m_wKindType = 0x1200;
    kind.m_nStockCount = 1;
    kind.m_nTradingMinutes = 240;
    kind.m_sessions[0][0] = 570, kind.m_sessions[0][1] = 690;
    kind.m_sessions[1][0] = 780, kind.m_sessions[1][1] = 900;
    for (int s = 2; s < static_cast<int>(std::size(kind.m_sessions)); ++s) kind.m_sessions[s][0] = kind.m_sessions[s][1] = -1;
    kind.m_nPriceExponent = kind.m_nDecimals = -1;
    w.Write(kind);
    w.Write(static_cast<int16_t>(1));
    w.Write(static_cast<int16_t>(0));
    MarketCodeRecord code{};
    std::memcpy(code.m_szName, "Index", 5);
    code.m_code.m_wMarket = 0x1200;
    code.m_code.SetCodeText("399001");
    code.m_lFirst = 1000000;
    w.Write(code);
    return ApplyMarketCodeTable(w.bytes().data(), w.bytes().size(), 1, nullptr, nullptr, true) == 1;
}

struct Tables {
    CWnd host;
    std::vector<std::unique_ptr<CVqGridTable>> tables;
};

template <typename Table>
void Make(Tables& t, LONG kind, WORD market, const char* code) {
    auto table = std::make_unique<Quiet<Table>>();
    CStockParam param;
    param.Zero();
    param.m_lId = kind;
    param.m_code.m_wMarket = market;
    param.m_code.SetCodeText(code);
    table->SetStockParam(&param, nullptr);
    FUZZ_CHECK(table->Create(RECT{0, 0, kWidth, kHeight}, &t.host, 0) != 0);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    table->SetupGrid(setup);
    table->m_rowHeights[0] = 27;
    table->m_pageAreaHeight = kHeight - 27;
    t.tables.push_back(std::move(table));
}

Tables& Started() {
    static Tables* started = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        FUZZ_CHECK(AfxEnsureUiRuntime());
        FUZZ_CHECK(fuzz::InstallMarket());
        FUZZ_CHECK(InstallIndex());
        GetEnvironment()->InitColorsAndFonts();
        BuildColumnCatalogue();
        auto* t = new Tables;
        FUZZ_CHECK(t->host.CreateEx(0, nullptr, "fuzz", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr));
        Make<CGridTrendDetail>(*t, 97, 0x1101, "600000");
        Make<CGridSpread>(*t, 98, 0x1101, "600000");
        Make<CGridTechDetail>(*t, 101, 0x1101, "600000");
        Make<CGridMajorIndexDetail>(*t, 102, 0x1200, "399001");
        Make<CGridMajorIndexDetail>(*t, 103, 0x1200, "399001");
        Make<CGridHisBuySellOrder>(*t, 104, 0x1101, "600000");
        return t;
    }();
    return *started;
}

}  // namespace

void FuzzSetUp() { Started(); }

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    Tables& t = Started();
    CVqGridTable& table = *t.tables[(data[0] & 7) % t.tables.size()];
    fuzz::FeedAnswerAndDraw(table, data, size, kWidth, kHeight);
    return 0;
}
