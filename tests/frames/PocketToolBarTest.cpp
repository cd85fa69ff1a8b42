// The main window's pocket bar: its folders built once, the function tree
// from its menu, the stock tree's blocks, double clicks sending commands,
// keys kept in the bar, the menu command that shows and hides it.
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "controls/VukCoolOutBarCtrl.h"
#include "frames/PocketToolBar.h"
#include "info/NewsTreeCtrl.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

// A page frame that keeps the commands it is sent.
class CommandChild : public RecordingChild {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return RecordingChild::OnCommand(wParam, lParam);
    }
};

// Counts the character and key-down messages that reach it, so that a test can tell whether a key
// typed in the bar got through to the page.
class KeyView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_CHAR || message == WM_KEYDOWN) ++keys;
        return CView::OnWndMsg(message, wParam, lParam, pResult);
    }
    // The base class deletes the view here; the empty override leaves the object to the test,
    // which deletes it itself.
    void PostNcDestroy() override {}
    int keys = 0;
};

MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
// The items are taken by value and moved in, so calls nest and build sub-menus of any depth.
MenuResourceItem Popup(const char* text, std::vector<MenuResourceItem> items) {
    return {text, 0, MF_POPUP, std::move(items)};
}

struct PocketToolBarTest : MainFrameFixture {
    void SetUp() override {
        MainFrameFixture::SetUp();
        // Registered before a test first shows the bar, because the function tree is built from
        // this menu at that moment.
        RegisterMenuResource(CPocketToolBar::kFunctionMenuId,
                             {Popup("大盘分析", {Cmd("沪深报价", 28768), Sep(), Popup("深层", {Cmd("星空图", 30024)})}),
                              Sep(), Popup("工具", {Cmd("备忘录", 29804)})});
    }
    // "text" for each item, children in braces after their folder.
    static std::string Outline(CTreeCtrl* tree, HTREEITEM start) {
        // A folder 工具 holding 备忘录, followed by 交易委托, gives "工具{备忘录} 交易委托". A null start gives an
        // empty text.
        std::string text;
        for (HTREEITEM item = start; item; item = tree->GetNextSiblingItem(item)) {
            // The space goes in front of every item but the first, so no level ends with a stray
            // space.
            if (!text.empty()) text += ' ';
            text += tree->GetItemText(item).GetString();
            if (HTREEITEM child = tree->GetChildItem(item)) text += "{" + Outline(tree, child) + "}";
        }
        return text;
    }
    // Searches depth first: an item, then its children, then its next sibling. Siblings after
    // start are searched too, so passing an item does not limit the search to its subtree. A null
    // start finds nothing.
    static HTREEITEM Find(CTreeCtrl* tree, HTREEITEM start, const char* text) {
        for (HTREEITEM item = start; item; item = tree->GetNextSiblingItem(item)) {
            if (tree->GetItemText(item) == text) return item;
            if (HTREEITEM found = Find(tree, tree->GetChildItem(item), text)) return found;
        }
        return nullptr;
    }
    // A double click on the item's label.
    static void DoubleClick(CTreeCtrl* tree, HTREEITEM item) {
        // Opens the parent folders and scrolls if needed; an item that is not visible has no
        // rectangle and the assertion below would fail.
        tree->EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(tree->GetItemRect(item, &label, TRUE));
        SimulateDoubleClick(tree, label.CenterPoint());
    }
};

}  // namespace

