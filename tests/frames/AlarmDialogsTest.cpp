/*
 * Drives the alarm list, its settings sheet and its parameter dialog through windows created for
 * each test. Tests send message codes to a page frame or to the list, hand the list answers made
 * from records, and read the outcome from the controls, the store, the running state and the
 * setting file. Recorders catch what goes out: codes at the frame and the status window, sound
 * paths, message boxes and request bytes. The list, the current frame and the status window are
 * reached through global state, which the fixture fills before each test and empties afterwards. A
 * hit needs a watched condition and a running state of 1.
 */
#include <algorithm>
#include <filesystem>

#include "tests/tasks/alarms/AlarmFixture.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/RequestQuoteData.h"
#include "frames/ChildFrame.h"
#include "comm/RequestSending.h"
#include "platform/ui/Dc.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"
#include "tasks/alarms/AlarmFrameCodes.h"
#include "tasks/alarms/DlgHQAlarmParam.h"
#include "tasks/alarms/HQAlarmSetSheet.h"

using namespace alarmtest;

namespace {

// A page frame that keeps the registered messages it gets.
class TestPageFrame : public CVqChildFrame {
public:
    // Calls CMDIChildWnd directly and so skips the creation work of CVqChildFrame; the tests need
    // a bare frame that still handles messages.
    int OnCreate(LPCREATESTRUCT lpcs) override { return CMDIChildWnd::OnCreate(lpcs); }
    // Each message is noted first and then passed on, so the real handlers still run and the
    // return values the tests compare are theirs.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileData) codes.push_back(wParam);
        if (message == g_uMsgCompileDragData) {
            const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
            // Just the code is copied, so the record keeps no pointer to the sender's label. A
            // null label is noted as an empty string.
            dragged.push_back(label ? label->m_code.GetCode() : CString());
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<WPARAM> codes;
    std::vector<CString> dragged;
};

// A window that keeps the "Compile Data" codes it gets (the status bar's
// index status window).
class RecordingWindow : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Both parameters are kept, since the tests tell {0, 0}, sent on start and on new hits,
        // from {1, 1}, sent when the list has been shown.
        if (message == g_uMsgCompileData) received.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

class AlarmDialogsTest : public AlarmFixture {
protected:
    // The base fixture comes first, then the main window, the page as its child, and last the
    // slots that make the page and the status window known to the code under test.
    void SetUp() override {
        AlarmFixture::SetUp();
        InstallAlarmFrameCodes();
        // Replaces the player, so a test counts sounds by the paths collected and nothing is
        // played.
        CDlgHQAlarmList::SoundPlayer() = [this](const CString& path) { sounds.push_back(path); };
        m_main = new CMDIFrameWnd;
        ASSERT_TRUE(m_main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 900, 700}));
        m_frame = new TestPageFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE, RECT{0, 0, 880, 680}, m_main));
        SetCurrentChildFrame(m_frame);
        ASSERT_TRUE(m_status.Create(nullptr, "status", WS_CHILD, RECT{0, 0, 10, 10}, m_main, 1));
        IndexStatusWindowSlot() = &m_status;
    }
    void TearDown() override {
        IndexStatusWindowSlot() = nullptr;
        // The slot is emptied before the window goes, so nothing can reach a half-destroyed list
        // through it. The dialog does not free itself, hence the delete. All this happens while
        // the parent frame still exists.
        if (CWnd* list = AlarmListWindowSlot()) {
            AlarmListWindowSlot() = nullptr;
            list->DestroyWindow();
            delete list;
        }
        SetCurrentChildFrame(nullptr);
        // Destroys the page with it, as its child. There is no delete, because frame windows of
        // this kind free themselves when their window is destroyed.
        m_main->DestroyWindow();
        AlarmFixture::TearDown();
    }
    // The list is made on the first call, and later calls give the one in the slot. A test that
    // empties the slot gets a new list from the next call.
    CDlgHQAlarmList* List() { return EnsureAlarmListDialog(m_frame); }
    LRESULT FrameCode(WPARAM code, LPARAM parameter = 0) {
        return m_frame->SendMessage(g_uMsgCompileData, code, parameter);
    }
    LRESULT Deliver(const std::vector<BYTE>& answer) {
        // A local is enough, because SendMessage returns after the list has handled the message.
        // The result is 1 for an answer taken and 0 for one refused.
        CommNotify notify = Notify(answer);
        return List()->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    }
    // A push above the upper bound of 600000 at a minute of its own.
    // The price comes back between the levels and breaks the upper one
    // again: one crossing per push.
    static std::vector<BYTE> Push(uint16_t minute) {
        // Prices are in thousandths: 10000 is 10.00 and 10600 is 10.60, on either side of the
        // upper level of 10.50. Without the first record a second push would find the price still
        // above the level and cross nothing.
        return Answer({Record(Code("600000")).Trading(10000).Minute(minute),
                       Record(Code("600000")).Trading(10600).Minute(minute)});
    }
    // The row images carry the state of a hit: 3 marks a new one and 0 one already seen.
    std::vector<int> Images() {
        std::vector<int> images;
        CListCtrl& list = List()->HitList();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            list.GetItem(&item);
            images.push_back(item.iImage);
        }
        return images;
    }
    int Selected() { return List()->HitList().GetNextItem(-1, LVNI_SELECTED); }
    void Watch600000() {
        // A price of 10.0 with 0.05 puts the upper level at 10.5.
        List()->Store().AddCondition(HqAlarmCondition::FromPrice(Code("600000"), 10.0, 0.05, -1));
        List()->Store().SetKindMask(0);  // the price break only
    }

    CMDIFrameWnd* m_main = nullptr;
    TestPageFrame* m_frame = nullptr;
    RecordingWindow m_status;
    std::vector<CString> sounds;
    MessageBoxRecorder boxes;
};

}  // namespace

