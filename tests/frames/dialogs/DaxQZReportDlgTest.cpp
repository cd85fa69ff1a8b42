// The Hong Kong option chain opened by its frame command: the underlying
// lists of both option markets, the sheets' columns, dropped stocks and the
// one window.
#include "dialogs/tools/DaxQZReportDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "dialogs/tools/ToolWindows.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/ScrollBar.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace marketfixtures;

namespace {

// Fills two option markets and one share market, opens the window through the frame's tool
// command, then drives it with the messages its controls and a stock drag would send and reads the
// combos, headers and underlying lists back. The markets have to be in place before a test opens
// the window. The dialog is reached through one static Instance(), so TearDown closes it to let
// the next test start with none open.
class DaxQZReportDlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // Gives HSI10 to HSI31, named 指数0 to 指数21: two more than the twenty the window lists, so
        // the cap is reached and HSI31 is left over for the drop test.
        std::vector<MarketCodeRecord> indexes;
        for (int i = 0; i < 22; ++i) {
            const std::string code = "HSI" + std::to_string(10 + i);
            indexes.push_back(MakeCode(0x2201, code.c_str(), ("指数" + std::to_string(i)).c_str()));
        }
        // The last figure given to MakeKind keeps step with the number of codes passed: 22 here, 2
        // and 1 below. A change to the loop bound has to be carried over to it.
        Apply(BuildSection(0x2200, 20240105, {MakeKind("指数期权", 0x2201, 0, 22)}, indexes), 22);
        Apply(BuildSection(0x2300, 20240105, {MakeKind("股票期权", 0x2301, 0, 2)},
                           {MakeCode(0x2301, "HKB", "汇丰"), MakeCode(0x2301, "TCH", "腾讯")}),
              2);
        // A share outside both option markets, needed for the drop that the window refuses.
        Apply(BuildSection(0x1100, 20240105, {MakeKind("A股", 0x1101, 0, 1)}, {MakeCode(0x1101, "600000", "浦发银行")}),
              2);
        // This hook is shared by the whole test program, which is why TearDown sets it back to
        // null.
        GetAnalysisDialogOpeners().toolWindow = &OpenToolWindowFor;
    }
    void TearDown() override {
        // The window goes first, while the markets and the main frame it was opened over still
        // exist.
        if (CDaxQZReportDlg* open = CDaxQZReportDlg::Instance()) open->DestroyWindow();
        GetAnalysisDialogOpeners().toolWindow = nullptr;
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    static std::vector<std::string> Entries(CComboBox& combo) {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts.push_back(text.GetString());
        }
        return texts;
    }
    // The text is copied into the local buffer, at most 63 characters plus the terminator. The
    // buffer starts zeroed, so a column that cannot be read comes back as an empty string.
    static std::string Header(CDaxQZReportDlg& d, int column) {
        char text[64] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        d.Table().GetColumn(column, &info);
        return text;
    }
    // Sends the dialog the notification a pressed button would send: the id in the low word,
    // BN_CLICKED in the high word and the button's handle. SendMessage waits for the handler, so
    // the result can be checked on the next line.
    static void Click(CWnd& d, UINT id) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
    }
    // The label lives on this stack frame; its pointer is good only because SendMessage returns
    // after the drop has been handled.
    static LRESULT Drop(CWnd& d, WORD market, const char* code) {
        CStockLabel label{};
        label.m_code.m_wMarket = market;
        label.m_code.SetCodeText(code);
        return d.SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    }
};

