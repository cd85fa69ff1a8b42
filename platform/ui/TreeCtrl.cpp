/*
 * Implements the tree view: the CTreeCtrl methods pack their arguments into messages, and
 * TreeDefault answers these along with painting, mouse and keys. Each window's state lies in a map
 * under its handle, its items as nodes below a hidden root. An item handle is the node's address
 * and is looked up in the live set before it is trusted. User and program changes share helpers
 * such as SelectCaret and ExpandItem, which notify the parent by WM_NOTIFY. Its handler may delete
 * items or destroy the window, and with it the state, so both need checking again after a notice.
 */
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/TreeInfoTip.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <map>
#include <memory>
#include <vector>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

// One item, and also the hidden root. A node owns its children through unique_ptr, so inserting or
// sorting moves pointers and not nodes, and a handle stays good until its item is deleted. The
// parent link is a plain back pointer, null in the root.
struct TreeItemTag {
    CString text;
    int image = 0;
    int selectedImage = 0;
    // TVIS_ flags, with the state image number in bits 12 to 15: 0x1000 is image 1, 0x2000 image
    // 2, and 0 in these bits means none.
    UINT state = 0;
    LPARAM param = 0;
    int children = 0;  // the child indicator (I_CHILDRENCALLBACK counts as one)
    TreeItemTag* parent = nullptr;
    std::vector<std::unique_ptr<TreeItemTag>> kids;
};

namespace {

using Node = TreeItemTag;

constexpr int kStateImageWidth = 16;
constexpr int kDefaultIndent = 19;

// A colour not set: the system colour is used.
constexpr COLORREF kSystemColor = static_cast<COLORREF>(-1);

struct TreeState {
    Node root;  // holds the top-level items
    HTREEITEM caret = nullptr;
    HTREEITEM drop = nullptr;
    // Both image lists stay the caller's: the tree keeps bare pointers and does not delete them,
    // so a list must live as long as it is set here.
    CImageList* normal = nullptr;
    CImageList* stateImages = nullptr;
    int indent = kDefaultIndent;
    // Counts the rows given by Visible, not pixels, so it depends on which items are expanded.
    int top = 0;  // first visible row
    // 0 means not measured yet; ItemHeight fills it in, and a new font or image list sets it back
    // to 0.
    int itemHeight = 0;
    UINT count = 0;
    std::unordered_set<const Node*> live;  // handles of this tree's items
    COLORREF back = kSystemColor;  // TVM_SETBKCOLOR, else COLOR_WINDOW
    COLORREF text = kSystemColor;  // TVM_SETTEXTCOLOR, else COLOR_WINDOWTEXT
    const void* tipItem = nullptr;  // the item whose tip was asked for last
};

std::map<HWND, TreeState>& States() {
    // A std::map keeps its elements in place, so a TreeState reference held during a notice
    // survives the creation of other trees. It does not survive WM_NCDESTROY of its own window.
    static std::map<HWND, TreeState> states;
    return states;
}

bool IsSpecial(HTREEITEM h) {
    return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT;
}

// The item behind a handle of this tree; null for anything else.
Node* Find(TreeState& s, HTREEITEM h) {
    if (!h || IsSpecial(h)) return nullptr;
    // Looks up the pointer's value without following it, so the handle of a deleted item may be
    // passed and gives null.
    return s.live.count(h) ? h : nullptr;
}

// A nonzero children value is enough, so an item can show a button before it has any children and
// get them when it is expanded.
bool HasChildIndicator(const Node* n) { return !n->kids.empty() || n->children != 0; }
bool Expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }

// A top-level item has the root as its parent and gets 0, its child 1; starting at -1 leaves the
// root out of the count.
int Level(const Node* n) {
    int level = -1;
    for (const Node* p = n->parent; p; p = p->parent) ++level;
    return level;
}

// The rows shown, top to bottom.
void CollectVisible(const Node& from, std::vector<Node*>& out) {
    // Goes below an item only when it is expanded, so anything under a collapsed one is left out
    // however it is marked itself. The root's children are taken without asking whether the root
    // is expanded.
    for (const auto& kid : from.kids) {
        out.push_back(kid.get());
        if (Expanded(kid.get())) CollectVisible(*kid, out);
    }
}
std::vector<Node*> Visible(TreeState& s) {
    std::vector<Node*> rows;
    CollectVisible(s.root, rows);
    return rows;
}

// The tallest of the text, the images and the state images, each with 2 pixels added: text 13 high
// gives 15, and 16 pixel images raise the row to 18. The result is kept, so whatever changes one
// of these has to set itemHeight to 0.
int ItemHeight(CWnd* w, TreeState& s) {
    if (s.itemHeight > 0) return s.itemHeight;
    CClientDC dc(w);
    CFont* old = dc.SelectObject(w->GetFont());
    int h = dc.GetTextExtent("A", 1).cy + 2;
    if (old) dc.SelectObject(old);
    if (s.normal) h = std::max<int>(h, s.normal->GetImageSize().cy + 2);
    if (s.stateImages || (w->GetStyle() & TVS_CHECKBOXES)) h = std::max(h, kStateImageWidth + 2);
    s.itemHeight = h;
    return h;
}

// Measured on the given DC (the paint's, with the font selected), else on a
// client DC of the tree.
int TextWidth(CWnd* w, const CString& text, CDC* measure) {
    if (measure) return measure->GetTextExtent(text).cx;
    CClientDC dc(w);
    CFont* old = dc.SelectObject(w->GetFont());
    const int cx = dc.GetTextExtent(text).cx;
    if (old) dc.SelectObject(old);
    return cx;
}

bool HasStateImage(CWnd* w, const TreeState& s, const Node* n) {
    // A state image needs both a number in the item and something to draw it with: a list, or the
    // check boxes of TVS_CHECKBOXES.
    return ((n->state & TVIS_STATEIMAGEMASK) != 0) && (s.stateImages || (w->GetStyle() & TVS_CHECKBOXES));
}
int StateImageWidth(const TreeState& s) { return s.stateImages ? s.stateImages->GetImageSize().cx : kStateImageWidth; }
int ImageWidth(const TreeState& s) { return s.normal ? s.normal->GetImageSize().cx : 0; }