TEST_F(AlarmDialogsTest, DecimalNumbers) {
    // An empty text counts as a number, and so do a leading minus and a bare ".5". Blanks are
    // refused on either side, so a caller that allows them has to trim first.
    for (const char* text : {"", "7.5", "-1", ".5", "12"}) EXPECT_TRUE(IsDecimalNumber(text)) << text;
    for (const char* text : {"1.2.3", "1-2", "7.5 ", " 7", "abc"}) EXPECT_FALSE(IsDecimalNumber(text)) << text;
}

TEST_F(AlarmDialogsTest, FrameCodesStartStopAndAnswerWithoutAFrame) {
    Watch600000();
    // Code 40 switches the alarm: parameter 1 starts it and 0 stops it. The running state is then
    // 1 or -1, not 0.
    EXPECT_EQ(FrameCode(40, 1), 1);
    EXPECT_EQ(GetAlarmRunningState(), 1);
    EXPECT_EQ(m_status.received, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    std::vector<HqAlarmCondition*> conditions;
    // Code 7 asks the list for its conditions. It answers 1 while running and 0 once stopped,
    // which is how a stopped alarm drops out of the push requests.
    EXPECT_EQ(List()->SendMessage(g_uMsgCompileData, 7, reinterpret_cast<LPARAM>(&conditions)), 1);
    EXPECT_EQ(FrameCode(40, 0), 1);
    EXPECT_EQ(GetAlarmRunningState(), -1);
    EXPECT_EQ(List()->SendMessage(g_uMsgCompileData, 7, reinterpret_cast<LPARAM>(&conditions)), 0);
    EXPECT_EQ(std::count(m_frame->codes.begin(), m_frame->codes.end(), 43), 2) << "start and stop renew the pushes";

    m_frame->codes.clear();
    // Code 6 changes the running state as well, but without the code 43 that a switch through the
    // frame brings about.
    EXPECT_EQ(List()->SendMessage(g_uMsgCompileData, 6, 1), 0);
    EXPECT_EQ(GetAlarmRunningState(), 1);
    EXPECT_TRUE(m_frame->codes.empty()) << "code 6 tells no frame";

    SetCurrentChildFrame(nullptr);
    // Code 4 needs a current frame. With none it answers -1 and leaves the state as code 6 set it.
    EXPECT_EQ(List()->SendMessage(g_uMsgCompileData, 4, 0), -1);
    EXPECT_EQ(GetAlarmRunningState(), 1) << "unchanged without a frame";
}

TEST_F(AlarmDialogsTest, HitsGatherSilentlyUntilTheListIsShown) {
    Watch600000();
    StoreAlarmRunningState(1);
    const WORD type = 0x0301;
    std::vector<BYTE> wrongType = Push(1);
    // The first two bytes of an answer are its type. Overwriting them makes an otherwise good push
    // one the list refuses.
    std::memcpy(wrongType.data(), &type, 2);
    EXPECT_EQ(Deliver(wrongType), 0);
    EXPECT_EQ(Deliver(Push(1)), 1);
    EXPECT_EQ(Deliver(Push(2)), 1);
    EXPECT_EQ(m_status.received, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}, {0, 0}})) << "the icon blinks";
    EXPECT_TRUE(sounds.empty());
    // The same minute and prices again: the answer is accepted with 1, yet no further signal
    // reaches the status window.
    EXPECT_EQ(Deliver(Push(2)), 1) << "duplicates are taken but change nothing";
    EXPECT_EQ(m_status.received.size(), 2u);

    // Code 41 with 1 shows the list. The two hits gathered so far now get their rows, one sound
    // for both, and the signal that ends the blinking.
    FrameCode(41, 1);
    ASSERT_TRUE(List()->IsWindowVisible());
    EXPECT_EQ(Images(), (std::vector<int>{3, 3}));
    EXPECT_EQ(Selected(), 0) << "the first new hit";
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(m_status.received.back(), (std::pair<WPARAM, LPARAM>{1, 1})) << "blinking stops";
    EXPECT_EQ(List()->HitList().GetItemText(0, 3), "10.60") << "the stock's decimals";
    EXPECT_EQ(List()->HitList().GetItemText(0, 1), "浦发银行");
    EXPECT_EQ(List()->HitList().GetItemText(0, 5), "冲破上破价预警");

    // Not running: answers are not taken.
    StoreAlarmRunningState(-1);
    EXPECT_EQ(Deliver(Push(3)), 0);
}

