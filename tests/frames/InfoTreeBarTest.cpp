// The main window's left tree bar: its trees from the tree files, its tabs,
// shown and hidden by the frame, refilled by file answers, item tips.
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "frames/InfoTreeBar.h"
#include "app/ui/ProgramGlobals.h"
#include "bars/tabs/NuvCoolTab.h"
#include "frames/DlgToolBarInfoTree.h"
#include "html/browser/HtmlInfoDlg.h"
#include "frames/FrameBarFactory.h"
#include "frames/InfoTreeTips.h"
#include "frames/InfoUserRights.h"
#include "info/NewsTreeCtrl.h"
#include "platform/File.h"
#include "platform/Profile.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/TreeInfoTip.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

// Checks the left tree bar within a real main frame: tree files and settings are written to the
// Setting folder, ShowInfoTreeBar makes or toggles the bar, and the tests read its trees, tabs and
// window state back. Files come before the first show, because that call makes the bar and fills
// its pages. Later changes reach an existing tree through a refill, a file answer sent as a
// message, or a settings refresh. Tree contents are compared as one outline string, which covers
// order, nesting and left-out entries together.
constexpr const char* kTreeFile =
    "[行情-沪市]\r\n指数=a;url\r\n"
    "[行情-深市]\r\n成指=12;info;more\r\n菜单分割条1=x;info\r\n"
    "[添加主菜单工具]\r\n菜单项=1;info\r\n"
    "[ 空白 ]\r\n无类型=12;\r\n无分号=12\r\n";

// The tip tables and the user rights are process-wide, so they are emptied before and after each
// test. Otherwise a refused section or a tip entry from one case would change the tree or the
// hover result of the next.
struct InfoTreeBarTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        InfoTreeTips() = InfoTreeTipTables{};
        GetInfoUserRights() = InfoUserRights{};
    }
    void TearDown() override {
        InfoTreeTips() = InfoTreeTipTables{};
        GetInfoUserRights() = InfoUserRights{};
        MainFrameFixture::TearDown();
    }
    void WriteSetting(const char* name, const std::string& text) {
        // modeCreate truncates an existing file, so a second write under the same name replaces
        // the whole text. The refill test relies on this to make the old sections vanish.
        CFile out((GetDirectory(DIR_SETTING) + name).GetString(), CFile::modeCreate | CFile::modeWrite);
        out.Write(text.data(), static_cast<UINT>(text.size()));
    }
    CDlgToolBarInfoTree* Bar() { return FindInfoTreeBar(); }
    // "text" for each item, children in braces after their folder.
    static std::string Outline(CTreeCtrl* tree, HTREEITEM start) {
        std::string text;
        // Walks one level by its siblings and recurses for the children. Each call starts with an
        // empty text, so a blank stands only between siblings and none follows a brace: two
        // folders below one root give "行情{沪市{指数} 深市{成指}}".
        for (HTREEITEM item = start; item; item = tree->GetNextSiblingItem(item)) {
            if (!text.empty()) text += ' ';
            text += tree->GetItemText(item).GetString();
            if (HTREEITEM child = tree->GetChildItem(item)) text += "{" + Outline(tree, child) + "}";
        }
        return text;
    }
    static HTREEITEM Find(CNewsTreeCtrl* tree, const char* text) { return tree->FindItemByText(text, nullptr); }
};

}  // namespace

