// The history player over a K-line page with two figures (the K-line and
// its volume): stepping moves both, playing runs the timer at the speed in
// its box, and closing ends the replay of both.
#include "dialogs/trading/ReplayDlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "chart/figures/DrawTechKLine.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WindowShape.h"
#include "tests/chart/KLinePageFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

// Every test drives the real dialog through ScriptedModal: its step runs inside DoModal, presses
// buttons by sending WM_COMMAND, and must end the dialog itself. The page and its host window come
// from the base fixture.
class ReplayDlgTest : public klinetest::KLinePageFixture {
protected:
    using Dialog = testsupport::ScriptedModal<CReplayDlg>;

    // Picks the figures by dynamic_cast, so other objects on the page are passed over. They keep
    // the page's own order, which the tests lean on when they take figures[0] and figures[1].
    std::vector<CDrawTechKLine*> Figures() {
        std::vector<CDrawTechKLine*> figures;
        for (CVqDrawObj* object : host.GetObjectList())
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) figures.push_back(figure);
        return figures;
    }
    // Opens the player over the fixture's page, hands it to the test's step and then cancels it,
    // so a caller sees the state after closing as soon as Run returns.
    void Run(int pageKind, const std::function<void(CReplayDlg&)>& step) {
        Dialog dialog(&host, pageKind, &host.window);
        dialog.step = [&](Dialog& d) {
            step(d);
            // A step may already have closed the dialog, hence the handle check. An ASSERT that
            // fails in the step leaves only that lambda, so the cancel is still sent and DoModal
            // can return.
            if (d.GetSafeHwnd()) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        dialog.DoModal();
    }
    static CString Text(CReplayDlg& d, UINT id) {
        CString text;
        d.GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
};

TEST_F(ReplayDlgTest, StepsMoveEveryFigureAndClosingEndsTheirReplay) {
    MakePage(200);
    const std::vector<CDrawTechKLine*> figures = Figures();
    ASSERT_GE(figures.size(), 2u);
    Run(4, [&](CReplayDlg& d) {
        ASSERT_EQ(d.Figures().size(), figures.size());
        for (CDrawTechKLine* figure : figures) EXPECT_TRUE(figure->ReplayIsActive());
        EXPECT_EQ(GetLayeredWindowAlpha(d.GetSafeHwnd()), 180);
        // Positions count from 0 and the text from 1: position 10 reads "11/count", and the last
        // bar, count - 1, reads "count/count".
        const int count = figures[0]->ReplayGetLastBar();
        EXPECT_EQ(Text(d, CReplayDlg::IDC_POSITION), CString::Formatted("1/%d", count)) << "the first bar shows";
        // The pickers name the bar the replay stands on, not today.
        const BarRecord* bars = figures[0]->GetBars();
        ASSERT_NE(bars, nullptr);
        // Only the first eight characters are compared; they must be the bar's date printed as a
        // plain number.
        EXPECT_EQ(d.PickedTimeText().Left(8), CString::Formatted("%u", bars[0].m_dwDate));
        // From position 0, one fast forward goes ten bars on, to 10.
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_FAST_FORWARD, 0);
        for (CDrawTechKLine* figure : figures) EXPECT_EQ(figure->ReplayGetPosition(), 10);
        EXPECT_EQ(d.PickedTimeText().Left(8), CString::Formatted("%u", bars[10].m_dwDate));
        EXPECT_EQ(d.PositionBarDate(), bars[10].m_dwDate);
        EXPECT_EQ(Text(d, CReplayDlg::IDC_POSITION), CString::Formatted("11/%d", count));
        // Every panel's title names that bar, not the last stored one.
        for (CDrawTechKLine* figure : figures) EXPECT_EQ(figure->TitleBar(), 10);
        // One bar back, 10 to 9. This is read from the second figure and the jumps below from the
        // first, so both are seen to follow the buttons.
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_BACK, 0);
        EXPECT_EQ(figures[1]->ReplayGetPosition(), 9);
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_TO_END, 0);
        EXPECT_EQ(figures[0]->ReplayGetPosition(), count - 1) << "on the last bar";
        EXPECT_EQ(Text(d, CReplayDlg::IDC_POSITION), CString::Formatted("%d/%d", count, count));
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_TO_START, 0);
        EXPECT_EQ(figures[0]->ReplayGetPosition(), 0);
        EXPECT_TRUE(d.GetDlgItem(CReplayDlg::IDC_DATE)->IsWindowEnabled()) << "a K-line page";
        RenderWindowToPng(&d, (testsupport::MakeScratchDir("replay") + "replay.png").c_str());
    });
    // The figures belong to the page, not to the player, so the pointers taken before Run still
    // hold after the dialog is gone.
    for (CDrawTechKLine* figure : figures) EXPECT_FALSE(figure->ReplayIsActive());
}

TEST_F(ReplayDlgTest, PlayingRunsTheTimerAtTheTypedSpeed) {
    MakePage(50);
    // Page kind 3 keeps the date picker disabled, while kind 4 in the test above enables it.
    Run(3, [&](CReplayDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(CReplayDlg::IDC_DATE)->IsWindowEnabled()) << "not a K-line page";
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_PLAY, 0);
        EXPECT_TRUE(d.IsPlaying());
        // The interval is a minute divided by the speed: 60000 ms / 120 = 500 ms.
        EXPECT_EQ(d.TimerInterval(), 500u) << "120 bars a minute";
        EXPECT_FALSE(d.GetDlgItem(CReplayDlg::IDC_SPEED)->IsWindowEnabled());
        // Here 120 is the timer's id, not the speed. Sending the tick directly plays one bar, 0 to
        // 1, without waiting half a second.
        d.SendMessage(WM_TIMER, 120, 0);
        EXPECT_EQ(d.Figures()[0]->ReplayGetPosition(), 1);
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_PAUSE, 0);
        EXPECT_FALSE(d.IsPlaying());
        EXPECT_TRUE(d.GetDlgItem(CReplayDlg::IDC_SPEED)->IsWindowEnabled());
        // The speed box is open only while paused, so the new speed is set after the pause and
        // read by the next play: 0 is raised to 1, and 60000 / 1 gives the interval below.
        d.SetDlgItemText(CReplayDlg::IDC_SPEED, "0");
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_PLAY, 0);
        EXPECT_EQ(d.Speed(), 1) << "a speed below 1 plays at 1";
        EXPECT_EQ(d.TimerInterval(), 60000u);
    });
}

TEST_F(ReplayDlgTest, WithoutKLineFiguresThePlayerShowsNothingToPlay) {
    // A page without K-line figures. Run is tied to the fixture's page, so this test builds its
    // dialog by hand and has to send its own cancel.
    charttest::TestPageView empty;
    Dialog dialog(&empty, 4, &host.window);
    dialog.step = [&](Dialog& d) {
        EXPECT_EQ(Text(d, CReplayDlg::IDC_POSITION), CString("0/0"));
        // Stepping and jumping with no figure must be harmless and leave the text at "0/0".
        d.SendMessage(WM_COMMAND, CReplayDlg::ID_FORWARD, 0);
        d.SendMessage(WM_COMMAND, CReplayDlg::IDC_GO, 0);
        EXPECT_EQ(Text(d, CReplayDlg::IDC_POSITION), CString("0/0"));
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
}

}  // namespace