TEST_F(AlarmDialogsTest, PopUpShowsTheListWithEveryRowSeen) {
    Watch600000();
    StoreAlarmRunningState(1);
    // With this flag set a hit brings up the hidden list by itself, without code 41.
    SetAlarmPopupFlag(1);
    const Record first = Record(Code("600000")).Trading(10600).Minute(1);
    const Record second = Record(Code("600000")).Trading(10600).Minute(2);
    const Record between = Record(Code("600000")).Trading(10000).Minute(2);
    // The middle record takes the price back under the level, so the second 10600 crosses it
    // again. One answer thus yields two hits, with minutes 1 and 2.
    EXPECT_EQ(Deliver(Answer({first, between, second})), 1);
    EXPECT_TRUE(List()->IsWindowVisible());
    EXPECT_EQ(Images(), (std::vector<int>{0, 0})) << "showing counts every row as seen";
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(sounds.size(), 2u) << "the refresh before showing and the one of showing";
    EXPECT_EQ(Deliver(Push(3)), 1);
    EXPECT_EQ(Images(), (std::vector<int>{0, 0, 3})) << "a hit while shown is marked new";

    // 清空: No keeps the hits, Yes empties the list and disables the button.
    boxes.QueueResult(IDNO);
    List()->SendMessage(WM_COMMAND, CDlgHQAlarmList::IDC_CLEAR_HITS);
    EXPECT_EQ(List()->Store().GetHits().size(), 3u);
    boxes.QueueResult(IDYES);
    List()->SendMessage(WM_COMMAND, CDlgHQAlarmList::IDC_CLEAR_HITS);
    EXPECT_EQ(List()->HitList().GetItemCount(), 0);
    EXPECT_FALSE(List()->GetDlgItem(CDlgHQAlarmList::IDC_CLEAR_HITS)->IsWindowEnabled());
    EXPECT_EQ(boxes.calls.back().text, "确实在清空所有预警信息吗？");
}

TEST_F(AlarmDialogsTest, TheCodeColumnTakesAWholeCodeAfterItsMark) {
    CListCtrl& list = List()->HitList();
    CClientDC dc(&list);
    // The text must be measured in the list's own font, and the old font goes back into the device
    // context before that is released.
    CFont* old = list.GetFont() ? dc.SelectObject(list.GetFont()) : nullptr;
    const int code = dc.GetTextExtent(CString("600000")).cx;
    if (old) dc.SelectObject(old);
    // The mark image, the cell's margins and the code.
    EXPECT_GE(list.GetColumnWidth(0), 16 + 4 + code);
}