TEST_F(InfoTreeBarTest, TreeFilesMakeFoldersFromSectionPathsAndItemsByTheirType) {
    WriteSetting("InfoTree.ini", kTreeFile);
    // Both files hold the same text, so the different item kind found further down can only come
    // from the file name given to the fill.
    WriteSetting("SelectStockTree.ini", kTreeFile);
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1));
    CNewsTreeCtrl* tree = Bar()->GetInfoTree();
    ASSERT_NE(nullptr, tree);
    // One folder 行情 for both sections; menu sections, separators and
    // values without ";" never show; a section name is trimmed.
    EXPECT_EQ("行情{沪市{指数} 深市{成指}} 空白{无类型}", Outline(tree, tree->GetRootItem()));
    // The part before the first ";" is the target and the next part picks the kind. "a;url" gives
    // a web address with target "a", "12;info;more" an information item with target "12" whatever
    // follows, and "12;" has an empty type and stays untyped.
    const struct {
        const char* item;
        int8_t kind;
        const char* target;
    } cases[] = {
        {"指数", CDlgToolBarInfoTree::kWebAddress, "a"},
        {"成指", CDlgToolBarInfoTree::kInfoItem, "12"},
        {"无类型", CDlgToolBarInfoTree::kUntyped, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const InfoTreeNode* node = tree->NodeOf(Find(tree, c.item));
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.kind, node->kind);
        EXPECT_EQ(CString(c.target), node->target);
        EXPECT_EQ(CString(c.item), node->label);
    }
    // The node keeps the whole section name, although the tree splits it at the "-" into two
    // nested folders.
    EXPECT_EQ(CString("行情-深市"), tree->NodeOf(Find(tree, "成指"))->section);
    // The deepest first descendant is selected.
    EXPECT_EQ(Find(tree, "指数"), tree->GetSelectedItem());

    // In the stock-selection file a typed item is a selection item.
    auto* selection = new CNewsTreeCtrl;
    selection->SetMode(4);
    ASSERT_TRUE(selection->Create(WS_CHILD, CRect(0, 0, 100, 100), main, 2001));
    HTREEITEM last = nullptr;
    CDlgToolBarInfoTree::FillTreeFromConfig(selection, "SelectStockTree.ini", &last);
    EXPECT_EQ(CDlgToolBarInfoTree::kSelectionItem, selection->NodeOf(Find(selection, "成指"))->kind);
    // The out parameter receives the last item really added. That is 无类型, since 无分号 comes later in
    // the file but makes no item.
    EXPECT_EQ(Find(selection, "无类型"), last);
    // Node data is looked up by tree item, so it is freed while the window still holds its items.
    // The control was made with new here, so the test also deletes it, after its window is gone.
    selection->FreeNodeData();
    selection->DestroyWindow();
    delete selection;
}

// A section the rights refuse never shows; in a listed section only the
// granted keys show while the rights are active, all of them before.
TEST_F(InfoTreeBarTest, TheUserRightsLeaveOutRefusedSectionsAndKeysNotGranted) {
    WriteSetting("InfoTree.ini", "[公告]\r\n交易所=1;info\r\n公司=2;info\r\n[研报]\r\n行业=3;info\r\n[新闻]\r\n要闻=4;info\r\n");
    InfoUserRights& rights = GetInfoUserRights();
    // A refusal works at once, while a list of granted keys waits for the active flag. So 研报 is
    // missing from both outlines, and 公司 only from the second. 新闻 has no entry here and keeps its
    // key in both.
    rights.sections["研报"].refused = true;
    rights.sections["公告"].grantedKeys = {"交易所"};
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1));
    CNewsTreeCtrl* tree = Bar()->GetInfoTree();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ("公告{交易所 公司} 新闻{要闻}", Outline(tree, tree->GetRootItem())) << "rights not active yet";
    rights.active = true;
    // Filling the same tree again replaces its contents. If the fill only appended, the outline
    // below would show 公告 and 新闻 twice.
    CDlgToolBarInfoTree::FillTreeFromConfig(tree, "InfoTree.ini", nullptr);
    EXPECT_EQ("公告{交易所} 新闻{要闻}", Outline(tree, tree->GetRootItem()));
}

TEST_F(InfoTreeBarTest, ARefillKeepsTheUsersFolderAndRebuildsTheRest) {
    WriteSetting("InfoTree.ini", kTreeFile);
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1));
    CDlgToolBarInfoTree* bar = Bar();
    CNewsTreeCtrl* tree = bar->GetInfoTree();
    // No folder is named here: the bar puts its user entries under 我的资讯, which the outlines below
    // show ahead of the folders from the file.
    ASSERT_NE(nullptr, bar->AddMyInfoItem("自选新闻", "http://n/", CDlgToolBarInfoTree::kWebAddress, FALSE));
    ASSERT_NE(nullptr, bar->AddMyInfoItem("第二条", "http://m/", CDlgToolBarInfoTree::kWebAddress, FALSE));
    WriteSetting("InfoTree.ini", "[公告]\r\n交易所=1;info\r\n");
    // A file answer (1285) reaches the bar as an open dialog's answer.
    std::vector<BYTE> answer(416, 0);
    // The answer type is stored low byte first: 1285 is 0x0505, so both bytes are 5. The rest of
    // the 416 bytes stays zero.
    answer[0] = 1285 & 0xFF;
    answer[1] = 1285 >> 8;
    CommNotify record{};
    record.m_state = kCommDataComplete;
    record.m_pData = answer.data();
    record.m_dwTotal = static_cast<DWORD>(answer.size());
    // SendMessage returns only after the bar has handled the answer, so the record and the buffer
    // may be locals and the tree can be checked right away.
    bar->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ("我的资讯{自选新闻 第二条} 公告{交易所}", Outline(tree, tree->GetRootItem()));
    // The user's entries go one by one.
    bar->RemoveMyInfoItem("", "自选新闻");
    EXPECT_EQ("我的资讯{第二条} 公告{交易所}", Outline(tree, tree->GetRootItem()));
    // A direct refill must keep the user's folder as it is now, so the removed 自选新闻 does not come
    // back.
    RefillInfoTreeBar(FALSE);
    EXPECT_EQ("我的资讯{第二条} 公告{交易所}", Outline(tree, tree->GetRootItem()));
}

