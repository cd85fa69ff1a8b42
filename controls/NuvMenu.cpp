/*
 * Tracks popup menus and turns ordinary menus into owner-drawn ones. ConvertMenu walks a menu and
 * its submenus and gives the system a record for each converted entry; the system hands that
 * record back as item data when MeasureItem sizes the entry and DrawItem paints it. LoadToolBar
 * has to run before ConvertMenu, because a record's command image is looked up once, when the
 * record is made. The menu object owns the records, so it must stay alive while a converted menu
 * is in use.
 */
#include "controls/NuvMenu.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/ByteReader.h"
#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CustomResources.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CNuvMenu, CMenu)

CNuvMenu::CNuvMenu() = default;
CNuvMenu::~CNuvMenu() = default;

// The earlier window and menu are kept in locals, so calls can nest: when an inner popup returns,
// the outer one's pair is in force again.
BOOL CNuvMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    CWnd* const oldWnd = GetTrackingWindow();
    CMenu* const oldMenu = GetTrackingMenu();
    SetTrackingState(pWnd, this);
    const BOOL r = CMenu::TrackPopupMenu(nFlags, x, y, pWnd, lpRect);
    SetTrackingState(oldWnd, oldMenu);
    return r;
}

BOOL CNuvMenu::SetItemText(UINT nID, LPCTSTR text) {
    return ModifyMenu(nID == 0xFFFFFFFFu ? 0 : nID, MF_BYCOMMAND | MF_STRING, nID, text);
}

// --- owner-drawn menu ------------------------------------------------------------