// The sheet asked for from the alarm list opens cascaded from the list's
// corner, a window of its own beside it; from elsewhere it is centred.
TEST_F(AlarmDialogsTest, TheSettingsSheetFromTheListOpensCascadedFromIt) {
    CDlgHQAlarmList* list = List();
    // A known corner away from the origin. The flags keep the size, so the two zeros are not used.
    list->SetWindowPos(nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect listRect;
    list->GetWindowRect(&listRect);
    {
        CHQAlarmSetSheet sheet("预警设置", list, 0, &list->Store());
        // Has to precede Create, which is where the sheet gets its place. The second sheet below
        // leaves this call out and is centred.
        sheet.CascadeFrom(list);
        ASSERT_TRUE(sheet.Create(list));
        CRect rect;
        sheet.GetWindowRect(&rect);
        EXPECT_EQ(rect.TopLeft(), CPoint(listRect.left + 32, listRect.top + 32));
        sheet.DestroyWindow();
    }
    CHQAlarmSetSheet centred("预警设置", list, 0, &list->Store());
    ASSERT_TRUE(centred.Create(list));
    CRect rect;
    centred.GetWindowRect(&rect);
    EXPECT_NE(rect.TopLeft(), CPoint(listRect.left + 32, listRect.top + 32));
    centred.DestroyWindow();
}

TEST_F(AlarmDialogsTest, DoubleClickOpensTheHitsStock) {
    Watch600000();
    StoreAlarmRunningState(1);
    Deliver(Push(1));
    // Only row 0 exists, so row 1 and -1 must be ignored and send the frame nothing.
    List()->OpenHitStock(1);
    List()->OpenHitStock(-1);
    EXPECT_TRUE(m_frame->dragged.empty()) << "no row there";
    List()->OpenHitStock(0);
    EXPECT_EQ(m_frame->dragged, std::vector<CString>{"600000"});
}

TEST_F(AlarmDialogsTest, AnswersReachTheRunningListThroughTheFramesRoad) {
    Watch600000();
    EXPECT_EQ(FrameCode(40, 1), 1);
    const std::vector<BYTE> answer = Push(5);
    CommNotify notify = Notify(answer);
    // The receivers passed are empty, yet the hit arrives: the forwarding finds the running list
    // by itself.
    ForwardAnswer(AnswerReceivers{}, &notify);
    ASSERT_EQ(List()->Store().GetHits().size(), 1u);
    EXPECT_EQ(List()->Store().GetHits()[0]->m_strReason, "冲破上破价预警");
}

TEST_F(AlarmDialogsTest, PushRequestsNameTheWatchedStocksWhileRunning) {
    Watch600000();
    RequestPacketList requests;
    BuildPushRequests({List()}, &requests);
    ASSERT_EQ(requests.size(), 6u) << "one empty request per class while stopped";
    StoreAlarmRunningState(1);
    requests.clear();
    BuildPushRequests({List()}, &requests);
    // The watched stock fills two packets, and five empty ones remain, which makes seven.
    ASSERT_EQ(requests.size(), 7u);
    int withStock = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        const WORD type = LoadUnaligned<WORD>(requests[i].data());
        // The SHORT at offset 16 is above 0 in a packet that carries a stock and 0 in an empty
        // one.
        if (LoadUnaligned<SHORT>(requests[i].data() + 16) > 0) {
            ++withStock;
            EXPECT_EQ(type, 0x0A03);
            ASSERT_LT(i + 1, requests.size());
            EXPECT_EQ(LoadUnaligned<WORD>(requests[i + 1].data()), 0x0201);
            // The stock is asked for under two types, 0x0A03 and right after it 0x0201. Apart from
            // the two type bytes at the front both packets must be equal.
            EXPECT_EQ(std::vector<BYTE>(requests[i].begin() + 2, requests[i].end()),
                      std::vector<BYTE>(requests[i + 1].begin() + 2, requests[i + 1].end()));
            // Steps over the second packet of the pair, which carries the stock too and would
            // otherwise be taken for another first one.
            ++i;
        }
    }
    EXPECT_EQ(withStock, 1);
}

