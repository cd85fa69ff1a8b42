/*
 * Draws rows of settings and edits them in place, with pointers to records owned by the box as the
 * rows' item data. A selection change reaches OnSelChange, which picks the editor by the record's
 * kind: switches and dialogs finish there, while a colour palette stays open and answers later
 * through messages that end in SetColor. Drawing and clicking both measure the sample with
 * SampleWidth, so the two areas agree. A record has to outlive its row, which fixes the order of
 * steps when entries are added or removed. The second list box works the same way on 256-byte
 * copies of entries and reports a double click to its grandparent window.
 */
#include "controls/StyleListBox.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "controls/FullScreenChildHost.h"
#include "controls/ActivePageWindow.h"
#include "controls/DropColorPalette.h"
#include "controls/NuvListCtrlBase.h"
#include "controls/SettingDialogHooks.h"
#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kSwitchImages = 311;  // 0 a switch that is off, 1 one that is on
constexpr int kSampleWidth = 60;

// Builds two 16 by 16 images side by side in one 32 by 16 bitmap. The pass with i = 1 draws the
// right one: outline in columns 18 to 29, filling in 19 to 28, knob in 24 to 28; with i = 0 the
// knob sits at the left, in columns 3 to 7.
const ResourceRegistrar s_switchImages([] {
    std::vector<uint32_t> argb(32 * 16, 0xFFFF0000u);  // red: transparent
    // The right and bottom limits are excluded, so neighbouring areas can share a coordinate.
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) argb[static_cast<size_t>(y) * 32 + x] = c;
    };
    for (int i = 0; i < 2; ++i) {
        fill(i * 16 + 2, 3, i * 16 + 14, 13, 0xFF808080u);
        fill(i * 16 + 3, 4, i * 16 + 13, 12, i ? 0xFF30A040u : 0xFFFFFFFFu);
        fill(i * 16 + (i ? 8 : 3), 4, i * 16 + (i ? 13 : 8), 12, 0xFFE0E0E0u);  // the knob
    }
    RegisterBitmapPixels(kSwitchImages, 32, 16, argb);
});

CEnvironment* Env() { return GetEnvironment(); }

}  // namespace

void RefreshActiveFrameViews() { RefreshActivePageViews(); }

BEGIN_MESSAGE_MAP(CStyleListBox, CListBox)
    ON_CONTROL_REFLECT(LBN_SELCHANGE, OnSelChange)
    ON_CONTROL_REFLECT(LBN_DBLCLK, OnDblClk)
    ON_MESSAGE(WM_PALETTE_PICKED, OnPalettePicked)
    ON_MESSAGE(WM_PALETTE_CANCELLED, OnPaletteCancelled)
    ON_MESSAGE(WM_PALETTE_MORE_COLORS, OnPaletteMoreColors)
    ON_MESSAGE(WM_PALETTE_LINE_STYLE, OnPaletteLineStyle)
    ON_MESSAGE(WM_STYLELIST_SELECTED, OnSetColorAny)
    ON_MESSAGE(WM_STYLELIST_SETCOLOR2, OnSetColorAny)
    ON_MESSAGE(WM_STYLELIST_SETCOLOR3, OnSetColorAny)
    ON_MESSAGE(WM_STYLELIST_FREE, OnFreeItems)
END_MESSAGE_MAP()

CStyleListBox::CStyleListBox() {
    CBitmap bitmap;
    // The mask colour must equal the red that fills the bitmap's background, or the switches would
    // be drawn on red squares.
    if (bitmap.LoadBitmap(kSwitchImages) && m_images.Create(16, 16, ILC_MASK | ILC_COLOR24, 0, 2))
        m_images.Add(&bitmap, RGB(255, 0, 0));
}

CStyleListBox::~CStyleListBox() {
    // The palette was created with this box as its window, so it goes first; left to the member's
    // own destruction it would outlive the box's window.
    m_palette.reset();
    if (m_hWnd) DestroyWindow();
}