// The parts of one row, left to right.
struct RowParts {
    CRect row, button, stateIcon, icon, label;
};

// Lays out one row in client coordinates; painting, hit testing and TVM_GETITEMRECT share it, so
// what is drawn is also what is hit. Rows scrolled off the window get coordinates outside it.
RowParts PartsOf(CWnd* w, TreeState& s, const Node* n, int rowIndex, CDC* measure = nullptr) {
    const int h = ItemHeight(w, s);
    CRect client;
    w->GetClientRect(&client);
    RowParts p;
    const int y = (rowIndex - s.top) * h;
    p.row.SetRect(0, y, client.right, y + h);
    // With TVS_LINESATROOT and an indent of 19 a top-level item starts at x = 19 and its button
    // column is 0 to 19. Without the style it starts at 0 and the column is -19 to 0; a negative
    // left edge is how callers see that there is no button.
    const int levels = Level(n) + ((w->GetStyle() & TVS_LINESATROOT) ? 1 : 0);
    int x = levels * s.indent;
    p.button.SetRect(x - s.indent, y, x, y + h);
    if (HasStateImage(w, s, n)) {
        p.stateIcon.SetRect(x, y, x + StateImageWidth(s), y + h);
        x = p.stateIcon.right;
    } else {
        // A part that is missing gets zero width and not a gap, so the next part moves up to its
        // left edge.
        p.stateIcon.SetRect(x, y, x, y + h);
    }
    p.icon.SetRect(x, y, x + ImageWidth(s), y + h);
    x = p.icon.right;
    // The 4 extra pixels are the label's margins; Paint starts the text 2 pixels in.
    p.label.SetRect(x, y, x + TextWidth(w, n->text, measure) + 4, y + h);
    return p;
}

