/*
 * Drives the list control with simulated clicks, keys and drags and checks what it reports to its
 * parent. The parent, ListHost, copies the notices as they arrive and the tests read them from its
 * vector. The number passed to SetImageStyle selects the behaviour, so the tests switch kinds on
 * the same three-row list. A drag runs its own message loop inside the mouse move that starts it,
 * so its input has to come from a timer.
 */
#include "controls/NuvListCtrlBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// Text and item are copies, because the list's pointers need only be valid while its message is
// being handled.
struct Note {
    UINT message;
    WPARAM wParam;
    CString text;  // WM_LIST_NOTIFY with a text argument
    LVITEM item;   // "Compile Drag Data" with an item record
    LPARAM lParam;
};

// The list's parent: records what the list tells it.
class ListHost : public CWnd {
public:
    std::vector<Note> notes;
    // Switched off by tests whose notices carry a plain number in lParam.
    bool textArgs = true;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LIST_NOTIFY && wParam != 0x18) {
            Note n{message, wParam, {}, {}, lParam};
            // Values up to 0xFFFF are taken as numbers and never read as a text pointer.
            if (textArgs && lParam > 0xFFFF) n.text = reinterpret_cast<const char*>(lParam);
            notes.push_back(n);
        } else if (message == CompileDragDataMessage()) {
            Note n{message, wParam, {}, {}, lParam};
            // Only a wParam above 1 comes with an item record. A wParam of 0 is a drag move, whose
            // lParam must not be read as one.
            if (wParam > 1) n.item = *reinterpret_cast<const LVITEM*>(lParam);
            notes.push_back(n);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class NuvListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                RECT{10, 10, 210, 160}, &host, 77));
        list.InsertColumn(0, "名称", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "代码", LVCFMT_LEFT, 80);
        const char* names[] = {"平安银行", "万科A", "国农科技"};
        for (int i = 0; i < 3; ++i) {
            // The rows start with image 0, unchecked, and the data values 5, 6 and 7. That is why
            // row 1 is recognised by 6 in the tests.
            LVITEM item{LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, 0, 0, 0, const_cast<char*>(names[i]), 0, 0, 5 + i, 0};
            list.InsertItem(&item);
        }
    }
    void TearDown() override {
        // A key still held down would otherwise affect the next test.
        ReleaseSimulatedKeys();
        host.DestroyWindow();
    }
    CPoint RowPoint(int row, int x) {
        CRect r;
        // The height is taken from the row itself, so the point is right whatever the header and
        // font take up; x is chosen by the caller.
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        return CPoint(x, r.CenterPoint().y);
    }
    int ImageOf(int row) {
        // The image starts as -1, so a failed query is not mistaken for the unchecked image 0.
        LVITEM item{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, -1, 0, 0};
        list.GetItem(&item);
        return item.iImage;
    }
    size_t DragNotes() const {
        size_t n = 0;
        for (const Note& note : host.notes) n += note.message == CompileDragDataMessage();
        return n;
    }
    ListHost host;
    CNuvListCtrlBase list;
};

}  // namespace

TEST_F(NuvListTest, CheckListOfKind19TogglesOnlyOnTheIcon) {
    list.SetImageStyle(19);
    // x = 60 is on the text and x = 5 on the icon. Kind 19 only reacts to the icon.
    SimulateClick(&list, RowPoint(1, 60));
    EXPECT_EQ(ImageOf(1), 0) << "beside the icon";
    EXPECT_EQ(DragNotes(), 0u);
    SimulateClick(&list, RowPoint(1, 5));
    EXPECT_EQ(ImageOf(1), 1);
    ASSERT_EQ(DragNotes(), 1u);
    const Note& n = host.notes.back();
    // wParam carries the parent window's pointer, and the item record says which row changed, its
    // new image and its data.
    EXPECT_EQ(n.wParam, reinterpret_cast<WPARAM>(&host));
    EXPECT_EQ(n.item.mask, static_cast<UINT>(LVIF_IMAGE | LVIF_PARAM));
    EXPECT_EQ(n.item.iItem, 1);
    EXPECT_EQ(n.item.iImage, 1);
    EXPECT_EQ(n.item.lParam, 6);
    // Kind 18 toggles on a click anywhere on the row.
    list.SetImageStyle(18);
    SimulateClick(&list, RowPoint(2, 60));
    EXPECT_EQ(ImageOf(2), 1);
}

TEST_F(NuvListTest, CtrlAChecksEveryRowWithOneNoticeEachAndShiftAUnchecks) {
    list.SetImageStyle(18);
    list.SetFocus();
    SimulateKey(&list, 'A', "a");
    EXPECT_EQ(DragNotes(), 0u) << "a plain A";
    // The last two arguments are Shift and Ctrl, so this is Ctrl+A; the later call with them
    // swapped is Shift+A.
    SimulateKey(&list, 'A', "", false, true);
    EXPECT_EQ(DragNotes(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ImageOf(i), 1) << i;
    // The unique pointers give the caller ownership of the returned items.
    std::vector<std::unique_ptr<CheckedListItem>> checked;
    EXPECT_EQ(list.GetCheckedItems(checked), 3);
    EXPECT_EQ(checked[1]->text, CString("万科A"));
    EXPECT_EQ(checked[1]->data, 6u);
    SimulateKey(&list, 'A', "", true, false);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ImageOf(i), 0) << i;
}

