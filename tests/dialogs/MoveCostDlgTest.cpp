// The moving cost settings: the band lists of the two tabs, adding and
// deleting day counts (saved to the profile at once) and the algorithm.
#include "dialogs/tools/MoveCostDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/MoveCostData.h"
#include "controls/DlgPublicInput.h"
#include "platform/GuiTask.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

// Types the text into the next input dialog and presses OK.
void AnswerInput(std::string text) {
    // Posted before the input dialog exists, because the caller then blocks in that dialog's modal
    // loop, where the task runs. The text is captured by value since the task outlives this call.
    guitask::Post([text] {
        CDlgPublicInput* input = CDlgPublicInput::Running();
        // If no dialog is up yet, the task posts itself again and tries on the next turn. The text
        // therefore waits for whichever input dialog opens next.
        if (!input || !input->GetSafeHwnd()) {
            AnswerInput(text);
            return;
        }
        input->SetDlgItemText(CDlgPublicInput::IDC_TEXT, text.c_str());
        input->SendMessage(WM_COMMAND, IDOK, 0);
    });
}

// Runs the real dialog against the shared moving cost data, the option mask and a profile in a
// scratch folder, and puts the shared state back afterwards.
class MoveCostDlgTest : public ::testing::Test {
protected:
    using Dialog = testsupport::ScriptedModal<CMoveCostDlg>;

    void SetUp() override {
        // The profile calls go through AfxGetApp, so an application object must exist. One is made
        // when the process has none, and the fixture owns it.
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
        profile = (testsupport::MakeScratchDir("movecost") + "profile.ini").c_str();
        // The application keeps the bare pointer, so the text lives in a member and the pointer is
        // cleared in TearDown before that member goes.
        AfxGetApp()->m_pszProfileName = profile.GetString();
        *GetMoveCostData() = MoveCostData{};
        savedMask = GetEnvironment()->GetOptionMask();
        // The display mode in the mask decides which tab the dialog opens on and how it colours
        // its bands, so each test starts from the flame display.
        GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
        owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0);
    }
    void TearDown() override {
        AfxGetApp()->m_pszProfileName = nullptr;
        *GetMoveCostData() = MoveCostData{};
        GetEnvironment()->ReplaceOptionMask(savedMask);
        owner.DestroyWindow();
    }
    // Runs the step inside the modal dialog and then cancels it. Days added or deleted survive the
    // cancel because they are saved at once.
    void Run(const std::function<void(CMoveCostDlg&)>& step) {
        Dialog dialog(&owner);
        dialog.step = [&](Dialog& d) {
            step(d);
            // A step may have closed the dialog itself, in which case there is no window left to
            // send to.
            if (d.GetSafeHwnd()) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        dialog.DoModal();
    }
    static std::vector<std::string> Rows(CMoveCostDlg& d) {
        std::vector<std::string> rows;
        for (int i = 0; i < d.List().GetCount(); ++i) {
            // Each row's data is a pointer to its caption and colour. A row without one gives an
            // empty string instead of a null access.
            const auto* item = reinterpret_cast<const ColorFontItem*>(d.List().GetItemData(i));
            rows.push_back(item ? item->caption.GetString() : "");
        }
        return rows;
    }
    static void Add(CMoveCostDlg& d, const char* days) {
        // The answer has to be queued first: OnAdd returns after its input dialog has closed.
        AnswerInput(days);
        d.OnAdd();
    }
    // The saved block's "前" list.
    std::vector<int32_t> SavedFlameDays() {
        BYTE* bytes = nullptr;
        UINT size = 0;
        if (!AfxGetApp()->GetProfileBinary("UserData", "MoveCostData", &bytes, &size)) return {};
        // GetProfileBinary allocates the buffer and leaves it to the caller, so it is owned before
        // the size check can return early.
        std::unique_ptr<BYTE[]> owned(bytes);
        // A block of another size cannot be this structure. The empty result then fails the
        // comparison, and nothing is read past the buffer.
        if (size != sizeof(MoveCostData)) return {};
        MoveCostData data;
        std::memcpy(&data, bytes, sizeof data);
        return std::vector<int32_t>(data.flameDays, data.flameDays + kMoveCostDays);
    }

    std::unique_ptr<CWinApp> ownApp;
    CString profile;
    ULONGLONG savedMask = 0;
    CWnd owner;
    MessageBoxRecorder boxes;
};

