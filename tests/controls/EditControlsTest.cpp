/*
 * Checks an in-place editor for grid cells, a text box with a character filter and a label that
 * opens links and flashes. One host window is the parent of them all and records the notification
 * that the cell editor sends when an edit ends. The editor deletes itself once it is finished, so
 * the tests create it with new, never delete it, and let pending events run before they count the
 * live editors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/InPlaceCellEdit.h"
#include "controls/LabelStatic.h"
#include "controls/Text.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// The values are copied out of the notification, because the tests read them after the call that
// delivered it has returned.
struct EndOfEdit {
    UINT code;
    int row, column;
    CString text;
    LPARAM param;
};

// Records the editors' end-of-edit notifications.
class GridHost : public CWnd {
public:
    std::vector<EndOfEdit> ends;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        // The cast is made without a look at the code, so this host suits just those children that
        // send a GridItemNotify.
        auto* note = reinterpret_cast<GridItemNotify*>(lParam);
        ends.push_back({note->hdr.code, note->item.row, note->item.column, note->item.text, note->item.param});
        EXPECT_EQ(*note->item.mask, static_cast<UINT>(GVIF_TEXT | GVIF_PARAM));
        return TRUE;
    }
};

class EditControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "grid", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    }
    void TearDown() override { host.DestroyWindow(); }
    // The returned pointer is valid only until the editor ends. Row 4 and column 2 are the numbers
    // that must come back in the notification.
    CInPlaceCellEdit* Edit(UINT first) {
        return new CInPlaceCellEdit(&host, CRect(10, 10, 60, 30), 0, 321, 4, 2, "abc", first);
    }
    static CString TextOf(CWnd* w) {
        CString s;
        w->GetWindowText(s);
        return s;
    }
    GridHost host;
};

}  // namespace

TEST_F(EditControlsTest, FirstKeyDecidesTheStartingText) {
    // A printable first key replaces the cell's text, and Backspace removes its last character, so
    // "abc" becomes "ab". The value 1 stands for a start by mouse and, like Return and End, leaves
    // the text as it was.
    struct Case {
        UINT first;
        const char* text;
    } cases[] = {{'x', "x"}, {VK_BACK, "ab"}, {1, "abc"}, {VK_RETURN, "abc"}, {VK_END, "abc"}};
    for (const Case& c : cases) {
        CInPlaceCellEdit* edit = Edit(c.first);
        EXPECT_EQ(TextOf(edit), CString(c.text)) << c.first;
        // Losing the focus ends the edit; the pending events then let the editor go before the
        // next one is created.
        host.SetFocus();
        ProcessPendingEvents();
    }
    EXPECT_EQ(CInPlaceCellEdit::LiveCount(), 0);
}

TEST_F(EditControlsTest, MouseStartedEditKeepsArrowsInsideAndEscapeRestoresAndReportsOnce) {
    CInPlaceCellEdit* edit = Edit(1);
    // The handle is kept because the object is gone by the end, when IsWindow can still be asked
    // about the handle but the pointer must not be used.
    HWND h = edit->GetSafeHwnd();
    SimulateKey(edit, VK_LEFT);
    ASSERT_TRUE(IsWindow(h)) << "a mouse-started edit keeps the arrows";
    int start = 0, end = 0;
    edit->GetSel(start, end);
    // The caret started behind "abc" at 3, so one step left puts it at 2 and the next letter lands
    // between b and c.
    EXPECT_EQ(start, 2);
    SimulateKey(edit, 'Q', "q");
    EXPECT_EQ(TextOf(edit), CString("abqc"));
    SimulateKeyDown(edit, VK_ESCAPE);
    ASSERT_EQ(host.ends.size(), 1u);
    const EndOfEdit& e = host.ends[0];
    EXPECT_EQ(e.code, static_cast<UINT>(GVN_ENDLABELEDIT));
    EXPECT_EQ(e.row, 4);
    EXPECT_EQ(e.column, 2);
    // Escape reports the original text, not the edited "abqc", and passes its own key code, 27, as
    // the parameter.
    EXPECT_EQ(e.text, CString("abc"));
    EXPECT_EQ(e.param, 27);
    SimulateKeyUp(&host, VK_ESCAPE);
    ProcessPendingEvents();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CInPlaceCellEdit::LiveCount(), 0) << "the editor deleted itself";
    // Closing the editor also takes its focus away, which by itself would end an edit; the count
    // shows that this is not reported a second time.
    EXPECT_EQ(host.ends.size(), 1u);
}

TEST_F(EditControlsTest, TypedEditEndsOnAnArrowAndGrowsWithItsText) {
    CInPlaceCellEdit* edit = Edit('7');
    for (int i = 0; i < 12; ++i) SimulateKey(edit, '8', "8");
    CRect r;
    edit->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates; they are converted so that the right edge can be
    // compared with the host's width of 300.
    host.ScreenToClient(&r);
    EXPECT_GT(r.Width(), 50) << "widened";
    EXPECT_LE(r.right, 300) << "never past the parent";
    SimulateKey(edit, VK_DOWN);
    ASSERT_EQ(host.ends.size(), 1u);
    // An edit started by typing ends on an arrow key, and the key is passed along so that the grid
    // can tell which one ended it.
    EXPECT_EQ(host.ends[0].param, VK_DOWN);
    EXPECT_EQ(host.ends[0].text.Left(2), CString("78"));
    ProcessPendingEvents();
    EXPECT_EQ(CInPlaceCellEdit::LiveCount(), 0);
}

namespace {
class DigitsOnly : public CCharFilter {
public:
    BOOL IsValidChar(UINT c) override { return c >= '0' && c <= '9'; }
};
}  // namespace

TEST_F(EditControlsTest, TextControlFiltersCharactersAndPaintsItsColours) {
    CText text;
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE, RECT{10, 40, 110, 60}, &host, 5));
    text.SetValidator(new DigitsOnly);
    SimulateKey(&text, '1', "1");
    SimulateKey(&text, 'A', "a");
    SimulateKey(&text, '2', "2");
    EXPECT_EQ(TextOf(&text), CString("12"));
    // The call returns the previous colour, which is the system window colour until one has been
    // set.
    EXPECT_EQ(text.SetBkColor(RGB(10, 20, 30)), GetSysColor(COLOR_WINDOW));
    const ImageData img = RenderWindowToImage(&text);
    // The pixel is taken near the right edge, clear of the short text at the left.
    EXPECT_EQ(img.ColorAt(img.width - 4, img.height / 2), RGB(10, 20, 30)) << "the reflected colour request paints it";
}

TEST_F(EditControlsTest, LabelOpensOnlyWebAndMailAddresses) {
    std::vector<CString> opened;
    // The replacement records addresses instead of opening them. It captures the local vector by
    // reference, so the old opener has to be put back before the test returns.
    AddressOpener old = SetAddressOpener([&](const CString& a) {
        opened.push_back(a);
        return TRUE;
    });
    CLabelStatic label;
    ASSERT_TRUE(label.Create("http://example.invalid/", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{0, 70, 200, 90}, &host));
    SimulateClick(&label, {5, 5});
    label.SetWindowText("calc.exe");
    SimulateClick(&label, {5, 5});
    // A link set explicitly takes precedence over the window text, which is still "calc.exe" and
    // opened nothing by itself. Three clicks therefore give two openings.
    label.SetLinkUrl("mailto:desk@example.invalid");
    SimulateClick(&label, {5, 5});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], CString("http://example.invalid/"));
    EXPECT_EQ(opened[1], CString("mailto:desk@example.invalid"));
    SetAddressOpener(old);
    // Text flashing: the flash text in the bright phase, nothing in the other.
    label.m_nFlashType = CLabelStatic::kFlashText;
    label.m_sFlashText = "涨停";
    // Each tick shows the current phase and then flips it, so starting from TRUE the first tick
    // writes the text and the second clears it.
    label.m_bFlashState = TRUE;
    label.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(TextOf(&label), CString("涨停"));
    label.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(TextOf(&label), CString(""));
}
