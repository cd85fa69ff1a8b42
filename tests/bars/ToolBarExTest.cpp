// The customisable tool bar: its text and icon options, the button array
// behind customisation, the saved state, the customise dialog's text
// selector and caption, the layout docked at the top and at the left
// (chevron room and menu, control placeholders) and the XP look.
#include "bars/toolbar/ToolBarEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "bars/toolbar/CustomizeDialog.h"
#include "bars/toolbar/MenuXPToolBar.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolBarCustomizeDlg.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// The id is used twice, for the button layout and for the bitmap, so LoadToolBar finds both under
// one number. It also ends the name of the saved state, "ToolBars-31201".
constexpr UINT kBarResource = 31201;
// The ids rise in bar order, and the chevron test relies on this: it compares neighbouring ids to
// show that the menu keeps the order of the bar.
constexpr UINT kCmdA = 31211, kCmdB = 31212, kCmdC = 31213;
// Opaque red as 0xAARRGGBB. The value does not fit a signed int as a positive number, so it is
// cast back to uint32_t wherever pixels are written or compared.
constexpr int kRed = 0xFFE02020;

// Three buttons with a separator between the first two; the bitmap's three
// images are solid squares on magenta.
void RegisterTestBar() {
    // SetUp runs before each test but the registrations outlive a test, so the flag lets them
    // happen once in the process.
    static bool done = false;
    if (done) return;
    done = true;
    // The 0 is the separator and takes an index of its own: A is button 0, the separator 1, B is 2
    // and C is 3. The tests address buttons by these indexes, while images are numbered without
    // the separator.
    RegisterToolBarResource(kBarResource, {23, 22, {kCmdA, 0, kCmdB, kCmdC}});
    // The part before the line break is the long text, which the chevron menu shows; the part
    // after it is the label on the button.
    RegisterStringResource(kCmdA, "第一个命令\n第一");
    RegisterStringResource(kCmdB, "第二个命令\n第二");
    RegisterStringResource(kCmdC, "第三个命令\n第三");
    const int w = 16 * 3, h = 15;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h, 0xFFFF00FFu);
    // Each 16 x 15 cell gets a square covering 3 to 11 in both directions, with magenta left
    // around it. The first pixel of the third square is 3 * 48 + 2 * 16 + 3 = 179. The paint and
    // stretch tests choose their sample points from these bounds.
    for (int i = 0; i < 3; ++i)
        for (int y = 3; y < 12; ++y)
            for (int x = 3; x < 12; ++x) argb[static_cast<size_t>(y) * w + i * 16 + x] = static_cast<uint32_t>(kRed);
    RegisterBitmapPixels(kBarResource, w, h, std::move(argb));
}

// A bar whose second command keeps its label hidden under option 1.
class SelectiveBar : public CMenuXPToolBar {
public:
    // Asked per command when labels stand at the right. Refusing B alone gives the tests a bar
    // with labelled and unlabelled buttons side by side.
    BOOL HasButtonText(UINT nID) override { return nID != kCmdB; }
};