TEST_F(MoveCostDlgTest, TheFlameListTakesAtMostTenDaysInOrder) {
    Run([&](CMoveCostDlg& d) {
        EXPECT_EQ(d.Tabs().GetCurSel(), CMoveCostDlg::kFlameTab) << "the flame display opens its own tab";
        EXPECT_TRUE(d.IsDlgButtonChecked(CMoveCostDlg::IDC_TRIANGLE));
        ASSERT_EQ(Rows(d).size(), 10u);
        EXPECT_EQ(Rows(d)[1], "20天前成本分布");
        // The list already holds ten day counts, so this one is refused with a message.
        Add(d, "15");
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, CString("现在最多只能设置10组数据"));
        // Row 1 is the 20-day band. Deleting it leaves nine, and the 15 added next goes between 10
        // and 30, not to the end.
        d.List().SetCurSel(1);
        d.OnDelete();
        EXPECT_EQ(GetMoveCostData()->flameCount, 9);
        Add(d, "15");
        EXPECT_EQ(GetMoveCostData()->flameCount, 10);
        const std::vector<int32_t> expected{10, 15, 30, 40, 50, 60, 70, 80, 90, 100};
        EXPECT_EQ(std::vector<int32_t>(GetMoveCostData()->flameDays, GetMoveCostData()->flameDays + 10), expected);
        // The saved profile already matches while the dialog is still open.
        EXPECT_EQ(SavedFlameDays(), expected);
        EXPECT_EQ(Rows(d)[1], "15天前成本分布");
        RenderWindowToPng(&d, (testsupport::MakeScratchDir("movecost") + "movecost.png").c_str());
    });
    EXPECT_EQ(boxes.calls.size(), 1u);
}

TEST_F(MoveCostDlgTest, DuplicatesAndNonPositiveCountsChangeNothing) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostActivity);
    GetMoveCostData()->activityCount = 2;
    // Leaves 10 and 20 as the two days in use and marks the unused places with -1.
    for (int i = 2; i < kMoveCostDays; ++i) GetMoveCostData()->activityDays[i] = -1;
    Run([&](CMoveCostDlg& d) {
        EXPECT_EQ(d.Tabs().GetCurSel(), CMoveCostDlg::kActivityTab);
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"10天内成本分布", "20天内成本分布"}));
        // 20 is there already and 0 is not a positive count. Both are dropped without a message,
        // as the last check of boxes confirms.
        Add(d, "20");
        Add(d, "0");
        EXPECT_EQ(GetMoveCostData()->activityCount, 2);
        Add(d, "5");
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"5天内成本分布", "10天内成本分布", "20天内成本分布"}));
        // Sends the click with the control's handle, as a real button does; the even algorithm is
        // mode 2.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CMoveCostDlg::IDC_EVEN, BN_CLICKED),
                      reinterpret_cast<LPARAM>(d.GetDlgItem(CMoveCostDlg::IDC_EVEN)->GetSafeHwnd()));
        EXPECT_EQ(GetMoveCostData()->mode, 2);
    });
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(MoveCostDlgTest, TheFirstBandIsColouredByTheDisplay) {
    // The flame display counts its bands from 1, the others from 0.
    DWORD flameFirst = 0, activityFirst = 0;
    Run([&](CMoveCostDlg& d) {
        // The item is read while the dialog is open, and its colour value is copied out for the
        // comparison after it has closed.
        flameFirst = reinterpret_cast<const ColorFontItem*>(d.List().GetItemData(0))->value;
    });
    GetEnvironment()->ReplaceOptionMask(kMoveCostActivity);
    Run([&](CMoveCostDlg& d) {
        // SetCurSel does not raise TCN_SELCHANGE, so the notification is sent by hand to make the
        // dialog refill its list. Both runs then look at the same flame tab, and only the display
        // mode differs.
        d.Tabs().SetCurSel(CMoveCostDlg::kFlameTab);
        NMHDR change{d.Tabs().GetSafeHwnd(), CMoveCostDlg::IDC_TABS, static_cast<UINT>(TCN_SELCHANGE)};
        d.SendMessage(WM_NOTIFY, CMoveCostDlg::IDC_TABS, reinterpret_cast<LPARAM>(&change));
        ASSERT_EQ(Rows(d)[0], "10天前成本分布");
        activityFirst = reinterpret_cast<const ColorFontItem*>(d.List().GetItemData(0))->value;
    });
    // The "火焰山" base colour as layer 1 of the flame display and as layer 0 of the activity display.
    auto layer = [](ULONGLONG mask, BYTE band) {
        // ComputeLayerColour is not passed the display mode, so the mask is set before the call.
        // TearDown restores the original mask.
        GetEnvironment()->ReplaceOptionMask(mask);
        const CLineAttr* base = chartenv::Color(81);
        const COLORREF c = base ? base->color : 0;
        CostLayerColour record{band, c};
        // Works in place: the record goes in with the band and the base colour and comes out with
        // the layer's colour.
        ComputeLayerColour(record, GetRValue(c), GetGValue(c), GetBValue(c));
        return record.colour;
    };
    EXPECT_EQ(flameFirst, layer(kMoveCostFlame, 1));
    EXPECT_EQ(activityFirst, layer(kMoveCostActivity, 0));
}

}  // namespace
