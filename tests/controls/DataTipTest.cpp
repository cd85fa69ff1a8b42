#include "controls/DataTip.h"

#include <memory>

#include "DialogFixture.h"
#include "app/DataTipStyle.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "controls/DialogTips.h"
#include "platform/ui/Resources.h"
#include "platform/File.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/TestInput.h"
#include "tests/support/TestSupport.h"

using namespace dlgtest;

namespace {

// A dialog that answers "Open DataTip" with a fixed tip key.
class KeyedDialog : public CDialog {
public:
    explicit KeyedDialog(CString key) : CDialog(kButtonsDlg), m_key(std::move(key)) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT openTip = RegisterWindowMessage("Open DataTip");
        if (message == openTip && lParam) {
            *reinterpret_cast<CString*>(lParam) = m_key;
            return lParam;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    CString m_key;
};

class DataTipTest : public DialogTest {
protected:
    void SetUp() override {
        // A folder of its own: test processes run side by side and would
        // otherwise share one tip file.
        SetProgramFolder(testsupport::MakeScratchDir("data_tip").c_str());
        SetSystemMetric(SM_CXSCREEN, 1600);
        SetSystemMetric(SM_CYSCREEN, 1200);
        SetDataTipDelay(1);
        SetDataTipMaxLines(8);
        tip = GetDataTipWindow();
        ASSERT_NE(tip, nullptr);
        ShowDataTip(0, 0, "", "", 0, nullptr, tip);  // hidden, unlocked
        MoveCursor();
    }
    // A point the tip has not been anchored at yet: the same point twice
    // would not show it again.
    static void MoveCursor() {
        static int step = 0;
        SetCursorPos(300 + ++step, 300);
    }
    void TearDown() override {
        ShowDataTip(0, 0, "", "", 0, nullptr, tip);
        DestroyDataTipWindow();  // fonts and colours given to the tip go with it
    }
    // Lets the show timer fire: waits for it rather than for a fixed time, so
    // that a loaded machine running many tests at once gives the same result.
    void Wait() const {
        for (int i = 0; i < 200; ++i) {
            ProcessPendingEvents(10);
            if (!tip->IsShowTimerRunning()) break;
        }
        ProcessPendingEvents(0);
    }
    static CString Entry(const char* section, const char* key) {
        return GetPrivateProfileCString(section, key, "", GetDataTipConfigPath());
    }
    CVqDataTip* tip = nullptr;
};

}  // namespace

TEST_F(DataTipTest, DialogControlsCollectEntriesAndShowEditedTexts) {
    WritePrivateProfileString("K", nullptr, nullptr, GetDataTipConfigPath());
    KeyedDialog dlg("K");
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    CWnd* push = dlg.GetDlgItem(IDC_PUSH);
    ASSERT_NE(push, nullptr);

    // First hover: the entry is written with the control's own text; no tip.
    EXPECT_EQ(ShowDataTip(300, 300, "", "", DTF_LOOKUP, push, nullptr), tip);
    Wait();
    EXPECT_EQ(Entry("K", "1001"), "Push");
    EXPECT_FALSE(tip->IsWindowVisible());

    WritePrivateProfileString("K", "1001", "开仓", GetDataTipConfigPath());
    ShowDataTip(300, 300, "", "", DTF_LOOKUP, push, nullptr);
    Wait();
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetText(), "开仓");
    EXPECT_EQ(tip->GetTitle(), "Push");

    // A text equal to the caption in another case means "no tip".
    ShowDataTip(0, 0, "", "", 0, nullptr, tip);
    WritePrivateProfileString("K", "1001", "PUSH", GetDataTipConfigPath());
    MoveCursor();
    ShowDataTip(310, 300, "", "", DTF_LOOKUP, push, nullptr);
    Wait();
    EXPECT_FALSE(tip->IsWindowVisible());
    dlg.DestroyWindow();