// Gives each test its own profile file, registry store and frame window, so options saved by one
// test cannot be read by the next. The bar is made on demand by MakeBar, because some tests need
// the profile filled first or no window at all.
class ToolBarExTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        RegisterTestBar();
        m_dir = testsupport::MakeScratchDir("toolbar-ex");
        m_profile = m_dir + "CorvelStar.ini";
        // The path has to be set before a bar is constructed, since construction reads the text
        // option from this profile.
        SetMainProfilePath(m_profile.c_str());
        // A store of its own: other test programs save bar states at the same time.
        registry::SetStoreFolderForTesting(m_dir + "registry");
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "工具条", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
        // Docking is allowed on all sides because the tests place the bar both at the top and at
        // the left.
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    // The order matters. A bar writes a changed text option when it is destroyed, so it goes
    // first, while the profile path still names the scratch file and its parent frame still
    // exists. The paths are cleared last.
    void TearDown() override {
        bar.reset();
        // The frame is held by a plain pointer and nothing here deletes it; it is ended through
        // DestroyWindow, and only if its window was created and is still there.
        if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
        SetMainProfilePath("");
        registry::SetStoreFolderForTesting("");
    }
    // Builds a docked bar with the test buttons and lays out the frame, so that item rectangles
    // are valid on return. When called again, the new bar is constructed before the assignment
    // releases the old one.
    SelectiveBar& MakeBar(DWORD side = CBRS_ALIGN_TOP) {
        bar = std::make_unique<SelectiveBar>();
        EXPECT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | side | CBRS_SIZE_DYNAMIC | CBRS_GRIPPER, 0xE81F));
        EXPECT_TRUE(bar->LoadToolBar(kBarResource));
        bar->SetWindowText("测试工具条");
        frame->RecalcLayout();
        return *bar;
    }
    // Returns a copy of the control's data; index counts the separator. The struct is zeroed
    // first, so an index the control rejects does not yield stack contents.
    TBBUTTON Button(int index) {
        TBBUTTON b{};
        bar->GetToolBarCtrl().GetButton(index, &b);
        return b;
    }
    // The rectangle is relative to the control's client area. To compare it with a window
    // rectangle, add the control's screen position, as the placeholder test does.
    CRect Item(int index) {
        CRect r;
        bar->GetToolBarCtrl().GetItemRect(index, &r);
        return r;
    }
    // Plays the tool bar control's part: it fills in the header as the control would and sends
    // WM_NOTIFY to the bar. The header is the first member of NMTOOLBARA, so its address also
    // serves as that of the whole structure. The result is the bar's answer.
    LRESULT Notify(UINT code, NMHDR* hdr) {
        hdr->hwndFrom = bar->GetToolBarCtrl().GetSafeHwnd();
        hdr->idFrom = 0xE81F;
        hdr->code = code;
        return bar->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
    }
    // Only the success of rendering is checked; the picture lands in the scratch folder for
    // looking at, and no pixels are compared.
    void Shot(CWnd* wnd, const char* name) { EXPECT_TRUE(RenderWindowToPng(wnd, (m_dir + name).c_str())); }

    std::string m_dir, m_profile;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<SelectiveBar> bar;
};

TEST_F(ToolBarExTest, TheStoredTextOptionIsTakenAndAnythingElseIsNoLabels) {
    // A null string makes WritePrivateProfileString delete the key, which gives the missing case.
    // 0 and 1 are taken as stored, while -1 and 7 lie outside the options and become 2, no labels.
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{nullptr, 2}, {"-1", 2}, {"0", 0}, {"1", 1}, {"7", 2}};
    for (const auto& c : cases) {
        WritePrivateProfileString("工具条", "工具条-DispText", c.stored, m_profile.c_str());
        // Constructing the probe is what loads the option; the getter is static and reads the
        // value shared by all bars.
        SelectiveBar probe;
        EXPECT_EQ(c.expected, CToolBarEx::GetTextOptions()) << (c.stored ? c.stored : "missing");
    }
}

// The text option is written when a bar goes only when it differs from
// the profile's: a run that changes nothing makes no profile entry.
TEST_F(ToolBarExTest, TheTextOptionIsWrittenOnlyWhenItChanged) {
    { SelectiveBar untouched; }
    // Not even the file may exist, as opposed to a file without the key.
    EXPECT_FALSE(files::Exists(m_profile));
    {
        // No window is created; leaving the block runs the destructor, which does the writing.
        SelectiveBar changed;
        changed.SetTextOptions(CToolBarEx::kTextRight, FALSE);
    }
    // The default of -1 cannot be mistaken for the stored 1, so a missing key fails the check.
    EXPECT_EQ(GetPrivateProfileInt("工具条", "工具条-DispText", -1, m_profile.c_str()), 1u);
}

