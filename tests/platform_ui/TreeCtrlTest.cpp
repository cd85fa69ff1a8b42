// The tree control: items and their order, what the parent hears and may
// refuse, hit testing by part, check boxes and deletion.
#include "platform/ui/TreeCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

namespace {

// Stands in for the window that owns the tree: WM_NOTIFY ends here, so tests can read what the
// tree sent and choose its answer, and other messages go on to CWnd. Entries add up until a test
// clears them, so a test that compares the whole list clears it just before the step it checks.
class Parent : public CWnd {
public:
    std::vector<std::string> heard;  // "code:item text" in order
    CTreeCtrl* tree = nullptr;
    // Holds one notification code at a time; 0 lets everything through.
    UINT refuse = 0;          // a notification answered non-zero
    // Written on TVN_SELCHANGED alone, so a refused change leaves the earlier value in place.
    UINT lastAction = 0;      // of the last selection change
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message != WM_NOTIFY) return CWnd::OnWndMsg(message, wParam, lParam, result);
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Both pointers view the same lParam, because NMTREEVIEW begins with an NMHDR. Its item
        // fields are read only for the tree's own codes, not for clicks.
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
        std::string name;
        switch (hdr->code) {
            case TVN_SELCHANGING: name = "selchanging"; break;
            case TVN_SELCHANGED: name = "selchanged", lastAction = nm->action; break;
            case TVN_ITEMEXPANDING: name = "expanding"; break;
            case TVN_ITEMEXPANDED: name = "expanded"; break;
            case TVN_DELETEITEM: name = "delete"; break;
            case NM_CLICK: name = "click"; break;
            case NM_RCLICK: name = "rclick"; break;
            default: name = "other"; break;
        }
        const bool itemNotice = hdr->code == TVN_SELCHANGED || hdr->code == TVN_ITEMEXPANDING ||
                                hdr->code == TVN_ITEMEXPANDED || hdr->code == TVN_SELCHANGING;
        // The suffix is the number passed to Add as data, so "expanding:1" is the item added with
        // 1. A change to no item has a null handle and gets no suffix.
        if (itemNotice && nm->itemNew.hItem) name += ":" + std::to_string(nm->itemNew.lParam);
        // A deletion describes its item in itemOld, the notices above in itemNew.
        if (hdr->code == TVN_DELETEITEM) name += ":" + std::to_string(nm->itemOld.lParam);
        heard.push_back(name);
        *result = hdr->code == refuse ? 1 : 0;
        // TRUE marks the message as handled, so the value in result is the answer even when it is
        // 0.
        return TRUE;
    }
};

class TreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    }
    void TearDown() override {
        // The deletion test destroys the tree itself, hence the check. The tree goes before its
        // parent, which still receives the delete notices.
        if (tree.GetSafeHwnd()) tree.DestroyWindow();
        parent.DestroyWindow();
    }
    void Create(DWORD style) {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 250, 250}, &parent, 26115));
    }
    // The mask names only text and data, so the zeros for images and state are placeholders.
    // Without the last two arguments the item goes to the end of the root level.
    HTREEITEM Add(const char* text, LPARAM data, HTREEITEM under = TVI_ROOT, HTREEITEM after = TVI_LAST) {
        return tree.InsertItem(TVIF_TEXT | TVIF_PARAM, text, 0, 0, 0, 0, data, under, after);
    }
    // The point in the middle of a part of the item's row.
    CPoint At(HTREEITEM item, UINT part) {
        CRect row, label;
        // FALSE asks for the whole row, TRUE for the label alone; the row gives the height to
        // click at, the label's left edge the place to count back from.
        tree.GetItemRect(item, &row, FALSE);
        tree.GetItemRect(item, &label, TRUE);
        const int y = row.CenterPoint().y;
        if (part == TVHT_ONITEMLABEL) return CPoint(label.left + 3, y);
        if (part == TVHT_ONITEMSTATEICON) return CPoint(label.left - 8, y);
        const int stateWidth = (tree.GetStyle() & TVS_CHECKBOXES) ? 16 : 0;
        // Counting from the label makes this work at any depth. With check boxes, an indent of 20
        // and a label starting at 60, x is 60 - 16 - 10 = 34. Any part not handled above also ends
        // up here.
        return CPoint(label.left - stateWidth - static_cast<int>(tree.GetIndent()) / 2, y);  // the button column
    }
    Parent parent;
    CTreeCtrl tree;
};

}  // namespace

