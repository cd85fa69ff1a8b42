#include "controls/StyleListBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "controls/DropColorPalette.h"
#include "controls/FullScreenChildHost.h"
#include "controls/SettingDialogHooks.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

// The box's parent: records its selection notices.
class SettingsHost : public CWnd {
public:
    std::vector<WPARAM> selected;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The notice is recorded and then still handled by CWnd, so the list box's parent behaves
        // as usual otherwise.
        if (message == WM_STYLELIST_SELECTED) selected.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class StyleListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        CEnvironment* env = GetEnvironment();
        ASSERT_NE(env, nullptr);
        // The environment is shared by the whole process, so it is filled only if nothing has done
        // so before.
        if (env->GetColorItemList().empty()) env->InitColorsAndFonts();
    }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, RECT{10, 10, 310, 250}, &host, 5));
    }
    void TearDown() override { host.DestroyWindow(); }
    // A colour item of the environment with a line style (or without).
    static CLineAttr* ColourItem(bool withLine) {
        // Returns the first match, or nullptr if there is none. An item with a style but a width
        // of 0 fits neither request.
        for (CLineAttr* item : GetEnvironment()->GetColorItemList())
            if (withLine ? (item->style >= 0 && item->width > 0) : item->style < 0) return item;
        return nullptr;
    }
    // Appends a row and returns its index. The item is a local that ends with this call, so the
    // box has to keep a record of its own. The id ties the row to an environment item, and the
    // kind decides what a click does.
    int Add(BYTE kind, DWORD id, DWORD value, const char* caption, BYTE subKind = 0) {
        ColorFontItem item;
        item.kind = kind, item.subKind = subKind, item.id = id, item.value = value, item.caption = caption;
        return box.InsertStyleItem(box.GetCount(), item);
    }
    // Gives the vertical middle of a row at the wanted x. The x chooses the zone that is hit: the
    // tests use 30 for the colour sample and 150 for the caption.
    CPoint At(int index, int x) {
        CRect r;
        box.GetItemRect(index, &r);
        return CPoint(x, r.CenterPoint().y);
    }
    SettingsHost host;
    CStyleListBox box;
};

}  // namespace

TEST_F(StyleListTest, CaptionClickOnlySelectsAndSampleClickOpensThePalette) {
    CLineAttr* lined = ColourItem(true);
    CLineAttr* plain = ColourItem(false);
    ASSERT_NE(lined, nullptr);
    Add(1, static_cast<DWORD>(lined->id), lined->color, "K线阳线");
    Add(64, static_cast<DWORD>(lined->id), lined->color, "筹码");
    if (plain) Add(1, static_cast<DWORD>(plain->id), plain->color, "背景");
    SimulateClick(&box, At(0, 150));
    ASSERT_EQ(host.selected.size(), 1u);
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(box.Palette(), nullptr) << "a caption click opens nothing";
    SimulateClick(&box, At(0, 30));
    ASSERT_NE(box.Palette(), nullptr);
    EXPECT_TRUE(box.Palette()->GetControl()->HasLineStyleButton());
    EXPECT_EQ(box.Palette()->GetControl()->GetCurrentColor(), lined->color);
    // The same sample position on a kind-64 row selects it but opens no palette of its own; the
    // pointer is still set because of the row before.
    SimulateClick(&box, At(1, 30));
    EXPECT_EQ(box.GetCurSel(), 1);
    ASSERT_NE(box.Palette(), nullptr) << "the kind-64 row kept the earlier palette, opened none";
    // The environment may have no colour without a line style, so this part runs only if one was
    // found.
    if (plain) {
        SimulateClick(&box, At(2, 30));
        ASSERT_NE(box.Palette(), nullptr);
        EXPECT_FALSE(box.Palette()->GetControl()->HasLineStyleButton()) << "no line style for a plain colour";
    }
}

TEST_F(StyleListTest, PickedColourReachesTheEnvironmentItem) {
    CLineAttr* lined = ColourItem(true);
    ASSERT_NE(lined, nullptr);
    const COLORREF saved = lined->color;
    Add(1, static_cast<DWORD>(lined->id), lined->color, "线");
    // The message carries just the colour, in wParam; the row it applies to is the selected one.
    box.SetCurSel(0);
    EXPECT_EQ(box.SendMessage(WM_PALETTE_PICKED, RGB(1, 2, 3)), 1);
    EXPECT_EQ(lined->color, RGB(1, 2, 3));
    // The environment item is shared with later tests, so its colour is put back.
    lined->color = saved;
}