    // A dialog answering an empty key: nothing shown, nothing written.
    KeyedDialog blank("");
    ASSERT_TRUE(blank.Create(kButtonsDlg));
    WritePrivateProfileString("", nullptr, nullptr, GetDataTipConfigPath());
    EXPECT_EQ(ShowDataTip(300, 300, "", "", DTF_LOOKUP, blank.GetDlgItem(IDC_PUSH), nullptr), nullptr);
    EXPECT_TRUE(Entry("", "1001").IsEmpty());
    blank.DestroyWindow();
}

TEST_F(DataTipTest, ConfigValuesAndCaptionsAreCutAtWholeCharacters) {
    // 253 ASCII bytes then a double-byte character: 254 bytes would split it.
    const CString value = CString(std::string(253, 'a').c_str()) + "开仓";
    WritePrivateProfileString("K", "1001", value, GetDataTipConfigPath());
    KeyedDialog dlg("K");
    ASSERT_TRUE(dlg.Create(kButtonsDlg));
    ShowDataTip(300, 300, "", "", DTF_LOOKUP, dlg.GetDlgItem(IDC_PUSH), nullptr);
    EXPECT_EQ(tip->GetText(), CString(std::string(253, 'a').c_str()));
    dlg.DestroyWindow();
}

TEST_F(DataTipTest, HoverDelayAndPinnedShowing) {
    ShowDataTip(0, 0, "T", "first", 0, nullptr, nullptr);
    EXPECT_TRUE(tip->IsShowTimerRunning());
    EXPECT_FALSE(tip->IsWindowVisible());
    Wait();
    EXPECT_TRUE(tip->IsWindowVisible());

    // The mouse resting on the same point changes nothing.
    ShowDataTip(0, 0, "T", "second", 0, nullptr, nullptr);
    EXPECT_EQ(tip->GetText(), "first");
    EXPECT_FALSE(tip->IsShowTimerRunning());

    // A pinned request shows at once, locked, even at the same point.
    ShowDataTip(0, 0, "T", "pinned", DTF_PINNED, nullptr, nullptr);
    EXPECT_EQ(tip->GetText(), "pinned");
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_TRUE(tip->IsLocked());
    EXPECT_TRUE(tip->HasFlags(DTF_LOCKED));

    // Closed and shown again, it is unlocked.
    ShowDataTip(0, 0, "", "", 0, nullptr, tip);
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_FALSE(tip->IsLocked());
    MoveCursor();
    ShowDataTip(0, 0, "T", "again", 0, nullptr, nullptr);
    Wait();
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_FALSE(tip->HasFlags(DTF_LOCKED));

    // The mouse moving on before the delay ends shows nothing.
    ShowDataTip(0, 0, "", "", 0, nullptr, tip);
    MoveCursor();
    ShowDataTip(0, 0, "T", "moved", 0, nullptr, nullptr);
    MoveCursor();
    Wait();
    EXPECT_FALSE(tip->IsWindowVisible());
}

TEST_F(DataTipTest, SizeFollowsTheTextWithinHalfTheDesktopAndTheLineLimit) {
    CClientDC dc(tip->GetEdit());
    dc.SelectObject(tip->GetTextFont());
    const int lineHeight = dc.GetTextExtent("A", 1).cy;

    tip->SetText("short");
    EXPECT_EQ(tip->GetTextWidth(), 130) << "at least 130";

    tip->SetText(CString(std::string(400, 'W').c_str()));
    EXPECT_EQ(tip->GetTextWidth(), 800) << "half of a 1600-pixel desktop";

    CString nine;
    for (int i = 1; i <= 9; ++i) nine += CString("line") + (i < 9 ? "\r\n" : "");
    tip->SetText(nine);
    EXPECT_EQ(tip->GetTextHeight(), 8 * lineHeight + 15);
    EXPECT_TRUE(tip->GetEdit()->GetStyle() & WS_VSCROLL);

    tip->SetText("one\r\ntwo");
    EXPECT_EQ(tip->GetTextHeight(), 2 * lineHeight + 15);
    EXPECT_FALSE(tip->GetEdit()->GetStyle() & WS_VSCROLL);

    // A line longer than the widest tip wraps after a word.
    const std::string word(static_cast<size_t>(700 / dc.GetTextExtent("W", 1).cx), 'W');
    tip->SetText((word + " " + word).c_str());
    EXPECT_EQ(tip->GetTextWidth(), 800);
    EXPECT_EQ(tip->GetTextHeight(), 2 * lineHeight + 15);
}