int RowOf(TreeState& s, const Node* n) {
    const std::vector<Node*> rows = Visible(s);
    const auto at = std::find(rows.begin(), rows.end(), n);
    // -1 means the item lies under a collapsed parent and has no row.
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

LRESULT SendNotify(CWnd* w, NMHDR* hdr) {
    CWnd* parent = w->GetParent();
    // Without a parent the answer is 0, which the callers read as consent.
    return parent ? parent->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}
NMHDR Header(CWnd* w, UINT code) { return NMHDR{w->GetSafeHwnd(), static_cast<UINT_PTR>(w->GetDlgCtrlID()), code}; }

TVITEM Describe(Node* n) {
    TVITEM item{};
    // No item gives an all-zero record, so a notice about a first selection has a null
    // itemOld.hItem. The text is not part of the record either way; the mask leaves it out.
    if (!n) return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    item.hItem = n;
    item.state = n->state;
    item.stateMask = 0xFFFF;
    item.iImage = n->image;
    item.iSelectedImage = n->selectedImage;
    item.cChildren = n->children;
    item.lParam = n->param;
    return item;
}

NMTREEVIEW TreeNotice(CWnd* w, UINT code, UINT action, Node* oldItem, Node* newItem) {
    NMTREEVIEW nm{};
    nm.hdr = Header(w, code);
    nm.action = action;
    nm.itemOld = Describe(oldItem);
    nm.itemNew = Describe(newItem);
    return nm;
}

bool SelectCaret(CWnd* w, TreeState& s, Node* n, UINT action) {
    // Selecting the present item again succeeds without any notice.
    if (n == s.caret) return true;
    const HWND h = w->GetSafeHwnd();
    Node* old = s.caret;
    NMTREEVIEW changing = TreeNotice(w, TVN_SELCHANGING, action, old, n);
    // A nonzero answer to TVN_SELCHANGING forbids the change. IsWindow has to come before the next
    // use of s, since destroying the window erases the state.
    if (SendNotify(w, &changing.hdr) != 0 || !IsWindow(h)) return false;
    // The handler may have deleted the old item; Find tells without touching it.
    if (old && Find(s, old)) old->state &= ~TVIS_SELECTED;
    // The flag and s.caret are changed together here, and insert and set-item strip TVIS_SELECTED
    // from their input, so the flag follows the caret.
    if (n) n->state |= TVIS_SELECTED;
    s.caret = n;
    w->Invalidate(FALSE);
    NMTREEVIEW changed = TreeNotice(w, TVN_SELCHANGED, action, old && Find(s, old) ? old : nullptr, n);
    SendNotify(w, &changed.hdr);
    return true;
}

// Expands or collapses; FALSE for an item without children or one already
// collapsed. The parent is asked first for the user's changes and for the
// first expansion of an item by a program.
BOOL ExpandItem(CWnd* w, TreeState& s, Node* n, UINT code, bool byUser) {
    if (!n || !HasChildIndicator(n)) return FALSE;
    if (code == TVE_TOGGLE) code = Expanded(n) ? TVE_COLLAPSE : TVE_EXPAND;
    if (code != TVE_EXPAND && code != TVE_COLLAPSE) return FALSE;
    // Nothing to do, hence no notice: expanding an expanded item returns TRUE, collapsing a
    // collapsed one FALSE.
    if ((code == TVE_EXPAND) == Expanded(n)) return code == TVE_EXPAND;
    // A program that expands an item again, or collapses one that has been expanded before, sends
    // no notice.
    const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
    const HWND h = w->GetSafeHwnd();
    if (notify) {
        NMTREEVIEW expanding = TreeNotice(w, TVN_ITEMEXPANDING, code, nullptr, n);
        // A nonzero answer stops the change. The parent may insert children now, in time for the
        // expansion, but it may also delete the item itself, so n is looked up again.
        if (SendNotify(w, &expanding.hdr) != 0 || !IsWindow(h) || !Find(s, n)) return FALSE;
    }
    if (code == TVE_EXPAND) n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else n->state &= ~TVIS_EXPANDED;
    w->Invalidate(FALSE);
    if (notify) {
        NMTREEVIEW expanded = TreeNotice(w, TVN_ITEMEXPANDED, code, nullptr, n);
        SendNotify(w, &expanded.hdr);
    }
    return TRUE;
}
void ExpandByUser(CWnd* w, TreeState& s, Node* n, UINT code) { ExpandItem(w, s, n, code, true); }

// Deletes the item and its subtree; the parent hears of every item,
// children first.
void Delete(CWnd* w, TreeState& s, Node* n) {
    while (!n->kids.empty()) Delete(w, s, n->kids.back().get());
    // The root is not removed, so deleting it means emptying the tree.
    if (n == &s.root) return;
    NMTREEVIEW nm = TreeNotice(w, TVN_DELETEITEM, 0, n, nullptr);
    // Sent while the item is still in place and its handle valid, so the parent can free what
    // lParam refers to.
    SendNotify(w, &nm.hdr);
    // The selection is dropped without TVN_SELCHANGING or TVN_SELCHANGED.
    if (s.caret == n) s.caret = nullptr;
    if (s.drop == n) s.drop = nullptr;
    auto& siblings = n->parent->kids;
    const auto at = std::find_if(siblings.begin(), siblings.end(), [n](const auto& k) { return k.get() == n; });
    // The handle leaves the live set before the erase below frees the node, so no lookup can find
    // a freed item.
    s.live.erase(n);
    if (at != siblings.end()) siblings.erase(at);
    --s.count;
}

HTREEITEM Insert(CWnd* w, TreeState& s, const TVINSERTSTRUCT& ins) {
    // A null parent means top level, like TVI_ROOT; a handle that is not of this tree makes the
    // insert fail with null.
    Node* parent = ins.hParent == TVI_ROOT || !ins.hParent ? &s.root : Find(s, ins.hParent);
    if (!parent) return nullptr;
    auto node = std::make_unique<Node>();
    const TVITEM& it = ins.item;
    if (it.mask & TVIF_TEXT) node->text = it.pszText ? it.pszText : "";
    if (it.mask & TVIF_IMAGE) node->image = it.iImage;
    if (it.mask & TVIF_SELECTEDIMAGE) node->selectedImage = it.iSelectedImage;
    if (it.mask & TVIF_PARAM) node->param = it.lParam;
    if (it.mask & TVIF_CHILDREN) node->children = it.cChildren;
    // Selection goes through SelectCaret alone; an item inserted as selected would disagree with
    // s.caret.
    if (it.mask & TVIF_STATE) node->state = it.state & it.stateMask & ~TVIS_SELECTED;
    // An item of a check box tree starts with image 1, the empty box, unless the caller gave it a
    // state image.
    if ((w->GetStyle() & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK))
        node->state |= INDEXTOSTATEIMAGEMASK(1);
    node->parent = parent;
    auto& kids = parent->kids;
    auto at = kids.end();
    // Decides the place among the siblings. The start value, the end, also serves for TVI_LAST,
    // null and a handle that is not one of these siblings.
    if (ins.hInsertAfter == TVI_FIRST) {
        at = kids.begin();
    } else if (ins.hInsertAfter == TVI_SORT) {
        // Goes before the first sibling that sorts after it, without regard to case: "b" lands
        // between "a" and "C", and an equal text goes behind those already there. This expects the
        // siblings to be sorted.
        at = std::find_if(kids.begin(), kids.end(),
                          [&node](const auto& k) { return k->text.CompareNoCase(node->text) > 0; });
    } else if (ins.hInsertAfter && ins.hInsertAfter != TVI_LAST) {
        const auto after = std::find_if(kids.begin(), kids.end(),
                                        [&ins](const auto& k) { return k.get() == ins.hInsertAfter; });
        if (after != kids.end()) at = after + 1;
    }
    // Takes the address after the move into the vector; the node itself has not moved, so this is
    // the lasting handle.
    Node* made = kids.insert(at, std::move(node))->get();
    s.live.insert(made);
    ++s.count;
    w->Invalidate(FALSE);
    return made;
}

void Sort(TreeState&, Node* parent, const std::function<bool(const Node*, const Node*)>& less) {
    // Sorts the direct children only. Being stable, it keeps the order of items that compare
    // equal.
    std::stable_sort(parent->kids.begin(), parent->kids.end(),
                     [&less](const auto& a, const auto& b) { return less(a.get(), b.get()); });
}

void EnsureRowShown(CWnd* w, TreeState& s, int row) {
    CRect client;
    w->GetClientRect(&client);
    // A tree not laid out yet shows no rows: it keeps its scroll place.
    if (client.Height() <= 0) return;
    // Scrolls no further than needed: a client 100 high with rows of 18 holds 5, so with top at 0,
    // row 7 moves top to 3 and becomes the last full row. At least 1 row is assumed, even in a
    // window lower than a row.
    const int perPage = std::max(1, client.Height() / std::max(1, ItemHeight(w, s)));
    if (row < s.top) s.top = row;
    else if (row >= s.top + perPage) s.top = row - perPage + 1;
}

UINT HitFlags(CWnd* w, TreeState& s, POINT pt, Node** hit) {
    *hit = nullptr;
    CRect client;
    w->GetClientRect(&client);
    UINT flags = 0;
    // A point outside may set two flags, such as above and to the left, and then has no item.
    if (pt.y < 0) flags |= TVHT_ABOVE;
    if (pt.y >= client.bottom) flags |= TVHT_BELOW;
    if (pt.x < 0) flags |= TVHT_TOLEFT;
    if (pt.x >= client.right) flags |= TVHT_TORIGHT;
    if (flags) return flags;
    const int h = std::max(1, ItemHeight(w, s));
    const std::vector<Node*> rows = Visible(s);
    // With rows of 18 and top at 3, y = 40 is 40 / 18 = 2 rows down, so row 5.
    const int row = s.top + pt.y / h;
    if (row < 0 || row >= static_cast<int>(rows.size())) return TVHT_NOWHERE;
    Node* n = rows[static_cast<size_t>(row)];
    const RowParts p = PartsOf(w, s, n, row);
    *hit = n;
    // The tests run from right to left, so each needs only the left edge of its part. The width
    // checks pass over an icon or state image that is not there. The item is reported even right
    // of its label or in its indent, so callers have to look at the flags.
    if (pt.x >= p.label.right) return TVHT_ONITEMRIGHT;
    if (pt.x >= p.label.left) return TVHT_ONITEMLABEL;
    if (pt.x >= p.icon.left && p.icon.Width() > 0) return TVHT_ONITEMICON;
    if (pt.x >= p.stateIcon.left && p.stateIcon.Width() > 0) return TVHT_ONITEMSTATEICON;
    if ((w->GetStyle() & TVS_HASBUTTONS) && HasChildIndicator(n) && pt.x >= p.button.left && p.button.left >= 0)
        return TVHT_ONITEMBUTTON;
    return TVHT_ONITEMINDENT;
}

void FlipCheck(CWnd* w, Node* n) {
    // Image 2 is the ticked box and 1 the empty one. Anything but 2 turns into 2, so an item
    // without a state image becomes ticked; the other state bits stay.
    const UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
    w->Invalidate(FALSE);
}

void DrawCheckBox(CDC& dc, const CRect& area, bool checked) {
    const int size = 13;
    // Centres the box: in a column 16 wide and 18 high it starts (16 - 13) / 2 = 1 pixel in and
    // (18 - 13) / 2 = 2 down.
    CRect box(area.left + (area.Width() - size) / 2, area.top + (area.Height() - size) / 2, 0, 0);
    box.right = box.left + size;
    box.bottom = box.top + size;
    dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(&box, edge, edge);
    if (!checked) return;
    CPen pen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(box.left + 3, box.top + 6);
    dc.LineTo(box.left + 5, box.top + 9);
    dc.LineTo(box.left + 10, box.top + 3);
    dc.SelectObject(old);
}

void DrawButton(CDC& dc, const CRect& column, bool expanded) {
    const CPoint c = column.CenterPoint();
    // Right and bottom are exclusive, so -4 to +5 gives 9 pixels with c exactly in the middle,
    // which the 5 pixel strokes of the sign need.
    CRect box(c.x - 4, c.y - 4, c.x + 5, c.y + 5);
    dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    const COLORREF edge = GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(&box, edge, edge);
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    dc.FillSolidRect(c.x - 2, c.y, 5, 1, ink);
    // The upright stroke makes the minus of an expanded item into the plus of a collapsed one.
    if (!expanded) dc.FillSolidRect(c.x, c.y - 2, 1, 5, ink);
}

void DrawLines(CDC& dc, const RowParts& p, const Node* n, bool hasButtonColumn) {
    if (!hasButtonColumn) return;
    const COLORREF grey = GetSysColor(COLOR_BTNSHADOW);
    const CPoint c = p.button.CenterPoint();
    for (int x = c.x; x < p.button.right; x += 2) dc.SetPixel(x, c.y, grey);
    // Rows come from Visible, which leaves out the root, so n has a parent here.
    const auto& siblings = n->parent->kids;
    const bool last = !siblings.empty() && siblings.back().get() == n;
    // The last sibling's upright line ends at the middle of its row, where the branch turns off;
    // the others run on to meet the next row.
    for (int y = p.row.top; y < (last ? c.y : p.row.bottom); y += 2) dc.SetPixel(c.x, y, grey);
}

void Paint(CWnd* w, TreeState& s) {
    CPaintDC dc(w);
    CRect client;
    w->GetClientRect(&client);
    // Paints the whole client area itself, because WM_ERASEBKGND is answered without erasing
    // anything.
    dc.FillSolidRect(&client, s.back != kSystemColor ? s.back : GetSysColor(COLOR_WINDOW));
    CFont* oldFont = dc.SelectObject(w->GetFont());
    dc.SetBkMode(TRANSPARENT);
    const DWORD style = w->GetStyle();
    const bool focused = ::GetFocus() == w->GetSafeHwnd();
    const std::vector<Node*> rows = Visible(s);
    const int h = std::max(1, ItemHeight(w, s));
    // Goes on while a row's top is inside the window: with 100 pixels and rows of 18 six are
    // drawn, the last one cut off at the bottom.
    for (int row = s.top; row < static_cast<int>(rows.size()) && (row - s.top) * h < client.bottom; ++row) {
        Node* n = rows[static_cast<size_t>(row)];
        // Passing the paint DC measures the labels with the font selected above and spares a
        // client DC for each row.
        const RowParts p = PartsOf(w, s, n, row, &dc);
        const bool buttonColumn = p.button.left >= 0;
        if (style & TVS_HASLINES) DrawLines(dc, p, n, buttonColumn);
        if ((style & TVS_HASBUTTONS) && buttonColumn && HasChildIndicator(n)) DrawButton(dc, p.button, Expanded(n));
        if (HasStateImage(w, s, n)) {
            const int image = static_cast<int>((n->state & TVIS_STATEIMAGEMASK) >> 12);
            // The state image number is used as the index as it stands, so the list's image 0 is
            // not shown: 0 means no state image.
            if (s.stateImages) s.stateImages->Draw(&dc, image, POINT{p.stateIcon.left, p.stateIcon.top + 1}, 0);
            else DrawCheckBox(dc, p.stateIcon, image == 2);
        }
        const bool selected = n == s.caret || n == s.drop;
        if (s.normal) {
            // Only the caret item takes its selected image; a drop target keeps the normal one
            // although it is highlighted as well.
            const int image = n == s.caret ? n->selectedImage : n->image;
            const int y = p.icon.top + (p.icon.Height() - s.normal->GetImageSize().cy) / 2;
            s.normal->Draw(&dc, image, POINT{p.icon.left, y}, 0);
        }
        CRect label = p.label;
        // The highlight widens to the window's edge, while the text keeps its place in p.label.
        if (style & TVS_FULLROWSELECT) label.right = client.right;
        COLORREF ink = s.text != kSystemColor ? s.text : GetSysColor(COLOR_WINDOWTEXT);
        // The drop target is highlighted even without the focus, as are selected items with
        // TVS_SHOWSELALWAYS; otherwise a selection without focus gets the button colour and keeps
        // its normal ink.
        if (selected && (focused || n == s.drop || (style & TVS_SHOWSELALWAYS))) {
            dc.FillSolidRect(&label, GetSysColor(COLOR_HIGHLIGHT));
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (selected) {
            dc.FillSolidRect(&label, GetSysColor(COLOR_BTNFACE));
        }
        dc.SetTextColor(ink);
        CRect text = p.label;
        text.left += 2;
        dc.DrawText(n->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (selected && focused && n == s.caret) dc.DrawFocusRect(&label);
    }
    if (oldFont) dc.SelectObject(oldFont);
}

Node* Neighbour(TreeState& s, Node* n, int step) {
    const std::vector<Node*> rows = Visible(s);
    if (rows.empty()) return nullptr;
    const int at = n ? RowOf(s, n) : -1;
    // The clamp keeps a step from the first or last row where it is; SelectCaret then sees the
    // same item and sends nothing.
    const int to = std::clamp(at < 0 ? 0 : at + step, 0, static_cast<int>(rows.size()) - 1);
    return rows[static_cast<size_t>(to)];
}

bool Key(CWnd* w, TreeState& s, WPARAM key) {
    Node* n = s.caret;
    switch (key) {
        case VK_UP: SelectCaret(w, s, Neighbour(s, n, -1), TVC_BYKEYBOARD); break;
        case VK_DOWN: SelectCaret(w, s, Neighbour(s, n, 1), TVC_BYKEYBOARD); break;
        case VK_HOME: SelectCaret(w, s, Neighbour(s, nullptr, 0), TVC_BYKEYBOARD); break;
        case VK_END: SelectCaret(w, s, Neighbour(s, nullptr, static_cast<int>(Visible(s).size())), TVC_BYKEYBOARD); break;
        case VK_LEFT:
            // Left first collapses and, with nothing to collapse, goes to the parent; a top-level
            // item stays, as the hidden root must not be selected.
            if (n && Expanded(n)) ExpandByUser(w, s, n, TVE_COLLAPSE);
            else if (n && n->parent != &s.root) SelectCaret(w, s, n->parent, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            // Right first expands and on the next press goes to the first child. An item that has
            // the indicator but no children stays selected.
            if (n && HasChildIndicator(n) && !Expanded(n)) ExpandByUser(w, s, n, TVE_EXPAND);
            else if (n && Expanded(n) && !n->kids.empty()) SelectCaret(w, s, n->kids.front().get(), TVC_BYKEYBOARD);
            break;
        // n may be null here; ExpandItem turns that away.
        case VK_ADD: ExpandByUser(w, s, n, TVE_EXPAND); break;
        case VK_SUBTRACT: ExpandByUser(w, s, n, TVE_COLLAPSE); break;
        case VK_SPACE:
            if (n && (w->GetStyle() & TVS_CHECKBOXES)) FlipCheck(w, n);
            break;
        // False passes the key on to the default handling.
        default: return false;
    }
    if (s.caret && Find(s, s.caret)) EnsureRowShown(w, s, RowOf(s, s.caret));
    return true;
}

// With TVS_INFOTIP: the parent is asked for the tip of an item once each
// time the pointer comes onto its label.
void AskForTip(CWnd* w, TreeState& s, LPARAM lParam) {
    if (!(w->GetStyle() & TVS_INFOTIP)) return;
    const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    Node* hit = nullptr;
    const UINT flags = HitFlags(w, s, pt, &hit);
    // Leaving the label forgets the item, so coming back to it asks again.
    if (!hit || !(flags & TVHT_ONITEMLABEL)) {
        s.tipItem = nullptr;
        return;
    }
    if (s.tipItem == hit) return;
    // Noted before the notice goes out, so further moves on the same label ask nothing.
    s.tipItem = hit;
    char text[1024] = {};
    NMTVGETINFOTIPA nm{Header(w, TVN_GETINFOTIPA), text, static_cast<int>(sizeof text), hit, hit->param};
    SendNotify(w, &nm.hdr);
}

// Shared by left click, double click and right click. For a left click the tree expands or selects
// first and sends NM_CLICK afterwards, so the parent's handler sees the new selection; a right
// click only sends its notice.
void Click(CWnd* w, TreeState& s, LPARAM lParam, UINT code) {
    const HWND h = w->GetSafeHwnd();
    const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    Node* hit = nullptr;
    const UINT flags = HitFlags(w, s, pt, &hit);
    if (code == NM_CLICK) {
        // The button only toggles and does not select. With TVS_FULLROWSELECT a hit anywhere else
        // in the row selects, the indent included.
        if (hit && (flags & TVHT_ONITEMBUTTON)) ExpandByUser(w, s, hit, TVE_TOGGLE);
        else if (hit && ((flags & TVHT_ONITEM) || (w->GetStyle() & TVS_FULLROWSELECT)))
            SelectCaret(w, s, hit, TVC_BYMOUSE);
        if (!IsWindow(h)) return;
    }
    NMHDR nm = Header(w, code);
    const LRESULT answer = SendNotify(w, &nm);
    // A nonzero answer holds back the tree's own action. The item is looked up again because the
    // handlers may have deleted it.
    if (!IsWindow(h) || answer != 0 || !hit || !Find(s, hit)) return;
    // The box flips after the notice, so during NM_CLICK GetCheck still gives the old value.
    if (code == NM_CLICK && (flags & TVHT_ONITEMSTATEICON) && (w->GetStyle() & TVS_CHECKBOXES)) FlipCheck(w, hit);
    if (code == NM_DBLCLK && (flags & TVHT_ONITEM)) ExpandByUser(w, s, hit, TVE_TOGGLE);
}

bool GetItemInto(TreeState& s, TVITEM* item) {
    Node* n = item ? Find(s, item->hItem) : nullptr;
    if (!n) return false;
    if (item->mask & TVIF_TEXT) {
        if (item->pszText && item->cchTextMax > 0) {
            // Cuts the text to leave room for the terminator: "hello" with cchTextMax 4 is copied
            // as "hel". Without a buffer or room the text is skipped, yet the call still succeeds.
            const int length = std::min(n->text.GetLength(), item->cchTextMax - 1);
            std::memcpy(item->pszText, n->text.GetString(), static_cast<size_t>(length));
            item->pszText[length] = '\0';
        }
    }
    if (item->mask & TVIF_IMAGE) item->iImage = n->image;
    if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
    if (item->mask & TVIF_PARAM) item->lParam = n->param;
    if (item->mask & TVIF_STATE) item->state = n->state & item->stateMask;
    // Reports plain 1 or 0, so I_CHILDRENCALLBACK comes back as 1, and real children count even if
    // the indicator was never set.
    if (item->mask & TVIF_CHILDREN) item->cChildren = n->children != 0 || !n->kids.empty() ? 1 : 0;
    return true;
}

bool SetItemFrom(CWnd* w, TreeState& s, const TVITEM* item) {
    Node* n = item ? Find(s, item->hItem) : nullptr;
    if (!n) return false;
    if (item->mask & TVIF_TEXT) n->text = item->pszText ? item->pszText : "";
    if (item->mask & TVIF_IMAGE) n->image = item->iImage;
    if (item->mask & TVIF_SELECTEDIMAGE) n->selectedImage = item->iSelectedImage;
    if (item->mask & TVIF_PARAM) n->param = item->lParam;
    if (item->mask & TVIF_CHILDREN) n->children = item->cChildren;
    if (item->mask & TVIF_STATE) {
        // Changes just the bits of the mask, and never the selection: state 0x1020 with mask
        // 0xF000 and new value 0x2000 gives 0x2020, so an expanded item stays expanded while its
        // state image changes.
        const UINT mask = item->stateMask & ~TVIS_SELECTED;
        n->state = (n->state & ~mask) | (item->state & mask);
    }
    w->Invalidate(FALSE);
    return true;
}

HTREEITEM NextItem(TreeState& s, Node* n, UINT code) {
    auto sibling = [](Node* x, int step) -> Node* {
        if (!x || !x->parent) return nullptr;
        auto& kids = x->parent->kids;
        const auto at = std::find_if(kids.begin(), kids.end(), [x](const auto& k) { return k.get() == x; });
        const auto index = at - kids.begin() + step;
        // Null before the first and after the last sibling, with no wrapping.
        return index >= 0 && index < static_cast<ptrdiff_t>(kids.size()) ? kids[static_cast<size_t>(index)].get() : nullptr;
    };
    switch (code) {
        case TVGN_ROOT: return s.root.kids.empty() ? nullptr : s.root.kids.front().get();
        case TVGN_CARET: return s.caret;
        case TVGN_DROPHILITE: return s.drop;
        case TVGN_FIRSTVISIBLE: {
            const std::vector<Node*> rows = Visible(s);
            // Here top is a row index, so this is the item at the window's upper edge.
            return s.top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(s.top)] : nullptr;
        }
        case TVGN_LASTVISIBLE: {
            const std::vector<Node*> rows = Visible(s);
            // The last row of the whole tree, whether or not it is scrolled into the window.
            return rows.empty() ? nullptr : rows.back();
        }
        case TVGN_CHILD: {
            // Without an item the search starts at the root and gives the first top-level item.
            Node* from = n ? n : &s.root;
            return from->kids.empty() ? nullptr : from->kids.front().get();
        }
        case TVGN_NEXT: return sibling(n, 1);
        case TVGN_PREVIOUS: return sibling(n, -1);
        // The hidden root is not handed out: a top-level item has no parent to the caller.
        case TVGN_PARENT: return n && n->parent != &s.root ? n->parent : nullptr;
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            // "Visible" means that all parents are expanded, not that the row is on the screen. An
            // item without a row gives null.
            const int row = n ? RowOf(s, n) : -1;
            const std::vector<Node*> rows = Visible(s);
            const int to = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
            return row >= 0 && to >= 0 && to < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(to)] : nullptr;
        }
        default: return nullptr;
    }
}

// The one place where messages meet the state. True means the answer is in *r; false leaves the
// message to further default handling, which the cases that only take note of it, such as
// WM_SETFONT and the focus messages, rely on.
bool TreeDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    const HWND h = w->GetSafeHwnd();
    TreeState& s = States()[h];
    auto item = [&s](LPARAM p) { return Find(s, reinterpret_cast<HTREEITEM>(p)); };
    switch (msg) {
        case TVM_INSERTITEMA:
            *r = lParam ? reinterpret_cast<LRESULT>(Insert(w, s, *reinterpret_cast<const TVINSERTSTRUCT*>(lParam))) : 0;
            return true;
        case TVM_DELETEITEM: {
            // A null handle counts as TVI_ROOT and empties the whole tree, so a caller must not
            // pass on a failed lookup as an item to delete.
            Node* n = lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT ? &s.root : item(lParam);
            *r = n ? TRUE : FALSE;
            if (n) Delete(w, s, n);
            // The delete notices may have ended the window.
            if (IsWindow(h)) w->Invalidate(FALSE);
            return true;
        }
        // Only the bits of TVE_TOGGLE are kept, so other flags beside the action are ignored. As a
        // program's call it is not marked as the user's.
        case TVM_EXPAND: *r = ExpandItem(w, s, item(lParam), static_cast<UINT>(wParam & TVE_TOGGLE), false); return true;
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            // On entry the first bytes of the rectangle hold the item handle. It has to be read
            // before the result is written over it.
            Node* n = rect ? Find(s, *reinterpret_cast<HTREEITEM*>(rect)) : nullptr;
            const int row = n ? RowOf(s, n) : -1;
            *r = row >= 0 ? TRUE : FALSE;
            if (row >= 0) {
                const RowParts p = PartsOf(w, s, n, row);
                *rect = wParam ? static_cast<RECT>(p.label) : static_cast<RECT>(p.row);
            }
            return true;
        }
        case TVM_GETCOUNT: *r = static_cast<LRESULT>(s.count); return true;
        case TVM_GETINDENT: *r = s.indent; return true;
        // The indent is at least 1 pixel, so a value of 0 is stored as 1.
        case TVM_SETINDENT: s.indent = std::max(static_cast<int>(wParam), 1); w->Invalidate(FALSE); *r = 0; return true;
        case TVM_GETITEMHEIGHT: *r = ItemHeight(w, s); return true;
        case TVM_GETVISIBLECOUNT: {
            CRect client;
            w->GetClientRect(&client);
            *r = client.Height() / std::max(1, ItemHeight(w, s));
            return true;
        }
        case TVM_GETIMAGELIST: *r = reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s.stateImages : s.normal); return true;
        case TVM_SETIMAGELIST: {
            // The reference picks the list to exchange; the old pointer goes back to the caller,
            // who still owns it.
            CImageList*& slot = wParam == TVSIL_STATE ? s.stateImages : s.normal;
            *r = reinterpret_cast<LRESULT>(slot);
            slot = reinterpret_cast<CImageList*>(lParam);
            // The new list's images may need a different row height.
            s.itemHeight = 0;
            w->Invalidate(FALSE);
            return true;
        }
        case TVM_GETNEXTITEM: *r = reinterpret_cast<LRESULT>(NextItem(s, item(lParam), static_cast<UINT>(wParam))); return true;
        case TVM_SELECTITEM: {
            Node* n = item(lParam);
            // A null handle is allowed and clears the selection or drop target; one that is not
            // null but unknown is refused.
            if (lParam && !n) {
                *r = FALSE;
                return true;
            }
            if (wParam == TVGN_DROPHILITE) {
                s.drop = n;
                w->Invalidate(FALSE);
                *r = TRUE;
            } else if (wParam == TVGN_FIRSTVISIBLE) {
                const int row = n ? RowOf(s, n) : -1;
                // An item under a collapsed parent has no row; the scroll place then stays and the
                // answer is FALSE.
                if (row >= 0) s.top = row;
                w->Invalidate(FALSE);
                *r = row >= 0;
            } else {
                *r = SelectCaret(w, s, n, TVC_UNKNOWN) ? TRUE : FALSE;
                // Sends the handle as a message and does not use n, since the TVN_SELCHANGED
                // handler may have deleted the item; the lookup there then finds nothing. The
                // message also opens the parents of an item selected out of sight.
                if (*r && n && IsWindow(h)) ::SendMessage(h, TVM_ENSUREVISIBLE, 0, lParam);
            }
            return true;
        }
        case TVM_GETITEMA: *r = GetItemInto(s, reinterpret_cast<TVITEM*>(lParam)) ? TRUE : FALSE; return true;
        case TVM_SETITEMA: *r = SetItemFrom(w, s, reinterpret_cast<const TVITEM*>(lParam)) ? TRUE : FALSE; return true;
        case TVM_GETITEMSTATE: {
            Node* n = reinterpret_cast<HTREEITEM>(wParam) ? Find(s, reinterpret_cast<HTREEITEM>(wParam)) : nullptr;
            *r = n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
            return true;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            *r = 0;
            if (!info) return true;
            Node* hit = nullptr;
            info->flags = HitFlags(w, s, info->pt, &hit);
            info->hItem = hit;
            *r = reinterpret_cast<LRESULT>(hit);
            return true;
        }
        case TVM_SORTCHILDREN: {
            Node* parent = lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT ? &s.root : item(lParam);
            *r = parent ? TRUE : FALSE;
            if (parent) Sort(s, parent, [](const Node* a, const Node* b) { return a->text.CompareNoCase(b->text) < 0; });
            w->Invalidate(FALSE);
            return true;
        }
        case TVM_SORTCHILDRENCB: {
            const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
            Node* parent = !sort ? nullptr : !sort->hParent || sort->hParent == TVI_ROOT ? &s.root : Find(s, sort->hParent);
            *r = parent && sort->lpfnCompare ? TRUE : FALSE;
            if (*r)
                Sort(s, parent, [sort](const Node* a, const Node* b) {
                    // The callback gets the lParam values of the two items, not their handles, so
                    // the items need data that tells them apart.
                    return sort->lpfnCompare(a->param, b->param, sort->lParam) < 0;
                });
            w->Invalidate(FALSE);
            return true;
        }
        case TVM_ENSUREVISIBLE: {
            Node* n = item(lParam);
            *r = n ? TRUE : FALSE;
            if (!n) return true;
            // The parents must be open before RowOf is asked, or it would return -1. They open
            // without any notice, and being marked as expanded once, a later expansion by the
            // program is silent too.
            for (Node* p = n->parent; p && p != &s.root; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            EnsureRowShown(w, s, RowOf(s, n));
            w->Invalidate(FALSE);
            return true;
        }
        case WM_SETFONT: s.itemHeight = 0; return false;
        case WM_LBUTTONDOWN:
            w->SetFocus();
            // Taking the focus runs other windows' handlers, which may destroy this one.
            if (IsWindow(h)) Click(w, s, lParam, NM_CLICK);
            *r = 0;
            return true;
        case WM_LBUTTONDBLCLK: Click(w, s, lParam, NM_DBLCLK); *r = 0; return true;
        case WM_MOUSEMOVE: AskForTip(w, s, lParam); return false;
        case WM_RBUTTONDOWN: Click(w, s, lParam, NM_RCLICK); *r = 0; return true;
        case WM_KEYDOWN: {
            NMTVKEYDOWN nm{Header(w, TVN_KEYDOWN), static_cast<WORD>(wParam), 0};
            // The parent hears of the key before the tree acts on it, and its answer is not used.
            // The check below keeps Key away from the state of a destroyed window.
            SendNotify(w, &nm.hdr);
            *r = 0;
            if (!IsWindow(h)) return true;
            return Key(w, s, wParam);
        }
        case WM_MOUSEWHEEL: {
            const int delta = static_cast<SHORT>(HIWORD(wParam));
            // One notch up (120) moves 3 rows: top 10 becomes 7. The clamp stops at row 0 and at
            // the last row, which may stand alone at the top.
            s.top = std::clamp(s.top - delta / WHEEL_DELTA * 3, 0, std::max(0, static_cast<int>(Visible(s).size()) - 1));
            w->Invalidate(FALSE);
            *r = 0;
            return true;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: w->Invalidate(FALSE); return false;
        // Keeps a dialog from taking the arrow keys for moving between its controls.
        case WM_GETDLGCODE: *r = DLGC_WANTARROWS; return true;
        case TVM_SETBKCOLOR:
        case TVM_SETTEXTCOLOR: {
            COLORREF& colour = msg == TVM_SETBKCOLOR ? s.back : s.text;
            *r = static_cast<LRESULT>(colour);
            colour = static_cast<COLORREF>(lParam);
            w->Invalidate(FALSE);
            return true;
        }
        case TVM_GETBKCOLOR: *r = static_cast<LRESULT>(s.back); return true;
        case TVM_GETTEXTCOLOR: *r = static_cast<LRESULT>(s.text); return true;
        case WM_PAINT: Paint(w, s); *r = 0; return true;
        // Claims the erasing as done, which avoids flicker; Paint fills the background.
        case WM_ERASEBKGND: *r = TRUE; return true;
        // The items go while the window still exists, so the parent gets TVN_DELETEITEM for each
        // and can free its data.
        case WM_DESTROY: Delete(w, s, &s.root); return false;
        // Ends the lifetime of s, so nothing may use it after this.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// Its one static object registers the tree's message handling and its factory for dialog templates
// while the program starts, before main runs.
struct Registrar {
    Registrar() {
        RegisterControlDefault(WC_TREEVIEW, &TreeDefault);
        RegisterTemplateControl(WC_TREEVIEW, []() -> CWnd* { return new RuntimeControl<CTreeCtrl>; });
    }
} s_registrar;

LRESULT Send(const CTreeCtrl* t, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(t->GetSafeHwnd(), msg, wParam, lParam);
}
LPARAM Handle(HTREEITEM h) { return reinterpret_cast<LPARAM>(h); }

}  // namespace

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() = default;
CTreeCtrl::~CTreeCtrl() = default;
BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

COLORREF CTreeCtrl::SetBkColor(COLORREF color) {
    return static_cast<COLORREF>(Send(this, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)));
}
COLORREF CTreeCtrl::SetTextColor(COLORREF color) {
    return static_cast<COLORREF>(Send(this, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color)));
}
COLORREF CTreeCtrl::GetBkColor() const { return static_cast<COLORREF>(Send(this, TVM_GETBKCOLOR)); }
COLORREF CTreeCtrl::GetTextColor() const { return static_cast<COLORREF>(Send(this, TVM_GETTEXTCOLOR)); }