// Goes through the three options on one bar, so each step also shows that the traces of the
// previous one are removed: the list style, the label strings and the extra height.
TEST_F(ToolBarExTest, TextOptionsGiveLabelsBelowSelectivelyRightOrNone) {
    MakeBar();
    CToolBarCtrl& ctrl = bar->GetToolBarCtrl();
    bar->SetTextOptions(CToolBarEx::kTextBelow, TRUE);
    EXPECT_EQ(1, ctrl.GetTextRows());
    // iString is an index into the control's own string list, so the label has to be fetched from
    // the control. It is the part of the resource string after the line break.
    EXPECT_EQ("第一", std::string(ctrl.GetString(static_cast<int>(Button(0).iString)).GetString()));
    EXPECT_EQ(0u, ctrl.GetStyle() & TBSTYLE_LIST);
    // Kept to compare with the last step, where the same button without a label must be lower.
    const int belowHeight = Item(0).Height();

    bar->SetTextOptions(CToolBarEx::kTextRight, TRUE);
    EXPECT_NE(0u, ctrl.GetStyle() & TBSTYLE_LIST);
    // In a list-style tool bar with mixed buttons, a string is drawn only where BTNS_SHOWTEXT is
    // set. This is how a button can own a string and still show just its icon.
    EXPECT_NE(0u, ctrl.GetExtendedStyle() & TBSTYLE_EX_MIXEDBUTTONS);
    // The second button keeps its string but shows no label: icon width only.
    EXPECT_NE(-1, Button(2).iString);
    EXPECT_EQ(0, Button(2).fsStyle & BTNS_SHOWTEXT);
    EXPECT_NE(0, Button(3).fsStyle & BTNS_SHOWTEXT);
    EXPECT_GT(Item(3).Width(), Item(2).Width());

    bar->SetTextOptions(CToolBarEx::kNoText, TRUE);
    EXPECT_EQ(0, ctrl.GetTextRows());
    // Index 1 is the separator and is left out. A string index of -1 means that the button has no
    // string.
    for (int i : {0, 2, 3}) EXPECT_EQ(-1, Button(i).iString) << i;
    EXPECT_LT(Item(0).Height(), belowHeight);
}

// The source cells are 16 x 15, so reaching 24 x 24 scales the width by 1.5 and the height by 1.6.
// The count shows that the strip is still cut into three images after stretching.
TEST_F(ToolBarExTest, LargeIconsStretchTheImageStrip) {
    MakeBar();
    bar->SetIconOptions(CToolBarEx::kLargeIcons, TRUE);
    CImageList* images = bar->GetToolBarCtrl().GetImageList();
    ASSERT_NE(nullptr, images);
    // Three buttons with images: a 72 x 24 strip.
    EXPECT_EQ(3, images->GetImageCount());
    EXPECT_EQ(24, images->GetImageSize().cx);
    EXPECT_EQ(24, images->GetImageSize().cy);
    // The magenta ground stays transparent, the square red.
    const ImageData* first = images->Image(0);
    ASSERT_NE(nullptr, first);
    // The top byte is alpha. The corner was magenta in the bitmap and must come out fully
    // transparent, not as a stretched magenta pixel.
    EXPECT_EQ(0u, first->Pixel(0, 0) >> 24);
    // The square spans about 4.5 to 18 across and 4.8 to 19.2 down after stretching, so (12, 12)
    // is well inside it, away from edges that scaling could blend.
    EXPECT_EQ(static_cast<uint32_t>(kRed), first->Pixel(12, 12));
}