TEST_F(DataTipTest, TipPastTheReferenceWindowsEdgeEndsInsideIt) {
    CWnd reference;
    ASSERT_TRUE(reference.CreateEx(0, nullptr, "ref", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr));
    // Anchor close to the right edge (500) and well above the bottom (400).
    SetCursorPos(480, 150);
    ShowDataTip(0, 0, "T", "text", 0, &reference, nullptr);
    Wait();
    ASSERT_TRUE(tip->IsWindowVisible());
    CRect window;
    tip->GetWindowRect(&window);
    EXPECT_EQ(window.right, 500 - 26);
    EXPECT_EQ(tip->GetMouseZone().right, window.right + 10);
    EXPECT_EQ(window.top, 150 - 2 + 14) << "below: the default offset";
    EXPECT_EQ(tip->GetMouseZone().bottom, window.bottom);
    reference.DestroyWindow();
}

TEST_F(DataTipTest, TipPlacedAtAPointByTheAlignmentBits) {
    ShowDataTip(600, 500, "T", "text", DTF_PINNED | DTF_AT_POINT | DTF_RIGHT | DTF_ABOVE, nullptr, nullptr);
    ASSERT_TRUE(tip->IsWindowVisible());
    CRect window;
    tip->GetWindowRect(&window);
    EXPECT_EQ(window.left, 600 - tip->GetTextWidth() - 4);
    EXPECT_EQ(window.top, 500 - tip->GetTextHeight() - 2);
}

TEST_F(DataTipTest, KeysClicksAndMovesOutsideHideTheTip) {
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 900, 900, 200, 100, nullptr, nullptr));
    auto showPinned = [&] { ShowDataTip(0, 0, "T", "text", DTF_PINNED, nullptr, nullptr); };

    // F1 and Shift keep it; any other key hides it, locked or not.
    showPinned();
    SimulateKey(&other, VK_F1);
    SimulateKey(&other, VK_SHIFT);
    EXPECT_TRUE(tip->IsWindowVisible());
    SimulateKey(&other, 'A', "a");
    EXPECT_FALSE(tip->IsWindowVisible());
    // One click on the lock button locks it again.
    showPinned();
    tip->OnButton(IDC_DATATIP_LOCK);
    EXPECT_FALSE(tip->IsLocked());
    tip->OnButton(IDC_DATATIP_LOCK);
    EXPECT_TRUE(tip->IsLocked());

    // An unlocked tip: a double click elsewhere keeps it, a press elsewhere hides it.
    ShowDataTip(0, 0, "", "", 0, nullptr, tip);
    MoveCursor();
    ShowDataTip(0, 0, "T", "text", 0, nullptr, nullptr);
    Wait();
    ASSERT_TRUE(tip->IsWindowVisible());
    SetCursorPos(950, 950);
    other.PostMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
    ProcessPendingEvents();
    EXPECT_TRUE(tip->IsWindowVisible());
    SimulateMouseMove(&other, CPoint(50, 50));
    EXPECT_TRUE(tip->IsHideTimerRunning()) << "the mouse left the zone";
    SimulateMouseDown(&other, CPoint(50, 50));
    SimulateMouseUp(&other, CPoint(50, 50));
    EXPECT_FALSE(tip->IsWindowVisible());
    other.DestroyWindow();
}

