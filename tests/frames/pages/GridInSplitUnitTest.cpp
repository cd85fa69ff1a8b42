// A report grid on a page inside an analysis unit of a split page: a row
// opened by Enter goes to the panes linked to the unit when the unit says
// so, else to the grid's own page; a selected row opens by itself only in a
// unit that links rows, on a page with linked panes.
#include <gtest/gtest.h>

#include <vector>

#include "pages/split/VqSplitViewBase.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

struct LinkedCall {
    UINT key;
    const StockInfo* stock;
    int send;
    int takeAll;
};

// A unit that keeps the stocks handed to the panes linked to it.
class RecordingUnit : public CVqSplitViewBase {
public:
    int ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int send, int takeAll) override {
        linked.push_back({key, stock, send, takeAll});
        return 1;
    }
    std::vector<LinkedCall> linked;
};

// A page that keeps the stocks it is asked to show.
class ShowingPage : public CViewCutPage {
public:
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override {
        shown.push_back(stock);
        return 1;
    }
    using CViewCutPage::ShowStockRecord;
    std::vector<const StockInfo*> shown;
};

class GridInSplitUnitTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddShanghai(3);
        m_unit = Make<RecordingUnit>(m_frame, 301);
        m_pane = Make<ShowingPage>(m_unit, 302);
        m_table = std::make_unique<RecordingTable>();
        ASSERT_NE(m_table->Create(RECT{0, 0, 400, 200}, m_pane, 0), 0u);
        m_table->AddColumn(10047);
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        m_table->SetupGrid(setup);
        ShowStocks(*m_table, {Stock(0x1101, "600000"), Stock(0x1101, "600001")});
        m_table->m_focusCell = CellId{2, 0};
    }
    template <typename View>
    View* Make(CWnd* parent, UINT id) {
        auto* view = new View;
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), parent, id));
        return view;
    }
    RecordingUnit* m_unit = nullptr;
    ShowingPage* m_pane = nullptr;
};

TEST_F(GridInSplitUnitTest, EnterOpensTheRowInTheUnitsLinkedPanesOrOnTheGridsPage) {
    const StockInfo* row = Stock(0x1101, "600001");
    ASSERT_TRUE(m_table->IsInSplitPage());
    ASSERT_EQ(m_table->GetCurrentStockInfo(), row);
    struct Case {
        const char* name;
        DWORD unitFlags;
        bool toLinkedPanes;
    } cases[] = {
        {"the unit passes rows on to its linked panes", CVqSplitViewBase::kFollowsQuoteList, true},
        {"a plain unit leaves the row to the grid's page", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_unit->ClearHostFlag(CVqSplitViewBase::kFollowsQuoteList, FALSE);
        m_unit->SetHostFlag(c.unitFlags, FALSE);
        m_unit->linked.clear();
        m_pane->shown.clear();
        m_table->SendMessage(WM_LBUTTONDBLCLK, 13, 0);
        if (c.toLinkedPanes) {
            // The unit is the page right below the frame: it hands the row
            // on with Enter's key and sends the panes' requests.
            ASSERT_EQ(m_unit->linked.size(), 1u);
            EXPECT_EQ(m_unit->linked[0].key, 13u);
            EXPECT_EQ(m_unit->linked[0].stock, row);
            EXPECT_EQ(m_unit->linked[0].send, 1);
            EXPECT_TRUE(m_pane->shown.empty());
        } else {
            EXPECT_TRUE(m_unit->linked.empty());
            EXPECT_EQ(m_pane->shown, std::vector<const StockInfo*>{row});
        }
        EXPECT_EQ(::GetFocus(), m_table->GetSafeHwnd()) << "the grid keeps the keyboard";
    }
}

TEST_F(GridInSplitUnitTest, ASelectedRowOpensByItselfOnlyInAUnitThatLinksRowsOnAPageWithLinkedPanes) {
    const StockInfo* row = Stock(0x1101, "600001");
    EXPECT_EQ(m_table->LinkRowToPage(13), 0) << "no linked panes";
    auto* partner = Make<ShowingPage>(m_frame, 303);
    m_pane->SetPartnerView(partner);
    EXPECT_EQ(m_table->LinkRowToPage(13), 0) << "the unit does not link rows";
    EXPECT_TRUE(m_pane->shown.empty());
    m_unit->SetHostFlag(CVqSplitViewBase::kFlag40516, FALSE);
    EXPECT_EQ(m_table->LinkRowToPage(13), 1);
    EXPECT_EQ(m_pane->shown, std::vector<const StockInfo*>{row});
}

}  // namespace
}  // namespace reporttest