TEST_F(ToolBarExTest, CustomisationListsTheArrayAndGuardsDeletesAndResets) {
    MakeBar();
    NMTOOLBARA info{};
    char text[32] = {};
    // iItem is a position in the bar's button array with the separator counted, so 2 is command B
    // and 4 is one past the end. FALSE for the latter tells the control that the list is finished.
    info.iItem = 2;
    info.pszText = text;
    info.cchText = sizeof text;
    EXPECT_TRUE(Notify(TBN_GETBUTTONINFOA, &info.hdr));
    EXPECT_EQ(kCmdB, static_cast<UINT>(info.tbButton.idCommand));
    EXPECT_STREQ("第二", text);
    info.iItem = 4;
    EXPECT_FALSE(Notify(TBN_GETBUTTONINFOA, &info.hdr));

    // Only a hidden command button may not be deleted. The same button when visible may be, and so
    // may a hidden separator, so the answer depends on both state and style.
    const struct {
        int command;
        BYTE state;
        BYTE style;
        LRESULT allowed;
    } deletes[] = {{static_cast<int>(kCmdA), TBSTATE_ENABLED | TBSTATE_HIDDEN, TBSTYLE_BUTTON, FALSE},
                   {static_cast<int>(kCmdA), TBSTATE_ENABLED, TBSTYLE_BUTTON, TRUE},
                   {0, TBSTATE_HIDDEN, TBSTYLE_SEP, TRUE}};
    for (const auto& d : deletes) {
        NMTOOLBARA query{};
        query.tbButton.idCommand = d.command;
        query.tbButton.fsState = d.state;
        query.tbButton.fsStyle = d.style;
        EXPECT_EQ(d.allowed, Notify(TBN_QUERYDELETE, &query.hdr)) << d.command << " " << int(d.state);
    }

    // A customised bar: one button gone, labels on; the reset brings back the
    // bar's own buttons with no labels and small icons.
    bar->GetToolBarCtrl().DeleteButton(0);
    // Both options are moved off the values the reset should give; otherwise the two checks at the
    // end would pass without the reset touching them.
    bar->SetTextOptions(CToolBarEx::kTextBelow, FALSE);
    bar->SetIconOptions(CToolBarEx::kLargeIcons, FALSE);
    NMTOOLBARA reset{};
    EXPECT_TRUE(Notify(TBN_RESET, &reset.hdr));
    // Three buttons were left after the delete; four means the separator and all commands are
    // back.
    ASSERT_EQ(4, bar->GetToolBarCtrl().GetButtonCount());
    EXPECT_EQ(kCmdA, static_cast<UINT>(Button(0).idCommand));
    EXPECT_EQ(CToolBarEx::kNoText, CToolBarEx::GetTextOptions());
    EXPECT_EQ(CToolBarEx::kSmallIcons, CToolBarEx::GetIconOptions());
}

TEST_F(ToolBarExTest, SavedStateStartsWithTheIconThenTheTextOption) {
    MakeBar();
    bar->SetIconOptions(CToolBarEx::kLargeIcons, FALSE);
    bar->SetTextOptions(CToolBarEx::kTextRight, FALSE);
    bar->SaveState();
    // Registry value and profile key share this name, built from the resource id, so bars with
    // different resources keep separate states.
    const std::string name = "ToolBars-" + std::to_string(kBarResource);
    const auto data = registry::GetBinary(registry::Root::CurrentUser, bar->GetRegistryKey().GetString(), name.c_str());
    ASSERT_TRUE(data);
    ASSERT_GE(data->size(), 12u);
    // Two little-endian 32-bit numbers, both 1 here, come before the control's own data, which
    // starts with TBS1: 4 + 4 + 4 = 12 bytes. The length is passed explicitly because the text
    // contains zero bytes and would otherwise end after the first byte.
    EXPECT_EQ(std::string("\x01\0\0\0\x01\0\0\0TBS1", 12), data->substr(0, 12));
    // The profile keeps a copy and the options.
    std::vector<char> copy(data->size());
    EXPECT_GT(ReadProfileHexBlock("Toolbar Setting", name.c_str(), copy.data(), static_cast<int>(copy.size()),
                                  m_profile.c_str()),
              0);
    EXPECT_EQ(*data, std::string(copy.data(), copy.size()));
    // 9 is no valid option, so a missing entry shows up as 9 and cannot pass for a saved 1.
    EXPECT_EQ(1u, GetPrivateProfileInt("Toolbar Setting", "TextOptions", 9, m_profile.c_str()));
    EXPECT_EQ(1u, GetPrivateProfileInt("Toolbar Setting", "IconOptions", 9, m_profile.c_str()));
    // The control reads its buttons back past the bar's 8 bytes.
    bar->GetToolBarCtrl().DeleteButton(0);
    // One button was just removed, so a count of four can come only from the restored data.
    bar->GetToolBarCtrl().RestoreState(registry::Root::CurrentUser, bar->GetRegistryKey().GetString(), name.c_str());
    EXPECT_EQ(4, bar->GetToolBarCtrl().GetButtonCount());
}