// Pressed on its text and dragged, the tip follows the mouse and stays shown.
TEST_F(DataTipTest, DraggedByItsTextTheTipFollowsTheMouse) {
    ShowDataTip(600, 500, "T", "text", DTF_PINNED | DTF_AT_POINT, nullptr, nullptr);
    ASSERT_TRUE(tip->IsWindowVisible());
    CWnd* text = tip->GetEdit();
    ASSERT_NE(text, nullptr);
    CRect before;
    tip->GetWindowRect(&before);
    CPoint press(5, 5);
    text->ClientToScreen(&press);
    CPoint to = press + CPoint(30, 20);
    tip->ScreenToClient(&to);
    SimulateMouseDown(text, CPoint(5, 5));
    guitask::Post([&] {
        SimulateMouseMove(tip, to);
        SimulateMouseUp(tip, to);
    });
    ProcessPendingEvents();
    CRect after;
    tip->GetWindowRect(&after);
    EXPECT_EQ(after, before + CPoint(30, 20));
    EXPECT_TRUE(tip->IsWindowVisible());
}

TEST_F(DataTipTest, OpenMessageAndStyleReachTheTip) {
    DataTipRequest request;
    request.title = "标题";
    EXPECT_EQ(tip->SendMessage(RegisterWindowMessage("Open DataTip"), 0, reinterpret_cast<LPARAM>(&request)), 0);
    request.text = "正文";
    EXPECT_EQ(tip->SendMessage(RegisterWindowMessage("Open DataTip"), 0, reinterpret_cast<LPARAM>(&request)), 1);
    EXPECT_EQ(tip->GetText(), "正文");
    EXPECT_EQ(tip->GetTitle(), "标题");

    // The environment's colours are followed by reference.
    static COLORREF back, fore, titleBack, titleFore;
    back = RGB(1, 2, 3), fore = RGB(4, 5, 6), titleBack = RGB(7, 8, 9), titleFore = RGB(10, 11, 12);
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -20;
    font.CreateFontIndirect(&lf);
    UpdateDataTip(&font, nullptr, back, fore, titleBack, titleFore);
    EXPECT_EQ(tip->GetTextBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(tip->GetTitleTextColor(), RGB(10, 11, 12));
    back = RGB(20, 30, 40);
    EXPECT_EQ(tip->GetTextBackColor(), RGB(20, 30, 40));
    LOGFONT copied{};
    tip->GetTextFont()->GetLogFont(&copied);
    EXPECT_EQ(copied.lfHeight, -20);
    EXPECT_NE(tip->GetTextFont(), &font) << "a copy";
}

TEST_F(DataTipTest, AnEnvironmentThatGoesAwayTakesItsColoursFromTheTip) {
    auto env = std::make_unique<CEnvironment>();
    env->InitColorsAndFonts();  // hands its tip items to the tip by reference
    env->FindColorItem(121)->color = RGB(70, 80, 90);  // tip提示标题背景
    EXPECT_EQ(tip->GetTitleBackColor(), RGB(70, 80, 90));
    env.reset();
    // The tip no longer reads the freed item: it paints its own default.
    EXPECT_EQ(tip->GetTitleBackColor(), GetSysColor(COLOR_INFOBK));
    tip->ShowWindow(SW_SHOWNOACTIVATE);
    tip->UpdateWindow();
}

TEST_F(DataTipTest, DialogTipsShowAtAPointAndClose) {
    RegisterStringResource(61901, "连接/断开");
    ShowDialogTipByIds(500, 400, 61901, 61999, DTF_PINNED);  // second text missing: nothing
    EXPECT_FALSE(tip->IsWindowVisible());
    ShowDialogTip(500, 400, "连接/断开", "已连接", 0, DTF_PINNED);
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetTitle(), "连接/断开");
    EXPECT_EQ(tip->GetText(), "已连接");
    EXPECT_EQ(CloseDataTip(), nullptr);
    EXPECT_FALSE(tip->IsWindowVisible());
}
