// A line-drawn order from the line's panel through the order dialog to the
// trading program and back: the position query, the order record filled by
// 确认, the statuses that save the order to the contract's file or take it
// out, and what happens without a trading program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "chart/drawing/DrawExchangeLine.h"
#include "dialogs/trading/ContractFiles.h"
#include "dialogs/trading/DrawLineForXiaDan.h"
#include "dialogs/trading/DrawLineForXiaDanTools.h"
#include "dialogs/trading/LineOrderFile.h"
#include "dialogs/trading/TradingInterface.h"
#include "platform/GuiTask.h"
#include "platform/Time.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "data/PriceRules.h"
#include "tests/chart/DrawingToolsFixture.h"
#include "tools/tradelink/RecordingTradeLink.h"

namespace {

// Passed to SetTradingWindow as the trading program's window. These tests create no window with
// this handle, so the recorded link plays the program.
constexpr uint32_t kTradingWindow = 0x4ABCDEF0;

// Hands bytes to a window as another process would, in a WM_COPYDATA message whose dwData is the
// kind. The const_cast is there because COPYDATASTRUCT takes a non-const pointer.
void Deliver(uint32_t window, uint32_t kind, const std::vector<uint8_t>& bytes) {
    COPYDATASTRUCT data{kind, static_cast<DWORD>(bytes.size()), const_cast<uint8_t*>(bytes.data())};
    ::SendMessage(HwndFromHandle(window), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// Builds the reply to a position query: a zeroed record with three fixed texts, which the tests
// look for in the dialog, and the closable lots of each side, which the caller chooses.
std::vector<uint8_t> PositionAnswer(int32_t longLots, int32_t shortLots) {
    TradePositionRecord r{};
    std::strcpy(r.m_szOpenable, "12");
    std::strcpy(r.m_szPosition, "3");
    std::strcpy(r.m_szBalance, "50000.00");
    r.m_nLongClosable = longLots;
    r.m_nShortClosable = shortLots;
    const auto* at = reinterpret_cast<const uint8_t*>(&r);
    return {at, at + sizeof r};
}

// Builds an order status by byte offset: order number at 4, code at 285, state at 306, text from
// 310. A size below 1110 gives zeros alone, so no write can run past a short buffer.
std::vector<uint8_t> Status(int32_t number, int32_t state, uint8_t code, const char* text, size_t size = 1110) {
    std::vector<uint8_t> s(size, 0);
    if (size < 1110) return s;
    std::memcpy(s.data() + 4, &number, 4);
    s[285] = code;
    std::memcpy(s.data() + 306, &state, 4);
    std::strcpy(reinterpret_cast<char*>(s.data() + 310), text);
    // A recognisable byte. The first test expects to find it as m_orderBlock[0] once the panel has
    // taken the status.
    s[566] = 0x5A;
    return s;
}

// Joins a drawn line, its real panel and the real order dialog to a recorded trade link. The
// properties hook makes the panel, Click runs the dialog, and the link's answers come back through
// Deliver as window messages.
class LineOrderPanelTest : public drawingtest::DrawingToolsTest {
protected:
    // The base runs first because the steps after it use its host. The contract files are reset
    // here and again in TearDown, so that an order saved by one test is not found by the next.
    void SetUp() override {
        DrawingToolsTest::SetUp();
        ResetContractFiles();
        // Stands in for the host's property window: walks the records up to the one with kind 0,
        // and for the order list creates a panel over the host window. 0 means no panel was made.
        host.properties = [this](const DrawingPropertyRecord* records) -> INT_PTR {
            for (; records && records->kind; ++records) {
                if (records->kind != kPropOrderList) continue;
                const auto& record = *static_cast<const DrawingOrderPanelRecord*>(records->data);
                auto* panel = new CDrawLineForXiaDanTools(&host.window, record);
                if (!panel->CreateWindowFor(&host.window)) return 0;
                // The conversion to the interface comes before the cast to an integer, because a
                // base class may lie at another address than the whole object.
                IDrawOrderPanel* made = panel;
                if (record.panel) *record.panel = made;
                return reinterpret_cast<INT_PTR>(made);
            }
            return 0;
        };
        link.SetDeliver(&Deliver);
    }
    // The runner, the trade link and the hook all outlive the fixture or refer into it, so they
    // are cleared before the base is torn down. Left in place, they would point at a destroyed
    // test.
    void TearDown() override {
        CDrawLineForXiaDanTools::OrderDialogRunner() = nullptr;
        SetTradeLink(nullptr);
        host.properties = nullptr;
        ResetContractFiles();
        DrawingToolsTest::TearDown();
    }

    // Draws an order line at the price's height and gives its panel.
    CDrawLineForXiaDanTools* DrawOrderLine() {
        // Both points are the same, so the line is placed by one position. The cast gives null if
        // another kind of drawing results, and the tests assert on the panel before going on.
        line = dynamic_cast<CDrawExchangeLine*>(Draw(30102, CPoint(plot.left + 100, plot.top + 120),
                                                     CPoint(plot.left + 100, plot.top + 120)));
        if (!line) return nullptr;
        // GetOrderPanel gives the interface; the tests need the concrete class for its window and
        // its record.
        return dynamic_cast<CDrawLineForXiaDanTools*>(line->GetOrderPanel());
    }
    // Clicks a panel button; step runs inside the order dialog it opens.
    void Click(CDrawLineForXiaDanTools& panel, UINT id, std::function<void(CDrawLineForXiaDan&)> step = nullptr) {
        // The step is posted before DoModal starts, so it runs from the dialog's own message loop.
        // The step has to end the dialog, or DoModal and with it Click does not return.
        CDrawLineForXiaDanTools::OrderDialogRunner() = [step](CDrawLineForXiaDan& d) {
            guitask::Post([&d, step] {
                if (step) step(d);
            });
            return d.DoModal();
        };
        // Sent, not posted: Click returns after the dialog is over, so a step may capture the
        // test's locals by reference.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    // Sends the click notification alone. It does not change a check box or radio button, so tests
    // set the state first and then press.
    static void Press(CWnd& d, UINT id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static CString Text(CDialog& d, UINT id) {
        CString text;
        d.GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
    // Fires the dialog's query timer by hand instead of waiting for it. The timer's id is the
    // dialog's own window handle.
    static void Query(CDrawLineForXiaDan& d) { d.SendMessage(WM_TIMER, HandleFromHwnd(d.GetSafeHwnd()), 0); }
    // Command 0 makes the panel write its order text into the string; it stays empty while there
    // is no order.
    static CString Shown(IDrawOrderPanel& panel) {
        CString text;
        panel.RunCommand(0, &text);
        return text;
    }
    void Play(CDrawLineForXiaDanTools& panel, const std::vector<uint8_t>& bytes) {
        link.Play(HandleFromHwnd(panel.GetSafeHwnd()), kTradeOrderStatusKind, bytes);
    }

    RecordingTradeLink link;
    // Collects message boxes in calls, so that a refusal can be checked by its text without anyone
    // closing a box.
    MessageBoxRecorder boxes;
    CDrawExchangeLine* line = nullptr;
};

TEST_F(LineOrderPanelTest, AnOpenOrderIsQueriedFilledSubmittedAcceptedCancelledAndDeleted) {
    link.SetTradingWindow(kTradingWindow, "acct");
    link.ReplyOn(kTradePositionKind, kTradePositionKind, PositionAnswer(4, 6));
    SetTradeLink(&link);
    CDrawLineForXiaDanTools* panel = DrawOrderLine();
    ASSERT_NE(panel, nullptr);
    // The stored anchor holds the price in the stock's smallest units. The dialog is expected to
    // show it divided by the price unit.
    const double linePrice = line->GetStoredAnchors().first.y;

    Click(*panel, CDrawLineForXiaDanTools::IDC_OPEN_LONG, [&](CDrawLineForXiaDan& d) {
        EXPECT_EQ(d.TemplateId(), UINT(CDrawLineForXiaDan::IDD_OPEN));
        EXPECT_EQ(d.IsDlgButtonChecked(CDrawLineForXiaDan::IDC_FIRST_SIDE), UINT(BST_CHECKED)) << "开多 buys";
        // Keeps the divisor at 1 or more, should the stock's unit come back as 0.
        const int unit = std::max(1, GetPriceUnitOfCode(&stock.m_code));
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_PRICE),
                  CString::Formatted("%.*f", GetPriceDecimals(&stock.m_code), linePrice / unit));
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_LOTS), "1");
        EXPECT_FALSE(d.GetDlgItem(CDrawLineForXiaDan::IDC_STOP_LOSS)->IsWindowEnabled());
        // No events are processed between this call and the checks, so the query and its answer
        // both have to be complete when Query returns.
        Query(d);
        const auto queries = link.SentOfKind(kTradePositionKind);
        ASSERT_EQ(queries.size(), 1u);
        EXPECT_EQ(queries[0].bytes.size(), 22u);
        // The code starts at byte 12 of the 22 and is read up to its zero byte.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(queries[0].bytes.data() + 12)), "600000");
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_OPENABLE), "12");
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_POSITION), "3");
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_BALANCE), "50000.00");

        d.SetDlgItemText(CDrawLineForXiaDan::IDC_PRICE, "3512");
        d.SetDlgItemText(CDrawLineForXiaDan::IDC_LOTS, "2");
        // Checking the box from code sends no notification. The press that follows does, and the
        // dialog enables the stop-loss field in response.
        d.CheckDlgButton(CDrawLineForXiaDan::IDC_STOP_LOSS_CHECK, BST_CHECKED);
        Press(d, CDrawLineForXiaDan::IDC_STOP_LOSS_CHECK);
        EXPECT_TRUE(d.GetDlgItem(CDrawLineForXiaDan::IDC_STOP_LOSS)->IsWindowEnabled());
        d.SetDlgItemText(CDrawLineForXiaDan::IDC_STOP_LOSS, "5");
        d.SetDlgItemText(CDrawLineForXiaDan::IDC_TAKE_PROFIT, "9") ;  // unchecked: not taken
        ASSERT_TRUE(RenderWindowToPng(&d, (home + "line-order-open.png").c_str()));
        Press(d, IDOK);
    });
    // A reference to the panel's own record, not a copy, so the checks further down see what later
    // statuses write into it.
    const LineOrderRecord& r = panel->Record();
    EXPECT_EQ(int{r.m_nNumber}, 1);  // the record is packed: fields by value
    EXPECT_EQ(int{r.m_nKind}, kLineOrderOpen);
    EXPECT_EQ(int{r.m_nDirection}, 0);
    EXPECT_FLOAT_EQ(r.m_fPrice, 3512);
    EXPECT_EQ(int{r.m_open.m_nLots}, 2);
    // Tests the mark's bits under the mask, so other bits in the same word do not matter.
    EXPECT_EQ(r.m_open.m_dwMark & kOpenBlockMark, kOpenBlockMark);
    EXPECT_FLOAT_EQ(r.m_fStopLoss, 5);
    EXPECT_FLOAT_EQ(r.m_fTakeProfit, 0);
    EXPECT_STREQ(r.m_szTradeCode, "1101.600000");
    ASSERT_EQ(link.SentOfKind(kTradeOrderKind).size(), 1u);
    EXPECT_EQ(link.SentOfKind(kTradeOrderKind)[0].bytes[0], 1) << "a new order";
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(Shown(*panel), "在 3512.00 价 开多 2 手（下单中）");
    EXPECT_TRUE(line->IsFixed());

    // Statuses too short or of another order change nothing.
    Play(*panel, Status(1, 2, 2, "已报", 1109));
    // Well formed, but for order 2 while this panel holds order 1.
    Play(*panel, Status(2, 2, 2, "已报"));
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(files::Exists(LineOrderFilePath(r).view()));

    // The same acceptance comes twice. The file must still hold one record, which both the record
    // count and the file size of kExchangeRecordSize show.
    Play(*panel, Status(1, 2, 2, "已报"));
    Play(*panel, Status(1, 2, 2, "已报"));
    EXPECT_TRUE(panel->IsActive());
    EXPECT_EQ(r.m_orderBlock[0], 0x5A);
    EXPECT_EQ(Shown(*panel), "在 3512.00 价 开多 2 手（已报）");
    std::vector<ExchangeRecord> saved;
    ASSERT_EQ(ReadExchangeRecords(LineOrderFilePath(r), saved), 1) << "saved once";
    EXPECT_EQ(files::FileSize(LineOrderFilePath(r).view()).value_or(0), uint64_t(kExchangeRecordSize));
    CString label;
    // An active panel reuses two of its opening buttons: the open-long id now cancels and the
    // open-short id deletes. The presses below rely on these ids.
    panel->GetDlgItem(CDrawLineForXiaDanTools::IDC_OPEN_LONG)->GetWindowText(label);
    EXPECT_EQ(label, "撤单");
    panel->GetDlgItem(CDrawLineForXiaDanTools::IDC_OPEN_SHORT)->GetWindowText(label);
    EXPECT_EQ(label, "删除");
    EXPECT_FALSE(panel->GetDlgItem(CDrawLineForXiaDanTools::IDC_CLOSE_LONG)->IsWindowVisible());
    // Confirming the order hid the panel, so it is shown again for the picture, without taking the
    // activation.
    panel->ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(RenderWindowToPng(panel, (home + "line-order-active.png").c_str()));

    // Cancelling opens no dialog, so a plain Press is enough. Its message is the second of the
    // order kind, after the new order, and its first byte is 2 instead of 1.
    Press(*panel, CDrawLineForXiaDanTools::IDC_OPEN_LONG);
    const auto cancels = link.SentOfKind(kTradeOrderKind);
    ASSERT_EQ(cancels.size(), 2u);
    EXPECT_EQ(cancels[1].bytes.size(), 2074u);
    EXPECT_EQ(cancels[1].bytes[0], 2) << "撤单";

    const int panels = CDrawLineForXiaDanTools::OpenPanelCount();
    Press(*panel, CDrawLineForXiaDanTools::IDC_OPEN_SHORT);
    EXPECT_FALSE(files::Exists(LineOrderFilePath(r).view())) << "the last order of the contract takes its file";
    // The handle is kept because the panel may be gone once its window closes; after this, the
    // test uses neither panel nor r.
    const HWND hwnd = panel->GetSafeHwnd();
    // Waits for the delayed close by processing events, and stops as soon as the window is gone.
    // The limit of 100 rounds keeps a failing test from hanging.
    for (int i = 0; i < 100 && ::IsWindow(hwnd); ++i) ProcessPendingEvents(50);
    EXPECT_FALSE(::IsWindow(hwnd)) << "the panel closes a second later";
    EXPECT_EQ(CDrawLineForXiaDanTools::OpenPanelCount(), panels - 1);
    EXPECT_EQ(main->m_pCurrentDrawing, nullptr) << "its line went back to the figure, which took it away";
}

