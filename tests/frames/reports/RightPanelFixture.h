// The right-hand table panels inside a page view of a page frame whose
// command view is that page: a Shanghai market in thousandths that trades
// 240 minutes (600000 closed at 10.000, 600001 at 5.000), with hosts made
// as the page's children.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "chart/panels/DefRightBase.h"
#include "data/ExRightsMap.h"
#include "grid/reports/right/GridFinance.h"
#include "pages/ViewCutPage.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tests/support/TestSupport.h"

namespace reporttest {

// A page view that shows one stock and keeps the keys, double clicks, page
// descriptions and stock-menu requests that reach it.
class StockPage : public CViewCutPage {
public:
    StockInfo* GetCurrentStock() override { return stock; }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        keys.push_back(key);
        (void)repeat;
        (void)flags;
    }
    void OnLButtonDblClk(UINT flags, CPoint point) override { doubleClicks.push_back(point); }
    void ShowPageDescription(const CStockParam& description, BOOL, BOOL) override { shown.push_back(description); }
    int BuildStockContextMenu(UINT, CPoint screen, int) override {
        stockMenus.push_back(screen);
        return 1;
    }
    StockInfo* stock = nullptr;
    std::vector<UINT> keys;
    std::vector<CPoint> doubleClicks;
    std::vector<CStockParam> shown;  // the descriptions it was asked to show
    std::vector<CPoint> stockMenus;  // where its stock menu was asked for (screen)
};

class RightPanelFixture : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddMarketOf(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行", 10000),
                             marketfixtures::MakeCode(0x1101, "600001", "邯郸钢铁", 5000)});
        m_page = new StockPage;
        ASSERT_TRUE(m_page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 600), m_frame, 300));
        m_page->stock = Stock(0x1101, "600000");
        m_frame->SetSelectedPane(m_page);
    }
    void TearDown() override {
        m_hosts.clear();
        ClearExRightsMap(false);
        ReportFixture::TearDown();
    }
    // A market of one kind in thousandths that trades 240 minutes
    // (9:30-11:30, 13:00-15:00) on 2024-01-05.
    static void AddMarketOf(WORD kindType, const std::vector<MarketCodeRecord>& codes) {
        MarketKindInfo kind = marketfixtures::MakeKind("品种", kindType, 0, static_cast<int16_t>(codes.size()));
        kind.m_nPriceExponent = 3;
        kind.m_nTradingMinutes = 240;
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        marketfixtures::Apply(marketfixtures::BuildSection(static_cast<WORD>(kindType & 0xFFF0), 20240105, {kind}, codes),
                              static_cast<int>(codes.size()));
    }
    // Where the pictures to look at go: CORVEL_TEST_OUTPUT when it names a
    // folder, else a scratch folder.
    static std::string PictureFolder() {
        const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
        return keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("right-pictures");
    }
    template <typename Host>
    Host& MakeHost(int panelId, CRect place = CRect(0, 0, 200, 300)) {
        auto host = std::make_unique<Host>();
        EXPECT_TRUE(host->CreatePane(m_page, place, static_cast<UINT>(panelId)));
        Host& made = *host;
        m_hosts.push_back(std::move(host));
        return made;
    }
    static CString Cell(CVqGridTable* grid, int row, int id) {
        const int column = grid->FindColumnIndex(id);
        return column < 0 ? CString("<none>") : grid->GetItemText(row, column);
    }
    // The value tab's answers: the head with its type, key and code.
    static std::vector<BYTE> ValueAnswer(WORD type, uint32_t key, const StockCode& code, size_t size) {
        std::vector<BYTE> bytes(size, 0);
        std::memcpy(bytes.data(), &type, 2);
        bytes[2] = static_cast<BYTE>(NextRequestSerial(0));
        std::memcpy(bytes.data() + 4, &key, 4);
        std::memcpy(bytes.data() + 8, &code, sizeof code);
        return bytes;
    }
    static std::vector<BYTE> Statistics(uint32_t key, const StockCode& code, const StockStatistics& values) {
        std::vector<BYTE> bytes = ValueAnswer(0x0606, key, code, sizeof values);
        std::memcpy(bytes.data() + 16, reinterpret_cast<const BYTE*>(&values) + 16, sizeof values - 16);
        return bytes;
    }

    StockPage* m_page = nullptr;
    std::vector<std::unique_ptr<CDefRightBase>> m_hosts;
};

}  // namespace reporttest