TEST_F(InfoTreeBarTest, TheFrameMakesTheBarOnTheLeftAndTogglesIt) {
    // The formula tab needs the formula plug-in, which an earlier test may
    // have loaded: left out here.
    WritePrivateProfileString("Tab设置", "左边公式页签-是否显示", "0",
                              (GetDirectory(DIR_SETTING) + "AdvanceFile.cfg").GetString());
    EXPECT_FALSE(IsInfoTreeBarVisible());
    EXPECT_EQ(0, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 0)) << "hiding makes no bar";
    EXPECT_EQ(nullptr, Bar());
    // The last argument is 1 to show, 0 to hide and -1 to flip, and the result is the state
    // afterwards, 1 for visible. A flip without a bar makes one, whereas the hide above made none.
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, -1));
    CDlgToolBarInfoTree* bar = Bar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(bar, FindControlBar(main, kInfoTreeBarId));
    EXPECT_TRUE(IsInfoTreeBarVisible());
    EXPECT_TRUE(bar->GetBarStyle() & CBRS_ALIGN_LEFT);
    CRect place;
    bar->GetWindowRect(&place);
    main->ScreenToClient(&place);
    CRect pane;
    main->GetDlgItem(AFX_IDW_PANE_FIRST)->GetWindowRect(&pane);
    main->ScreenToClient(&pane);
    EXPECT_EQ(place.right, pane.left) << "the pages sit right of the bar";
    // A bar collapsed to no width would pass the edge comparison above as well, so the width is
    // checked on its own.
    EXPECT_GT(place.Width(), 20);
    // The 资讯 tab alone.
    CNuvCoolTab* tabs = bar->GetTabStrip();
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(1, tabs->GetItemCount());
    EXPECT_EQ(CString("资讯"), tabs->GetItemAt(0)->caption);
    EXPECT_EQ(CDlgToolBarInfoTree::kInfoPage, bar->GetSelectedPageId());
    EXPECT_EQ(bar->GetInfoTree(), bar->GetCurrentPage());
    EXPECT_TRUE(bar->GetInfoTree()->IsWindowVisible());
    // Toggled again it hides, and comes back the same bar.
    EXPECT_EQ(0, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, -1));
    EXPECT_FALSE(IsInfoTreeBarVisible());
    EXPECT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, -1));
    // The same pointer shows that hiding keeps the window and its trees instead of destroying and
    // rebuilding them.
    EXPECT_EQ(bar, Bar());
}

TEST_F(InfoTreeBarTest, SettingsChooseTheTabs) {
    const CString advance = GetDirectory(DIR_SETTING) + "AdvanceFile.cfg";
    // The tab switches are written before the first show, which makes the bar. With only 选股
    // switched on, the strip has one tab and the information tree is never made, hence the null
    // check below.
    WritePrivateProfileString("Tab设置", "左边公式页签-是否显示", "0", advance.GetString());
    WritePrivateProfileString("Tab设置", "左边资讯页签-是否显示", "0", advance.GetString());
    WritePrivateProfileString("Tab设置", "左边选股页签-是否显示", "1", advance.GetString());
    WriteSetting("SelectStockTree.ini", "[选股-技术]\r\n金叉=MACD;cond\r\n");
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kSelectionPage, 1));
    CDlgToolBarInfoTree* bar = Bar();
    ASSERT_EQ(1, bar->GetTabStrip()->GetItemCount());
    EXPECT_EQ(CString("选股"), bar->GetTabStrip()->GetItemAt(0)->caption);
    EXPECT_EQ(nullptr, bar->GetInfoTree());
    ASSERT_NE(nullptr, bar->GetSelectionTree());
    EXPECT_EQ(bar->GetSelectionTree(), bar->GetCurrentPage());
    EXPECT_EQ("选股{技术{金叉}}", Outline(bar->GetSelectionTree(), bar->GetSelectionTree()->GetRootItem()));
}

// The HTML tab is an information dialog of a bar page whose links are
// checked for the program's own downloads first.
TEST_F(InfoTreeBarTest, TheHtmlTabIsAnInformationDialogThatChecksItsLinks) {
    const CString advance = GetDirectory(DIR_SETTING) + "AdvanceFile.cfg";
    WritePrivateProfileString("Tab设置", "左边超文本页签-是否显示", "1", advance.GetString());
    WritePrivateProfileString("Tab设置", "左边公式页签-是否显示", "0", advance.GetString());
    WritePrivateProfileString("Tab设置", "左边资讯页签-是否显示", "0", advance.GetString());
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kHtmlPage, 1));
    // The cast gives null for a page of any other class, so the assertion below covers both that a
    // page exists and that it is an information dialog.
    auto* page = dynamic_cast<CHtmlInfoDlg*>(Bar()->GetCurrentPage());
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(CHtmlInfoDlg::kBarPage, page->Kind());
    EXPECT_EQ(1, page->UserCheck());
}