// SetTradeLink is not called here, so the dialogs work without a trading program. A refused order
// leaves the dialog open, and each step ends it with EndDialog.
TEST_F(LineOrderPanelTest, WithoutATradingProgramNothingIsSentAndTheOrdersAreRefused) {
    CDrawLineForXiaDanTools* panel = DrawOrderLine();
    ASSERT_NE(panel, nullptr);
    Click(*panel, CDrawLineForXiaDanTools::IDC_CLOSE_LONG, [&](CDrawLineForXiaDan& d) {
        EXPECT_EQ(d.TemplateId(), UINT(CDrawLineForXiaDan::IDD_CLOSE));
        Query(d);
        EXPECT_TRUE(Text(d, CDrawLineForXiaDan::IDC_OPENABLE).IsEmpty());
        // In the close dialog this field shows the closable lots. Without an answer to the query
        // it stays at 0, and that is why the confirmation is refused.
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_TRAILING), "0");
        Press(d, IDOK);
        ASSERT_FALSE(boxes.calls.empty());
        EXPECT_EQ(boxes.calls.back().text, "可平仓数为 0，无法平仓。");
        ASSERT_TRUE(RenderWindowToPng(&d, (home + "line-order-close.png").c_str()));
        d.EndDialog(IDCANCEL);
    });
    Click(*panel, CDrawLineForXiaDanTools::IDC_OPEN_SHORT, [&](CDrawLineForXiaDan& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(CDrawLineForXiaDan::IDC_SECOND_SIDE), UINT(BST_CHECKED)) << "开空 sells";
        d.CheckDlgButton(CDrawLineForXiaDan::IDC_CLOSE_TIME_CHECK, BST_CHECKED);
        // Without a colon the text is no time, and the record gets 0, as CloseTimeOf does for the
        // same text in the last test.
        d.SetDlgItemText(CDrawLineForXiaDan::IDC_CLOSE_TIME, "1455");
        Press(d, IDOK);
        EXPECT_EQ(boxes.calls.back().text, "提交开仓数据到交易失败");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(link.Sent().empty());
    // The record is packed: its fields are read by value, never bound by reference.
    const int number = panel->Record().m_nNumber, closeTime = panel->Record().m_nCloseTime;
    // The refused close took number 1 and the refused open number 2.
    EXPECT_EQ(number, 2) << "each 确认 takes a number, refused or not";
    EXPECT_EQ(closeTime, 0) << "a close time without a colon";
    EXPECT_TRUE(Shown(*panel).IsEmpty());
    EXPECT_FALSE(panel->IsActive());
}

