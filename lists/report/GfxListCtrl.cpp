/*
 * Runs a report list whose columns have fixed ids, apart from the positions they are shown at.
 * SetupColumns turns column specs into a column set, applies it to the control and can attach the
 * custom header; cell access by id then goes through that set to find the position. Column kinds
 * are kept as one bit per id in masks shared with the header. Colours come from the colour scheme
 * or the system, fonts from the profile, and while cells are formatted the parent window is asked
 * for font and colour through QueryOwner.
 */
#include "lists/report/GfxListCtrl.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "lists/report/GfxCategoryManager.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinApp.h"

namespace {

// The font record of the profile, read until one was accepted, then kept.
std::optional<LOGFONT>& CachedListFont() {
    static std::optional<LOGFONT> font;
    return font;
}

// Returns the stored font if the profile holds a record of exactly the size of LOGFONT, else the
// system's fixed font. The fallback is not cached, so the profile is read again on the next call.
LOGFONT ListFontDescription() {
    std::optional<LOGFONT>& cached = CachedListFont();
    if (!cached) {
        BYTE* data = nullptr;
        UINT size = 0;
        CWinApp* app = AfxGetApp();
        if (app && app->GetProfileBinary("Gfx-系统", "Gfx-列表字体", &data, &size) && data && size == sizeof(LOGFONT)) {
            LOGFONT lf{};
            std::memcpy(&lf, data, sizeof lf);
            // The record comes from outside the program, so the face name is forced to end within
            // its array.
            lf.lfFaceName[LF_FACESIZE - 1] = '\0';
            cached = lf;
        }
        // GetProfileBinary hands over a buffer made with new[], which the caller must free even
        // when its size was refused; deleting null does nothing.
        delete[] data;
        if (cached) return *cached;
        LOGFONT fixed{};
        if (auto* font = static_cast<CFont*>(GetStockObject(SYSTEM_FIXED_FONT))) font->GetLogFont(&fixed);
        return fixed;
    }
    return *cached;
}

CString Trimmed(const char* text) {
    CString s(text ? text : "");
    s.Trim(" \t\r\n");
    return s;
}

}  // namespace

CGfxListCtrl::CGfxListCtrl() : m_emptyText("请求数据中，请稍候...") {
    // The scheme has to be loaded before LoadColors asks it for colours.
    GfxColorScheme().Load();
    m_masks.fill(0);
    m_header.m_ascendingMask = 0;
    LoadColors();
    m_categoryBackColor = GetSysColor(COLOR_BTNFACE);
    m_categoryPen.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    SetListFont(ListFontDescription(), false);
    m_header.SetMoveCallback(&CGfxListCtrl::MoveColumn, this);
}

CGfxListCtrl::~CGfxListCtrl() {
    if (m_tip.GetSafeHwnd()) m_tip.DestroyWindow();
}

void CGfxListCtrl::LoadColors() {
    CGfxColorScheme& scheme = GfxColorScheme();
    if (m_useScheme) {
        m_textColor = scheme.Color("列表-文本颜色");
        m_rowBackColor = scheme.Color("列表-文本背景颜色");
        m_listBackColor = scheme.Color("列表-背景颜色");
        m_selectionColor = scheme.Color("列表-选中背景颜色");
    } else {
        m_textColor = GetSysColor(COLOR_WINDOWTEXT);
        m_rowBackColor = GetSysColor(COLOR_WINDOW);
        m_listBackColor = GetSysColor(COLOR_WINDOW);
        m_selectionColor = GetSysColor(COLOR_HIGHLIGHT);
    }
    // The old pen is released before a new one is made, as this runs again on each scheme change
    // and would otherwise pile up GDI handles.
    m_gridPen.DeleteObject();
    m_gridPen.CreatePen(PS_SOLID, 1, m_useScheme ? scheme.Color("列表-线颜色") : RGB(192, 192, 192));
}

void CGfxListCtrl::OnSchemeChanged() {
    if (!m_useScheme) return;
    LoadColors();
    if (m_hWnd) Invalidate();
}

// Nothing is invalidated here, so the new colours show only at the next paint.
void CGfxListCtrl::SetUseSchemeColors(bool use) {
    m_useScheme = use;
    LoadColors();
}

// ---- set-up ----

CGfxColumnSet* CGfxListCtrl::CreateColumnSet() {
    // The list owns the set; a pointer from an earlier call dangles once this replaces it.
    m_columnSet = std::make_unique<CGfxColumnSet>();
    return m_columnSet.get();
}