// The box keeps its own heap copy, whose address stays the same when the vector grows, and the row
// carries that address. The copy is stored before the message is sent because the control may ask
// for drawing or measuring straight away. An index of -1 appends.
int CStyleListBox::InsertStyleItem(int index, const ColorFontItem& item) {
    auto copy = std::make_unique<ColorFontItem>(item);
    ColorFontItem* record = copy.get();
    m_items.push_back(std::move(copy));
    return static_cast<int>(::SendMessage(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(record)));
}

// The entry's own record goes with it, wherever the entry sat in the array
// (entries inserted before others, or sorted, do not follow the array's order).
void CStyleListBox::DeleteStyleItem(int index) {
    // The pointer has to be read while the row still exists, and the record is freed only after
    // the row is gone, so no row is left pointing at it.
    auto* record = reinterpret_cast<ColorFontItem*>(GetItemData(index));
    DeleteString(static_cast<UINT>(index));
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& p) { return p.get() == record; });
    if (it != m_items.end()) m_items.erase(it);
}

void CStyleListBox::DeleteAllItemData() { m_items.clear(); }

// The window starts as a child of the parent and is then turned into a pop-up without a parent,
// keeping the given window as its owner. The slot is only remembered here: the caller must store
// this object in it, since IsPopup and PostNcDestroy both read it.
BOOL CStyleListBox::CreatePopupList(CStyleListBox** slot, DWORD style, const RECT& rect, CWnd* parent) {
    m_slot = slot;
    if (!CreateEx(WS_EX_TOPMOST, "LISTBOX", nullptr, style | WS_CHILD, rect, parent, 0)) return FALSE;
    SetOwner(parent);
    // A single value sets tab stops at every 30 dialog units; the control heeds it only if the
    // style includes LBS_USETABSTOPS.
    int stop = 30;
    ::SendMessage(m_hWnd, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    ModifyStyle(WS_CHILD, WS_POPUP);
    SetParent(nullptr);
    return TRUE;
}

// A pop-up deletes itself here, so it must have been made with new. The caller's slot is emptied
// first, which leaves no pointer to the dead object. A box without a slot, or whose slot holds
// another box, is left to its owner.
void CStyleListBox::PostNcDestroy() {
    if (!m_slot) return;
    CStyleListBox** slot = m_slot;
    m_slot = nullptr;
    if (*slot == this) {
        *slot = nullptr;
        delete this;
    }
}

// The callers shrink this width by one pixel on both sides: 18 leaves exactly the 16 pixels of a
// switch image, and 60 leaves a swatch of 58. The button faces are ten letters wide in the box's
// font, so 70 for an A of 7 pixels.
int CStyleListBox::SampleWidth(const ColorFontItem& item) {
    if (item.kind == 8 && item.subKind == 1) return 18;
    if (item.kind == 2 || item.kind == 8) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetFont());
        const int width = 10 * dc.GetTextExtent("A", 1).cx;
        if (old) dc.SelectObject(old);
        return width;
    }
    return kSampleWidth;
}

// Gives null for no selection, for a row without data and for -1, which is what the control
// returns on an error.
ColorFontItem* CStyleListBox::Current() {
    const int sel = GetCurSel();
    if (sel < 0) return nullptr;
    auto* record = reinterpret_cast<ColorFontItem*>(GetItemData(sel));
    return (record && reinterpret_cast<intptr_t>(record) != -1) ? record : nullptr;
}

void CStyleListBox::RedrawCurrent() {
    CRect r;
    const int sel = GetCurSel();
    if (sel >= 0 && GetItemRect(sel, &r) != LB_ERR) InvalidateRect(&r);
    else Invalidate();
}

void CStyleListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    auto* record = reinterpret_cast<ColorFontItem*>(lpDIS->itemData);
    // Rows keep their old pointers after DeleteAllItemData; the test for an empty m_items returns
    // before such a pointer is followed.
    if (!record || lpDIS->itemData == static_cast<ULONG_PTR>(-1) || m_items.empty()) return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    if (!dc) return;
    dc->SetBkMode(TRANSPARENT);
    CRect item(lpDIS->rcItem);
    CRect sample(item.left, item.top, item.left + SampleWidth(*record), item.bottom);
    sample.DeflateRect(1, 1);
    CEnvironment* env = Env();
    CString caption = record->caption;
    // OnSelChange keeps value in step with the switch, the option's key when on and 0 when off, so
    // the record's own mask selects the image.
    if (record->kind == 8 && record->subKind == 1) {
        const BOOL on = env && env->TestOptionMask(record->value, 0);
        m_images.Draw(dc, on ? 1 : 0, sample.TopLeft(), ILD_TRANSPARENT);
    } else if (record->kind == 2 || record->kind == 8) {
        dc->FillSolidRect(&sample, GetSysColor(COLOR_BTNFACE));
        dc->Draw3dRect(&sample, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc->DrawText(record->kind == 8 ? "设置" : "字体设置", -1, &sample, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (record->kind == 8 && env)
            if (EnvOptionItem* option = env->FindOptionItem(static_cast<SHORT>(LOWORD(record->id))))
                caption = record->caption + ": " + option->value;
    } else {
        dc->FillSolidRect(&sample, record->value);
        DrawEdge(dc, &sample, EDGE_RAISED, BF_RECT);
        CLineAttr* colour = env ? env->FindColorItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
        // The inverse colour keeps the line visible on its own swatch. In a sample 58 wide a fifth
        // is 11, which leaves a line of 36 pixels in the middle.
        if (colour && colour->style >= 0 && colour->width > 0) {
            CPen pen(colour->style, colour->width, colour->GetInverseColor());
            CPen* old = dc->SelectObject(&pen);
            const int y = sample.CenterPoint().y, fifth = sample.Width() / 5;
            dc->MoveTo(sample.left + fifth, y);
            dc->LineTo(sample.right - fifth, y);
            // The pen must leave the device context before the block ends and destroys it.
            dc->SelectObject(old);
        }
    }
    if (!caption.IsEmpty()) {
        // This shift also applies to the frames below: they surround the caption only, or the
        // whole row when the caption is empty.
        item.left += SampleWidth(*record);
        dc->SelectObject(GetFont());
        dc->SetTextColor(RGB(0, 0, 0));
        dc->DrawText(caption, &item, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const bool drawOrSelect = (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    if (selected && drawOrSelect) {
        CBrush frame(RGB(0, 125, 250));
        dc->FrameRect(&item, &frame);
    } else if (!selected && (lpDIS->itemAction & ODA_SELECT)) {
        // Losing the selection paints white over the blue frame, at the same rectangle, instead of
        // redrawing the row's background. A change of focus alone draws no frame.
        CBrush frame(RGB(255, 255, 255));
        dc->FrameRect(&item, &frame);
    }
}

void CStyleListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    lpMIS->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
}

// Orders rows by the colour as an unsigned number, in which blue weighs most: RGB(0, 0, 1) is
// 65536 and sorts after RGB(255, 0, 0), which is 255. Comparing avoids the wrap that a subtraction
// would bring. A missing record counts as equal.
int CStyleListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
    const auto* a = reinterpret_cast<const ColorFontItem*>(lpCIS->itemData1);
    const auto* b = reinterpret_cast<const ColorFontItem*>(lpCIS->itemData2);
    if (!a || !b) return 0;
    return a->value < b->value ? -1 : a->value > b->value ? 1 : 0;
}

// RedrawCurrent repaints the selected row, so the record passed in must be that row's, as it is
// when it comes from Current. The low word of the id is looked up as a signed number, so 0xFFFF
// asks for item -1.
void CStyleListBox::SetColor(ColorFontItem* record, COLORREF color, bool refreshOnlyWhenFound) {
    record->value = color;
    RedrawCurrent();
    CLineAttr* item = Env() ? Env()->FindColorItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
    if (item) item->color = color;
    if (item || !refreshOnlyWhenFound) RefreshActiveFrameViews();
}

LRESULT CStyleListBox::OnPalettePicked(WPARAM wParam, LPARAM) {
    ColorFontItem* record = Current();
    if (!record) return 0;
    if (record->kind == 1) SetColor(record, static_cast<COLORREF>(wParam), true);
    return 1;
}

LRESULT CStyleListBox::OnPaletteCancelled(WPARAM, LPARAM) { return 1; }

LRESULT CStyleListBox::OnPaletteMoreColors(WPARAM, LPARAM) {
    ColorFontItem* record = Current();
    if (!record) return 0;
    if (record->kind != 1) return 1;
    CLineAttr* item = Env() ? Env()->FindColorItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
    if (!item) return 1;
    // The dialog starts from the environment's colour rather than the record's, so without an
    // environment item it is not opened.
    CColorDialog dialog(item->color, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK) SetColor(record, dialog.GetColor(), false);
    return 1;
}

LRESULT CStyleListBox::OnPaletteLineStyle(WPARAM, LPARAM) {
    ColorFontItem* record = Current();
    if (!record || record->kind != 1) return 0;
    CLineAttr* item = Env() ? Env()->FindColorItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
    if (!item) return 0;
    // The dialog works on the environment item itself, from which DrawItem takes the line sample;
    // after OK only the repainting is left to do.
    if (RunLineStyleDialog(*item, this) == IDOK) {
        RedrawCurrent();
        RefreshActiveFrameViews();
    }
    return 0;
}

// Serves three messages, all with the new colour in wParam. The kind is not tested, so the sender
// must have a colour row selected. WM_STYLELIST_SELECTED sent to the parent by OnSelChange is
// different: there wParam is a record pointer.
LRESULT CStyleListBox::OnSetColorAny(WPARAM wParam, LPARAM) {
    if (ColorFontItem* record = Current()) SetColor(record, static_cast<COLORREF>(wParam), false);
    return 1;
}

LRESULT CStyleListBox::OnFreeItems(WPARAM, LPARAM) {
    DeleteAllItemData();
    return 0;
}

// Runs for keyboard selection too, so the mouse position decides whether to edit: only a pointer
// over the sample opens an editor or toggles a switch. The parent hears of the selection in either
// case.
void CStyleListBox::OnSelChange() {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int sel = GetCurSel();
    ColorFontItem* record = Current();
    if (!record) return;
    CRect item;
    if (GetItemRect(sel, &item) == LB_ERR) return;
    CRect sample(item.left, item.top, item.left + SampleWidth(*record), item.bottom);
    sample.DeflateRect(1, 1);
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_STYLELIST_SELECTED, reinterpret_cast<WPARAM>(record), 0);
    // The parent's handler may have destroyed the window, so the handle is tested before any
    // editing.
    if (!sample.PtInRect(pt) || !m_hWnd) return;
    CEnvironment* env = Env();
    bool changed = false;
    if (record->kind == 8) {
        EnvOptionItem* option = env ? env->FindOptionItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
        if (option && record->subKind == 1) {
            // The environment's state decides the direction, not the record. With a key of 4, a
            // set option is cleared and value becomes 0; a clear one is set and value becomes 4.
            if (env->TestOptionMask(option->key, 0)) {
                env->ClearOptionMask(option->key, 0);
                record->value = 0;
            } else {
                record->value = option->key;
                env->SetOptionMask(option->key, 0);
            }
            changed = true;
        } else if (option && record->subKind == 2) {
            changed = RunOptionDialog(*option, this) == IDOK;
        }
        RedrawCurrent();
    } else if (record->kind == 2) {
        CEnvValueItem* fontItem = env ? env->FindFontItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
        if (fontItem) {
            LOGFONT lf{};
            if (fontItem->font) lf = fontItem->font->LogFont();
            // An item without a font passes null, so the dialog opens with no font chosen
            // beforehand.
            CFontDialog dialog(fontItem->font ? &lf : nullptr, CF_SCREENFONTS, this);
            if (dialog.DoModal() == IDOK) {
                LOGFONT chosen{};
                dialog.GetCurrentFont(&chosen);
                auto font = std::make_unique<CFont>();
                // A font that cannot be made leaves the item's font as it was.
                if (chosen.lfFaceName[0] && font->CreateFontIndirect(&chosen)) fontItem->ReplaceFont(std::move(font));
                // For an item named Axis and Arial with a height of -13 the caption becomes " Axis
                // ( Arial,-13. ) ".
                record->caption.Format(" %s ( %s,%i. ) ", fontItem->name.GetString(), chosen.lfFaceName,
                                       static_cast<int>(chosen.lfHeight));
                changed = true;
            }
            RedrawCurrent();
        }
    } else if (record->kind != 64) {
        CLineAttr* colour = env ? env->FindColorItem(static_cast<SHORT>(LOWORD(record->id))) : nullptr;
        if (colour) {
            // Only one palette exists at a time: the old one is destroyed before its successor is
            // created.
            m_palette.reset();
            CRect anchor = item;
            // The palette is a pop-up window, so its anchor has to be in screen coordinates.
            ClientToScreen(&anchor);
            auto palette = std::make_unique<CFODropColorPaletteWnd>();
            if (palette->Create(WS_POPUP | WS_VISIBLE | 1, anchor, this, colour->color, 300, 200)) {
                palette->SetLineStyleButton(colour->style >= 0, TRUE);
                // The box takes the palette over only once its window exists; after a failure the
                // local pointer frees it. The choice arrives later as a message, which is why
                // changed stays false here and SetColor does the refresh.
                m_palette = std::move(palette);
            }
        }
        RedrawCurrent();
    }
    if (changed) RefreshActiveFrameViews();
}

// The text lives only as long as this call, so the receiver must copy what it wants to keep. If it
// takes the focus, OnKillFocus destroys the pop-up during the send; the callers therefore touch no
// member afterwards.
void CStyleListBox::SendPickedText() {
    const int sel = GetCurSel();
    if (sel < 0) return;
    CString text;
    GetText(sel, text);
    if (CWnd* frame = GetActivePageWindow())
        frame->SendMessage(CompileDragDataMessage(), 0x1008, reinterpret_cast<LPARAM>(text.GetString()));
}

void CStyleListBox::OnDblClk() {
    // Outside pop-up use a double click acts as the Enter key, which OnKeyDown passes on to the
    // base class.
    if (IsPopup()) SendPickedText();
    else SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

void CStyleListBox::OnLButtonDown(UINT nFlags, CPoint point) {
    CListBox::OnLButtonDown(nFlags, point);
    // The base class may have run selection handlers that destroyed the window, hence the test of
    // the handle. The point is forwarded in the list box's own client coordinates, not the
    // parent's.
    if (CWnd* parent = m_hWnd ? GetParent() : nullptr)
        parent->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CStyleListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // With a row selected, a pop-up uses Enter to send the text and swallows Escape; with none
    // selected both keys go to the base class.
    if (IsPopup() && GetCurSel() >= 0) {
        if (nChar == VK_RETURN) {
            SendPickedText();
            return;
        }
        if (nChar == VK_ESCAPE) return;
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CStyleListBox::OnKillFocus(CWnd* pNewWnd) {
    CListBox::OnKillFocus(pNewWnd);
    // Destroying the window leads to PostNcDestroy, which may delete this object, so nothing may
    // follow this line.
    if (IsPopup()) DestroyWindow();
}

// --- the tab strip's entry list ------------------------------------------------------

BEGIN_MESSAGE_MAP(CVqListBoxIndex, CListBox)
END_MESSAGE_MAP()

CVqListBoxIndex::CVqListBoxIndex() = default;
CVqListBoxIndex::~CVqListBoxIndex() { ClearEntries(); }

// The source must have 256 readable bytes. Since the last byte of the copy is forced to 0, a
// caption starting at byte 11 holds at most 244 characters' bytes. The block is stored before the
// row is added, and a null record gives LB_ERR.
int CVqListBoxIndex::AddEntry(const BYTE* record) {
    if (!record) return LB_ERR;
    auto block = std::make_unique<std::array<BYTE, 256>>();
    std::memcpy(block->data(), record, 256);
    (*block)[255] = 0;  // the caption ends inside the copy
    const LPARAM data = reinterpret_cast<LPARAM>(block->data());
    m_entries.push_back(std::move(block));
    return static_cast<int>(::SendMessage(m_hWnd, LB_ADDSTRING, 0, data));
}

void CVqListBoxIndex::ClearEntries() {
    // The rows go before the blocks, so that no row points at freed memory.
    if (m_hWnd) ResetContent();
    while (!m_entries.empty()) m_entries.pop_back();
}

void CVqListBoxIndex::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    const auto* entry = reinterpret_cast<const BYTE*>(lpDIS->itemData);
    if (!entry || lpDIS->itemData == static_cast<ULONG_PTR>(-1) || m_entries.empty()) return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    if (!dc) return;
    dc->SetBkMode(TRANSPARENT);
    CRect item(lpDIS->rcItem);
    const COLORREF back = GetSysColor(COLOR_WINDOW);
    CRect strip(item.left, item.top, item.left + 2, item.bottom);
    strip.DeflateRect(1, 1);
    dc->FillSolidRect(&strip, back);
    const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    dc->SetTextColor(selected ? RGB(255, 255, 255) : GetSysColor(COLOR_WINDOWTEXT));
    // An unselected row is filled only when it has just lost the selection, to remove the
    // highlight; on a full draw it relies on the background already there.
    if (selected && (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) dc->FillSolidRect(&item, GetSysColor(COLOR_HIGHLIGHT));
    else if (!selected && (lpDIS->itemAction & ODA_SELECT)) dc->FillSolidRect(&item, back);
    CRect text = item;
    text.left += 2;
    dc->DrawText(reinterpret_cast<const char*>(entry + 11), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // DrawFocusRect inverts pixels and a second call would erase it, so it is drawn only on a full
    // draw, just after the highlight was filled.
    if (selected && (lpDIS->itemAction & ODA_DRAWENTIRE)) dc->DrawFocusRect(&item);
}

void CVqListBoxIndex::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    // The leading counts four times to space the rows: a height of 16 and a leading of 1 give 20.
    lpMIS->itemHeight = static_cast<UINT>(tm.tmHeight + 4 * tm.tmExternalLeading);
}

void CVqListBoxIndex::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // With a row selected, Enter and Escape are swallowed without any action.
    if ((nChar == VK_RETURN || nChar == VK_ESCAPE) && GetCurSel() >= 0) return;
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CVqListBoxIndex::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CListBox::OnLButtonDblClk(nFlags, point);
    CWnd* parent = GetParent();
    CWnd* grand = parent ? parent->GetParent() : nullptr;
    if (!grand) return;
    // Registering the same text gives the same number across the session, so sender and receiver
    // agree without a shared constant; the static registers it once.
    static const UINT activeTab = RegisterWindowMessage("BCGM_ONCHANGE_ACTIVE_TAB");
    const std::array<intptr_t, 2> pair{-1, reinterpret_cast<intptr_t>(parent)};
    // The pair is on the stack and valid only during this synchronous call, so the receiver must
    // not keep its address. The box itself is still needed afterwards to find the host.
    grand->SendMessage(activeTab, static_cast<WPARAM>(GetCurSel()), reinterpret_cast<LPARAM>(pair.data()));
    // The chosen entry's text fills the information page.
    if (IFullScreenChildHost* host = FindFullScreenChildHost(this)) host->OnFullScreenChild(1);
}