TEST_F(NuvListTest, SelectionAndDoubleClickNoticesByKind) {
    // For kind 4 the selection notice packs the row's data above the kind: (6 << 16) | 4 is
    // 0x60004. Kind 2 sends no selection notice, and its double-click passes the row's data 6.
    struct Case {
        int kind;
        WPARAM select;   // 0: no selection notice
        WPARAM dblclk;   // wParam of the double-click notice
        LPARAM dblArg;   // its lParam, -1 for the row's text
    } cases[] = {
        {4, (6 << 16) | 4, 0x203, -1},
        {1, 1, 0x203, 10},
        {2, 0, 2, 6},
        {23, 23, 0x17, 0},
    };
    for (const Case& c : cases) {
        list.SetImageStyle(c.kind);
        // Row -1 means all rows. Without this, the click would hit a row that is already selected
        // and change nothing. It comes before the clear, so its own notices are not counted.
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        host.notes.clear();
        SimulateClick(&list, RowPoint(1, 60));
        if (c.select) {
            ASSERT_EQ(host.notes.size(), 1u) << c.kind;
            EXPECT_EQ(host.notes[0].wParam, c.select) << c.kind;
            EXPECT_EQ(host.notes[0].text, CString("万科A")) << c.kind;
        } else {
            EXPECT_TRUE(host.notes.empty()) << c.kind;
        }
        host.notes.clear();
        host.textArgs = c.dblArg == -1;
        list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, static_cast<WORD>(RowPoint(1, 60).y)));
        ASSERT_FALSE(host.notes.empty()) << c.kind;
        EXPECT_EQ(host.notes.back().wParam, c.dblclk) << c.kind;
        if (c.dblArg == -1) EXPECT_EQ(host.notes.back().text, CString("万科A")) << c.kind;
        else EXPECT_EQ(host.notes.back().lParam, c.dblArg) << c.kind;
        // The next kind's selection notice is checked by its text again.
        host.textArgs = true;
    }
}

namespace {
// Input fed to a running drag loop, one step per timer tick.
std::vector<std::function<void()>> g_steps;
// Index of the next step. The tests reset it before starting the timer.
size_t g_step = 0;
UINT_PTR g_timer = 0;
void RunStep(HWND, UINT, UINT_PTR, DWORD) {
    // The index moves on before the step runs, so a tick that arrives during a step takes the
    // following one. The timer stops itself after the last step.
    if (g_step < g_steps.size()) g_steps[g_step++]();
    if (g_step >= g_steps.size()) ::KillTimer(nullptr, g_timer);
}
}  // namespace

TEST_F(NuvListTest, DragOutOfKind8ReportsMovesAndTheDropButNothingInside) {
    list.SetImageStyle(8);
    struct Case {
        const char* name;
        POINT release;
        size_t moves, drops;
    } cases[] = {{"out and dropped", POINT{300, 40}, 2, 1}, {"released inside", POINT{50, 40}, 0, 0}};
    for (const Case& c : cases) {
        host.notes.clear();
        // The press comes first; the later move with the button held is what turns it into a drag.
        SimulateMouseDown(&list, RowPoint(0, 60));
        // Points are relative to the list, which is 200 pixels wide: x = 300 is outside and x = 50
        // inside. The steps hold references to c, which works because the drag ends within this
        // pass of the loop.
        g_steps = {[&] { SimulateMouseMove(&list, {c.release.x, c.release.y}); },
                   [&] { SimulateMouseMove(&list, {c.release.x + 3, c.release.y + 1}); },
                   [&] { SimulateMouseUp(&list, {c.release.x + 3, c.release.y + 1}); }};
        g_step = 0;
        g_timer = ::SetTimer(nullptr, 0, 10, &RunStep);
        SimulateMouseMove(&list, RowPoint(0, 62));  // starts the drag; returns when it ends
        size_t moves = 0, drops = 0;
        // A wParam of 0 counts as a move, any other as a drop. Two moves and a release outside
        // give 2 and 1, and the same inside give none.
        for (const Note& n : host.notes)
            if (n.message == CompileDragDataMessage()) (n.wParam == 0 ? moves : drops) += 1;
        EXPECT_EQ(moves, c.moves) << c.name;
        EXPECT_EQ(drops, c.drops) << c.name;
        // The capture must be given back however the drag ends, or the list would go on receiving
        // the mouse.
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.name;
    }
}

TEST(NuvListFitText, CutsWholeCharactersAndKeepsShortTexts) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CRecordingDC dc(300, 40);
    const CString text("中国平安保险集团");
    // Each of these characters takes two bytes, so a prefix is cut at twice the character count.
    // Widths are measured, not fixed, so the cases hold for any font.
    auto prefix = [&](int chars) { return dc.GetTextExtent(text.Left(2 * chars)).cx; };
    struct Case {
        int width;
        const char* shown;
    } cases[] = {
        {dc.GetTextExtent(text).cx, "中国平安保险集团"},
        {prefix(7), "中国平..."},
        {prefix(5), "中..."},
        {prefix(2), "中..."},
        {prefix(1) - 1, ""},
    };
    // The room for the dots comes out of the text: a width of seven characters leaves three, and
    // five leaves one. At two characters the first is still kept with its dots, and below one
    // nothing is shown.
    for (const Case& c : cases) EXPECT_EQ(CNuvListCtrlBase::FitText(&dc, text, c.width), CString(c.shown)) << c.width;
}
