// The right-hand strip's grids that read answers, each in its own host
// window over the small market of fuzz/FuzzMarket.h (a share, 600000) and a
// Hong Kong and a futures market of one contract each: the order book trade
// by trade (盘) of the share, the Hong Kong stock and the futures contract
// (answers 0x0602, 0x0607, 0x0608 and the real-time pushes), the value
// table (值: the limit prices 0x0207, the trading statistics 0x0606 and the
// pushes) and the large-order table (单: the answer 0x0901 and the
// large-order pushes). Each grid takes one answer through its HandleAnswer,
// as the frame hands it over, and then draws itself.
//
// Input: the first byte chooses the grid (bits 0-2, modulo their count) and
// whether the answer is addressed to the grid's request (bit 7: the current
// request serial at 2 and the grid's key at 4, so that the search gets past
// the checks; otherwise the answer is taken as given); the rest is the
// answer. The order grids work only inside a page frame: a quiet one
// stands in, the active one.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/panels/DefRightBase.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/targets_ui/GridAnswerFeed.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/right/DefBuySellOrder.h"
#include "grid/reports/right/DefMassData.h"
#include "grid/reports/right/DefRightChartValue.h"
#include "grid/reports/right/GridBuySellOrder.h"
#include "grid/reports/right/GridFinance.h"
#include "grid/reports/right/GridMassData.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kWidth = 300, kHeight = 420;

// A market of one kind and one code (section type kindType & 0xFFF0),
// trading 9:30-11:30 and 13:00-15:00.
bool InstallOneCodeMarket(WORD kindType, const char* code, int32_t prevClose) {
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "FuzzOther", 9);
    head.m_wMarketType = static_cast<WORD>(kindType & 0xFFF0);
    head.m_nKindCount = 1;
    head.m_lDate = 20240105;
    w.Write(head);
    MarketKindInfo kind{};
    kind.m_wKindType = kindType;
    kind.m_nStockCount = 1;
    kind.m_nTradingMinutes = 240;
    kind.m_sessions[0][0] = 570, kind.m_sessions[0][1] = 690;
    kind.m_sessions[1][0] = 780, kind.m_sessions[1][1] = 900;
    for (int s = 2; s < static_cast<int>(std::size(kind.m_sessions)); ++s) kind.m_sessions[s][0] = kind.m_sessions[s][1] = -1;
    kind.m_nPriceExponent = kind.m_nDecimals = -1;
    w.Write(kind);
    w.Write(static_cast<int16_t>(1));
    w.Write(static_cast<int16_t>(0));
    MarketCodeRecord record{};
    std::memcpy(record.m_szName, "Other", 5);
    record.m_code.m_wMarket = kindType;
    record.m_code.SetCodeText(code);
    record.m_lFirst = prevClose;
    w.Write(record);
    return ApplyMarketCodeTable(w.bytes().data(), w.bytes().size(), 1, nullptr, nullptr, true) == 1;
}

// The page frame the grids work in, as far as they ask it: it exists and
// is the active one; it carries out nothing.
class QuietPageFrame : public CPageHostFrame {
public:
    void GetPageRecord(const ::PageRecord*) override {}
    void AddPageView(HWND) override {}
    void RemovePageView(HWND) override {}
    int RefreshAllViews() override { return 1; }
    bool CloseReplacedPage(CPageHostFrame*) override { return false; }
    void OnMenuCommandRange(UINT) override {}
    BOOL ShowDetailPane(BOOL, int) override { return FALSE; }
    CWnd* GetCommandView() override { return nullptr; }
    CPageHostView* GetActiveCutPage() override { return nullptr; }
    std::vector<CViewCutPage*> GetLinkedObject() override { return {}; }
    void SetSelectedPane(CWnd*) override {}
    int SwitchActiveView(CWnd*) override { return 0; }
    int ActivatePage(CWnd*) override { return 0; }
    void RequestPageData() override {}
};

struct Grids {
    CMDIFrameWnd main;
    QuietPageFrame frame;
    CWnd parent;
    std::vector<std::unique_ptr<CDefRightBase>> hosts;
    std::vector<CVqGridTable*> grids;
};

// A host of the panel over the stock; its grid joins the list.
template <typename Host, typename Grid>
void Make(Grids& g, int panelId, WORD market, const char* code, Grid* (Host::*grid)() const) {
    auto host = std::make_unique<Host>();
    FUZZ_CHECK(host->CreatePane(&g.parent, RECT{0, 0, kWidth, kHeight}, static_cast<UINT>(panelId)));
    StockCode wanted{};
    wanted.m_wMarket = market;
    wanted.SetCodeText(code);
    const StockInfo* stock = FindStock(&wanted, false);
    FUZZ_CHECK(stock != nullptr);
    host->SetStock(stock);
    Grid* made = ((*host).*grid)();
    FUZZ_CHECK(made != nullptr && made->GetSafeHwnd());
    made->MoveWindow(0, 0, kWidth, kHeight, FALSE);
    g.grids.push_back(made);
    g.hosts.push_back(std::move(host));
}

Grids& Started() {
    static Grids* started = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        FUZZ_CHECK(AfxEnsureUiRuntime());
        FUZZ_CHECK(fuzz::InstallMarket());
        FUZZ_CHECK(InstallOneCodeMarket(0x2101, "00005", 100000));
        FUZZ_CHECK(InstallOneCodeMarket(0x4101, "IF01", 3000000));
        GetEnvironment()->InitColorsAndFonts();
        BuildColumnCatalogue();
        auto* g = new Grids;
        FUZZ_CHECK(g->main.Create(nullptr, "main", WS_OVERLAPPEDWINDOW, RECT{0, 0, kWidth, kHeight}));
        FUZZ_CHECK(g->frame.Create(nullptr, "page", WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, &g->main));
        SetCurrentPageHost(&g->frame);
        FUZZ_CHECK(g->parent.CreateEx(0, nullptr, "fuzz", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr));
        Make(*g, CDefBuySellOrder::kPanelId, 0x1101, "600000", &CDefBuySellOrder::GetOrderGrid);
        Make(*g, CDefBuySellOrder::kPanelId, 0x2101, "00005", &CDefBuySellOrder::GetOrderGrid);
        Make(*g, CDefBuySellOrder::kPanelId, 0x4101, "IF01", &CDefBuySellOrder::GetOrderGrid);
        Make(*g, CDefRightChartValue::kPanelId, 0x1101, "600000", &CDefRightChartValue::GetFinanceGrid);
        Make(*g, CDefMassData::kPanelId, 0x1101, "600000", &CDefMassData::GetMassGrid);
        return g;
    }();
    return *started;
}

}  // namespace

void FuzzSetUp() { Started(); }

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    Grids& g = Started();
    CVqGridTable& grid = *g.grids[(data[0] & 7) % g.grids.size()];
    fuzz::FeedAnswerAndDraw(grid, data, size, kWidth, kHeight);
    return 0;
}