CNuvOwnerDrawMenu::CNuvOwnerDrawMenu()
    : m_crMenuText(GetSysColor(COLOR_MENUTEXT)),
      m_crMenuTextSel(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_cr3dFace(GetSysColor(COLOR_BTNFACE)),
      m_crMenu(GetSysColor(COLOR_MENU)),
      m_crHighlight(GetSysColor(COLOR_HIGHLIGHT)),
      m_cr3dHilight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_cr3dShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_crGrayText(GetSysColor(COLOR_GRAYTEXT)),
      m_crBtnFace(GetSysColor(COLOR_BTNFACE)),
      m_crBtnHilight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_crBtnShadow(GetSysColor(COLOR_BTNSHADOW)) {
    // The colours and the menu font are read once, at construction. The bold variant differs only
    // in weight and is used for items in the default state.
    GetNonClientMenuFont(&m_menuFont);
    m_boldFont = m_menuFont;
    m_boldFont.lfWeight = 700;
    BuildCheckImage();
}

void CNuvOwnerDrawMenu::BuildCheckImage() {
    // A checked item without a command image would show nothing: the check
    // list starts with a plain check mark in the menu text colour.
    constexpr int kSize = 12;
    constexpr COLORREF kMask = RGB(192, 192, 192);
    if ((m_crMenuText & 0x00FFFFFFu) == kMask) return;  // a text colour equal to the mask shows nothing
    // COLORREF keeps red in the low byte while the image wants it above green and blue, so the
    // bytes are reordered and full opacity added: RGB(255, 0, 0), which is 0x000000FF, becomes
    // 0xFFFF0000.
    const auto opaque = [](COLORREF c) {
        return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    };
    ImageData img;
    img.width = kSize;
    img.height = kSize;
    img.argb.assign(static_cast<size_t>(kSize) * kSize, opaque(kMask));
    const uint32_t ink = opaque(m_crMenuText);
    // The short stroke down to (4, 7), then the long one up to (9, 2), three pixels thick.
    const POINT stroke[] = {{2, 5}, {3, 6}, {4, 7}, {5, 6}, {6, 5}, {7, 4}, {8, 3}, {9, 2}};
    // Each point is the top of a three-pixel column. The lowest one, (4, 7), fills rows 7 to 9 of
    // column 4, starting at index 7 * 12 + 4 = 88, so the mark stays inside the 12 by 12 image.
    for (const POINT& p : stroke)
        for (int dy = 0; dy < 3; ++dy) img.argb[static_cast<size_t>(p.y + dy) * kSize + static_cast<size_t>(p.x)] = ink;
    if (m_checkImageList.Create(kSize, kSize, ILC_COLOR4 | ILC_MASK, 1, 0)) m_checkImageList.Add(img, kMask);
}

CNuvOwnerDrawMenu::~CNuvOwnerDrawMenu() {
    // The items point at the records: the menu goes first.
    DestroyMenu();
    // The vector holds plain pointers, so the records made by AddItem have to be deleted one by
    // one.
    for (Item* item : m_items) delete item;
    m_items.clear();
    m_imageList.DeleteImageList();
    m_checkImageList.DeleteImageList();
}

// The bold font is derived again from the new one, so that default items keep the same face as the
// others.
void CNuvOwnerDrawMenu::SetCustomFont(const LOGFONT& lf) {
    m_customFont = lf;
    m_hasCustomFont = true;
    m_boldFont = lf;
    m_boldFont.lfWeight = 700;
}

BOOL CNuvOwnerDrawMenu::LoadToolBar(UINT nID) {
    const std::string* res = FindCustomResource(RT_TOOLBAR, nID);
    if (!res) return FALSE;
    ByteReader r(res->data(), res->size());
    r.U16();  // version
    const uint16_t width = r.U16();
    const uint16_t height = r.U16();
    const uint16_t count = r.U16();
    // The header is four 16-bit words, followed by one 16-bit command id per button. The size
    // check comes before the ids are read, so a truncated resource is refused while the earlier
    // image table is still untouched.
    if (!r.Ok() || r.Remaining() < 2u * count || width == 0 || height == 0) return FALSE;
    std::vector<uint16_t> ids(count);
    for (auto& id : ids) id = r.U16();
    CBitmap bmp;
    if (!bmp.LoadBitmap(nID)) return FALSE;
    m_sizeImage = SIZE{width, height};
    if (!m_imageList.Create(width, height, ILC_COLOR4 | ILC_MASK, count, 0)) return FALSE;
    m_imageList.SetBkColor(m_cr3dFace);
    m_imageList.Add(&bmp, RGB(192, 192, 192));
    m_imageItems.clear();
    int image = 0;
    for (const uint16_t id : ids) {
        // Images are numbered over the real buttons only: ids 100, 0, 101 give image 0 to command
        // 100 and image 1 to command 101. Counting the separator would shift each later image by
        // one.
        if (id == 0) continue;  // separators take no image
        m_imageItems.push_back(ImageEntry{image++, id});
    }
    return TRUE;
}

// Makes the record for one menu entry and keeps it in m_items. The vector stores pointers, so its
// growth does not move records that menus already point at.
CNuvOwnerDrawMenu::Item* CNuvOwnerDrawMenu::AddItem(const CString& text, int code) {
    auto* item = new Item;
    // Longer texts are cut at the last whole character that fits.
    gbk::CopyToField(item->text, sizeof item->text, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
    item->code = code;
    if (code < 0) {
        // Title and separator codes are negative, so copying the code here also marks the record
        // as having no image.
        item->imageIndex = code;
    } else {
        item->imageIndex = -1;
        // The first entry with the command id wins; without a match the index stays -1 and
        // DrawItem leaves the image out. Ids are compared in 16 bits, the width the tool-bar
        // resource stores.
        for (const ImageEntry& e : m_imageItems)
            if (e.commandId == static_cast<unsigned short>(code)) {
                item->imageIndex = e.imageIndex;
                break;
            }
    }
    m_items.push_back(item);
    return item;
}

void CNuvOwnerDrawMenu::ConvertMenu(CMenu* pMenu) { ConvertLevel(pMenu, 1); }

// depth 1 is the menu handed to ConvertMenu: its popups' titles are the top ones.
void CNuvOwnerDrawMenu::ConvertLevel(CMenu* pMenu, int depth) {
    if (!pMenu) return;
    // Entries are replaced in place by position, so the count taken at the start stays valid
    // throughout the loop.
    for (int pos = pMenu->GetMenuItemCount() - 1; pos >= 0; --pos) {
        const UINT upos = static_cast<UINT>(pos);
        const UINT id = pMenu->GetMenuItemID(pos);
        const UINT state = pMenu->GetMenuState(upos, MF_BYPOSITION);
        const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
        // This id marks an entry that opens a popup. The submenu is converted first and even when
        // the title is empty, in which case the title itself is left unchanged.
        if (id == 0xFFFFFFFFu) {
            CMenu* sub = pMenu->GetSubMenu(pos);
            ConvertLevel(sub, depth + 1);
            CString text;
            pMenu->GetMenuString(upos, text, MF_BYPOSITION);
            if (!text.IsEmpty()) {
                Item* item = AddItem(text, depth == 1 ? kTopPopupTitle : kSubPopupTitle);
                // For a popup the state's high byte holds the number of its items, so only the low
                // byte may be passed on. A submenu of 16 items would otherwise give 0x1000, which
                // is the bit of MF_DEFAULT.
                pMenu->ModifyMenu(upos, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP | (state & 0xFF & keep),
                                  reinterpret_cast<UINT_PTR>(sub ? sub->m_hMenu : nullptr),
                                  reinterpret_cast<LPCTSTR>(item));
            }
            continue;
        }
        // Entries that are already owner-drawn keep their record, so converting a menu again does
        // not replace them; bitmap entries have no text to take over.
        if (state & (MF_OWNERDRAW | MF_BITMAP)) continue;
        if (id == 0) {
            Item* item = AddItem("--", kSeparator);
            pMenu->ModifyMenu(upos, MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR | keep, 0,
                              reinterpret_cast<LPCTSTR>(item));
            continue;
        }
        CString text;
        pMenu->GetMenuString(upos, text, MF_BYPOSITION);
        Item* item = AddItem(text, static_cast<int>(id));
        // With MF_OWNERDRAW the text argument is not a string but the item data, which is how the
        // record reaches MeasureItem and DrawItem. The kept state bits preserve greyed, checked
        // and default entries.
        pMenu->ModifyMenu(upos, MF_BYPOSITION | MF_OWNERDRAW | keep, id, reinterpret_cast<LPCTSTR>(item));
    }
}

void CNuvOwnerDrawMenu::UpdateMenuItems(CMenu* pMenu, CWnd* pTarget) {
    UpdateMenuCommands(pMenu, pTarget, TRUE);
}

namespace {
// A DC for measuring: the main window's when there is one.
struct MeasureDc {
    MeasureDc() {
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) client = std::make_unique<CClientDC>(main);
        if (!client) {
            mem = std::make_unique<CDC>();
            mem->CreateCompatibleDC(nullptr);
        }
    }
    CDC* Get() { return client ? static_cast<CDC*>(client.get()) : mem.get(); }
    std::unique_ptr<CClientDC> client;
    std::unique_ptr<CDC> mem;
};
}  // namespace

void CNuvOwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    if (!mis || mis->CtlType != ODT_MENU || !mis->itemData) return;
    const Item* item = reinterpret_cast<const Item*>(mis->itemData);
    // Six pixels leave room for the two etched lines, which DrawItem puts 2 and 3 pixels below the
    // top.
    if (item->code == kSeparator) {
        mis->itemWidth = 10;
        mis->itemHeight = 6;
        return;
    }
    if (!item->text[0]) {
        mis->itemHeight = static_cast<UINT>(m_sizeImage.cy + 5);
        mis->itemWidth = 100;
        return;
    }
    // The DC holder is declared before the font, so the font is destroyed first, after the old one
    // has been selected back below.
    MeasureDc mdc;
    CDC* dc = mdc.Get();
    CFont font;
    font.CreateFontIndirect(&FontInUse());
    CFont* old = dc->SelectObject(&font);
    RECT r{0, 0, 0, 0};
    dc->DrawText(item->text, -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
    const int textWidth = r.right - r.left;
    const int textHeight = r.bottom - r.top;
    if (item->code == kTopPopupTitle) {
        mis->itemWidth = static_cast<UINT>(textWidth);
        mis->itemHeight = static_cast<UINT>(textHeight);
    } else {
        // The row fits the image with a margin of 5 or the text, whichever is taller. With the
        // initial 20 by 20 image size and a text 60 wide and 16 high, the height is 25 and the
        // width 60 + 17 + 25 = 102.
        const int height = std::max<int>(m_sizeImage.cy + 5, textHeight);
        mis->itemHeight = static_cast<UINT>(height);
        mis->itemWidth = static_cast<UINT>(textWidth + 17 + std::max(static_cast<int>(m_sizeImage.cx), height));
    }
    dc->SelectObject(old);
}

void CNuvOwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || dis->CtlType != ODT_MENU || !dis->itemData) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    const Item* item = reinterpret_cast<const Item*>(dis->itemData);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    const bool checked = (dis->itemState & ODS_CHECKED) != 0;
    // The DC belongs to the caller, so its text colour, background mode and font are saved here
    // and put back at the end.
    const COLORREF oldText = dc->GetTextColor();
    const int oldMode = dc->GetBkMode();
    CFont font;
    font.CreateFontIndirect((dis->itemState & ODS_DEFAULT) ? &m_boldFont : &FontInUse());
    CFont* oldFont = dc->SelectObject(&font);
    const CRect rc(dis->rcItem);
    // The left end of the row, as wide as the row is high, is reserved for the image or check
    // mark.
    const CRect square(rc.left, rc.top, rc.left + rc.Height(), rc.bottom);

    if (item->code == kSeparator) {
        CPen shadow(PS_SOLID, 1, m_cr3dShadow), hilight(PS_SOLID, 1, m_cr3dHilight);
        CPen* oldPen = dc->SelectObject(&shadow);
        dc->MoveTo(rc.left + 2, rc.top + 2);
        dc->LineTo(rc.right - 2, rc.top + 2);
        dc->SelectObject(&hilight);
        dc->MoveTo(rc.left + 2, rc.top + 3);
        dc->LineTo(rc.right - 2, rc.top + 3);
        dc->SelectObject(oldPen);
    } else if (item->code == kTopPopupTitle) {
        dc->FillSolidRect(&rc, m_crMenu);
        CRect text = rc;
        if (selected && !disabled) text.OffsetRect(2, 1);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_crMenuText);
        dc->DrawText(item->text, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && !disabled) dc->Draw3dRect(&rc, m_cr3dShadow, m_cr3dHilight);
    } else {
        CRect textRect(square.right + 1, rc.top, rc.right, rc.bottom);
        dc->SetBkMode(TRANSPARENT);
        const COLORREF back = selected ? m_crHighlight : m_crMenu;
        dc->SetTextColor(selected ? m_crMenuTextSel : m_crMenuText);
        const bool hasImage = item->imageIndex >= 0 && m_imageList.Image(item->imageIndex);
        // With an image or a check mark only the text part takes the row's colour, so the
        // selection bar does not run under the square.
        dc->FillSolidRect((hasImage || checked) ? &textRect : &rc, back);
        if (hasImage) {
            const POINT at{square.left + (square.Width() - m_sizeImage.cx) / 2,
                           square.top + (square.Height() - m_sizeImage.cy) / 2};
            // The frame in the menu colour wipes out the raised one of an earlier selection, which
            // the fill above does not reach.
            if (selected && !disabled)
                dc->Draw3dRect(&square, m_cr3dHilight, m_cr3dShadow);
            else
                dc->Draw3dRect(&square, m_crMenu, m_crMenu);
            if (disabled)
                m_imageList.DrawDisabled(dc, item->imageIndex, at);
            else
                m_imageList.Draw(dc, item->imageIndex, at, ILD_TRANSPARENT);
        } else if (checked && m_checkImageList.Image(0)) {
            // The mark is centred and then raised by 2 pixels: in a 25-pixel square the 12-pixel
            // image starts 6 from the left and 4 from the top.
            const SIZE cs = m_checkImageList.GetImageSize();
            m_checkImageList.Draw(dc, 0,
                                  POINT{square.left + (square.Width() - cs.cx) / 2,
                                        square.top + (square.Height() - cs.cy) / 2 - 2},
                                  ILD_TRANSPARENT);
        }
        // Text: vertically centred by its measured height.
        const std::string all(item->text);
        const size_t tab = all.find('\t');
        RECT measure{0, 0, 0, 0};
        // DT_VCENTER works only together with DT_SINGLELINE, which the drawing calls below do not
        // pass, so the rectangle itself is centred. A text 16 high in a row of 25 starts 4 pixels
        // down.
        dc->DrawText(item->text, -1, &measure, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
        const int th = measure.bottom - measure.top;
        CRect tr(textRect.left + 2, textRect.top + (textRect.Height() - th) / 2, textRect.right - 15, 0);
        tr.bottom = tr.top + th;
        auto drawPart = [&](const CString& s, UINT flags) {
            if (!disabled) {
                dc->DrawText(s, &tr, flags);
            } else if (selected) {
                dc->SetTextColor(m_crMenu);
                dc->DrawText(s, &tr, flags);
            } else {
                // The light copy is drawn first and the grey text over it; for left-aligned text
                // the shrunken rectangle moves the copy one pixel right and down, which gives the
                // embossed look. On the selection bar a single pass in the menu colour is used
                // instead.
                CRect emboss = tr;
                emboss.DeflateRect(1, 1);
                dc->SetTextColor(m_cr3dHilight);
                dc->DrawText(s, &emboss, flags);
                dc->SetTextColor(m_crGrayText);
                dc->DrawText(s, &tr, flags);
            }
        };
        if (tab == std::string::npos) {
            drawPart(CString(all), DT_VCENTER | DT_EXPANDTABS);
        } else {
            // "Open\tCtrl+O" is drawn as two parts in the same rectangle, "Open" at the left and
            // "Ctrl+O" against the right edge.
            drawPart(CString(all.substr(0, tab)), DT_VCENTER);
            drawPart(CString(all.substr(tab + 1)), DT_VCENTER | DT_RIGHT);
        }
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}