TEST_F(InfoTreeBarTest, ASettingsRefreshGivesTheInformationTreeTheInformationColours) {
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1));
    CNewsTreeCtrl* tree = Bar()->GetInfoTree();
    // The colour table is filled only when item 83 is missing, and the pointers are fetched after
    // that, so they refer to the table in use.
    if (!GetEnvironment()->FindColorItem(83)) GetEnvironment()->InitColorsAndFonts();
    CLineAttr* back = GetEnvironment()->FindColorItem(83);   // 资讯背景颜色
    CLineAttr* text = GetEnvironment()->FindColorItem(84);   // 资讯前景颜色
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, text);
    // The attributes belong to the shared environment and are put back at the end. Only EXPECT
    // checks stand between the change and the restore, since a failing ASSERT would return early
    // and leave the test colours to later cases.
    const COLORREF oldBack = back->color, oldText = text->color;
    back->color = RGB(1, 2, 3);
    text->color = RGB(250, 240, 10);
    RecordingChild* child = NewChild();
    // The refresh starts at a child window, not at the bar, so the new colours must travel through
    // the frame to reach the tree.
    child->RefreshAllViews();
    EXPECT_EQ(RGB(1, 2, 3), tree->GetBkColor());
    EXPECT_EQ(RGB(250, 240, 10), tree->GetTextColor());
    back->color = oldBack;
    text->color = oldText;
}

// A full entry has two numbers and a title, which come out as title, numbers and item label. An
// entry without commas loses its text and gets 400 and 300 with an empty title, an empty entry
// gives the bare label, and a title ends at its first blank, so "Two words" becomes "Two".
TEST(InfoTreeTipText, EntriesGiveTheNoticeText) {
    const struct {
        const char* entry;
        const char* tip;
    } cases[] = {
        {"500,200,Note", "Note;500;200;指数"},
        {"Note", ";400;300;指数"},
        {"", "指数"},
        {"640,480,Two words", "Two;640;480;指数"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.tip), CDlgToolBarInfoTree::FormatTipText(c.entry, "指数")) << c.entry;
}

TEST_F(InfoTreeBarTest, PointingAtAnItemWithATipWaitsForTheTimerAndShowsNothingOnceThePointerLeft) {
    WriteSetting("InfoTree.ini", kTreeFile);
    ASSERT_EQ(1, ShowInfoTreeBar(CDlgToolBarInfoTree::kInfoPage, 1));
    CDlgToolBarInfoTree* bar = Bar();
    CNewsTreeCtrl* tree = bar->GetInfoTree();
    InfoTreeTips().first["指数"] = "500,200,Note";
    // Sends the bar the notification a tree control gives its parent on hovering, so no real mouse
    // movement is needed. The bar has handled it when the call returns, and the pending tip can be
    // read at once.
    auto point = [&](const char* text) {
        NMTVGETINFOTIPA nm{};
        nm.hdr = NMHDR{tree->GetSafeHwnd(), CDlgToolBarInfoTree::kTreeId, TVN_GETINFOTIPA};
        nm.hItem = Find(tree, text);
        bar->SendMessage(WM_NOTIFY, CDlgToolBarInfoTree::kTreeId, reinterpret_cast<LPARAM>(&nm));
    };
    // The switch is off: nothing waits.
    point("指数");
    EXPECT_TRUE(bar->PendingTipItem().IsEmpty());
    InfoTreeTips().enabled = true;
    point("成指");
    EXPECT_TRUE(bar->PendingTipItem().IsEmpty()) << "no entry, no tip";
    point("指数");
    EXPECT_EQ(CString("指数"), bar->PendingTipItem());
    // The notice text is already put together while the tip waits, not when the timer comes.
    EXPECT_EQ(CString("Note;500;200;指数"), bar->PendingTipText());
    // The pointer is not over the item when the timer comes: no notice.
    ::SetCursorPos(-500, -500);
    // The timer message is sent by hand, so the test does not depend on the real delay. The
    // pending item is cleared even though no window opened.
    bar->SendMessage(WM_TIMER, CDlgToolBarInfoTree::kHoverTimer, 0);
    EXPECT_EQ(nullptr, bar->GetTipWindow());
    EXPECT_TRUE(bar->PendingTipItem().IsEmpty());
}