TEST_F(TreeCtrlTest, ItemsKeepTheirPlacesAndSortByTextOrByTheCallback) {
    Create(TVS_HASBUTTONS | TVS_LINESATROOT);
    // b goes in first, then a is put before it; C then goes between them, giving a, C, b.
    const HTREEITEM b = Add("b", 2), a = Add("a", 1, TVI_ROOT, TVI_FIRST);
    const HTREEITEM c = Add("C", 3, TVI_ROOT, a);  // after a
    EXPECT_EQ(a, tree.GetRootItem());
    EXPECT_EQ(c, tree.GetNextSiblingItem(a));
    EXPECT_EQ(b, tree.GetNextSiblingItem(c));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(b));
    EXPECT_EQ(3u, tree.GetCount());
    // Gives a, b, C; a plain byte comparison would put "C" ahead of both small letters.
    tree.SortChildren(TVI_ROOT);  // case does not count
    EXPECT_EQ(b, tree.GetNextSiblingItem(a));
    EXPECT_EQ(c, tree.GetNextSiblingItem(b));
    // The callback receives the items' data, not their handles. For 3 against 1 it returns 1 - 3 =
    // -2, so the larger number comes first: C, b, a.
    TVSORTCB byDataDown{TVI_ROOT, [](LPARAM x, LPARAM y, LPARAM) { return static_cast<int>(y - x); }, 0};
    tree.SortChildrenCB(&byDataDown);
    EXPECT_EQ(c, tree.GetRootItem());
    EXPECT_EQ(CString("C"), tree.GetItemText(c));
    EXPECT_EQ(3u, tree.GetItemData(c));
}