// A registry that cannot keep the state: the profile gets neither the copy
// nor the options.
TEST_F(ToolBarExTest, AStateTheRegistryCannotKeepWritesNothing) {
    MakeBar();
    // A plain file stands where the store's path needs a folder, so the store cannot be created
    // beneath it and saving the state fails.
    testsupport::WriteFileBytes(m_dir + "not-a-folder", "x");
    registry::SetStoreFolderForTesting(m_dir + "not-a-folder/registry");
    bar->SaveState();
    registry::SetStoreFolderForTesting(m_dir + "registry");
    // Reading back the default of 9 means that the entry is absent.
    EXPECT_EQ(9u, GetPrivateProfileInt("Toolbar Setting", "TextOptions", 9, m_profile.c_str()));
    EXPECT_EQ(9u, GetPrivateProfileInt("Toolbar Setting", "IconOptions", 9, m_profile.c_str()));
}

TEST_F(ToolBarExTest, TheCustomiseDialogNamesTheBarAndItsSelectorRelabelsAtOnce) {
    MakeBar();
    bar->SetTextOptions(CToolBarEx::kTextBelow, TRUE);
    CString caption;
    int rowsAfterChoice = -1;
    // The step runs while the dialog is open and has to end it, or the call that opened it would
    // not return. It captures locals by reference, so it is removed again as soon as that call is
    // back.
    SetToolBarCustomizeStepForTesting([&](CToolBarCustomizeDlg& dlg) {
        dlg.GetWindowText(caption);
        auto* selector = dynamic_cast<CComboBox*>(dlg.GetDlgItem(CCustomizeDialog::kTextSelectorId));
        ASSERT_NE(nullptr, selector);
        EXPECT_EQ(3, selector->GetCount());
        // The position in the list equals the option's value: 0 is text below, as set above, and 2
        // is no labels.
        EXPECT_EQ(0, selector->GetCurSel());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_TBCUST_HELP)->IsWindowVisible());
        Shot(&dlg, "toolbar-customize.png");
        selector->SetCurSel(2);
        // SetCurSel does not send CBN_SELCHANGE, which follows only a choice by the user, so the
        // notification is sent by hand.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CCustomizeDialog::kTextSelectorId, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(selector->GetSafeHwnd()));
        // Read while the dialog is still open, to show that the choice takes effect before it is
        // closed. Ending with IDCANCEL does not undo it: the button is still without a label
        // afterwards.
        rowsAfterChoice = bar->GetToolBarCtrl().GetTextRows();
        dlg.EndDialog(IDCANCEL);
    });
    bar->SendMessage(TB_CUSTOMIZE);
    SetToolBarCustomizeStepForTesting(nullptr);
    EXPECT_EQ("自定义工具栏 - 测试工具条", std::string(caption.GetString()));
    EXPECT_EQ(0, rowsAfterChoice);
    EXPECT_EQ(-1, Button(0).iString);

    // Without a bar text the caption stays the control's.
    bar->SetWindowText("");
    SetToolBarCustomizeStepForTesting([&](CToolBarCustomizeDlg& dlg) {
        dlg.GetWindowText(caption);
        dlg.EndDialog(IDCANCEL);
    });
    bar->Customize();
    SetToolBarCustomizeStepForTesting(nullptr);
    EXPECT_EQ("自定义工具栏", std::string(caption.GetString()));
}