// The other overloads end here. The result is null when the parent handle is not of this tree.
HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* pInsert) {
    return reinterpret_cast<HTREEITEM>(Send(this, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pInsert)));
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT ins{hParent, hInsertAfter, TVITEM{}};
    // The const_cast only satisfies the field's type: Insert copies the text and does not write to
    // it.
    ins.item = TVITEM{nMask, nullptr, nState, nStateMask, const_cast<LPSTR>(lpszItem), 0, nImage, nSelectedImage, 0, lParam};
    return InsertItem(&ins);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}
// A null hItem deletes all items, as TVM_DELETEITEM takes it for the root.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(Send(this, TVM_DELETEITEM, 0, Handle(hItem))); }
BOOL CTreeCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(this, TVM_DELETEITEM, 0, Handle(TVI_ROOT))); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(Send(this, TVM_EXPAND, nCode, Handle(hItem)));
}
// Passes the item in the rectangle's own memory, as the message expects, so lpRect is overwritten
// even when the call fails.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    if (!lpRect) return FALSE;
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    return static_cast<BOOL>(Send(this, TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(Send(this, TVM_GETCOUNT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(Send(this, TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT nIndent) { Send(this, TVM_SETINDENT, nIndent); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(Send(this, TVM_GETVISIBLECOUNT)); }
int CTreeCtrl::GetItemHeight() const { return static_cast<int>(Send(this, TVM_GETITEMHEIGHT)); }
CImageList* CTreeCtrl::GetImageList(int nImageList) const {
    return reinterpret_cast<CImageList*>(Send(this, TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageList) {
    return reinterpret_cast<CImageList*>(
        Send(this, TVM_SETIMAGELIST, static_cast<WPARAM>(nImageList), reinterpret_cast<LPARAM>(pImageList)));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return reinterpret_cast<HTREEITEM>(Send(this, TVM_GETNEXTITEM, nCode, Handle(hItem)));
}
// nCode chooses between the drop target, the first row shown and, for any other value, the
// selection.
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(Send(this, TVM_SELECTITEM, nCode, Handle(hItem))); }
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return static_cast<BOOL>(Send(this, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return static_cast<BOOL>(Send(this, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    // Texts of more than 4095 bytes come back cut to that length; an unknown item gives an empty
    // string.
    std::vector<char> buffer(4096, '\0');
    TVITEM item{TVIF_TEXT | TVIF_HANDLE, hItem, 0, 0, buffer.data(), static_cast<int>(buffer.size()), 0, 0, 0, 0};
    return GetItem(&item) ? CString(buffer.data()) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    TVITEM item{TVIF_TEXT | TVIF_HANDLE, hItem, 0, 0, const_cast<LPSTR>(lpszItem), 0, 0, 0, 0, 0};
    return SetItem(&item);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    TVITEM item{TVIF_PARAM | TVIF_HANDLE, hItem, 0, 0, nullptr, 0, 0, 0, 0, 0};
    // 0 can mean an unknown item as well as stored data of 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    TVITEM item{TVIF_PARAM | TVIF_HANDLE, hItem, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData)};
    return SetItem(&item);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    TVITEM item{TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE, hItem, 0, 0, nullptr, 0, 0, 0, 0, 0};
    // On failure both references keep their old values.
    if (!GetItem(&item)) return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    TVITEM item{TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE, hItem, 0, 0, nullptr, 0, nImage, nSelectedImage, 0, 0};
    return SetItem(&item);
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    return static_cast<UINT>(Send(this, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
}
// Cannot select an item, since TVIS_SELECTED is taken out of the mask; that needs Select.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    TVITEM item{TVIF_STATE | TVIF_HANDLE, hItem, nState, nStateMask, nullptr, 0, 0, 0, 0, 0};
    return SetItem(&item);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    TVITEM item{TVIF_CHILDREN | TVIF_HANDLE, hItem, 0, 0, nullptr, 0, 0, 0, 0, 0};
    // Also true for an item that only has the indicator set and no children yet.
    return GetItem(&item) && item.cChildren != 0;
}
// An unknown item has state 0 and so reads as not checked.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const { return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2; }
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    // Replaces the state image and nothing else, and sends the parent no notice.
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO info{pt, 0, nullptr};
    const HTREEITEM hit = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return hit;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
    return reinterpret_cast<HTREEITEM>(Send(this, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
// Sorts one level by text, ignoring case; null or TVI_ROOT sorts the top-level items.
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) { return static_cast<BOOL>(Send(this, TVM_SORTCHILDREN, 0, Handle(hItem))); }
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort) {
    return static_cast<BOOL>(Send(this, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) { return static_cast<BOOL>(Send(this, TVM_ENSUREVISIBLE, 0, Handle(hItem))); }