TEST_F(TreeCtrlTest, SelectionAndExpansionAreAskedForAndExpandIsSilentOnceExpanded) {
    Create(TVS_HASBUTTONS | TVS_LINESATROOT);
    tree.SetFocus();
    const HTREEITEM top = Add("home", 1);
    // The child count of 1 makes the tree treat "home" as expandable though no child was inserted.
    // The mask leaves out the data, so the item keeps its 1.
    TVITEM indicator{TVIF_CHILDREN | TVIF_HANDLE, top, 0, 0, nullptr, 0, 0, 0, 1, 0};
    tree.SetItem(&indicator);
    const HTREEITEM other = Add("root", 2);

    parent.refuse = TVN_SELCHANGING;
    EXPECT_FALSE(tree.SelectItem(other));
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
    parent.refuse = 0;
    EXPECT_TRUE(tree.SelectItem(top));
    EXPECT_EQ(TVC_UNKNOWN, parent.lastAction);
    EXPECT_EQ(TVIS_SELECTED, tree.GetItemState(top, TVIS_SELECTED));

    parent.heard.clear();
    EXPECT_FALSE(tree.Expand(other, TVE_EXPAND));  // no children
    EXPECT_TRUE(tree.Expand(top, TVE_EXPAND));
    EXPECT_EQ((std::vector<std::string>{"expanding:1", "expanded:1"}), parent.heard);
    // This mark outlives the collapse below, and from then on Expand sends the parent nothing.
    EXPECT_EQ(TVIS_EXPANDEDONCE, tree.GetItemState(top, TVIS_EXPANDEDONCE));
    parent.heard.clear();
    EXPECT_TRUE(tree.Expand(top, TVE_COLLAPSE));
    EXPECT_FALSE(tree.Expand(top, TVE_COLLAPSE));
    EXPECT_TRUE(parent.heard.empty());

    // A click on the button asks first; a refusal leaves the item closed.
    parent.refuse = TVN_ITEMEXPANDING;
    // The item has been expanded once already, yet a click on its button still asks the parent,
    // unlike a call to Expand.
    SimulateClick(&tree, At(top, TVHT_ONITEMBUTTON));
    EXPECT_EQ(0u, tree.GetItemState(top, TVIS_EXPANDED));
    parent.refuse = 0;
    parent.heard.clear();
    SimulateClick(&tree, At(top, TVHT_ONITEMBUTTON));
    EXPECT_EQ(TVIS_EXPANDED, tree.GetItemState(top, TVIS_EXPANDED));
    // Guards the two indexed reads; entries after the first two are left open.
    ASSERT_GE(parent.heard.size(), 2u);
    EXPECT_EQ("expanding:1", parent.heard[0]);
    EXPECT_EQ("expanded:1", parent.heard[1]);

    // A click on a label selects by mouse; Down moves by keyboard.
    SimulateClick(&tree, At(other, TVHT_ONITEMLABEL));
    EXPECT_EQ(other, tree.GetSelectedItem());
    EXPECT_EQ(TVC_BYMOUSE, parent.lastAction);
    // "home" is open but has no real child, so the row directly above "root" is "home" itself.
    tree.SendMessage(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(top, tree.GetSelectedItem());
    EXPECT_EQ(TVC_BYKEYBOARD, parent.lastAction);

    // A right click only tells the parent.
    parent.heard.clear();
    SimulateClick(&tree, At(other, TVHT_ONITEMLABEL), VK_RBUTTON);
    EXPECT_EQ(std::vector<std::string>{"rclick"}, parent.heard);
    EXPECT_EQ(top, tree.GetSelectedItem());
}

TEST_F(TreeCtrlTest, HitTestNamesThePartAndCheckBoxesFlipUnlessTheClickIsTaken) {
    Create(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
    const HTREEITEM parentItem = Add("parent", 1);
    const HTREEITEM child = Add("child", 2, parentItem);
    // The child has a row to click only while its parent is open.
    tree.Expand(parentItem, TVE_EXPAND);
    UINT flags = 0;
    EXPECT_EQ(child, tree.HitTest(At(child, TVHT_ONITEMLABEL), &flags));
    EXPECT_EQ(static_cast<UINT>(TVHT_ONITEMLABEL), flags);
    EXPECT_EQ(parentItem, tree.HitTest(At(parentItem, TVHT_ONITEMSTATEICON), &flags));
    EXPECT_EQ(static_cast<UINT>(TVHT_ONITEMSTATEICON), flags);
    EXPECT_EQ(parentItem, tree.HitTest(At(parentItem, TVHT_ONITEMBUTTON), &flags));
    EXPECT_EQ(static_cast<UINT>(TVHT_ONITEMBUTTON), flags);
    // Near the bottom of the 250-pixel tree, well below its two rows.
    tree.HitTest(CPoint(5, 240), &flags);
    EXPECT_EQ(static_cast<UINT>(TVHT_NOWHERE), flags);

    EXPECT_FALSE(tree.GetCheck(child));
    SimulateClick(&tree, At(child, TVHT_ONITEMSTATEICON));
    EXPECT_TRUE(tree.GetCheck(child));
    // A non-zero answer to NM_CLICK stops the tree's own handling, so the box stays checked
    // instead of flipping back.
    parent.refuse = NM_CLICK;
    SimulateClick(&tree, At(child, TVHT_ONITEMSTATEICON));
    EXPECT_TRUE(tree.GetCheck(child));
    parent.refuse = 0;
    tree.SelectItem(child);
    // Space flips the box of the selected item, which is why the child is selected first.
    tree.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_FALSE(tree.GetCheck(child));
    tree.SetCheck(parentItem);
    // Checks only that the picture could be drawn and written, not what it shows.
    EXPECT_TRUE(RenderWindowToPng(&tree, (testsupport::MakeScratchDir("tree") + "tree.png").c_str()));
}

// Colours set on the tree paint its background and its item texts; -1 gives
// the system's back.
TEST_F(TreeCtrlTest, BackAndTextColoursPaintTheTree) {
    Create(0);
    const HTREEITEM item = Add("WWWWWWWW", 1);
    const COLORREF back = RGB(10, 20, 30), ink = RGB(250, 240, 5);
    // The call returns the previous colour, and -1 means none had been set.
    EXPECT_EQ(tree.SetBkColor(back), static_cast<COLORREF>(-1));
    tree.SetTextColor(ink);
    EXPECT_EQ(tree.GetBkColor(), back);
    EXPECT_EQ(tree.GetTextColor(), ink);
    CRect label;
    tree.GetItemRect(item, &label, TRUE);
    const ImageData image = RenderWindowToImage(&tree);
    ASSERT_FALSE(image.IsNull());
    // Inside the tree but clear of its single row, so only background is there.
    EXPECT_EQ(image.ColorAt(200, 200), back);
    // One pixel of exactly the ink colour is enough; blended edge pixels do not match.
    bool inked = false;
    for (int x = label.left; x < label.right && !inked; ++x)
        for (int y = label.top; y < label.bottom && !inked; ++y) inked = image.ColorAt(x, y) == ink;
    EXPECT_TRUE(inked) << "the item's text in the colour set";
    tree.SetBkColor(static_cast<COLORREF>(-1));
    EXPECT_EQ(RenderWindowToImage(&tree).ColorAt(200, 200), GetSysColor(COLOR_WINDOW));
}

TEST_F(TreeCtrlTest, DeletionTellsTheParentOfEveryItemChildrenFirstAndOldHandlesAreRefused) {
    Create(TVS_HASBUTTONS);
    const HTREEITEM a = Add("a", 1);
    const HTREEITEM a1 = Add("a1", 11, a);
    Add("a2", 12, a);
    Add("b", 2);
    // Puts the selection inside the branch about to go, so the deletion has to clear it.
    tree.SelectItem(a1);
    parent.heard.clear();
    EXPECT_TRUE(tree.DeleteItem(a));
    // Siblings go last to first, 12 before 11, and the item itself after them.
    EXPECT_EQ((std::vector<std::string>{"delete:12", "delete:11", "delete:1"}), parent.heard);
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
    // a1 went with its parent, so its handle no longer names an item.
    EXPECT_FALSE(tree.DeleteItem(a1));
    EXPECT_EQ(CString(), tree.GetItemText(a));
    EXPECT_EQ(1u, tree.GetCount());
    parent.heard.clear();
    // Destroying the window also reports the items still in it, here only b.
    tree.DestroyWindow();
    EXPECT_EQ(std::vector<std::string>{"delete:2"}, parent.heard);
}