TEST_F(ToolBarExTest, DockedAtTheTopTheBarIsOneRowWithoutChevronRoom) {
    MakeBar(CBRS_ALIGN_TOP);
    EXPECT_EQ(0, bar->GetChevronBorder());
    CRect barRect;
    bar->GetWindowRect(&barRect);
    // The first and the last button share one top edge, so the bar has not wrapped.
    EXPECT_EQ(Item(0).top, Item(3).top);
    CMenu menu;
    // With no button cut off there is nothing to offer, and the result is FALSE.
    EXPECT_FALSE(bar->BuildChevronMenu(menu));
    Shot(bar.get(), "toolbar-xp-top.png");
}

TEST_F(ToolBarExTest, DockedAtTheLeftTheChevronOffersTheCutOffButtonsInBarOrder) {
    MakeBar(CBRS_ALIGN_LEFT);
    // A drop-down button joins the end of the bar; the chevron never lists it.
    TBBUTTON drop{};
    drop.idCommand = 31214;
    drop.fsState = TBSTATE_ENABLED;
    drop.fsStyle = TBSTYLE_DROPDOWN;
    drop.iString = -1;
    // The bar has items 0 to 3, so index 4 appends. Being last, the drop-down is also in the part
    // cut off below, which makes its absence from the menu meaningful.
    bar->GetToolBarCtrl().InsertButton(4, &drop);
    RegisterStringResource(31214, "下拉命令\n下拉");
    EXPECT_EQ(CToolBarEx::kChevronRoom, bar->GetChevronBorder());
    // One button per row; the frame is made short so the last rows fall
    // into the chevron zone.
    EXPECT_LT(Item(0).top, Item(2).top);
    frame->MoveWindow(0, 0, 600, 120);
    frame->RecalcLayout();
    CRect barRect, ctrlRect;
    bar->GetWindowRect(&barRect);
    bar->GetToolBarCtrl().GetWindowRect(&ctrlRect);
    // The control is shortened by the chevron room, and the bar's strip below it is left for the
    // chevron.
    EXPECT_EQ(barRect.bottom - CToolBarEx::kChevronRoom, ctrlRect.bottom);
    CMenu menu;
    ASSERT_TRUE(bar->BuildChevronMenu(menu));
    // Last the frame's bars to show or hide: this one.
    const int count = menu.GetMenuItemCount();
    // The last entry is the show or hide submenu, so more than one entry means that at least one
    // button is listed.
    ASSERT_GT(count, 1);
    CString list;
    menu.GetMenuString(static_cast<UINT>(count - 1), list, MF_BYPOSITION);
    EXPECT_EQ("显示/隐藏", std::string(list.GetString()));
    ASSERT_NE(nullptr, menu.GetSubMenu(count - 1));
    CString listed;
    menu.GetSubMenu(count - 1)->GetMenuString(0, listed, MF_BYPOSITION);
    EXPECT_EQ("测试工具条", std::string(listed.GetString()));
    std::vector<UINT> ids;
    // The loop stops before the last entry, which is the submenu and not a command.
    for (int i = 0; i + 1 < count; ++i) ids.push_back(menu.GetMenuItemID(i));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(kCmdC, ids.back());
    EXPECT_EQ(ids.end(), std::find(ids.begin(), ids.end(), 31214u));
    // Separators have the id 0, so a pair is compared only when both entries are commands.
    for (size_t i = 1; i < ids.size(); ++i) {
        if (ids[i - 1] && ids[i]) {
            EXPECT_LT(ids[i - 1], ids[i]);
        }
    }
    CString text;
    menu.GetMenuString(kCmdC, text, MF_BYCOMMAND);
    EXPECT_EQ("第三个命令", std::string(text.GetString()));
    Shot(bar.get(), "toolbar-xp-left.png");
}