TEST_F(StyleListTest, SwitchToggledTwiceRestoresMaskAndValue) {
    CEnvironment* env = GetEnvironment();
    EnvOptionItem* option = nullptr;
    // There is no break, so the last single-bit option with a nonzero key is used.
    for (const auto& o : env->GetOptionItemList())
        if (o->kind == EnvOptionItem::kBit && o->key) option = o.get();
    ASSERT_NE(option, nullptr);
    const ULONGLONG mask = env->GetOptionMask();
    // The row starts in step with the mask: its value is the key if the option is on and 0 if it
    // is off. The second click has to bring both back.
    const DWORD value = env->TestOptionMask(option->key, 0) ? option->key : 0;
    Add(8, static_cast<DWORD>(option->id), value, "开关", 1);
    SimulateClick(&box, At(0, 5));
    EXPECT_NE(env->GetOptionMask(), mask);
    SimulateClick(&box, At(0, 5));
    EXPECT_EQ(env->GetOptionMask(), mask);
    EXPECT_EQ(reinterpret_cast<ColorFontItem*>(box.GetItemData(0))->value, value);
}

TEST_F(StyleListTest, DeletingAnEntryFreesItsOwnRecord) {
    Add(1, 2, RGB(1, 1, 1), "后");
    ColorFontItem front;
    front.kind = 1, front.caption = "前";
    // The record for the other row was stored first, so row 0 is now the second record. Deleting
    // by row number in the record array would free the wrong one and leave this caption behind.
    box.InsertStyleItem(0, front);  // before the first: the array order differs
    box.DeleteStyleItem(0);
    ASSERT_EQ(box.GetCount(), 1);
    EXPECT_EQ(box.RecordCount(), 1);
    EXPECT_EQ(reinterpret_cast<ColorFontItem*>(box.GetItemData(0))->caption, CString("后"));
    box.SendMessage(WM_STYLELIST_FREE);
    EXPECT_EQ(box.RecordCount(), 0);
}

TEST_F(StyleListTest, PopupListClosesWhenItLosesTheFocus) {
    CStyleListBox* popup = new CStyleListBox;
    // The list is given the address of this pointer and clears it when it closes, so the variable
    // has to live as long as the list.
    CStyleListBox* slot = popup;
    ASSERT_TRUE(popup->CreatePopupList(&slot, WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, RECT{0, 0, 120, 100}, &host));
    EXPECT_EQ(popup->GetStyle() & (WS_CHILD | WS_POPUP), static_cast<DWORD>(WS_POPUP)) << "a top-level pop-up";
    popup->AddString("自选股");
    popup->SetFocus();
    // Losing the focus makes the list delete itself. The popup pointer is dangling from here on,
    // so it is neither used again nor deleted.
    host.SetFocus();
    EXPECT_EQ(slot, nullptr) << "the creator's pointer is cleared; the list deleted itself";
}

TEST_F(StyleListTest, IndexListShowsEntryCaptionsAndTellsTheTabStrip) {
    CWnd strip;
    ASSERT_TRUE(strip.CreateEx(0, nullptr, "strip", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, host.GetSafeHwnd(), nullptr));
    CVqListBoxIndex index;
    ASSERT_TRUE(index.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, RECT{0, 0, 150, 150}, &strip, 6));
    // The record is zero-filled, so the 8 bytes copied to offset 11 are followed by a terminating
    // zero.
    BYTE record[256] = {};
    std::memcpy(record + 11, "上证指数", 8);
    EXPECT_EQ(index.AddEntry(record), 0);
    EXPECT_EQ(index.GetCount(), 1);
    index.ClearEntries();
    EXPECT_EQ(index.GetCount(), 0);
}

// The page that holds the strip: a double click on an entry lets its text
// fill the page.
class FullScreenHost : public CWnd, public IFullScreenChildHost {
public:
    std::vector<int> flags;
    // Stores the flag and reports success, so the test can see both how often it was called and
    // with what.
    BOOL OnFullScreenChild(int flag) override {
        flags.push_back(flag);
        return TRUE;
    }
};