// Switching the alarm on asks for its stock's pushes; a page that asks
// within the coalescing time does not drop that request unsent (the alarm
// then never saw a record).
TEST_F(AlarmDialogsTest, SwitchingOnAsksForTheStocksPushesThoughAPageAsksRightAfter) {
    Watch600000();
    std::vector<std::string> sent;
    // Returning the full length reports the packet as sent. The recorder refers to the local
    // vector and is therefore removed again before the checks.
    SetServerRequestRecorder([&](const void* data, int length, int, int) {
        sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    });
    // Drops whatever earlier steps left waiting, so the count below covers the requests made from
    // here on.
    DiscardPendingRequests();
    EXPECT_EQ(FrameCode(40, 1), 1);
    RequestPacketList page(1, RequestPacket(28, 0));
    StoreUnaligned<WORD>(page[0].data(), 0x0301);
    page[0][3] = 1 << 2;
    // Comes right after the switch, with the alarm's own request still waiting. Both have to
    // survive until the timer.
    RequestQuoteData(5, page, {}, 1);
    // Calls the timer handler by hand in place of waiting for the coalescing time to pass.
    OnRequestTimer(PendingRequestTimerId());
    SetServerRequestRecorder({});
    const auto asksForTheStock = [](const std::string& bytes) { return bytes.find("600000") != std::string::npos; };
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), asksForTheStock), 1) << sent.size() << " packets sent";
}

// The unit label on the row of an edit, right of it; "" without one.
CString UnitBeside(CWnd& page, int editId) {
    CWnd* edit = page.GetDlgItem(editId);
    // A missing edit gets a text of its own, so it cannot pass for an edit without a unit.
    if (!edit) return "<no edit>";
    CRect field;
    edit->GetWindowRect(&field);
    for (CWnd* child = page.GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
        // Labels are known by their class or by the control id 0xFFFF, the -1 of static controls
        // cut to a WORD.
        if (!child->IsKindOf(RUNTIME_CLASS(CStatic)) && child->GetDlgCtrlID() != 0xFFFF) continue;
        CRect rect;
        child->GetWindowRect(&rect);
        // Skips labels that begin left of the edit's right edge or lie wholly above or below it.
        // The first match in window order is returned, which need not be the nearest.
        if (rect.left < field.right || rect.top > field.bottom || rect.bottom < field.top) continue;
        CString text;
        child->GetWindowText(text);
        return text;
    }
    return "";
}

TEST_F(AlarmDialogsTest, ConditionPageStoresNothingUntilEveryCheckedFieldIsANumber) {
    CHqAlarmStore& store = List()->Store();
    CHQAlarmSetSheet sheet("预警设置", m_frame, 0, &store);
    ASSERT_TRUE(sheet.Create(m_frame));
    CHQAlarmSetPageCon& page = sheet.m_pageCon;
    EXPECT_EQ(UnitBeside(page, 10171), "%") << "涨幅 is a percentage";
    EXPECT_EQ(UnitBeside(page, 10173), "") << "量比 is a ratio";
    EXPECT_EQ(UnitBeside(page, 10043), "万元");
    EXPECT_EQ(page.m_texts[0], "5.00");
    // Reads the controls into the members first, so that the UpdateData(FALSE) below writes back
    // the changed fields and leaves the others as they were.
    page.UpdateData(TRUE);
    page.m_checks.fill(1);
    page.m_texts[0] = "abc";
    page.m_texts[1] = "abc";
    page.m_texts[2] = " 7.5 ";
    page.UpdateData(FALSE);
    EXPECT_FALSE(page.Save());
    // Two fields are wrong, but saving stops at the first and shows one box. The blanks around 7.5
    // are no error, as the next save proves.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "请输入正确的涨幅数据");
    EXPECT_EQ(boxes.calls[0].caption, "提示");
    // 2043 is 2047 less 4: ten of eleven kinds are on, as before. Had the refused save stored the
    // checks, all eleven bits would be set.
    EXPECT_EQ(store.GetKindMask(), 2043);
    EXPECT_EQ(store.Thresholds().m_dVolumeRatio, 5.0) << "untouched";

    page.m_texts[0] = "";
    page.m_texts[1] = "-1";
    page.UpdateData(FALSE);
    EXPECT_TRUE(page.Save());
    // An empty field is stored as 0, and a negative number is accepted.
    EXPECT_EQ(store.Thresholds().m_dRisePercent, 0.0);
    EXPECT_EQ(store.Thresholds().m_dFallPercent, -1.0);
    EXPECT_EQ(store.Thresholds().m_dVolumeRatio, 7.5);
    EXPECT_EQ(store.GetKindMask(), 2047);

    page.m_checks.fill(0);
    // The field's kind is unchecked now, so the text is neither tested nor stored and the save
    // succeeds.
    page.m_texts[0] = "junk";
    page.UpdateData(FALSE);
    EXPECT_TRUE(page.Save());
    EXPECT_EQ(store.GetKindMask(), 0);
    EXPECT_EQ(store.Thresholds().m_dVolumeRatio, 7.5) << "unchecked kinds keep their values";

    page.Defaults();
    EXPECT_EQ(page.m_texts[5], "0.10");
    EXPECT_EQ(store.GetKindMask(), 0) << "defaults fill the controls only";
    sheet.DestroyWindow();
}

