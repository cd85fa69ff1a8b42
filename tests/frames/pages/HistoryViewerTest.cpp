// The history-day viewer over the demo program folder: a page's command
// 40003 opens it on the record's day with the intraday chart in history
// mode; 前一日/后一日 step over weekends, the date chooser refuses a day that
// has not begun, and Esc or another page of the main window hides it.
#include "DemoPageFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "chart/framework/RequestQuoteData.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/HistoryDayRequest.h"
#include "controls/DlgHisBuySellSetDate.h"
#include "frames/HisFrameWnd.h"
#include "frames/HisMainWnd.h"
#include "frames/HistoryDays.h"
#include "comm/RequestSending.h"
#include "pages/PageKeys.h"
#include "pages/ViewQuote.h"
#include "pages/ViewRight.h"
#include "platform/ui/MessageBox.h"

using namespace pagetest;

namespace {

TEST(HistoryDaysTest, StepsSkipWeekendsAndCaptionsNameTheWeekday) {
    const struct {
        int day, step, expected;
    } cases[] = {
        {20240301, 1, 20240304},   // Friday -> Monday
        {20240304, -1, 20240301},  // Monday -> Friday
        {20240228, 1, 20240229},   // leap day
        {20231229, 1, 20240101},   // over the year's end
        {20240101, -1, 20231229},
        {20240302, 1, 20240304},   // a Saturday steps to Monday
        {20240230, 1, 0},          // not a date
        {0, -1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, StepTradingDay(c.day, c.step)) << c.day << " " << c.step;
    EXPECT_EQ(CString("2024/03/04 一"), HistoryDayCaption(20240304));
    EXPECT_EQ(CString("2024/03/03 日"), HistoryDayCaption(20240303));
    EXPECT_EQ(CString("2030年01月02日 还没有开盘，不能查看。"), NotYetOpenText(20300102));
}

struct HistoryViewer : DemoPageFixture {
    void SetUp() override { SetUpDemo("history-viewer"); }
    void TearDown() override {
        HisSetDateAnswer::Set({});
        if (CHisFrameWnd* viewer = GetHistoryMainWnd(false)) viewer->GetParentFrame()->DestroyWindow();
        DemoPageFixture::TearDown();
    }
    CHisMainWnd* Viewer() {
        CHisFrameWnd* frame = GetHistoryMainWnd(false);
        return frame ? dynamic_cast<CHisMainWnd*>(frame->GetParentFrame()) : nullptr;
    }
    int ShownDay() {
        CHisFrameWnd* frame = GetHistoryMainWnd(false);
        return frame && frame->CurrentRequest() ? frame->CurrentRequest()->day : 0;
    }
    HistoryDayRequest Request(int day) {
        HistoryDayRequest request;
        request.day = day;
        request.stock = DemoStock("600000");
        return request;
    }
    int Open(int day) {
        const HistoryDayRequest request = Request(day);
        return OpenHistoryDayWindow(&request);
    }
    MessageBoxRecorder boxes;
};

TEST_F(HistoryViewer, APagesCommandOpensTheDayInHistoryMode) {
    ASSERT_NE(nullptr, Request(0).stock);
    CViewCutPage* page = NewPage();
    HistoryDayRequest request = Request(20240301);
    EXPECT_EQ(0, page->OnPageCommand(40003, &request));
    CHisFrameWnd* frame = GetHistoryMainWnd(false);
    ASSERT_NE(nullptr, frame);
    CHisMainWnd* viewer = Viewer();
    ASSERT_NE(nullptr, viewer);
    EXPECT_TRUE(viewer->IsWindowVisible());
    CString caption;
    viewer->GetWindowText(caption);
    EXPECT_EQ(CString("2024/03/01 五"), caption);

    CViewQuote* left = frame->GetLeftPane();
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, frame->GetRightPane());
    EXPECT_TRUE(left->IsHostMode(2));
    auto* trend = dynamic_cast<CCutStockTrend*>(left->GetCurrentCut());
    ASSERT_NE(nullptr, trend);
    EXPECT_TRUE(trend->TestState(trendstate::kHistory));
    EXPECT_EQ(frame->GetRightPane(), left->GetPartner());
    // The right pane is 200 pixels wide beside the chart.
    CRect client, right;
    frame->GetClientRect(&client);
    frame->GetRightPane()->GetWindowRect(&right);
    EXPECT_NEAR(CHisFrameWnd::kRightPaneWidth, right.Width(), 4);

    // The same viewer takes the next request, also as the chart's
    // notification (Enter on a K-line bar).
    HistoryDayRequest other = Request(20240305);
    page->OnObjectNotify(40003, &other);
    EXPECT_EQ(frame, GetHistoryMainWnd(false));
    EXPECT_EQ(20240305, ShownDay());
}

// The chart asks for its day's trend by date (the panes' requests go in one
// group, so that neither replaces the other while it waits).
TEST_F(HistoryViewer, TheDaysTrendRequestReachesTheServer) {
    ASSERT_EQ(0, Open(20240229));
    DiscardPendingRequests();
    // The next day in the open viewer, whose panel has its stock now.
    std::vector<std::string> sent;
    SetServerRequestRecorder([&](const void* data, int length, int, int) {
        sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    });
    ASSERT_EQ(0, Open(20240301));
    if (PendingRequestTimerId()) OnRequestTimer(PendingRequestTimerId());
    SetServerRequestRecorder({});
    // A day trend slot: type 0x0304 with the day 28 bytes on.
    const int32_t day = 20240301;
    bool found = false;
    for (const std::string& packet : sent) {
        for (size_t at = 0; at + 32 <= packet.size() && !found; ++at) {
            found = static_cast<uint8_t>(packet[at]) == 0x04 && packet[at + 1] == 0x03 &&
                    std::memcmp(packet.data() + at + 28, &day, 4) == 0;
        }
    }
    EXPECT_TRUE(found) << sent.size() << " packets sent";
}

TEST_F(HistoryViewer, DayStepsSkipWeekendsAndFutureDaysAreRefused) {
    ASSERT_EQ(0, Open(20240301));
    CHisMainWnd* viewer = Viewer();
    ASSERT_NE(nullptr, viewer);
    viewer->SendMessage(WM_COMMAND, CHisMainWnd::kNextDay, 0);
    EXPECT_EQ(20240304, ShownDay());
    CString caption;
    viewer->GetWindowText(caption);
    EXPECT_EQ(CString("2024/03/04 一"), caption);
    viewer->SendMessage(WM_COMMAND, CHisMainWnd::kPreviousDay, 0);
    EXPECT_EQ(20240301, ShownDay());

    // 自定义: today is allowed, tomorrow refused with the day kept, 取消 and
    // the same day change nothing.
    const int today = TodayAsDay();
    int chosen = today;
    HisSetDateAnswer::Set([&](CDlgHisBuySellSetDate& dialog) {
        EXPECT_EQ(ShownDay(), dialog.m_nDay);
        dialog.m_nDay = chosen;
        return static_cast<INT_PTR>(IDOK);
    });
    viewer->MoveDay(0);
    EXPECT_EQ(today, ShownDay());
    EXPECT_TRUE(boxes.calls.empty());
    chosen = StepTradingDay(today, 1);
    viewer->MoveDay(0);
    EXPECT_EQ(today, ShownDay());
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(NotYetOpenText(chosen), boxes.calls[0].text);
    // Stepping forward from today is refused alike.
    viewer->MoveDay(1);
    EXPECT_EQ(today, ShownDay());
    EXPECT_EQ(2u, boxes.calls.size());
    HisSetDateAnswer::Set([](CDlgHisBuySellSetDate& dialog) {
        dialog.m_nDay = 20200102;
        return static_cast<INT_PTR>(IDCANCEL);
    });
    viewer->MoveDay(0);
    EXPECT_EQ(today, ShownDay());
}

TEST_F(HistoryViewer, EscAndAnotherPageOfTheMainWindowHideIt) {
    ASSERT_EQ(0, Open(20240301));
    CHisMainWnd* viewer = Viewer();
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ(viewer, HistoryWindowSlot());
    CViewQuote* left = GetHistoryMainWnd(false)->GetLeftPane();
    ASSERT_NE(nullptr, left);
    left->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(viewer->IsWindowVisible());

    ASSERT_EQ(0, Open(20240301));
    EXPECT_TRUE(viewer->IsWindowVisible());
    CViewCutPage* page = NewPage();
    ShowIntradayPage(page, DemoStock("600000"));
    EXPECT_FALSE(viewer->IsWindowVisible());
    // Its close box only hides it.
    Open(20240301);
    viewer->SendMessage(WM_CLOSE);
    EXPECT_FALSE(viewer->IsWindowVisible());
    EXPECT_EQ(viewer, Viewer());
}

}  // namespace