// The index list sits in the strip and the strip in the page, so the double click has to reach a
// host two levels up.
TEST_F(StyleListTest, ADoubleClickOnAnIndexEntryLetsTheTextFillThePage) {
    FullScreenHost page;
    ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, host.GetSafeHwnd(), nullptr));
    CWnd strip;
    ASSERT_TRUE(strip.CreateEx(0, nullptr, "strip", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, page.GetSafeHwnd(), nullptr));
    CVqListBoxIndex index;
    ASSERT_TRUE(index.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY, RECT{0, 0, 150, 150}, &strip, 6));
    BYTE record[256] = {};
    std::memcpy(record + 11, "公司概况", 8);
    index.AddEntry(record);
    index.SetCurSel(0);
    index.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(page.flags, (std::vector<int>{1}));
    // The search starts above the given window, and the fixture's host does not implement the
    // interface.
    EXPECT_EQ(FindFullScreenChildHost(&page), nullptr) << "the host itself has none above it";
}

namespace {
// Answers the font dialog with a face (empty: a font that cannot be made).
class FontChoice : public ICommonDialogService {
public:
    const char* face = "";
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    // Acts as if the user had confirmed a font: fills in the caller's LOGFONT and returns TRUE.
    // The face name is cleared first so that nothing of the old name remains behind a shorter one.
    BOOL ChooseFont(CHOOSEFONT& cf) override {
        std::memset(cf.lpLogFont->lfFaceName, 0, sizeof cf.lpLogFont->lfFaceName);
        std::strcpy(cf.lpLogFont->lfFaceName, face);
        cf.lpLogFont->lfHeight = -14;
        return TRUE;
    }
    BOOL GetFileName(BOOL, OPENFILENAME&) override { return FALSE; }
};
}  // namespace

TEST_F(StyleListTest, FontRowKeepsItsFontWhenTheChosenOneCannotBeMade) {
    CEnvValueItem* fontItem = nullptr;
    for (CEnvValueItem* f : GetEnvironment()->GetFontItemList())
        if (f->font) fontItem = f;
    ASSERT_NE(fontItem, nullptr);
    FontChoice choice;
    ICommonDialogService* old = SetCommonDialogService(&choice);
    Add(2, static_cast<DWORD>(fontItem->id), 0, "字体");
    const CFont* before = fontItem->font.get();
    SimulateClick(&box, At(0, 5));
    EXPECT_EQ(fontItem->font.get(), before) << "kept";
    // The font is kept, but the row's text has taken the answer: an empty face before the comma
    // and the height of -14 after it.
    EXPECT_EQ(reinterpret_cast<ColorFontItem*>(box.GetItemData(0))->caption.Right(9), CString(" ,-14. ) "));
    choice.face = "宋体";
    // Clearing the selection lets the second click select the row afresh, this time with a face
    // that can be made.
    box.SetCurSel(-1);
    SimulateClick(&box, At(0, 5));
    EXPECT_NE(fontItem->font.get(), before) << "replaced";
    EXPECT_EQ(CString(fontItem->font->LogFont().lfFaceName), CString("宋体"));
    // The choice object ends with this test, so the earlier service must be installed again before
    // that.
    SetCommonDialogService(old);
}

// The palette's line-style button opens the installed line-style dialog on
// the selected colour row's item; without one a box says it is missing.
TEST_F(StyleListTest, TheLineStyleButtonRunsTheInstalledDialogOrSaysItIsMissing) {
    CLineAttr* item = ColourItem(true);
    ASSERT_NE(item, nullptr);
    // The row has to be selected, because the line-style message names no row itself.
    box.SetCurSel(Add(1, static_cast<DWORD>(item->id), item->color, " 线 "));
    {
        // The recorder catches the box instead of showing it, and its block ends before the dialog
        // is installed.
        MessageBoxRecorder boxes;
        box.SendMessage(WM_PALETTE_LINE_STYLE, 0, 0);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, CString("“线型设置”窗口尚未提供。"));
    }
    std::vector<CLineAttr*> opened;
    LineStyleDialogRunner() = [&](CLineAttr& line, CWnd*) {
        opened.push_back(&line);
        return static_cast<INT_PTR>(IDOK);
    };
    box.SendMessage(WM_PALETTE_LINE_STYLE, 0, 0);
    // The runner holds references to local variables of this test, so it is removed before they go
    // out of scope.
    LineStyleDialogRunner() = nullptr;
    // Comparing pointers shows that the dialog was opened once and on the environment's own item,
    // not on a copy.
    EXPECT_EQ(opened, std::vector<CLineAttr*>{item});
}