TEST_F(AlarmDialogsTest, StockPageAddsDeletesAndAppliesOnOk) {
    CHqAlarmStore& store = List()->Store();
    CHQAlarmSetSheet sheet("预警设置", m_frame, 1, &store);
    ASSERT_TRUE(sheet.Create(m_frame));
    CHQAlarmSetPageStock& page = sheet.m_pageStock;
    ASSERT_TRUE(page.GetSafeHwnd());
    EXPECT_FALSE(page.GetDlgItem(CHQAlarmSetPageStock::IDC_CLEAR)->IsWindowEnabled());

    CStockLabel label;
    const StockCode code = Code("600001");
    label.SetCode(&code);
    // Sends the message a dragged stock arrives with; the label pointer has to stay valid during
    // this call alone.
    page.SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    ASSERT_EQ(page.m_list.GetItemCount(), 1);
    // The levels proposed lie 5 % to either side of 8.00.
    EXPECT_EQ(page.m_list.GetItemText(0, 2), "8.40");
    EXPECT_EQ(page.m_list.GetItemText(0, 3), "7.60");
    page.SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "加入股票邯郸钢铁(600001)不成功:已经存在!");
    EXPECT_EQ(store.GetConditionCount(), 0) << "nothing before OK";

    // The answer No leaves the row in place, and the page's own list is all that has changed so
    // far.
    boxes.QueueResult(IDNO);
    page.OnClear();
    EXPECT_EQ(page.m_list.GetItemCount(), 1);

    // Deleting the only stock disables 删除, 修改 and 清空; adding it again
    // enables them.
    page.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    page.OnDelete();
    EXPECT_FALSE(page.GetDlgItem(CHQAlarmSetPageStock::IDC_DELETE)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(CHQAlarmSetPageStock::IDC_MODIFY)->IsWindowEnabled());
    page.SendMessage(g_uMsgCompileDragData, 0, reinterpret_cast<LPARAM>(&label));
    EXPECT_TRUE(page.GetDlgItem(CHQAlarmSetPageStock::IDC_CLEAR)->IsWindowEnabled());

    // The switch is off: OK asks whether to switch it on; No leaves it off.
    m_frame->codes.clear();
    // The No concerns the switch alone. The condition is still stored and written, and the frame
    // gets code 43.
    boxes.QueueResult(IDNO);
    sheet.OnOK();
    ASSERT_EQ(store.GetConditionCount(), 1);
    EXPECT_EQ(boxes.calls.back().text, "预警开关未打开，设置的预警不会触发。\n是否打开预警开关？");
    EXPECT_EQ(m_frame->codes, std::vector<WPARAM>{43});
    EXPECT_EQ(testsupport::ReadFileBytes(SettingFile()).size(), 80u + 37u);
    EXPECT_FALSE(sheet.GetSafeHwnd()) << "OK closes the sheet";
}