TEST_F(PocketToolBarTest, TheFirstShowBuildsThreeFoldersOnceAndTheFunctionTreeMirrorsItsMenu) {
    // FALSE asks for an existing bar only, so looking it up here does not create one.
    EXPECT_EQ(nullptr, GetPocketBar(FALSE));
    EXPECT_EQ(nullptr, GetPocketBarPage(CPocketToolBar::kFunctionPage)) << "no bar, no page";
    ShowPocketBar(0, SW_SHOW);
    CPocketToolBar* bar = GetPocketBar(FALSE);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(IsPocketBarVisible());
    EXPECT_EQ(CPocketToolBar::kBarId, static_cast<UINT>(bar->GetDlgCtrlID()));
    EXPECT_EQ(CDlgToolBarBase::kSideLeft, bar->GetSide());
    EXPECT_EQ(180, bar->GetSizeAcross());
    CVukCoolOutBarCtrl* folders = bar->GetFolderBar();
    ASSERT_NE(nullptr, folders);
    ASSERT_EQ(3, folders->GetFolderCount());
    EXPECT_EQ(0, folders->GetSelFolder());
    // Folder data counts from 1 while the folder index counts from 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<DWORD>(i + 1), folders->GetFolderData(i));
    EXPECT_EQ(bar->GetFunctionTree(), GetPocketBarPage(CPocketToolBar::kFunctionPage));
    EXPECT_EQ(bar->GetStockTree(), GetPocketBarPage(CPocketToolBar::kStockPage));
    EXPECT_NE(nullptr, GetPocketBarPage(CPocketToolBar::kFormulaPage)) << "without the plug-in's tree an empty folder";
    EXPECT_EQ(nullptr, GetPocketBarPage(9));
    // Sub-menus become folders in menu order, separators never show and
    // 交易委托 ends the root.
    CTreeCtrl* functions = bar->GetFunctionTree();
    EXPECT_EQ("大盘分析{沪深报价 深层{星空图}} 工具{备忘录} 交易委托", Outline(functions, functions->GetRootItem()));
    EXPECT_EQ(28912u, functions->GetItemData(Find(functions, functions->GetRootItem(), "交易委托")));
    // The root item is the folder 大盘分析; a folder carries -1 where a leaf carries its command id.
    EXPECT_EQ(static_cast<DWORD_PTR>(-1), functions->GetItemData(functions->GetRootItem()));
    int image = -1, selected = -1;
    functions->GetItemImage(Find(functions, functions->GetRootItem(), "深层"), image, selected);
    EXPECT_EQ(CPocketToolBar::kFolderImage, image) << "a nested folder";

    // Hiding keeps the bar; the next show builds nothing again.
    ShowPocketBar(0, 0);
    EXPECT_FALSE(IsPocketBarVisible());
    ShowPocketBar(0, SW_SHOW);
    // The same pointer shows that the bar was hidden and not destroyed and made again.
    EXPECT_EQ(bar, GetPocketBar(FALSE));
    EXPECT_EQ(3, folders->GetFolderCount());
    // A second filling of the tree would repeat items in this outline.
    EXPECT_EQ("大盘分析{沪深报价 深层{星空图}} 工具{备忘录} 交易委托", Outline(functions, functions->GetRootItem()));
}

TEST_F(PocketToolBarTest, DoubleClicksSendTheLeafsCommandAndReloadTheUserBlocks) {
    auto* child = NewChild<CommandChild>();
    ShowPocketBar(0, SW_SHOW);
    CPocketToolBar* bar = GetPocketBar(FALSE);
    ASSERT_NE(nullptr, bar);
    CTreeCtrl* functions = bar->GetFunctionTree();
    DoubleClick(functions, Find(functions, functions->GetRootItem(), "交易委托"));
    // Comparing the whole list also shows that one double click sends the command just once.
    EXPECT_EQ(std::vector<UINT>{28912}, child->commands);

    // The stock tree: the user's blocks, read again on a double click.
    CVukCoolOutBarCtrl* folders = bar->GetFolderBar();
    folders->SetSelFolder(2);
    CTreeCtrl* stocks = bar->GetStockTree();
    HTREEITEM own = Find(stocks, stocks->GetRootItem(), "自定义板块");
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(CPocketToolBar::kUserBlocks, stocks->GetItemData(own));
    // The block must be absent before it is written to the file, or finding it later would not
    // prove a reload.
    EXPECT_EQ(nullptr, Find(stocks, own, "新板块"));
    WritePrivateProfileString(kUserBlockSection, "新板块", "1", BlockListPath(kUserBlockList).GetString());
    // Emptied so that the next comparison sees only what this double click sends. The folder sends
    // its own id and has its children read again.
    child->commands.clear();
    DoubleClick(stocks, own);
    EXPECT_EQ(std::vector<UINT>{CPocketToolBar::kUserBlocks}, child->commands);
    // Looked up after the reload and from the folder's first child, so a match comes from the new
    // children.
    HTREEITEM added = Find(stocks, stocks->GetChildItem(own), "新板块");
    ASSERT_NE(nullptr, added);
    // 自选板块 takes 26237, so the block after it gets 26237 + 1 = 26238.
    EXPECT_EQ(26238u, stocks->GetItemData(added)) << "after 自选板块, the user blocks count from 26237";
    child->commands.clear();
    DoubleClick(stocks, added);
    EXPECT_EQ(std::vector<UINT>{26238}, child->commands);
}