// The steps build on one another: the drops at the end rely on index mode and on the twenty
// entries HSI10 to HSI29 that the toggle brings in.
TEST_F(DaxQZReportDlgTest, OneWindowListsTheStockOptionsThenAtMostTwentyIndexOptions) {
    CWnd* child = NewChild();
    ASSERT_TRUE(OpenToolWindow(30060, child));
    CDaxQZReportDlg* d = CDaxQZReportDlg::Instance();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(OpenToolWindow(30060, child));
    EXPECT_EQ(CDaxQZReportDlg::Instance(), d) << "a second command keeps the window";

    EXPECT_EQ(Entries(d->Underlyings()), (std::vector<std::string>{"HKB 汇丰", "TCH 腾讯"}));
    EXPECT_EQ(Entries(d->Sheets()).front(), "标准");
    EXPECT_EQ(d->Sheets().GetCurSel(), 0);
    ASSERT_EQ(d->Table().GetColumnCount(), CDaxQZReportDlg::kColumns);
    EXPECT_EQ(Header(*d, 0), "成交");
    EXPECT_EQ(Header(*d, 7), "行使价");
    EXPECT_EQ(Header(*d, 14), "成交");
    EXPECT_EQ(d->Table().GetItemCount(), 0) << "no option records to show";

    Click(*d, CDaxQZReportDlg::IDC_TOGGLE);
    EXPECT_TRUE(d->IndexMode());
    CString toggle;
    d->GetDlgItemText(CDaxQZReportDlg::IDC_TOGGLE, toggle);
    // The button names the mode it would switch to, so in index mode it reads 股票期权.
    EXPECT_EQ(toggle, CString("股票期权"));
    ASSERT_EQ(d->Underlyings().GetCount(), 20);
    EXPECT_EQ(Entries(d->Underlyings()).back(), "HSI29 指数19");

    // A 21st index underlying dropped on the window pushes out the oldest.
    Drop(*d, 0x2201, "HSI31");
    // HSI10 leaves the front and HSI31 joins the back, so the size stays 20 and the new last row
    // is the selected one.
    ASSERT_EQ(d->IndexUnderlyings().size(), 20u);
    EXPECT_EQ(std::string(d->IndexUnderlyings().front()->GetCode().GetString()), "HSI11");
    EXPECT_EQ(std::string(d->IndexUnderlyings().back()->GetCode().GetString()), "HSI31");
    EXPECT_EQ(d->Underlyings().GetCurSel(), d->Underlyings().GetCount() - 1);
    // One already listed is selected, not added again.
    Drop(*d, 0x2201, "HSI12");
    EXPECT_EQ(d->IndexUnderlyings().size(), 20u);
    // With HSI10 gone the list starts HSI11, HSI12, so HSI12 is row 1.
    EXPECT_EQ(d->Underlyings().GetCurSel(), 1);

    // Hides the fixture's own recorder of the same name, so the count below starts from zero at
    // this drop.
    MessageBoxRecorder boxes;
    Drop(*d, 0x1101, "600000");
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("请选择港股市场"));
    EXPECT_EQ(d->IndexUnderlyings().size(), 20u);
}