TEST_F(AlarmDialogsTest, OkThatCannotWriteKeepsTheSheetOpen) {
    // With a plain file in place of the folder, nothing below that path can be opened, so writing
    // the settings must fail.
    std::filesystem::remove_all(home + "Setting");
    testsupport::WriteFileBytes(home + "Setting", "a file where the folder belongs");
    CHqAlarmStore& store = List()->Store();
    CHQAlarmSetSheet sheet("预警设置", m_frame, 0, &store);
    ASSERT_TRUE(sheet.Create(m_frame));
    m_frame->codes.clear();
    sheet.OnOK();
    ASSERT_EQ(boxes.calls.size(), 1u);
    // The path between the two parts differs from run to run, so the start and the end are
    // compared separately.
    EXPECT_TRUE(boxes.calls[0].text.view().starts_with("保存条件时发生意外，文件:"));
    EXPECT_TRUE(boxes.calls[0].text.view().ends_with("HqAlarm.Dat无法打开!"));
    EXPECT_TRUE(sheet.GetSafeHwnd() && sheet.IsWindowVisible());
    EXPECT_TRUE(m_frame->codes.empty());
    sheet.DestroyWindow();
}

TEST_F(AlarmDialogsTest, ParameterDialogRefusesBadPrices) {
    auto condition = HqAlarmCondition::FromPrice(Code("600000"), 10.0, 0.05, -1);
    struct Case {
        const char* upper;
        const char* lower;
        const char* message;
    } cases[] = {{"12.5 ", "9", "上破价输入不合法!"},
                 {"-1", "9", "上破价不能小于0,请重新输入!"},
                 {" 12.5", " 9", "下破价输入不合法!"},
                 {" 12.5", "9", nullptr}};
    // The upper price may have blanks in front but none behind, and the lower one none in front.
    // One condition serves all rounds, so the accepted input has to come last: the refused rounds
    // check that the level is still 10.5.
    for (const Case& c : cases) {
        boxes.calls.clear();
        CDlgHQAlarmParam dialog(condition.get(), m_frame);
        ASSERT_TRUE(dialog.Create(CDlgHQAlarmParam::IDD, m_frame));
        dialog.SetDlgItemText(CDlgHQAlarmParam::IDC_UPPER, c.upper);
        dialog.SetDlgItemText(CDlgHQAlarmParam::IDC_LOWER, c.lower);
        dialog.OnOK();
        if (c.message) {
            ASSERT_EQ(boxes.calls.size(), 1u) << c.upper;
            EXPECT_EQ(boxes.calls[0].text, c.message);
            EXPECT_EQ(boxes.calls[0].caption, "提示");
            EXPECT_DOUBLE_EQ(condition->m_dUpper, 10.5);
        } else {
            EXPECT_TRUE(boxes.calls.empty());
            EXPECT_DOUBLE_EQ(condition->m_dUpper, 12.5);
            EXPECT_DOUBLE_EQ(condition->m_dLower, 9.0);
        }
        // A refused input can leave the dialog open, so the window is destroyed here if it still
        // exists.
        if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
    }
}

TEST_F(AlarmDialogsTest, WatchedStocksOutliveTheAlarmList) {
    Watch600000();
    EXPECT_EQ(FrameCode(40, 1), 1);
    // Closing the list (as closing a page frame does) writes the settings.
    CWnd* list = AlarmListWindowSlot();
    // Emptying the slot first makes the next code 40 create a new list instead of using the one
    // being destroyed.
    AlarmListWindowSlot() = nullptr;
    list->DestroyWindow();
    delete list;
    EXPECT_EQ(testsupport::ReadFileBytes(SettingFile()).size(), 80u + 37u);

    // The next code 40 makes a new list that watches the same stock.
    EXPECT_EQ(FrameCode(40, 1), 1);
    ASSERT_EQ(List()->Store().GetConditionCount(), 1);
    EXPECT_EQ(List()->Store().GetCondition(0)->m_code.GetCode(), "600000");
    // The new list takes the answer and yields a hit, so it is running with the condition in force
    // and does not merely show it.
    EXPECT_EQ(Deliver(Push(7)), 1);
    EXPECT_EQ(List()->Store().GetHits().size(), 1u);
}