TEST_F(PocketToolBarTest, KeysTypedInTheBarStayThereAndTheCloseBoxHidesIt) {
    auto* child = NewChild<CommandChild>();
    auto* page = new KeyView;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), child, AFX_IDW_PANE_FIRST));
    // The page becomes the active view, the place where a key let through by the bar would be
    // expected; otherwise a count of zero would say little.
    child->SetActiveView(page, FALSE);
    ShowPocketBar(0, SW_SHOW);
    CPocketToolBar* bar = GetPocketBar(FALSE);
    ASSERT_NE(nullptr, bar);
    // The messages are built by hand and given straight to PreTranslateMessage, the step a message
    // loop runs before dispatching.
    MSG character{bar->GetSafeHwnd(), WM_CHAR, '6', 0, 0, {}};
    bar->PreTranslateMessage(&character);
    MSG enter{bar->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    bar->PreTranslateMessage(&enter);
    // Neither the digit nor the Return key may reach the page.
    EXPECT_EQ(0, page->keys);

    // The tip names the close box, which hides the bar.
    const CRect box = bar->GetCloseBox();
    SimulateMouseMove(bar, box.CenterPoint());
    EXPECT_EQ(CString("关闭"), bar->GetTipText());
    // This point lies outside the close box, so the move has to replace the tip set by the one
    // before.
    SimulateMouseMove(bar, CPoint(5, 10));
    EXPECT_EQ(CString("raz"), bar->GetTipText());
    SimulateClick(bar, box.CenterPoint());
    EXPECT_FALSE(IsPocketBarVisible());
    // The close box only hides the bar; the object stays for the next show.
    EXPECT_EQ(bar, GetPocketBar(FALSE));
    // The window goes first and the object after it, since KeyView does not delete itself.
    page->DestroyWindow();
    delete page;
}

TEST_F(PocketToolBarTest, TheMenuCommandTogglesTheBarAndItsCheckMarkFollows) {
    NewChild<CommandChild>();
    // The item's state as the main window's routing leaves it.
    auto check = [&] {
        CCmdUI ui;
        ui.m_nID = 29884;
        ui.m_pMenu = &ui;  // any non-null menu: the item is a menu item
        // TRUE disables the item when nothing handles its id, so an enabled result also shows that
        // the command has a handler.
        ui.DoUpdate(main, TRUE);
        return ui.m_bEnabled && ui.m_nCheck == 1;
    };
    EXPECT_FALSE(check());
    // No bar has been shown yet, so this first command has to make it as well as show it.
    main->SendMessage(WM_COMMAND, 29884, 0);
    EXPECT_TRUE(IsPocketBarVisible());
    EXPECT_TRUE(check());
    main->SendMessage(WM_COMMAND, 29884, 0);
    EXPECT_FALSE(IsPocketBarVisible());
    EXPECT_FALSE(check());
}
