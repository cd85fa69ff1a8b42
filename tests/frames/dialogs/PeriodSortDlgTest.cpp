/*
 * Tests the period-sort dialog at two levels. The first fixture needs only the UI runtime and
 * checks the constructor, the dialog template and the drawn window. The second runs the dialog
 * modally over a main frame: Run sets the two dates, lets a step act on the open dialog and
 * presses OK, and the request the dialog sends is copied by a RequestChild page for the checks
 * that follow. The range list and the formula chooser are reached through functions that return
 * shared objects, so that fixture resets both around its tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "tests/support/TestSupport.h"
#include "dialogs/common/PeriodSortDlg.h"
#include "app/PeriodSortRequest.h"
#include "formula/CExpression.h"
#include "platform/ui/MessageBox.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"

namespace {

class PeriodSortDlgTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the tests below build and create
    // windows.
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
};

TEST_F(PeriodSortDlgTest, ConstructorTakesTemplate398AndClearsEveryMember) {
    CWnd parent;
    CPeriodSortDlg dlg(&parent);
    EXPECT_EQ(dlg.m_nIDTemplate, 398u);
    EXPECT_EQ(dlg.m_nIDHelp, 398u);
    EXPECT_EQ(dlg.m_pParentWnd, &parent);
    EXPECT_EQ(dlg.m_hAccelTable, nullptr);
    EXPECT_EQ(dlg.m_nCloseMark, 0);
    EXPECT_EQ(dlg.m_ppInstanceSlot, nullptr);
    // The dialog is only constructed, not created, so its control members have no window handles
    // yet.
    EXPECT_EQ(dlg.m_startPicker.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_endPicker.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_rangeText.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_formulaText.GetSafeHwnd(), nullptr);
    EXPECT_EQ(dlg.m_nSortKind, 0);
    EXPECT_EQ(dlg.m_nPrevSortKind, 0);
    // memcmp compares padding bytes as well. A static object is zero-filled before its initialiser
    // applies, so the reference has zero padding, which a local one need not have.
    static const ExpressRequest zero{};
    EXPECT_EQ(std::memcmp(&dlg.m_formulaRequest, &zero, sizeof zero), 0);
    EXPECT_EQ(dlg.m_startTime.GetTime(), 0);
    EXPECT_EQ(dlg.m_endTime.GetTime(), 0);
    EXPECT_EQ(dlg.m_nValue1, 0);
    EXPECT_EQ(dlg.m_nValue2, 0);
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CNuvBaseDialog)));
}

TEST_F(PeriodSortDlgTest, TemplateHoldsTheControlsOfTheDialog) {
    const DialogTemplate* t = FindDialogTemplate(CPeriodSortDlg::IDD);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "阶段排序");
    EXPECT_EQ(t->faceName, "宋体");
    EXPECT_EQ(t->pointSize, 9);
    EXPECT_EQ(t->rect.right, 229);
    EXPECT_EQ(t->rect.bottom, 153);
    // The amount button 1163 is expected in the template but without WS_VISIBLE; the later tests
    // still use it as a sort kind.
    struct Expect {
        UINT id;
        const char* cls;
        const char* text;
        bool visible;
    } expected[] = {
        {1781, DATETIMEPICK_CLASS, "", true}, {1782, DATETIMEPICK_CLASS, "", true},
        {1336, "Button", "涨跌幅度", true},   {1877, "Button", "振荡幅度", true},
        {1878, "Button", "换手率", true},     {1370, "Button", "量比幅度", true},
        {1163, "Button", "成交额", false},    {1164, "Button", "用户自定义", true},
        {1654, "Button", "选择范围", true},   {1364, "Static", "目前空，请选择", true},
        {10299, "Static", "", true},          {10300, "Button", "精确除权", true},
        {IDOK, "Button", "确定", true},       {IDCANCEL, "Button", "取消", true},
    };
    for (const Expect& e : expected) {
        const DialogItemTemplate* found = nullptr;
        // The search doesn't stop at the first hit, so if an id occurred twice the last item would
        // be the one checked.
        for (const DialogItemTemplate& it : t->items)
            if (it.id == e.id) found = &it;
        ASSERT_NE(found, nullptr) << e.id;
        EXPECT_EQ(found->className, e.cls) << e.id;
        EXPECT_EQ(found->text, e.text) << e.id;
        EXPECT_EQ((found->style & WS_VISIBLE) != 0, e.visible) << e.id;
    }
    // These labels are looked up by text alone; which id or place they have in the template
    // doesn't matter here.
    std::set<CString> labels;
    for (const DialogItemTemplate& it : t->items) labels.insert(it.text);
    for (const char* label : {"起始日期", "终止日期", "排序类型", "股票范围：", "请确保历史数据完整!"})
        EXPECT_TRUE(labels.count(label)) << label;
}

TEST_F(PeriodSortDlgTest, DialogShowsTwoDatePickersAndTheSortKindsInGroupOrder) {
    CPeriodSortDlg dlg;
    ASSERT_TRUE(dlg.Create(CPeriodSortDlg::IDD));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "阶段排序");
    for (int id : {CPeriodSortDlg::IDC_START_DATE, CPeriodSortDlg::IDC_END_DATE}) {
        CWnd* c = dlg.GetDlgItem(id);
        ASSERT_NE(c, nullptr) << id;
        ASSERT_TRUE(c->IsKindOf(RUNTIME_CLASS(CDateTimeCtrl))) << id;
        SYSTEMTIME st{};
        // GDT_VALID means the picker holds a date, as opposed to GDT_NONE for a picker with no
        // date set.
        EXPECT_EQ(static_cast<CDateTimeCtrl*>(c)->GetTime(&st), static_cast<DWORD>(GDT_VALID)) << id;
    }
    EXPECT_FALSE(dlg.GetDlgItem(CPeriodSortDlg::IDC_SORT_AMOUNT)->IsWindowVisible());

    // The sort kind is the index in the group that starts at 1336.
    const struct {
        // Hidden 1163 still counts as a member of the group: it takes index 4, which puts the user
        // measure 1164 at 5.
        int id;
        int index;
    } kinds[] = {{1336, 0}, {1877, 1}, {1878, 2}, {1370, 3}, {1163, 4}, {1164, 5}};
    for (const auto& k : kinds) {
        // CheckDlgButton changes a single button, so the one checked in the previous round has to
        // be cleared or DDX_Radio would meet two.
        for (const auto& other : kinds) dlg.CheckDlgButton(other.id, BST_UNCHECKED);  // none checked
        dlg.CheckDlgButton(k.id, BST_CHECKED);
        CDataExchange dx(&dlg, TRUE);
        // DDX_Radio gives -1 when no button is checked, so -2 can only remain if the exchange
        // never wrote the variable.
        int index = -2;
        DDX_Radio(&dx, CPeriodSortDlg::IDC_SORT_KIND, index);
        EXPECT_EQ(index, k.index) << k.id;
    }
    dlg.DestroyWindow();
}

TEST_F(PeriodSortDlgTest, RendersOffScreenWithThePickersDrawn) {
    CPeriodSortDlg dlg;
    ASSERT_TRUE(dlg.Create(CPeriodSortDlg::IDD));
    dlg.ShowWindow(SW_SHOW);
    const ImageData img = RenderWindowToImage(&dlg);
    ASSERT_FALSE(img.IsNull());
    // Each picker's rectangle holds more than one colour (frame and date).
    for (int id : {CPeriodSortDlg::IDC_START_DATE, CPeriodSortDlg::IDC_END_DATE}) {
        // GetWindowRect answers in screen coordinates. They are converted to client coordinates,
        // which are then used as pixel positions in the image, and the two asserts keep the loops
        // below from reading past its right or bottom edge.
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        ASSERT_LE(r.right, img.width);
        ASSERT_LE(r.bottom, img.height);
        std::set<uint32_t> colours;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) colours.insert(img.Pixel(x, y));
        // At least three distinct pixel values are required; a picker left blank would give just
        // one.
        EXPECT_GT(colours.size(), 2u) << id;
    }
    const std::string dir = testsupport::MakeScratchDir("period_sort");
    EXPECT_TRUE(SaveImageDataToPng(img, (dir + "period_sort.png").c_str()));
    EXPECT_FALSE(testsupport::ReadFileBytes(dir + "period_sort.png").empty());
    dlg.DestroyWindow();
}

// A page frame that keeps the ranking requests it is sent (the record lives
// only during the send).
class RequestChild : public mainframetest::RecordingChild {
public:
    // The request holds its range by pointer, and the dialog empties that list after sending, so
    // the entries are copied next to it. After the send use Kept::range, not request.range.
    struct Kept {
        PeriodSortRequest request;
        std::vector<RangeEntry> range;
    };
    std::vector<Kept> requests;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // RegisterWindowMessage returns the same number for the same string, so this matches the
        // sender without a shared constant. The code in wParam tells the uses of the message
        // apart: 70 carries a request, while the tests send 1 and 3 to the dialog.
        if (message == RegisterWindowMessage("Compile Data") && wParam == 70 && lParam) {
            const auto* request = reinterpret_cast<const PeriodSortRequest*>(lParam);
            requests.push_back({*request, request->range ? *request->range : std::vector<RangeEntry>{}});
        }
        // The message goes on to the base class whether or not it was kept.
        return RecordingChild::WindowProc(message, wParam, lParam);
    }
};

class PeriodSortRunTest : public mainframetest::MainFrameFixture {
protected:
    using Dialog = testsupport::ScriptedModal<CPeriodSortDlg>;
    void SetUp() override {
        MainFrameFixture::SetUp();
        frame = NewChild<RequestChild>();
        // Starts with an empty range, so entries left by an earlier dialog can't slip into a
        // request. The chooser is saved because a test replaces it.
        PeriodSortRange().clear();
        savedChooser = CPeriodSortDlg::Chooser();
    }
    void TearDown() override {
        // The replaced chooser can return the address of a formula local to its test, so it must
        // not outlive that test.
        CPeriodSortDlg::Chooser() = savedChooser;
        PeriodSortRange().clear();
        MainFrameFixture::TearDown();
    }
    static void Click(CPeriodSortDlg& d, UINT id) {
        // CheckDlgButton sets the mark without notifying the dialog, so the click notification is
        // sent by hand for the handler to run.
        d.CheckDlgButton(id, BST_CHECKED);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
    }
    // Runs the dialog on the dates; step drives it before OK.
    INT_PTR Run(int start, int end, const std::function<void(CPeriodSortDlg&)>& step, bool* stayed = nullptr) {
        Dialog dialog(main);
        // Dates are given as year, month, day digits: 20240205 / 10000 is 2024, 20240205 / 100 %
        // 100 is 2 and 20240205 % 100 is 5.
        dialog.m_startTime = CTime(start / 10000, start / 100 % 100, start % 100, 0, 0, 0);
        dialog.m_endTime = CTime(end / 10000, end / 100 % 100, end % 100, 0, 0, 0);
        dialog.step = [&](Dialog& d) {
            if (step) step(d);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            // An accepted OK has closed the dialog by now, and a refused one leaves it visible.
            // The refused case is ended with Cancel, since DoModal would otherwise not return; the
            // caller then sees IDCANCEL, and stayed tells why.
            const bool open = d.GetSafeHwnd() && d.IsWindowVisible();
            if (stayed) *stayed = open;
            if (open) d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        };
        return dialog.DoModal();
    }

    RequestChild* frame = nullptr;
    CPeriodSortDlg::FormulaChooser savedChooser = nullptr;
};

TEST_F(PeriodSortRunTest, OkSendsTheRequestOfTheMeasureAndEmptiesTheRange) {
    // The hidden amount measure sends the same report code, 29913, as the first measure; the other
    // three have their own.
    const struct {
        UINT radio;
        int command;
    } measures[] = {{CPeriodSortDlg::IDC_SORT_KIND, 29913},       {CPeriodSortDlg::IDC_SORT_SWING, 29916},
                    {CPeriodSortDlg::IDC_SORT_TURNOVER, 29914},   {CPeriodSortDlg::IDC_SORT_VOLUME_RATIO, 29915},
                    {CPeriodSortDlg::IDC_SORT_AMOUNT, 29913}};
    for (const auto& m : measures) {
        CString shown;
        // The range chooser's answer (code 1) is copied whole; code 3 hands the list out.
        const std::vector<RangeEntry> chosen{{"银行", RangeEntry::kBlock}, {"上证A股", 0x1101}};
        EXPECT_EQ(Run(20240105, 20240105,
                      [&](CPeriodSortDlg& d) {
                          d.GetDlgItemText(CPeriodSortDlg::IDC_RANGE_TEXT, shown);
                          d.SendMessage(RegisterWindowMessage("Compile Data"), 1, reinterpret_cast<LPARAM>(&chosen));
                          // The answer is the address of the shared list itself, not of a copy.
                          EXPECT_EQ(d.SendMessage(RegisterWindowMessage("Compile Data"), 3, 0),
                                    reinterpret_cast<LRESULT>(&PeriodSortRange()));
                          Click(d, m.radio);
                      }),
                  IDOK)
            << m.radio;
        EXPECT_EQ(shown, CString("目前空，请选择")) << "no page in front: no default range";
        ASSERT_FALSE(frame->requests.empty());
        const RequestChild::Kept& kept = frame->requests.back();
        EXPECT_EQ(kept.request.endDate, 20240105);
        EXPECT_EQ(kept.request.beginDate, 20240105) << "equal dates are allowed";
        EXPECT_EQ(kept.request.reportCode, m.command) << m.radio;
        // The step sets nothing for this, so 1 is what the dialog sends by default.
        EXPECT_EQ(kept.request.exactExRights, 1);
        EXPECT_EQ(kept.request.formula, nullptr);
        // The entries were still there during the send and are gone from the shared list
        // afterwards, so the dialog must send first and clear second.
        ASSERT_EQ(kept.range.size(), 2u);
        EXPECT_EQ(kept.range[0].m_strText, CString("银行"));
        EXPECT_EQ(kept.range[1].m_nKind, 0x1101);
        EXPECT_TRUE(PeriodSortRange().empty());
    }
    // One request for each of the five measures; a second send for one OK would show here.
    EXPECT_EQ(frame->requests.size(), 5u);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(PeriodSortRunTest, AStartAfterTheEndIsRefusedAndTheDialogStays) {
    bool stayed = false;
    // A range is filled in beforehand so that finding it empty at the end proves something.
    PeriodSortRange() = {RangeEntry{"上证A股", 0x1101}};
    // 5 February as the start is later than 5 January as the end. IDCANCEL comes from the Cancel
    // that Run sends once OK has been refused.
    EXPECT_EQ(Run(20240205, 20240105, nullptr, &stayed), IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("起始时间设置错误"));
    EXPECT_EQ(boxes.calls[0].caption, CString("提示"));
    EXPECT_TRUE(frame->requests.empty());
    EXPECT_TRUE(PeriodSortRange().empty()) << "Cancel empties the range too";
}

TEST_F(PeriodSortRunTest, TheUserMeasureTakesTheChosenFormulaOrFallsBack) {
    // Static, so the chooser lambda can read it without a capture and the test can change the
    // answer between the two runs.
    static CExpression* offered = nullptr;
    CExpression macd;
    macd.SetName("MACD");
    macd.m_strDescribe = "平滑异同平均";
    // Cancelled: the radio goes back to the measure before.
    offered = nullptr;
    CPeriodSortDlg::Chooser() = [](CWnd*) { return offered; };
    int measure = -1;
    Run(20240105, 20240205, [&](CPeriodSortDlg& d) {
        Click(d, CPeriodSortDlg::IDC_SORT_TURNOVER);
        // The mark is taken off by hand so that finding it set again below proves the dialog
        // restored it when the chooser returned null.
        d.CheckDlgButton(CPeriodSortDlg::IDC_SORT_TURNOVER, BST_UNCHECKED);
        Click(d, CPeriodSortDlg::IDC_SORT_USER);
        measure = d.m_nSortKind;
        EXPECT_TRUE(d.IsDlgButtonChecked(CPeriodSortDlg::IDC_SORT_TURNOVER));
        EXPECT_FALSE(d.IsDlgButtonChecked(CPeriodSortDlg::IDC_SORT_USER));
        EXPECT_FALSE(d.GetDlgItem(CPeriodSortDlg::IDC_FORMULA_TEXT)->IsWindowEnabled());
    });
    // 2 is the index of the turnover button in the radio group, and the request that follows
    // carries its code 29914.
    EXPECT_EQ(measure, 2);
    ASSERT_EQ(frame->requests.size(), 1u);
    EXPECT_EQ(frame->requests[0].request.reportCode, 29914);
    // Chosen: its name and description show and go with 29917.
    offered = &macd;
    CString text;
    Run(20240105, 20240205, [&](CPeriodSortDlg& d) {
        Click(d, CPeriodSortDlg::IDC_SORT_USER);
        d.GetDlgItemText(CPeriodSortDlg::IDC_FORMULA_TEXT, text);
        EXPECT_TRUE(d.GetDlgItem(CPeriodSortDlg::IDC_FORMULA_TEXT)->IsWindowEnabled());
    });
    // The shown text is the formula's name and description joined by a hyphen.
    EXPECT_EQ(text, CString("MACD-平滑异同平均"));
    ASSERT_EQ(frame->requests.size(), 2u);
    EXPECT_EQ(frame->requests[1].request.reportCode, 29917);
    // The request carries the formula by address, so the object has to live through the send; here
    // it is a local of the test that outlasts both runs.
    EXPECT_EQ(frame->requests[1].request.formula, &macd);
    EXPECT_EQ(frame->requests[1].request.beginDate, 20240105);
    EXPECT_EQ(frame->requests[1].request.endDate, 20240205);
}

}  // namespace