void CGfxListCtrl::ApplyColumnSet() {
    if (m_columnSet) m_columnSet->ApplyToList(this);
}

void CGfxListCtrl::ReadBackColumnSet() {
    if (m_columnSet) m_columnSet->ReadBackFromList(this);
}

void CGfxListCtrl::SetupColumns(GfxColumnSpecs& specs, const char* setName, bool adjustStyle, int rowHeight,
                                bool wideFirstColumn) {
    if (specs.empty()) return;
    CGfxColumnSet* set = CreateColumnSet();
    // Id 0 is a blank leading column of locked width, so the specs get ids from 1: three specs
    // become 1, 2 and 3, and the columns shown at first are 0 to 3.
    set->AddDefinition(0, "", nullptr, 0, wideFirstColumn ? 20 : 0, kGfxKindNoArrow | kGfxKindLockedWidth, -1, nullptr);
    std::vector<int> shown{0};
    for (size_t i = 0; i < specs.size(); ++i) {
        const GfxColumnSpec& spec = *specs[i];
        const int id = static_cast<int>(i) + 1;
        set->AddDefinition(id, spec.heading, nullptr, spec.alignment, spec.width, spec.kind, -1, nullptr);
        shown.push_back(id);
    }
    set->SetShownColumns(static_cast<int>(shown.size()), shown.data());
    set->SetName(setName);
    // Loaded after the defaults are in place, so a list without a set name keeps every column in
    // spec order.
    if (setName && *setName) set->LoadColumns(setName);
    // The caller's specs are used up; a second call with the same vector returns at the top.
    specs.clear();
    ApplyColumnSet();
    if (adjustStyle) {
        SubclassHeader();
        ModifyGfxStyle(0, kGfxFullRow | kGfxVertGrid | kGfxHorzGrid | kGfxSortable, 0);
        SetRowHeight(rowHeight, false);
    }
}