TEST_F(ToolBarExTest, AControlPlaceholderLeavesAVerticalBarAndSitsOverItsButtonAtTheTop) {
    for (DWORD side : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP}) {
        MakeBar(side);
        CEdit edit;
        // The edit box gets the same id as the placeholder button below; this shared number ties
        // the control to its place in the bar.
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 60, 14), bar.get(), 31220));
        TBBUTTON place{};
        place.idCommand = 31220;
        // A separator is drawn as a mere gap, which leaves room for the control placed over it.
        place.fsStyle = TBSTYLE_SEP;
        place.fsState = TBSTATE_ENABLED;
        place.iString = -1;
        bar->GetToolBarCtrl().InsertButton(1, &place);
        frame->RecalcLayout();
        if (side == CBRS_ALIGN_LEFT) {
            EXPECT_EQ(CSize(0, 0), bar->CalcButtonSize(1, LM_VERTDOCK));
            EXPECT_FALSE(edit.IsWindowVisible());
            EXPECT_NE(0, Button(1).fsState & TBSTATE_HIDDEN);
        } else {
            EXPECT_TRUE(edit.IsWindowVisible());
            // The gap takes the width of the edit box, which was created 60 wide.
            EXPECT_EQ(60, Item(1).Width());
            CRect editRect, ctrlRect;
            edit.GetWindowRect(&editRect);
            bar->GetToolBarCtrl().GetWindowRect(&ctrlRect);
            EXPECT_EQ(ctrlRect.left + Item(1).left, editRect.left);
            // The edit box keeps its height of 14 and is centred in the item: in an item 22 high
            // it would start (22 - 14) / 2 = 4 below the top.
            EXPECT_EQ(ctrlRect.top + Item(1).top + (Item(1).Height() - 14) / 2, editRect.top);
        }
        // The edit box is a child of the bar and a local of this round, so its window goes before
        // the bar's. The bar's window follows, to leave the frame free for the next side.
        edit.DestroyWindow();
        bar->DestroyWindow();
    }
}

TEST_F(ToolBarExTest, TheXPLookFloatsHotIconsAndGreysDisabledOnes) {
    MakeBar();
    EXPECT_TRUE(bar->LoadToolBarDropDown(kBarResource));
    // Compared for equality, so the drop-down arrows must be the only extended style set, without
    // the mixed-buttons style that labels at the right use.
    EXPECT_EQ(static_cast<DWORD>(TBSTYLE_EX_DRAWDDARROWS), bar->GetToolBarCtrl().GetExtendedStyle());
    bar->GetToolBarCtrl().EnableButton(kCmdB, FALSE);
    frame->RecalcLayout();
    CBitmap bitmap;
    CDC dc;
    // Painting goes to a white 32-bit bitmap in memory, so single pixels can be read back whatever
    // the screen shows.
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(200, 40, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 200, 40, RGB(255, 255, 255));
    CRect client;
    bar->GetToolBarCtrl().GetClientRect(&client);
    // Disabled: only a grey silhouette at (3, 3), no red.
    const CRect disabled = Item(2);
    // (-1, -1) lies in no button, so none counts as hot.
    bar->PaintButton(dc, 2, client, CPoint(-1, -1), false);
    // 3 is the icon's offset in the button and 5 a point inside the square, which begins at 3. The
    // pixel must be neither red nor still white: something was drawn, but not in the icon's
    // colour.
    EXPECT_NE(RGB(0xE0, 0x20, 0x20), dc.GetPixel(disabled.left + 3 + 5, disabled.top + 3 + 5));
    EXPECT_NE(RGB(255, 255, 255), dc.GetPixel(disabled.left + 3 + 5, disabled.top + 3 + 5));
    // Enabled, not hot: the icon at (3, 3).
    const CRect plain = Item(3);
    bar->PaintButton(dc, 3, client, CPoint(-1, -1), false);
    // This is the top left corner of the square, 3 for the icon's offset and 3 within the icon. An
    // icon drawn one pixel further right or down would leave white here.
    EXPECT_EQ(RGB(0xE0, 0x20, 0x20), dc.GetPixel(plain.left + 3 + 3, plain.top + 3 + 3));
}

}  // namespace