TEST_F(DaxQZReportDlgTest, EachSheetRenamesTheOuterColumnsOnBothSides) {
    ASSERT_TRUE(OpenToolWindow(30060, NewChild()));
    CDaxQZReportDlg* d = CDaxQZReportDlg::Instance();
    ASSERT_NE(d, nullptr);
    // Names the first three columns of a sheet; the same names are expected mirrored around the
    // strike price in column 7, so column 0 pairs with 14 and column 2 with 12. For widened, -1
    // means no wide column.
    const struct {
        int sheet;
        const char* headers[3];
        int widened;
        int width;
    } cases[] = {
        {1, {"开盘价", "最高价", "最低价"}, -1, 50},
        {3, {"前未平仓合约", "前成交", "成交"}, 0, 100},
        {4, {"Gamma", "对冲值", "引伸波幅"}, 2, 60},
    };
    for (const auto& c : cases) {
        d->Sheets().SetCurSel(c.sheet);
        // SetCurSel sends no selection notice to the dialog, so the rebuild button is what applies
        // the chosen sheet.
        Click(*d, CDaxQZReportDlg::IDC_REBUILD);
        ASSERT_EQ(d->Table().GetColumnCount(), CDaxQZReportDlg::kColumns);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Header(*d, i), c.headers[i]) << c.sheet;
            EXPECT_EQ(Header(*d, 14 - i), c.headers[i]) << c.sheet;
        }
        EXPECT_EQ(Header(*d, 3), "买入价");
        EXPECT_EQ(Header(*d, 7), "行使价");
        for (int i = 0; i < CDaxQZReportDlg::kColumns; ++i) {
            // On sheet 4 widened is 2, so columns 2 and 12 are 60 wide. With -1 the mirror is 15,
            // past the last column 14, and nothing matches.
            const bool wide = i == c.widened || i == 14 - c.widened;
            EXPECT_EQ(d->Table().GetColumnWidth(i), wide ? c.width : 50) << c.sheet << " column " << i;
        }
    }
    // The captions sit over their halves of the columns.
    CRect calls, puts, table;
    d->GetDlgItem(CDaxQZReportDlg::IDC_CALL_CAPTION)->GetWindowRect(&calls);
    d->GetDlgItem(CDaxQZReportDlg::IDC_PUT_CAPTION)->GetWindowRect(&puts);
    d->Table().GetWindowRect(&table);
    EXPECT_LT(calls.CenterPoint().x, puts.CenterPoint().x);
    // The -1 lets the table start exactly at the captions' bottom edge without counting as an
    // overlap.
    EXPECT_GT(table.top, calls.bottom - 1);
    EXPECT_TRUE(RenderWindowToPng(d, (home + "hk-options.png").c_str()));
}

// After a resize and a sideways scroll of the table, 买入 stays centred over
// columns 0 to 6 and 卖出 over 8 to 14; the table has its two small pictures.
TEST_F(DaxQZReportDlgTest, TheCaptionsFollowTheHalvesThroughAResizeAndASidewaysScroll) {
    ASSERT_TRUE(OpenToolWindow(30060, NewChild()));
    CDaxQZReportDlg* d = CDaxQZReportDlg::Instance();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TableImages().GetImageCount(), 2);
    EXPECT_EQ(d->TableImages().GetImageSize().cx, 8);
    d->Sheets().SetCurSel(3);  // columns 0 and 14 widened to 100
    Click(*d, CDaxQZReportDlg::IDC_REBUILD);
    // Converts to client coordinates, because the expected centres are summed from the dialog's
    // left side.
    auto centreOf = [&](UINT id) {
        CRect rect;
        d->GetDlgItem(id)->GetWindowRect(&rect);
        d->ScreenToClient(&rect);
        return rect.CenterPoint().x;
    };
    auto expectCentred = [&](int scrolled) {
        // left[i] is the left edge of column i and left[15] the right edge of the last. With
        // columns 0 and 14 at 100 and the rest at 50, the call half runs from 0 to 400 with its
        // centre at 200, the put half from 450 to 850 with its centre at 650. Column 7 belongs to
        // neither; scrolling moves both centres left by the same amount.
        int left[CDaxQZReportDlg::kColumns + 1] = {};
        for (int i = 0; i < CDaxQZReportDlg::kColumns; ++i) left[i + 1] = left[i] + d->Table().GetColumnWidth(i);
        EXPECT_NEAR(centreOf(CDaxQZReportDlg::IDC_CALL_CAPTION), (left[0] + left[7]) / 2 - scrolled, 1);
        EXPECT_NEAR(centreOf(CDaxQZReportDlg::IDC_PUT_CAPTION), (left[8] + left[15]) / 2 - scrolled, 1);
    };
    // The narrow size has to come last: the columns total 850 pixels, and the scroll below needs a
    // table too small to show them.
    for (const CSize size : {CSize(900, 400), CSize(420, 300)}) {
        d->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        expectCentred(0);
    }
    d->Table().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
    // The position is read back instead of assumed, since the page step depends on the table's
    // visible width.
    const int scrolled = ::GetScrollPos(d->Table().GetSafeHwnd(), SB_HORZ);
    EXPECT_GT(scrolled, 0) << "the narrow table scrolls";
    expectCentred(scrolled);
}

}  // namespace