TEST_F(LineOrderPanelTest, TheCloseDialogShowsTheClosableLotsOfTheChosenSide) {
    link.SetTradingWindow(kTradingWindow);
    // Different figures for the two sides, 4 long and 6 short, show which one the dialog picks.
    link.ReplyOn(kTradePositionKind, kTradePositionKind, PositionAnswer(4, 6));
    SetTradeLink(&link);
    CDrawLineForXiaDanTools* panel = DrawOrderLine();
    ASSERT_NE(panel, nullptr);
    Click(*panel, CDrawLineForXiaDanTools::IDC_CLOSE_SHORT, [&](CDrawLineForXiaDan& d) {
        Query(d);
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_TRAILING), "6") << "平空 buys: the short figure";
        // Moves the radio selection without a notification; the press after it makes the dialog
        // look up the other side's figure.
        d.CheckRadioButton(CDrawLineForXiaDan::IDC_FIRST_SIDE, CDrawLineForXiaDan::IDC_SECOND_SIDE,
                           CDrawLineForXiaDan::IDC_FIRST_SIDE);
        Press(d, CDrawLineForXiaDan::IDC_FIRST_SIDE);
        EXPECT_EQ(Text(d, CDrawLineForXiaDan::IDC_TRAILING), "4") << "卖出: the long figure";
        Press(d, IDOK);
    });
    const LineOrderRecord& r = panel->Record();
    EXPECT_EQ(r.m_nKind, kLineOrderClose);
    EXPECT_EQ(r.m_dwCloseFlags & kCloseOrderFlag, kCloseOrderFlag);
    EXPECT_EQ(r.m_close.m_dwMark & kCloseBlockMark, kCloseBlockMark);
    // The step sets no lot count, so the record takes the dialog's 1.
    EXPECT_EQ(r.m_close.m_nLots, 1);
    // Find gives -1 when the text is missing and 0 when it comes first. Above 0 means that
    // something, such as the price, stands before it. The order reads 平多 because the step switched
    // a 平空 dialog to selling.
    EXPECT_GT(Shown(*panel).Find(" 平多 1 手（下单中）"), 0);

    // A refusal of the program (state 2, code 1) takes the order away.
    Play(*panel, Status(r.m_nNumber, 2, 1, "拒绝"));
    EXPECT_FALSE(panel->IsActive());
    EXPECT_FALSE(files::Exists(LineOrderFilePath(r).view()));
}

TEST_F(LineOrderPanelTest, ACloseTimeIsTodayAtThatMinute) {
    // Fixes the clock at 10:00 on 8 March 2024. GetTime counts seconds and the clock takes
    // milliseconds. Start and expectation are both local times, so the machine's time zone does
    // not matter.
    timeutil::ScopedTestClock clock(CTime(2024, 3, 8, 10, 0, 0).GetTime() * 1000);
    EXPECT_EQ(CDrawLineForXiaDan::CloseTimeOf("14:55"), CTime(2024, 3, 8, 14, 55, 0).GetTime());
    EXPECT_EQ(CDrawLineForXiaDan::CloseTimeOf("1455"), 0);
}

}  // namespace
