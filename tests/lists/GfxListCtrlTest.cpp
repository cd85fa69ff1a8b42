/*
 * Checks the report list from the outside: cell texts, sorting, editing, headings, drawing,
 * clipboard, printing, tips, scrolling and background images. The fixture supplies the list and an
 * owner window that records the requests and notices it gets; a test sets the owner's answer
 * function to steer how the list reacts. Input goes in as messages or direct handler calls, and
 * drawing is checked by rendering the window to an image and sampling cell rectangles. Many tests
 * carry state from one step to the next, such as sort direction, focus cell or selection, so the
 * order of their lines matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/GbkText.h"
#include "platform/Profile.h"

#include "lists/report/GfxListCtrl.h"
#include "lists/report/GfxSorter.h"
#include "platform/SysColors.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dc.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestInput.h"
#include "tests/lists/ReportListFixture.h"

namespace {

// Compares channel by channel with a tolerance of 2: RGB(0, 200, 0) is near RGB(2, 198, 1) but not
// near RGB(3, 200, 0).
bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 3 && std::abs(GetGValue(a) - GetGValue(b)) < 3 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 3;
}

// The colour that fills most of the rectangle's pixels.
COLORREF Dominant(const ImageData& img, CRect r) {
    // The map runs in ascending colour order and only a larger count wins, so a tie goes to the
    // lowest colour value. A rectangle wholly outside the image counts nothing and gives 0, which
    // is black.
    std::map<COLORREF, int> counts;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, img.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.width); ++x) ++counts[img.ColorAt(x, y)];
    COLORREF best = 0;
    int most = -1;
    for (auto [c, n] : counts)
        if (n > most) best = c, most = n;
    return best;
}

// One pixel is enough, which suits thin text and lines that never dominate a cell. A rectangle
// outside the image gives false, so an expected false means something only for a rectangle that is
// really in view.
bool HasColor(const ImageData& img, CRect r, COLORREF color) {
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, img.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, img.width); ++x)
            if (Near(img.ColorAt(x, y), color)) return true;
    return false;
}

// Keeps a single slot whatever the format: a new copy replaces the last one, and reading fails
// while nothing is held.
class MemoryClipboard : public ClipboardService {
public:
    BOOL SetBytes(UINT, const std::string& bytes) override {
        held = bytes;
        return TRUE;
    }
    BOOL GetBytes(UINT, std::string& bytes) override {
        bytes = held;
        return !held.empty();
    }
    std::string held;
};

}  // namespace

// Three specs give four columns, because the placeholder takes position and id 0. The spec "b" is
// therefore id 2, with its width of 60. The list is destroyed at the end of each pass so that the
// same object can be created again.
TEST_F(ReportListTest, SetupColumnsBuildsThePlaceholderAndDataColumnsById) {
    for (bool wide : {false, true}) {
        ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 400, 300}, &owner, 5));
        GfxColumnSpecs specs;
        specs.push_back(Spec("a", 0, 50, 0));
        specs.push_back(Spec("b", 1, 60, 0));
        specs.push_back(Spec("c", 2, 70, 0));
        list.SetupColumns(specs, "", true, 0, wide);
        ASSERT_EQ(4, list.GetColumnCount());
        EXPECT_EQ(wide ? 20 : 0, list.GetColumnWidth(0));
        for (int p = 0; p < 4; ++p) EXPECT_EQ(p, list.GetColumnId(p));
        EXPECT_EQ(60, list.GetColumnWidth(2));
        list.DestroyWindow();
    }
}

TEST_F(ReportListTest, CellOperationsFormatTrimAndIgnoreHiddenIds) {
    MakeList();
    const int row = list.AddItem(0, 7);
    // Spaces and tabs at both ends go, whatever their mix. Id 9 below belongs to no column, so
    // writing it changes nothing and reading it gives an empty text.
    list.SetCellText(row, 1, " \t平安银行\t ");
    list.SetCellInt(row, 2, -7);
    list.SetCellDouble(row, 3, 1.5f, 2);
    list.SetCellText(row, 9, "nowhere");
    EXPECT_EQ(CString("平安银行"), list.GetCellTextById(row, 1));
    EXPECT_EQ(CString("-7"), list.GetCellTextById(row, 2));
    EXPECT_EQ(CString("1.50"), list.GetCellTextById(row, 3));
    EXPECT_EQ(CString(""), list.GetCellTextById(row, 9));
    EXPECT_EQ(7u, list.GetItemData(row));

    CGfxListCtrl bare;  // no column set: cell calls do nothing
    bare.SetCellText(0, 1, "x");
    EXPECT_EQ(CString(""), bare.GetCellTextById(0, 1));
}

TEST_F(ReportListTest, RowHeightFollowsTheListFontAndEmptyTextOnlyChangesWhileEmpty) {
    MakeList();
    list.SetRowHeight(23, false);
    CClientDC dc(&list);
    LOGFONT lf{};
    ASSERT_TRUE(list.GetListFont(&lf));
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    // The expected height is the text height of the list's own font plus 8, not the 23 passed
    // above: a font 16 high would give 24.
    const int expected = dc.GetTextExtent(CString("列表字体")).cy + 8;
    // The font is declared after the DC and so is destroyed before it. It must be deselected
    // first, since a GDI font may not be deleted while a DC still holds it.
    dc.SelectObject(old);
    EXPECT_EQ(expected, list.GetRowHeight());
    list.AddItem(0, 1);
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(expected, row.Height());

    list.SetEmptyText("没有数据");
    // The list has a row at this point, so the new text is not taken and the default stays. The
    // same call works once the rows are cleared.
    EXPECT_EQ(CString("请求数据中，请稍候..."), list.GetEmptyText());
    list.ClearItems();
    list.SetEmptyText("没有数据");
    EXPECT_EQ(CString("没有数据"), list.GetEmptyText());
}

TEST_F(ReportListTest, OwnerRequestsCarryTheListIdAndReplyFlagsPickTheFont) {
    MakeList();
    CGfxListCtrl second;
    ASSERT_TRUE(second.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 100, 100}, &owner, 78));
    // Both lists share one owner, which can tell them apart only by the control id that the caller
    // puts into the request.
    CGfxCellInfo info;
    info.kind = kGfxCellFormat;
    info.controlId = list.GetDlgCtrlID();
    list.QueryOwner(&info);
    info.controlId = second.GetDlgCtrlID();
    second.QueryOwner(&info);
    ASSERT_EQ(2u, owner.requests.size());
    EXPECT_EQ(77, owner.requests[0].controlId);
    EXPECT_EQ(78, owner.requests[1].controlId);

    CFont own;
    own.CreatePointFont(120, "宋体");
    CFont* bold = list.FontForReply(kGfxReplyBold | kGfxReplyUnderline, nullptr);
    LOGFONT lf{};
    bold->GetLogFont(&lf);
    EXPECT_EQ(700, lf.lfWeight) << "0x1 comes before 0x4";
    // The owner's own font beats bold, just as bold beats underline above.
    EXPECT_EQ(&own, list.FontForReply(kGfxReplyOwnFont | kGfxReplyBold, &own));
    list.FontForReply(kGfxReplyUnderline, nullptr)->GetLogFont(&lf);
    EXPECT_EQ(1, lf.lfUnderline);
    second.DestroyWindow();
}

TEST_F(ReportListTest, AnOwnerAnsweringNothingTurnsEditedCellsIntoCallbackCells) {
    MakeList();
    AddRows({{"甲", "1", "2", "x"}});
    list.OnEndEdit(0, 1, "乙");
    ASSERT_FALSE(owner.requests.empty());
    EXPECT_EQ(kGfxCellEdited, owner.requests.back().kind);
    EXPECT_EQ(CString("乙"), owner.requests.back().text);
    // Emptied here so that the LVN_GETDISPINFOA found below must come from reading the cell, not
    // from the edit. No answer function is set yet, so nothing fills in the text.
    owner.notices.clear();
    EXPECT_EQ(CString(""), list.GetCellTextById(0, 1)) << "the owner is asked for it";
    EXPECT_NE(std::find(owner.notices.begin(), owner.notices.end(), LVN_GETDISPINFOA), owner.notices.end());

    // A nonzero reply keeps the text that stands in the request afterwards, so the owner can
    // rewrite an edit: "丙" is stored as "已改:丙". Other kinds get 0, which also leaves ShowCellList
    // without choices.
    owner.answer = [](CGfxCellInfo& info) -> LRESULT {
        if (info.kind != kGfxCellEdited) return 0;
        info.text = "已改:" + info.text;
        return 1;
    };
    list.OnEndEdit(0, 1, "丙");
    EXPECT_EQ(CString("已改:丙"), list.GetCellTextById(0, 1));
    EXPECT_EQ(nullptr, list.ShowCellList(0, 4, false, false)) << "no choices, no drop list";
}

TEST_F(ReportListTest, DrawingStripesOddRowsFocusCellAndOwnerFills) {
    MakeList();
    // Row 3 leaves column 3 empty, so one odd row offers both a cell with text, (3, 2), and one
    // without, (3, 3).
    for (int i = 0; i < 4; ++i) AddRows({{"行", "1", i == 3 ? "" : "2", "x"}});
    const ImageData img = RenderWindowToImage(&list);
    const COLORREF stripe = GfxColorScheme().Color("列表-交叉背景颜色");
    const COLORREF back = GfxColorScheme().Color("列表-文本背景颜色");
    EXPECT_TRUE(Near(stripe, Dominant(img, Cell(1, 1)))) << "odd row";
    EXPECT_TRUE(Near(back, Dominant(img, Cell(0, 1)))) << "even row";
    EXPECT_TRUE(Near(back, Dominant(img, Cell(3, 3)))) << "an empty cell of an odd row keeps the row background";
    EXPECT_TRUE(Near(stripe, Dominant(img, Cell(3, 2))));

    // The focus cell of the focused (selected) row: row background and the focus text colour.
    list.SetFocus();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocusColumn(2);
    const ImageData focused = RenderWindowToImage(&list);
    // Within the selected row only the focus cell goes back to the plain background; its neighbour
    // in column 3 keeps the selection colour.
    EXPECT_TRUE(Near(back, Dominant(focused, Cell(1, 2))));
    EXPECT_TRUE(HasColor(focused, Cell(1, 2), GfxColorScheme().Color("列表-当前选中文本颜色")));
    EXPECT_TRUE(Near(GfxColorScheme().Color("列表-选中背景颜色"), Dominant(focused, Cell(1, 3))));

    // An owner fill of an empty cell; no effect on a cell with text.
    owner.answer = [](CGfxCellInfo& info) -> LRESULT {
        if (info.kind != kGfxCellFormat) return 0;
        info.replyFlags = kGfxReplyFillEmpty;
        info.color = RGB(0, 200, 0);
        return 1;
    };
    // Clears the selection and focus left by the step above, so that row 1 is an ordinary row
    // again.
    list.SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.Invalidate();
    const ImageData filled = RenderWindowToImage(&list);
    EXPECT_TRUE(Near(RGB(0, 200, 0), Dominant(filled, Cell(3, 3))));
    EXPECT_FALSE(HasColor(filled, Cell(3, 2), RGB(0, 200, 0)));
}

TEST_F(ReportListTest, OwnerDrawnRowLinesReplaceTheGridLine) {
    MakeList();
    AddRows({{"a", "1", "2", "x"}, {"b", "1", "2", "x"}});
    // The first argument is removed and the second added. Without vertical grid lines, a
    // grid-coloured pixel in the strip below can only belong to the row line.
    list.ModifyGfxStyle(kGfxVertGrid, kGfxOwnerRowLine);
    const COLORREF grid = GfxColorScheme().Color("列表-线颜色");
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    // Ten pixels of the bottom pixel row of row 0, where the horizontal line runs.
    CRect line(row.left + 130, row.bottom - 1, row.left + 140, row.bottom);
    EXPECT_TRUE(HasColor(RenderWindowToImage(&list), line, grid)) << "the owner answered 0: the list draws it";
    owner.answer = [](CGfxCellInfo& info) -> LRESULT { return info.kind == kGfxRowLine ? 1 : 0; };
    list.Invalidate();
    EXPECT_FALSE(HasColor(RenderWindowToImage(&list), line, grid));
}

TEST_F(ReportListTest, AnEmptyListShowsItsHintCentredBelowTheHeader) {
    MakeList();
    const ImageData img = RenderWindowToImage(&list);
    const COLORREF hint = GfxColorScheme().Color("列表-提示文本颜色");
    CRect header;
    list.GetHeaderCtrl()->GetClientRect(&header);
    CRect client;
    list.GetClientRect(&client);
    // These start values make the first hit set all four bounds. Rows are scanned downwards, so
    // top is set once and bottom follows the latest hit, while left and right can still move on
    // any row.
    int top = -1, bottom = -1, left = img.width, right = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (Near(img.ColorAt(x, y), hint)) {
                if (top < 0) top = y;
                bottom = y, left = std::min(left, x), right = std::max(right, x);
            }
    ASSERT_GE(top, 0) << "the hint is drawn";
    // The middle lies between 2 pixels below the header and 20 below the client's bottom edge.
    // With a header 24 high and a client 300 high that is (24 + 2 + 300 + 20) / 2 = 173.
    const int middle = (header.Height() + 2 + client.bottom + 20) / 2;
    EXPECT_NEAR((top + bottom) / 2, middle, 3);
    EXPECT_NEAR((left + right) / 2, client.Width() / 2, 12);
}

TEST_F(ReportListTest, SortsTextAndCurrencyAndClicksAlternateDirection) {
    MakeList("", kGfxKindAscending);
    AddRows({{"abc", "3", "1.234", "x"}, {"ABD", "1", "999", "x"}, {"abb", "2", "12.50", "x"}});
    list.SortBy(3, true);
    // The order fits keys read without the dot: 999, 1234, 1250. Read as decimals, 999 would come
    // last.
    EXPECT_EQ((std::vector<std::string>{"999", "1.234", "12.50"}), Column(3));
    list.SortBy(1, true);
    // Case does not count in a text sort. By plain character codes "ABD" would come first.
    EXPECT_EQ((std::vector<std::string>{"abb", "abc", "ABD"}), Column(1));
    // The rows were added with item data 100, 101 and 102, so 102, 100, 101 is the same order as
    // abb, abc, ABD.
    EXPECT_EQ(std::vector<unsigned long>({102, 100, 101}),
              (std::vector<unsigned long>{list.GetItemData(0), list.GetItemData(1), list.GetItemData(2)}))
        << "item data travels with its row";

    // Columns marked ascending-first sort descending on the first click, then alternate.
    list.OnColumnClick(2);
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), Column(2));
    list.OnColumnClick(2);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(2));
    list.OnColumnClick(2);
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), Column(2));
}

TEST_F(ReportListTest, MenuSortSetsTheDirectionTheNextClickReverses) {
    MakeList("", kGfxKindAscending);
    AddRows({{"b", "2", "0", "x"}, {"a", "1", "0", "x"}, {"c", "3", "0", "x"}});
    list.SendMessage(WM_COMMAND, ID_GFX_SORT_DESCENDING);
    EXPECT_EQ((std::vector<std::string>{"2", "1", "3"}), Column(2)) << "no menu column: nothing";
    // The menu commands carry no column, so it has to be set before either is sent.
    list.SetMenuColumn(2);
    list.SendMessage(WM_COMMAND, ID_GFX_SORT_DESCENDING);
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), Column(2));
    list.OnColumnClick(2);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(2));
    // Ascending is already the current order. The command still records the direction, and the
    // click that follows turns it to descending.
    list.SendMessage(WM_COMMAND, ID_GFX_SORT_ASCENDING);
    list.OnColumnClick(2);
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), Column(2));
    list.SetMenuColumn(9);
    list.SendMessage(WM_COMMAND, ID_GFX_SORT_ASCENDING);
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), Column(2)) << "beyond the last column: nothing";
}

TEST_F(ReportListTest, WithoutAColumnSetEveryColumnSortsAscendingFirst) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 400, 300}, &owner, 5));
    list.InsertColumn(0, "a", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "b", LVCFMT_LEFT, 80);
    for (const char* t : {"b", "c", "a"}) list.SetItemText(list.InsertItem(list.GetItemCount(), ""), 1, t);
    // With no column set there is no ascending mark on a column, so the first click sorts
    // ascending, the opposite of the marked columns in the tests above.
    list.OnColumnClick(1);
    EXPECT_EQ(CString("a"), list.GetCellText(0, 1));
    list.OnColumnClick(1);
    EXPECT_EQ(CString("c"), list.GetCellText(0, 1));
}

TEST_F(ReportListTest, AMovedColumnKeepsItsOwnSortDirection) {
    MakeList("moved", kGfxKindAscending);
    AddRows({{"b", "2", "0", "x"}, {"a", "1", "0", "x"}, {"c", "3", "0", "x"}});
    list.OnColumnClick(1);  // 名称 descending first, then its bit says ascending next
    // The target counts positions before the move. Taking column 1 out shifts the later ones left,
    // so target 4 ends up as position 3, as checked below.
    int source = 1, target = 4;
    ASSERT_TRUE(CGfxListCtrl::MoveColumn(&list, source, target));
    EXPECT_EQ(2, list.GetColumnId(1)) << "数量 now stands where 名称 stood";
    list.OnColumnClick(1);  // 数量 has never been sorted: its own first click goes descending
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), Column(2));
    // The direction belongs to the column id, not to the position. A direction kept by position
    // would have made 数量 inherit the turn that 名称 had already taken.
    const int position = list.GetColumnSet()->PositionOfShown(1);
    EXPECT_EQ(3, position);
    list.OnColumnClick(position);  // 名称's second click goes ascending
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Column(1));
}

TEST_F(ReportListTest, SorterKeysReadLeadingNumbers) {
    // Leading blanks and one sign are read, then digits up to the first other character. A text
    // with no number gives 0, and a number too large for an int stops at 2147483647.
    struct Case {
        const char* text;
        int key;
    } cases[] = {{"42abc", 42}, {"  -7", -7}, {"abc", 0}, {"", 0}, {"+12", 12}, {"99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(c.key, CGfxSorter::NumberKey(c.text)) << c.text;
    // By character codes "a" would come after "A"; without case, b against C decides.
    EXPECT_LT(CGfxSorter::CompareText("abb", "ABC"), 0);
    EXPECT_EQ(0, CGfxSorter::CompareText("AbC", "aBc"));
}

TEST_F(ReportListTest, ClickSelectsThenEditsAndTabWalksEditableCells) {
    MakeList();
    AddRows({{"a", "1", "10", "x"}, {"b", "2", "20", "y"}, {"c", "3", "30", "z"}});
    // Cell focus makes the list keep a focus column as well as a focus row, which the clicks and
    // moves below rely on.
    list.ModifyGfxStyle(0, kGfxCellFocus);
    list.SetFocus();
    const CRect cell = Cell(1, 1);
    SimulateClick(&list, cell.CenterPoint());
    EXPECT_EQ(1, list.GetNextItem(-1, LVNI_FOCUSED));
    EXPECT_EQ(nullptr, list.GetDlgItem(104)) << "the first click only selects";
    SimulateClick(&list, Cell(1, 2).CenterPoint());
    EXPECT_EQ(2, list.GetFocusColumn());
    EXPECT_EQ(nullptr, list.GetDlgItem(104)) << "数量 has no editor";
    // The row now has the focus, so this click opens the editor at once, even though the focus
    // column was still 2.
    SimulateClick(&list, cell.CenterPoint());
    CWnd* editor = list.GetDlgItem(104);
    ASSERT_NE(nullptr, editor);
    CString shown;
    editor->GetWindowText(shown);
    EXPECT_EQ(CString("b"), shown);
    editor->DestroyWindow();

    // Editable positions 1 and 3 (and the drop list at 4): Tab from (0, 4) goes to (1, 1).
    list.OnEditNavigate(0, 0, 4);
    EXPECT_EQ(1, list.GetNextItem(-1, LVNI_FOCUSED));
    EXPECT_EQ(1, list.GetFocusColumn());
    // Navigation opens an editor in the cell it reaches. It is closed so that the next call starts
    // without one.
    if (CWnd* e = list.GetDlgItem(104)) e->DestroyWindow();
    // Direction 1 walks back: the first editable cell of row 1 leads to the last one of row 0,
    // which is column 4.
    list.OnEditNavigate(1, 1, 1);
    EXPECT_EQ(0, list.GetNextItem(-1, LVNI_FOCUSED));
    EXPECT_EQ(4, list.GetFocusColumn());
    if (CWnd* e = list.GetDlgItem(104)) e->DestroyWindow();
    list.OnEditNavigate(0, 2, 4);
    EXPECT_EQ(0, list.GetNextItem(-1, LVNI_FOCUSED)) << "Tab in the last editable cell does nothing";
    // The move starts from the cell passed in, not from the focus, so the repeated call lands on
    // row 2 again.
    list.OnEditNavigate(5, 1, 1);
    list.OnEditNavigate(5, 1, 1);
    EXPECT_EQ(2, list.GetNextItem(-1, LVNI_FOCUSED)) << "Down from the second-last row";
    list.OnEditNavigate(5, 2, 1);
    EXPECT_EQ(2, list.GetNextItem(-1, LVNI_FOCUSED));
}

TEST_F(ReportListTest, EditorsSendNothingOnEscapeOrAnUnchangedFocusLoss) {
    MakeList();
    AddRows({{"a", "1", "10", "x"}});
    // The owner accepts whatever it is asked, so an edit sent by mistake would be kept and would
    // show up in the requests.
    owner.answer = [](CGfxCellInfo&) -> LRESULT { return 1; };
    // The first pass changes the text and cancels with Escape; the second changes nothing and just
    // loses the focus. Neither may count as an edit. The changed text after the loop is committed
    // by the focus loss alone.
    for (bool escape : {true, false}) {
        owner.requests.clear();
        CWnd* editor = list.EditCell(0, 1, false);
        ASSERT_NE(nullptr, editor);
        if (escape) {
            editor->SetWindowText("changed");
            editor->SendMessage(WM_KEYDOWN, VK_ESCAPE);
        }
        list.SetFocus();
        EXPECT_EQ(nullptr, list.GetDlgItem(104));
        // Requests of other kinds may arrive while the list works, so only the kind is checked,
        // not that there are none.
        for (const CGfxCellInfo& r : owner.requests) EXPECT_NE(kGfxCellEdited, r.kind);
        EXPECT_EQ(CString("a"), list.GetCellTextById(0, 1));
    }
    CWnd* editor = list.EditCell(0, 1, false);
    ASSERT_NE(nullptr, editor);
    editor->SetWindowText("新");
    list.SetFocus();
    EXPECT_EQ(CString("新"), list.GetCellTextById(0, 1));
}

TEST_F(ReportListTest, EditsApplyToEverySelectedRowWithTheStyle) {
    MakeList();
    AddRows({{"a", "1", "10", "x"}, {"b", "2", "20", "y"}, {"c", "3", "30", "z"}});
    owner.answer = [](CGfxCellInfo& info) -> LRESULT { return info.kind == kGfxCellEdited; };
    list.ModifyGfxStyle(0, kGfxEditAllSelected);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // The edit names row 0, but rows 0 and 2 are selected and both take the text, while row 1
    // keeps "b". Once the style is removed only the named row 2 changes, although both are still
    // selected.
    list.OnEndEdit(0, 1, "同");
    EXPECT_EQ((std::vector<std::string>{"同", "b", "同"}), Column(1));
    list.ModifyGfxStyle(kGfxEditAllSelected, 0);
    list.OnEndEdit(2, 1, "单");
    EXPECT_EQ((std::vector<std::string>{"同", "b", "单"}), Column(1));
}

TEST_F(ReportListTest, EnterNotifiesTheParentWithTheNotifyStyleOnly) {
    MakeList();
    AddRows({{"a", "1", "10", "x"}});
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.ModifyGfxStyle(kGfxEnterEdits, 0);
    // Enter is handled before dispatch, so a message built by hand goes straight to
    // PreTranslateMessage. TRUE means that it has been used up.
    MSG msg{list.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    owner.notices.clear();
    EXPECT_TRUE(list.PreTranslateMessage(&msg));
    // Enter reaches the parent as a double click notice, so one handler can serve both.
    EXPECT_NE(std::find(owner.notices.begin(), owner.notices.end(), NM_DBLCLK), owner.notices.end());
    list.ModifyGfxStyle(kGfxEnterNotifies, kGfxEnterEdits);
    list.SetFocusColumn(1);
    owner.notices.clear();
    EXPECT_TRUE(list.PreTranslateMessage(&msg));
    EXPECT_NE(nullptr, list.GetDlgItem(104)) << "the focus cell's editor";
    EXPECT_EQ(std::find(owner.notices.begin(), owner.notices.end(), NM_DBLCLK), owner.notices.end());
}

TEST_F(ReportListTest, HeaderRefusesNarrowAndLockedColumnsAndSavesMoves) {
    MakeList("Detail");
    CHeaderCtrl* header = list.GetHeaderCtrl();
    // A header notice built by hand, as the header would send it before a width change to column
    // 2. A nonzero result forbids the change, and the result is set back to 0 before each call so
    // that an earlier refusal cannot pass for a new one.
    NMHEADER nm{NMHDR{header->GetSafeHwnd(), 0, HDN_ITEMCHANGINGA}, 2, 0, nullptr};
    HDITEM narrow{HDI_WIDTH, 15, nullptr, nullptr, 0, 0, 0, -1, 0};
    nm.pitem = &narrow;
    LRESULT result = 0;
    list.OnNotify(0, reinterpret_cast<LPARAM>(&nm), &result);
    EXPECT_TRUE(result) << "below 16 refused";
    narrow.cxy = 16;
    result = 0;
    list.OnNotify(0, reinterpret_cast<LPARAM>(&nm), &result);
    EXPECT_FALSE(result);
    nm.iItem = 0;
    narrow.cxy = 2;
    result = 0;
    list.OnNotify(0, reinterpret_cast<LPARAM>(&nm), &result);
    EXPECT_FALSE(result) << "the first column may be narrower";
    nm.hdr.code = HDN_BEGINTRACKA;
    result = 0;
    list.OnNotify(0, reinterpret_cast<LPARAM>(&nm), &result);
    EXPECT_TRUE(result) << "the placeholder is locked";

    // A divider owns half a cursor width on its side. With a cursor 32 wide, a point 15 pixels
    // past the edge still belongs to it and one 17 pixels past is free.
    const int half = GetSystemMetrics(SM_CXCURSOR) / 2;
    const int edge = list.GetColumnWidth(0);
    EXPECT_FALSE(list.Header().IsPointFree(edge + half - 1));
    EXPECT_TRUE(list.Header().IsPointFree(edge + half + 1));

    AddRows({{"a", "1", "10", "x"}});
    // Position 0 is reserved for the placeholder, so the target is raised to 1. MoveColumn takes
    // both positions by reference and hands back the corrected value.
    int source = 2, target = 0;
    ASSERT_TRUE(CGfxListCtrl::MoveColumn(&list, source, target));
    EXPECT_EQ(1, target);
    EXPECT_EQ(0, list.GetColumnId(0));
    EXPECT_EQ(2, list.GetColumnId(1));
    EXPECT_EQ(CString("1"), list.GetCellText(0, 1)) << "the texts move with the column";
    const CString file = list.GetColumnSet()->FilePath();
    // The move has already written the new order to the profile; no separate save is needed.
    EXPECT_EQ(2, static_cast<int>(GetPrivateProfileInt("GfxLists\\Detail", "DefColId 1", -1, file)));
    // Inserting column 3 before column 4 leaves it where it is, yet the call reports success.
    source = 3, target = 4;
    EXPECT_TRUE(CGfxListCtrl::MoveColumn(&list, source, target)) << "the header itself skips source + 1";
    source = 0, target = 2;
    EXPECT_FALSE(CGfxListCtrl::MoveColumn(&list, source, target)) << "the first column stays";
}

TEST_F(ReportListTest, CopiesEveryRowAndPrintsWholePages) {
    MakeList();
    MemoryClipboard clipboard;
    SetClipboardServiceForTesting(&clipboard);
    for (int i = 0; i < 12; ++i) AddRows({{"行", "1", "2", "x"}});
    EXPECT_TRUE(list.CopyToClipboard(false));
    CString text;
    ASSERT_TRUE(GetClipboardTextGbk(text));
    // Line breaks stand between rows only, so twelve rows hold eleven of them.
    EXPECT_EQ(11, std::count(text.GetString(), text.GetString() + text.GetLength(), '\n')) << "twelve lines";
    EXPECT_FALSE(list.CopyToClipboard(true)) << "nothing selected";
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(list.CopyToClipboard(true));
    ASSERT_TRUE(GetClipboardTextGbk(text));
    // The leading tab follows the empty text of the placeholder column.
    EXPECT_EQ(CString("\t行\t1\t2\tx"), text);
    // The clipboard object is a local, so the service must let go of it before the test ends.
    SetClipboardServiceForTesting(nullptr);

    CRecordingDC dc(600, 120);
    CPrintInfo info;
    list.OnBeginPrinting(&dc, &info);
    const int perPage = list.GetRowsPerPage();
    // The loop below divides by this count, so zero has to stop the test here.
    ASSERT_GT(perPage, 0);
    while (list.GetItemCount() % perPage != 0) AddRows({{"行", "1", "2", "x"}});
    // Counts the pages again after rows were added up to a full last page. With 5 rows a page, 12
    // rows would grow to 15 and must give 3 pages, not 4.
    list.OnBeginPrinting(&dc, &info);
    EXPECT_EQ(static_cast<UINT>(list.GetItemCount() / perPage), info.GetMaxPage()) << "no headings-only page";
    list.ClearItems();
    list.OnBeginPrinting(&dc, &info);
    // An empty list still has one page, which carries the headings.
    EXPECT_EQ(1u, info.GetMaxPage());
    info.m_nCurPage = 1;
    list.OnPrint(&dc, &info);
    EXPECT_FALSE(dc.CallsOf("DrawText").empty()) << "the headings";
    list.OnEndPrinting();
}

TEST_F(ReportListTest, ShortStringsNeverSplitADoubleByteCharacter) {
    CRecordingDC dc(100, 20);
    const CString text("平安银行股份有限公司ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int full = dc.GetTextExtent(text).cx;
    // A text exactly as wide as the space is returned whole; only a wider one is cut.
    EXPECT_EQ(text, CGfxListCtrl::MakeShortString(&dc, text, full, 0));
    EXPECT_EQ(CString(""), CGfxListCtrl::MakeShortString(&dc, CString(""), 0, 0));
    // Steps of 7 pixels move the cut through the double-byte part as well as the single letters.
    for (int width = 1; width < full; width += 7) {
        const CString s = CGfxListCtrl::MakeShortString(&dc, text, width, 0);
        // At least two bytes of text stay in front of the three dots, hence 5, even where the
        // space is too narrow for them. That is why the width is checked only for a head longer
        // than two bytes.
        ASSERT_TRUE(s.GetLength() >= 5 && s.Right(3) == "...") << width;
        const std::string head(s.GetString(), static_cast<size_t>(s.GetLength() - 3));
        EXPECT_FALSE(gbk::IsTrailPosition(text.GetString(), head.size())) << "cut inside a character at " << width;
        if (head.size() > 2) {
            EXPECT_LE(dc.GetTextExtent(s).cx, width);
        }
    }
    std::string huge(5000, 'x');
    const CString longText(huge.c_str());
    // The last argument is room taken from the width: the cut text plus 10 must stay within 300.
    const CString cut = CGfxListCtrl::MakeShortString(&dc, longText, 300, 10);
    EXPECT_GT(cut.GetLength(), 3);
    EXPECT_LE(dc.GetTextExtent(cut).cx + 10, 300);
}

TEST_F(ReportListTest, TipShowsOnlyCutTextsAndPassesInputToTheList) {
    MakeList();
    AddRows({{"平安银行股份有限公司", "1", "10", "x"}});
    list.SetFocus();
    CClientDC dc(&list);
    LOGFONT lf{};
    list.GetListFont(&lf);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    // Measured in the list's own font, because the tip appears or not by a single pixel of
    // difference.
    const int text = dc.GetTextExtent(CString("平安银行股份有限公司")).cx;
    dc.SelectObject(old);
    // Offset 5 on each side of the cell, the tip 3 wider than the text.
    for (int extra : {13, 12}) {
        // Hidden first so that each pass shows what its own mouse move does. The text needs 5 + 5
        // + 3 = 13 pixels more than its width: with 13 it fits and no tip comes, with 12 it does.
        list.Tip().Hide();
        list.SetColumnWidth(1, text + extra);
        list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Cell(0, 1).left + 10, Cell(0, 1).CenterPoint().y));
        EXPECT_EQ(extra == 12, list.Tip().IsWindowVisible() != FALSE) << "width " << text + extra;
    }
    ASSERT_TRUE(list.Tip().IsWindowVisible());
    owner.notices.clear();
    list.Tip().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(list.Tip().IsWindowVisible());
    // The double click hid the tip, so another move over the same cell has to bring it back before
    // the key can be tried.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Cell(0, 1).left + 10, Cell(0, 1).CenterPoint().y));
    ASSERT_TRUE(list.Tip().IsWindowVisible());
    list.Tip().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_FALSE(list.Tip().IsWindowVisible()) << "a key hides it (and is posted to the list)";
}

TEST_F(ReportListTest, DraggingAHeadingMovesItsColumnAndDropsNearItStayPut) {
    MakeList("Dragged");
    AddRows({{"a", "1", "10", "x"}});
    CGfxHeaderCtrl& header = list.Header();
    // Press, a first step of 8 pixels, the move to the goal and the release, all at height 5
    // inside the header. The small step comes before the jump, while the mouse is still near the
    // heading that was pressed.
    const auto drag = [&](int fromX, int toX) {
        header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, 5));
        header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(fromX + 8, 5));
        header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, 5));
        header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, 5));
    };
    drag(140, 150);  // 数量 onto itself
    EXPECT_EQ(2, list.GetColumnId(2));
    drag(140, 240);  // onto 金额: source + 1, the divider just right of it
    EXPECT_EQ(2, list.GetColumnId(2));
    drag(140, 10);  // onto 名称
    EXPECT_EQ(2, list.GetColumnId(1));
    EXPECT_EQ(1, list.GetColumnId(2));
    EXPECT_FALSE(header.IsDragging());
    // After the last drag 数量 stands at position 1, and the row's "1" has moved there with it.
    EXPECT_EQ(CString("1"), list.GetCellText(0, 1));

    // A locked column's divider: no resize cursor band, no automatic width.
    header.m_lockedMask |= 1u << 3;
    CRect item;
    // The item's right edge is the divider itself, the spot where a double click would otherwise
    // fit the width.
    header.GetItemRect(3, &item);
    EXPECT_FALSE(header.IsPointFree(item.right));
    const int width = list.GetColumnWidth(3);
    header.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(item.right, 5));
    EXPECT_EQ(width, list.GetColumnWidth(3));
}

TEST_F(ReportListTest, EnsureColumnVisibleScrollsAColumnIntoTheNarrowList) {
    MakeList();
    AddRows({{"a", "1", "2", "x"}});
    // The columns end at 430, so a window 200 wide cannot show the last of them without scrolling.
    list.MoveWindow(0, 0, 200, 340);
    EXPECT_FALSE(list.EnsureColumnVisible(0)) << "the placeholder is narrower than 5 pixels";
    EXPECT_FALSE(list.EnsureColumnVisible(9));
    ASSERT_TRUE(list.EnsureColumnVisible(4));
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client.right, Cell(0, 4).right) << "its right edge comes into view";
    POINT origin{};
    list.GetOrigin(&origin);
    // The scroll is as short as possible: the end of the columns minus the client width, for
    // example 430 - 200 = 230.
    EXPECT_EQ(430 - client.Width(), origin.x);
    ASSERT_TRUE(list.EnsureColumnVisible(1));
    EXPECT_EQ(0, Cell(0, 1).left) << "its left edge comes into view";
    // The column is already in view, so the call succeeds without scrolling; true means that the
    // column can be seen, not that the list moved.
    ASSERT_TRUE(list.EnsureColumnVisible(1));
    list.GetOrigin(&origin);
    EXPECT_EQ(0, origin.x) << "a column in view moves nothing";
}

TEST_F(ReportListTest, ABackgroundImageTilesUnderTheRowsAndBlendsUnderASelection) {
    constexpr UINT kBitmap = 61901;
    // The same colour as the bitmap's pixels below, where the bytes run red, green, blue after the
    // first: 0A, 78, C8 are 10, 120, 200. With all 64 pixels alike, a sample does not depend on
    // where a tile starts.
    const COLORREF tile = RGB(10, 120, 200);
    if (!HasBitmapResource(kBitmap))
        RegisterBitmapPixels(kBitmap, 8, 8, std::vector<uint32_t>(64, 0xFF0A78C8u));
    MakeList();
    // Empty texts keep the cell centres free of letters, so the sampled pixel is pure background.
    AddRows({{"", "", "", ""}, {"", "", "", ""}});
    EXPECT_FALSE(list.SetBkImage(61902)) << "no such bitmap";
    EXPECT_FALSE(list.HasBkImage());
    ASSERT_TRUE(list.SetBkImage(static_cast<int>(kBitmap)));
    EXPECT_TRUE(list.HasBkImage());
    CRect client;
    list.GetClientRect(&client);
    ImageData img = RenderWindowToImage(&list);
    EXPECT_EQ(tile, img.ColorAt(Cell(0, 2).CenterPoint().x, Cell(0, 2).CenterPoint().y));
    // The point is right of the last column, which ends at 430, and below both rows.
    EXPECT_EQ(tile, img.ColorAt(460, client.bottom - 3)) << "the last row's tiles reach the bottom";

    list.SetFocus();
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    img = RenderWindowToImage(&list);
    const COLORREF blended = img.ColorAt(Cell(0, 2).CenterPoint().x, Cell(0, 2).CenterPoint().y);
    // Both comparisons are needed: the plain image would mean no highlight, and the plain
    // highlight colour would mean that the image was covered.
    EXPECT_NE(tile, blended) << "a highlighted row shows the image blended with the highlight";
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), blended);

    // A negative id takes the image away and counts as success, unlike the unknown id above.
    ASSERT_TRUE(list.SetBkImage(-1));
    EXPECT_FALSE(list.HasBkImage());
}