void CGfxListCtrl::SubclassHeader() {
    // The flag is set only on success, so a call made too early, without a window or outside
    // report view, can be repeated later.
    if (m_headerAttached || !m_hWnd || (GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return;
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || !m_header.SubclassWindow(header->GetSafeHwnd())) return;
    m_headerAttached = true;
    if (!m_tip.GetSafeHwnd() && m_tip.Create(this)) m_tip.ShowWindow(SW_HIDE);
    m_tip.SetTextFont(&m_fontNormal);
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

void CGfxListCtrl::AddColumnKind(int id, DWORD kind) {
    // Each mask is 32 bits wide with bit id standing for the column, so id 3 sets 0x8. Ids from 32
    // up are ignored, as the shift would be undefined. Bits are only added here, never cleared.
    if (id < 0 || id >= 32) return;
    const DWORD bit = 1u << id;
    if (kind & kGfxKindDropList) m_masks[kMaskDropList] |= bit;
    if (kind & kGfxKindDropDown) m_masks[kMaskDropDown] |= bit;
    if (kind & kGfxKindEdit) m_masks[kMaskEdit] |= bit;
    if (kind & kGfxKindNumeric) m_masks[kMaskNumeric] |= bit;
    if (kind & kGfxKindCurrency) m_masks[kMaskCurrency] |= bit;
    if (kind & kGfxKindImage) m_masks[kMaskImage] |= bit;
    if (kind & kGfxKindAscending) m_header.m_ascendingMask |= bit;
    if (kind & kGfxKindNoArrow) m_header.m_noArrowMask |= bit;
    if (kind & kGfxKindLockedWidth) m_header.m_lockedMask |= bit;
}

// ---- cells and items ----

int CGfxListCtrl::AddItem(int position, LPARAM itemData) {
    // With categories on, the manager decides where the row goes and position is ignored.
    if (m_categories) return m_categories->InsertItem(this, itemData);
    LVITEM item{LVIF_TEXT | LVIF_PARAM, position, 0, 0, 0, LPSTR_TEXTCALLBACK, 0, -1, itemData, 0};
    return InsertItem(&item);
}

void CGfxListCtrl::SetCellText(int item, int columnId, const char* text) {
    if (!m_columnSet) return;
    // A column that is not shown has no position, so the text is dropped without a sign to the
    // caller.
    const int position = m_columnSet->PositionOfShown(columnId);
    if (position < 0) return;
    SetItemText(item, position, Trimmed(text));
}

void CGfxListCtrl::SetCellInt(int item, int columnId, int value) {
    CString text;
    text.Format("%i", value);
    SetCellText(item, columnId, text);
}

void CGfxListCtrl::SetCellDouble(int item, int columnId, float value, int decimals) {
    CString format, text;
    // The doubled percent sign leaves one in the result: 2 decimals give "%.2lf", which turns 1.5
    // into "1.50". The clamp keeps a negative or huge count out of the format.
    format.Format("%%.%dlf", std::clamp(decimals, 0, 20));
    text.Format(format, static_cast<double>(value));
    SetCellText(item, columnId, text);
}

CString CGfxListCtrl::GetCellTextById(int item, int columnId) const {
    if (!m_columnSet) return CString();
    const int position = m_columnSet->PositionOfShown(columnId);
    // A column that is not shown reads as an empty text, just like an empty cell.
    return position < 0 ? CString() : GetCellText(item, position);
}

CString CGfxListCtrl::GetCellText(int item, int position) const { return GetItemText(item, position); }

int CGfxListCtrl::GetColumnId(int position) const {
    // The column id travels in iSubItem; the position is only the index used to look it up.
    LVCOLUMN col{LVCF_SUBITEM, 0, 0, nullptr, 0, -1, 0, 0};
    return GetColumn(position, &col) ? col.iSubItem : -1;
}

int CGfxListCtrl::GetColumnCount() const {
    CHeaderCtrl* header = m_hWnd ? GetHeaderCtrl() : nullptr;
    return header ? header->GetItemCount() : 0;
}

void CGfxListCtrl::SetItemImage(int item, int position, int image) {
    if (!(m_style & kGfxImageColumns)) return;
    CString text;
    // The image number is stored as the cell's text, so image 7 replaces whatever stood there with
    // "7".
    text.Format("%d", image);
    SetItemText(item, position, text);
}

void CGfxListCtrl::ClearItems() {
    m_header.ForgetSortColumn();
    DeleteAllItems();
}

void CGfxListCtrl::DeleteAllColumns() {
    // Runs from the end, because deleting a column moves the later ones down by one.
    for (int i = GetColumnCount() - 1; i >= 0; --i) DeleteColumn(i);
}

void CGfxListCtrl::DeleteItemByData(int item, LPARAM itemData) {
    if (!m_categories) {
        DeleteItem(item);
        return;
    }
    // In category mode the row index is ignored and the data decides: a category's own data is
    // refused, else every row carrying it goes, from the bottom up so that unvisited indexes stay
    // right.
    if (m_categories->CategoryOf(itemData) >= 0) return;
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (static_cast<LPARAM>(GetItemData(i)) == itemData) DeleteItem(i);
}

void CGfxListCtrl::SelectFirst() {
    if (GetItemCount() == 0) return;
    SetFocus();
    SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(0, FALSE);
}

void CGfxListCtrl::SelectLast() {
    const int count = GetItemCount();
    if (count == 0) return;
    SetFocus();
    SetItemState(count - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(count - 1, FALSE);
}

void CGfxListCtrl::SelectNext() {
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0 || selected >= GetItemCount() - 1) return;
    SetFocus();
    // The old row loses both states first, so a list that allows several selected rows does not
    // keep it selected too.
    SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(selected + 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(selected + 1, FALSE);
}

void CGfxListCtrl::SelectPrevious() {
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    // Covers both no selection (-1) and the first row (0).
    if (selected <= 0) return;
    SetFocus();
    SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(selected - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(selected - 1, FALSE);
}

bool CGfxListCtrl::CanSelectNext() const {
    const int count = GetItemCount();
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    return count > 0 && (selected < 0 || selected < count - 1);
}

bool CGfxListCtrl::CanSelectPrevious() const { return GetItemCount() > 0 && GetNextItem(-1, LVNI_SELECTED) > 0; }

// ---- appearance ----

void CGfxListCtrl::SetRowHeight(int height, bool categoryRows) {
    if (m_hWnd) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_fontNormal);
        // Once a window exists the given height is overwritten by the measured text height plus 8,
        // so a text 13 pixels high gives rows of 21. The argument counts only before creation.
        height = dc.GetTextExtent(CString("列表字体")).cy + 8;
        dc.SelectObject(old);
    }
    (categoryRows ? m_categoryRowHeight : m_rowHeight) = height;
    if (m_hWnd) {
        CRect r;
        GetWindowRect(&r);
        // The size is unchanged; the message is sent because it makes an owner-drawn list ask for
        // its row height again, which MeasureItem then answers.
        WINDOWPOS pos{m_hWnd, nullptr, 0, 0, r.Width(), r.Height(), 0x216};
        SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
}

void CGfxListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemHeight = static_cast<UINT>(m_categories ? m_categoryRowHeight : m_rowHeight);
}

void CGfxListCtrl::SetListFont(const LOGFONT& font, bool recalculate) {
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontUnderline.DeleteObject();
    m_fontItalic.DeleteObject();
    LOGFONT lf = font;
    m_fontNormal.CreateFontIndirect(&lf);
    lf.lfWeight = 700;
    m_fontBold.CreateFontIndirect(&lf);
    // Starting again from the given font keeps the bold weight of 700 out of the underlined and
    // italic fonts.
    lf = font;
    lf.lfWeight = 0;
    lf.lfUnderline = 1;
    m_fontUnderline.CreateFontIndirect(&lf);
    // Without this reset the italic font would be underlined as well.
    lf.lfUnderline = 0;
    lf.lfItalic = 1;
    m_fontItalic.CreateFontIndirect(&lf);
    // The 0 is only a placeholder, since SetRowHeight measures the new font when there is a
    // window.
    if (recalculate && m_hWnd) SetRowHeight(0, false);
}

bool CGfxListCtrl::GetListFont(LOGFONT* font) const { return font && m_fontNormal.GetLogFont(font) != 0; }

void CGfxListCtrl::ModifyGfxStyle(DWORD remove, DWORD add, UINT frameFlags) {
    // Removal comes before adding, so a bit named in both ends up set. The style is also kept when
    // no window exists yet.
    m_style = (m_style & ~remove) | add;
    if (!m_hWnd) return;
    if (frameFlags) SetWindowPos(nullptr, 0, 0, 0, 0, frameFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    else Invalidate();
}

void CGfxListCtrl::SetEmptyText(const char* text) {
    if (GetItemCount() > 0) return;
    const CString next(text ? text : "");
    // A text that differs from the current one only in case counts as the same and is not taken
    // over.
    if (next.CompareNoCase(m_emptyText) == 0) return;
    m_emptyText = next;
    if (m_hWnd) Invalidate();
}

void CGfxListCtrl::SetHeaderImage(int position, int image) {
    if (!m_hWnd || !GetHeaderCtrl()) return;
    CString text;
    // The image number is passed as the heading text, so image 3 becomes "3_" and replaces the
    // heading.
    text.Format("%d_", image);
    HDITEM hdi{HDI_TEXT | HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
    // Reads the present format first, so that adding the owner-draw flag keeps the column's
    // alignment.
    GetHeaderCtrl()->GetItem(position, &hdi);
    hdi.pszText = const_cast<LPSTR>(text.GetString());
    hdi.fmt |= HDF_OWNERDRAW;
    GetHeaderCtrl()->SetItem(position, &hdi);
}

void CGfxListCtrl::SetHeaderImageList(CImageList* images) { m_header.SetHeaderImageList(images); }
void CGfxListCtrl::EnableColumnDrag(bool enable) { m_header.EnableDrag(enable); }

// ---- owner protocol ----

LRESULT CGfxListCtrl::QueryOwner(CGfxCellInfo* info) {
    // The parent fills in the record during the call. A result of 0 means no answer, which is also
    // what a list without window or parent gives.
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    return parent ? parent->SendMessage(WM_GFX_CELLREQUEST, 0, reinterpret_cast<LPARAM>(info)) : 0;
}

CFont* CGfxListCtrl::FontForReply(DWORD flags, CFont* ownFont) {
    // One font is chosen, not a mix: bold together with italic gives plain bold. The own-font flag
    // without a font falls through to the other flags.
    if ((flags & kGfxReplyOwnFont) && ownFont) return ownFont;
    if (flags & kGfxReplyBold) return &m_fontBold;
    if (flags & kGfxReplyItalic) return &m_fontItalic;
    if (flags & kGfxReplyUnderline) return &m_fontUnderline;
    return &m_fontNormal;
}

bool CGfxListCtrl::ApplyCellFormat(CGfxCellInfo* info, CDC* dc) {
    // Cleared so that a record used for several cells does not carry over the flags of the last
    // reply.
    info->replyFlags = 0;
    if (!QueryOwner(info)) return false;
    if (dc) {
        // A font is selected for each answered cell, so the normal one returns after a bold cell.
        // The text colour changes only on request, so the caller must set its default beforehand.
        dc->SelectObject(FontForReply(info->replyFlags, info->font));
        if (info->replyFlags & kGfxReplyColor) dc->SetTextColor(info->color);
    }
    return true;
}
