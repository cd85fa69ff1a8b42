// Laying out and drawing the tab strip: the background, the fixed items, the
// tabs with their arrows, add and close buttons, and the skin images.
#include <algorithm>

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "controls/SkinImages.h"
#include "bars/tabs/NuvCoolTab.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Dc.h"
#include "platform/SysColors.h"
#include "platform/ui/MemDC.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 0xFF);
constexpr COLORREF kDarkFill = 0x484848;
constexpr COLORREF kBorder = 0xbea488;

// Sprite pieces along the strip: [from, to) of the tab image.
constexpr int kNormalLeft = 0, kNormalBody = 54, kNormalBodyEnd = 151, kBetween = 197, kSelectedLeft = 426,
              kSelectedBody = 475, kSelectedBodyEnd = 479, kSelectedRight = 622;
// Length in pixels of an end piece, both in the sprite and on the strip, so the caps are not
// stretched along it while the bodies are.
constexpr int kPiece = 16;
constexpr int kArrowWidth = 16;

CSize BitmapSize(const CBitmap& bitmap) {
    BITMAP info{};
    if (!bitmap.IsCreated() || !bitmap.GetBitmap(&info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

BOOL LoadSkinFile(CBitmap& bitmap, const char* name, bool bmp) {
    // The old picture goes first, so an empty name or path leaves the bitmap uncreated. IsCreated
    // then tells the drawing code to fall back to plain fills or leave the button out.
    bitmap.DeleteObject();
    if (!name || !*name) return FALSE;
    const CString path = GetSkinImagePath(name, 2);
    if (path.IsEmpty()) return FALSE;
    return bmp ? LoadBmpFile(&bitmap, path) : bitmap.LoadFromFile(path);
}

// Draws [sx, sx + sw) x [sy, sy + sh) of the bitmap stretched onto the target;
// a white-transparent BMP keeps its white out.
void DrawPiece(CDC* dc, CBitmap& bitmap, const CRect& target, const CRect& source, bool whiteTransparent) {
    if (target.IsRectEmpty() || source.IsRectEmpty()) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    if (whiteTransparent)
        dc->TransparentBlt(target.left, target.top, target.Width(), target.Height(), &memory, source.left, source.top,
                           source.Width(), source.Height(), RGB(255, 255, 255));
    else
        dc->StretchBlt(target.left, target.top, target.Width(), target.Height(), &memory, source.left, source.top,
                       source.Width(), source.Height(), SRCCOPY);
    memory.SelectObject(old);
}

}  // namespace

// Cuts a caption into the lines drawn one below the other on a vertical strip, without splitting a
// double-byte character. "ABC" gives "AB" and "C"; an "A" before a double-byte character gives "A"
// and then that character.
std::vector<CString> SplitVerticalCaption(const CString& text) {
    std::vector<CString> lines;
    const int n = text.GetLength();
    auto lead = [&](int i) { return static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < n; };
    for (int i = 0; i < n;) {
        // A double-byte character, or two single bytes; a single byte before
        // a lead byte stands alone.
        const int take = lead(i) ? 2 : (i + 1 < n && !lead(i + 1)) ? 2 : 1;
        lines.push_back(text.Mid(i, take));
        i += take;
    }
    return lines;
}

void CNuvCoolTab::LoadSkin(const char* prefix) {
    // The settings are read first because the background and sprite names below come from m_skin.
    m_skin.Read(prefix);
    LoadSkinFile(m_leftArrowImage, "LabelMenuLeft.bmp", true);
    LoadSkinFile(m_rightArrowImage, "LabelMenuRight.bmp", true);
    if (m_style & kTabAddButton) LoadSkinFile(m_addImage, "Label_AddMenu.png", false);
    if (m_style & kTabCloseButtons) LoadSkinFile(m_closeImage, "label_close.png", false);
    LoadSkinFile(m_backImage, m_skin.backImage, true);
    // The sprite depends on the edge the strip sits on. With none of the edge bits set the name
    // stays null, and LoadSkinFile empties m_tabImage without loading another.
    const char* sprite = nullptr;
    if (m_style & (kTabTop | kTabBottom)) sprite = m_skin.topImage;
    else if (m_style & kTabLeft) sprite = m_skin.leftImage;
    else if (m_style & kTabRight) sprite = m_skin.rightImage;
    LoadSkinFile(m_tabImage, sprite, false);
    LoadSkinFile(m_itemBackImage, "TabItemBack.png", false);
}

void CNuvCoolTab::OnPaint() {
    // The paint DC is made before the list mode test because BeginPaint validates the update
    // region; returning without it would bring WM_PAINT back again and again.
    CPaintDC paint(this);
    if (IsListMode()) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CMemDC memory(&paint, &client);
    Paint(memory.Draw(), true);
}

// Runs the same pass as painting but draws nothing, so the stored rectangles match what OnPaint
// later shows. A DC is still needed for measuring the items.
void CNuvCoolTab::Layout() {
    if (!GetSafeHwnd() || IsListMode()) return;
    CClientDC dc(this);
    Paint(&dc, false);
}

// Direction 0 runs from top to bottom, any other value from left to right. The gradient is one
// solid line per pixel step.
void CNuvCoolTab::DrawGradientFill(CDC* dc, const CRect& rect, COLORREF from, COLORREF to, int direction) {
    if (rect.IsRectEmpty()) return;
    if (dc->GetDeviceCaps(BITSPIXEL) <= 8 || from == to) {
        dc->FillSolidRect(&rect, from);
        return;
    }
    const bool vertical = direction == 0;
    const int steps = vertical ? rect.Height() : rect.Width();
    for (int i = 0; i < steps; ++i) {
        auto mix = [&](int a, int b) { return a + (b - a) * i / std::max(1, steps - 1); };
        const COLORREF c = RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                               mix(GetBValue(from), GetBValue(to)));
        if (vertical) dc->FillSolidRect(rect.left, rect.top + i, rect.Width(), 1, c);
        else dc->FillSolidRect(rect.left + i, rect.top, 1, rect.Height(), c);
    }
}

void CNuvCoolTab::DrawBackground(CDC* dc, const CRect& client) {
    dc->SetBkMode(TRANSPARENT);
    const COLORREF fill = (m_style & kTabDarkFill) ? kDarkFill : kWhite;
    CBrush black(RGB(0, 0, 0));
    if (m_style & kTabMultiRow) {
        dc->FillSolidRect(&client, kBorder);
        CRect inner = client;
        inner.DeflateRect(2, 2);
        dc->FillSolidRect(&inner, fill);
        dc->FrameRect(&inner, &black);
    } else if (m_style & kTabTop) {
        CRect wide = client;
        wide.right += 48;
        dc->FillSolidRect(&wide, fill);
        CRect band(wide.left, wide.bottom - 2, wide.right, wide.bottom);
        dc->FillSolidRect(&band, kBorder);
        // The frame is one pixel larger than the band at the sides and bottom, so only its top
        // line falls within the strip. In a client 30 high, row 28 is black and row 29 keeps the
        // border colour.
        CRect frame(band.left - 1, band.top, band.right + 1, band.bottom + 1);
        dc->FrameRect(&frame, &black);
        dc->Draw3dRect(client.left, client.top, client.Width(), client.Height() - 2, GetSysColor(COLOR_GRAYTEXT),
                       kWhite);
    } else {
        dc->FillSolidRect(&client, fill);
        CRect band(client.left, client.top, client.right, client.top + 2);
        dc->FillSolidRect(&band, kBorder);
        // The mirror image of the top strip: the frame's upper line falls outside, leaving row 0
        // in the border colour and row 1 black.
        CRect frame(band.left - 1, band.top - 1, band.right + 1, band.bottom);
        dc->FrameRect(&frame, &black);
    }
    // A skin image is stretched over the whole client, on top of the fills above; the gradient is
    // used only when there is no such image.
    if (m_backImage.IsCreated()) {
        const CSize size = BitmapSize(m_backImage);
        DrawPiece(dc, m_backImage, client, CRect(0, 0, size.cx, size.cy), false);
    } else if (m_skin.advancedLook == 1) {
        DrawGradientFill(dc, client, m_skin.backStart, m_skin.backEnd, m_skin.backDirection);
    }
}

// Keeps the items off the border lines that DrawBackground draws. A top strip 30 high gives rows 2
// to 28, or the full height when a background image replaces the border. Vertical strips give up
// the two top rows either way.
CRect CNuvCoolTab::ItemArea(const CRect& client) const {
    CRect area = client;
    if (m_style & kTabMultiRow) {
        area.top += 2;
        area.bottom -= 2;
    } else if (m_style & kTabTop) {
        if (!m_backImage.IsCreated()) area.DeflateRect(0, 2);
    } else if (m_style & kTabBottom) {
        if (!m_backImage.IsCreated()) area.top += 2;
    } else {
        area.top += 2;
    }
    return area;
}

void CNuvCoolTab::DrawCaption(CDC* dc, const CoolTabItem& item, CRect rect) {
    if (GetDropDownKind(&item)) {
        // Caption and marker as one line, centred without the marker.
        const CSize text = dc->GetTextExtent(item.caption);
        const CString line = item.caption + ((m_style & kTabTop) ? " ▼" : " ▲");
        if (IsHorizontal()) {
            const int dx = (rect.Width() - text.cx - item.dropWidth) / 2;
            if (dx > 0) rect.left += dx;
            rect.top += std::max(0, (rect.Height() - text.cy) / 2);
            dc->DrawText(line, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
        } else {
            const int dy = (rect.Width() - text.cx - item.dropWidth) / 2;
            if (dy > 0) rect.top += dy;
            dc->DrawText(line, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_VCENTER);
        }
        return;
    }
    if (IsHorizontal()) {
        const CSize text = dc->GetTextExtent(item.caption);
        CString shown = item.caption;
        if (text.cx > rect.Width()) {
            // Shortened to the width with a trailing ellipsis, whole characters only.
            const CString dots = "...";
            // The dots are paid for first, and characters are added while they still fit. At width
            // 50 with dots 9 wide there is room for 41, so of characters 14 wide two fit (28) and
            // the third (42) does not.
            const int room = rect.Width() - dc->GetTextExtent(dots).cx;
            int cut = 0;
            for (int i = 0; i < item.caption.GetLength();) {
                const int step = (static_cast<unsigned char>(item.caption[i]) >= 0x81 && i + 1 < item.caption.GetLength()) ? 2 : 1;
                if (dc->GetTextExtent(item.caption.Left(i + step)).cx > room) break;
                i += step;
                cut = i;
            }
            shown = item.caption.Left(cut) + dots;
        }
        const CSize extent = dc->GetTextExtent(shown);
        const int dx = (rect.Width() - extent.cx - item.dropWidth) / 2;
        if (dx > 0) rect.left += dx;
        rect.top += std::max(0, (rect.Height() - extent.cy) / 2);
        dc->DrawText(shown, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
        return;
    }
    const std::vector<CString> lines = SplitVerticalCaption(item.caption);
    const int lineHeight = dc->GetTextExtent("A").cy;
    // Centres the whole stack of lines, less one pixel: four lines of 14 in a height of 100 start
    // 22 - 1 = 21 below the top.
    int y = rect.top + (rect.Height() - static_cast<int>(lines.size()) * lineHeight) / 2 - 1;
    for (const CString& line : lines) {
        CRect lineRect(rect.left, y, rect.right, y + lineHeight);
        dc->DrawText(line, &lineRect, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_TOP);
        y += lineHeight;
    }
}

// Draws one item in its stored rectangle. Bit 0 of drawFlags picks the raised look, which Paint
// adds in its second pass over the selected and hot tabs; without it a tab gets its normal body
// and a fixed item gets none. The text colour is then set and DrawItemContent fills the inside.
void CNuvCoolTab::DrawItem(CDC* dc, CoolTabItem& item, DWORD state, DWORD drawFlags) {
    const bool onTop = (drawFlags & 0x1) != 0;
    const bool fixed = (state & kTabStateFixed) != 0;
    const bool skinText = m_skin.advancedLook != 0;
    COLORREF text = skinText ? m_skin.standardText : RGB(247, 243, 233);
    if (fixed && !GetDropDownKind(&item)) text = skinText ? m_skin.fixedText : RGB(255, 255, 0);
    else if (onTop) text = skinText ? m_skin.pressedText : RGB(255, 0, 0);
    const COLORREF active = skinText ? m_skin.active : RGB(212, 208, 200);
    const COLORREF separator = skinText ? m_skin.separator : RGB(128, 128, 128);
    CRect rect = item.rect;
    const bool horizontal = IsHorizontal();
    const bool sprite = HasTabImage();
    // along and piece swap the axes for vertical strips, so one set of sprite offsets serves both
    // directions; the sprite is taken as 31 pixels across.
    auto along = [&](int from, int to) {  // a band of the item along the strip
        return horizontal ? CRect(from, rect.top, to, rect.bottom) : CRect(rect.left, from, rect.right, to);
    };
    auto piece = [&](int from, int to) {
        return horizontal ? CRect(from, 0, to, 31) : CRect(0, from, 31, to);
    };
    const int nearEdge = horizontal ? rect.left : rect.top;
    const int farEdge = horizontal ? rect.right : rect.bottom;
    if (onTop) {
        if (m_skin.advancedLook == 1 && sprite) {
            if (!(state & (kTabStateFirst | kTabStateHotAfterSelected)))
                DrawPiece(dc, m_tabImage, along(nearEdge, nearEdge + kPiece), piece(kBetween, kBetween + kPiece), false);
            DrawPiece(dc, m_tabImage, along(nearEdge, nearEdge + kPiece), piece(kSelectedLeft, kSelectedLeft + kPiece),
                      false);
            // The right cap lies beyond the tab's own rectangle, over the start of the next tab,
            // so it has to be painted after that neighbour. For a tab at 100 to 180 the caps cover
            // 100 to 116 and 180 to 196, and the body stretches over 116 to 180.
            DrawPiece(dc, m_tabImage, along(farEdge, farEdge + kPiece), piece(kSelectedRight, kSelectedRight + kPiece),
                      false);
            DrawPiece(dc, m_tabImage, along(nearEdge + kPiece, farEdge), piece(kSelectedBody, kSelectedBodyEnd), false);
        } else if (m_skin.advancedLook == 1) {
            text = m_skin.selectedText;
            if (horizontal && item.icon == -1 && m_itemBackImage.IsCreated()) {
                // The skin's own picture of a selected tab.
                const CSize size = BitmapSize(m_itemBackImage);
                DrawPiece(dc, m_itemBackImage, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 2),
                          CRect(0, 0, size.cx, size.cy), false);
            } else {
                CRect fill = rect;
                fill.top -= 1;
                fill.right -= item.dropWidth;
                DrawGradientFill(dc, fill, m_skin.selectedStart, m_skin.selectedEnd, m_skin.selectedDirection);
            }
        } else {
            CRect box = rect;
            box.left -= 1;
            if (m_style & kTabTop) {
                box.InflateRect(0, 1);
                CBrush white(kWhite);
                dc->FrameRect(&box, &white);
                if (!(m_style & kTabMultiRow)) {
                    CRect inner = box;
                    inner.DeflateRect(1, 1);
                    // The fill reaches two rows further so that it covers the border band and the
                    // tab looks joined to what lies below. With items in rows 2 to 28 it runs from
                    // 2 to 30, over the band at 28 and 29.
                    inner.bottom += 2;
                    dc->FillSolidRect(&inner, active);
                    dc->FillSolidRect(inner.right - 1, inner.top, 1, inner.Height(), RGB(0, 0, 0));
                }
            } else {
                CBrush black(RGB(0, 0, 0));
                dc->FrameRect(&box, &black);
                if (!(m_style & kTabMultiRow)) {
                    CRect inner = box;
                    inner.DeflateRect(1, 1);
                    inner.top -= 2;
                    dc->FillSolidRect(&inner, active);
                }
            }
        }
    } else if (!fixed) {
        if (sprite) {
            // A tab marked on top gets no sprite body in the first pass, because the second pass
            // draws its raised body there.
            if (!(state & kTabStateOnTop)) {
                if (state & kTabStateFirst)
                    DrawPiece(dc, m_tabImage, along(nearEdge, nearEdge + kPiece), piece(kNormalLeft, kNormalLeft + kPiece),
                              false);
                else
                    DrawPiece(dc, m_tabImage, along(nearEdge, nearEdge + kPiece), piece(kBetween, kBetween + kPiece),
                              false);
                if (state & kTabStateLast)
                    DrawPiece(dc, m_tabImage, along(farEdge, farEdge + kPiece), piece(kBetween, kBetween + kPiece), false);
                DrawPiece(dc, m_tabImage, along(nearEdge + kPiece, farEdge), piece(kNormalBody, kNormalBodyEnd), false);
            }
        } else if (horizontal) {
            if (item.icon == -1 && !(state & kTabStateLast))
                dc->FillSolidRect(rect.right - 1, rect.top + 2, 1, std::max(0, rect.Height() - 4), separator);
        } else {
            dc->FillSolidRect(rect.left + 2, rect.bottom - 1, std::max(0, rect.Width() - 4), 1, separator);
        }
    }
    dc->SetTextColor(text);
    CRect caption = rect;
    if (sprite) {
        if (horizontal) {
            // The caption starts past the 16 pixel cap, or after 6 pixels when the tab is not
            // raised and the close image is loaded, which leaves more room for the text.
            caption.left += kPiece - ((!onTop && m_closeImage.IsCreated()) ? 10 : 0);
            caption.top += 1;
        } else {
            caption.top += kPiece - (!onTop ? 10 : 0);
        }
    }
    DrawItemContent(dc, item, caption, state);
}

namespace {

// A small filled triangle centred in the rectangle, pointing left (the tree
// shown: a click hides it) or right.
void DrawTreeArrow(CDC* dc, const CRect& rect, bool pointsLeft) {
    const CPoint c = rect.CenterPoint();
    // Half the triangle's height, at least 2 so that it does not vanish in a small item. In a 16
    // by 16 rectangle around (8, 8), h is 4: pointing left, the tip is at x 6, the back at x 10,
    // and the rows run from 4 to 12.
    const int h = std::max(2, std::min(rect.Height(), rect.Width()) / 4);
    const int tip = pointsLeft ? c.x - h / 2 : c.x + h / 2, back = pointsLeft ? c.x + h / 2 : c.x - h / 2;
    const POINT points[3] = {{tip, c.y}, {back, c.y - h}, {back, c.y + h}};
    const COLORREF colour = dc->GetTextColor();
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(points, 3);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

}  // namespace

// Draws just one of three things: the tree arrow, the icon or the caption. An item with an icon
// shows no caption, even when the image list is absent or too short for the index.
void CNuvCoolTab::DrawItemContent(CDC* dc, const CoolTabItem& item, const CRect& rect, DWORD state) {
    if ((state & kTabStateLeftItem) && (m_style & (kTabLeft | kTabTop))) {
        // The tree arrow, read from the skin at every paint; without the
        // file a drawn arrow in the text colour, so the item is seen.
        CBitmap arrow;
        const CString path = GetSkinImagePath(item.data ? "TreeLeft.bmp" : "TreeRight.bmp", 1);
        if (path.IsEmpty() || !LoadBmpFile(&arrow, path)) {
            DrawTreeArrow(dc, item.rect, item.data != 0);
            return;
        }
        const CSize size = BitmapSize(arrow);
        const int x = item.rect.left + (item.rect.Width() - 16) / 2;
        const int y = item.rect.top + ((m_style & kTabTop) ? (item.rect.Height() - 16) / 2 : 0);
        DrawPiece(dc, arrow, CRect(x, y, x + size.cx, y + size.cy), CRect(0, 0, size.cx, size.cy), false);
        return;
    }
    if (item.icon != -1) {
        CEnvironment* environment = GetEnvironment();
        auto* images = environment ? static_cast<CImageList*>(environment->m_pFormulaImageList) : nullptr;
        if (images && item.icon < images->GetImageCount())
            images->Draw(dc, item.icon, POINT{item.rect.left, item.rect.top}, ILD_TRANSPARENT);
        return;
    }
    DrawCaption(dc, item, rect);
}

void CNuvCoolTab::DrawStockCode(CDC* dc, const CoolTabItem& item) {
    CEnvironment* environment = GetEnvironment();
    const CLineAttr* colour = environment ? environment->FindColorItem(7) : nullptr;  // 代码文本
    dc->SetTextColor(colour ? colour->color : RGB(255, 255, 0));
    const int height = item.rect.Height();
    // The code stands below the item as a second line of the same height: for an item 26 high it
    // takes rows 29 to 55.
    CRect rect(item.rect.left, height + 3, item.rect.right, 2 * height + 3);
    dc->DrawText(m_stock.GetCode(), &rect, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER);
}

// One pass serves both layout and painting. It stores the rectangles of items, arrows, add button
// and close buttons, and the draw flag only decides whether anything is put on the DC. Geometry
// must therefore stay outside the draw tests, or Layout and OnPaint would disagree.
void CNuvCoolTab::Paint(CDC* dc, bool draw) {
    CRect client;
    GetClientRect(&client);
    // Cleared first, so a tab the pass does not reach keeps an empty rectangle and an arrow no
    // longer needed leaves no old one behind. Further down, an index of 0 or more means the arrow
    // is in use.
    m_leftArrow = ArrowButton{};
    m_rightArrow = ArrowButton{};
    m_addButton = ArrowButton{};
    for (CoolTabItem* item : m_items)
        if (item) item->rect.SetRectEmpty(), item->closeRect.SetRectEmpty();
    if (draw) DrawBackground(dc, client);
    CFont* old = TabFont() ? dc->SelectObject(TabFont()) : nullptr;
    const bool horizontal = IsHorizontal();
    CRect area = ItemArea(client);
    // From here area is the first row only: a height of 56 split over two rows gives 28 each.
    if ((m_style & kTabMultiRow) && m_rows > 1) area.bottom = area.top + area.Height() / m_rows;
    auto bandRect = [&](int from, int to) {
        return horizontal ? CRect(from, area.top, to, area.bottom) : CRect(area.left, from, area.right, to);
    };
    const int farEdge = horizontal ? area.right : area.bottom;
    const DWORD drawFlags = m_style & (kTabEqualWidths | kTabMultiRow);

    // Fixed start items.
    int position = horizontal ? area.left + 11 : area.top;
    for (CoolTabItem* item : m_fixedStart) {
        item->rect.SetRectEmpty();
        const DWORD state = DWORD{kTabStateFixed} | (item->image == 0x8000 ? DWORD{kTabStateLeftItem} : 0u);
        const int w = ItemWidth(dc, *item, state, 0, 0);
        if (!Fits(position, w, farEdge)) break;
        item->rect = bandRect(position, position + w);
        if (draw) DrawItem(dc, *item, state, 0);
        if (draw && item == m_fixedStart.front() && m_stock.m_wMarket != 0) DrawStockCode(dc, *item);
        position += w;
    }
    const int tabEnd = farEdge - GetRightFixedWidth();
    // The tabs start 5 pixels in, or after the fixed items with a further 11 on a horizontal
    // strip: fixed items 60 wide, starting at 11, put the first tab at 82.
    int tabStart = m_fixedStart.empty() ? (horizontal ? area.left : area.top) + 5 : position + (horizontal ? 11 : 0);

    // Tabs.
    const int count = static_cast<int>(m_items.size());
    std::vector<std::pair<int, DWORD>> onTop;
    if ((m_style & kTabMultiRow) && m_rows > 1) {
        // Nine tabs in two rows give 10 / 2 = 5 per row, so the tab at index 7 lands in row 1,
        // column 2.
        const int perRow = std::max(1, (count + 1) / m_rows);
        const int perItem = std::max(1, (tabEnd - tabStart) / perRow);
        const int rowHeight = area.Height();
        for (int i = 0; i < count; ++i) {
            CoolTabItem* item = m_items[i];
            if (!item) continue;
            const int row = i / perRow, column = i % perRow;
            DWORD state = (column == 0 ? DWORD{kTabStateFirst} : 0u) | (column == perRow - 1 || i == count - 1 ? DWORD{kTabStateLast} : 0u);
            const int w = ItemWidth(dc, *item, state, perItem, drawFlags);
            const int from = tabStart + column * perItem;
            item->rect = CRect(from, area.top + row * rowHeight, from + w, area.bottom + row * rowHeight);
            if (i == m_sel || i == m_hot) state |= kTabStateOnTop;
            if (draw) DrawItem(dc, *item, state, drawFlags);
        }
    } else {
        if ((m_style & kTabEqualWidths) || m_firstVisible < 0) {
            m_firstVisible = 0;
            m_style &= ~static_cast<DWORD>(kTabLeftScrollRegion);
        }
        const int perItem = std::max(1, (tabEnd - tabStart) / std::max(1, count));
        int pos = tabStart;
        int previous = -1;
        bool firstPlaced = true;
        for (int i = m_firstVisible; i < count; ++i) {
            CoolTabItem* item = m_items[i];
            if (!item) continue;
            DWORD state = 0;
            if (firstPlaced) {
                state |= kTabStateFirst;
                if (m_firstVisible > 0) {
                    state |= kTabStateLeadingHidden;
                    // A scrolled strip records the left arrow, but it takes 16 pixels from the
                    // tabs only if its image is loaded.
                    m_leftArrow.index = m_firstVisible;
                    if (m_leftArrowImage.IsCreated()) {
                        const int at = pos + (horizontal && HasTabImage() ? 10 : 0);
                        m_leftArrow.rect = bandRect(at, at + kArrowWidth);
                        pos += kArrowWidth;
                    }
                }
            }
            if (i == count - 1) state |= kTabStateLast;
            const int w = ItemWidth(dc, *item, state, perItem, drawFlags);
            // The first tab that does not fit ends the run and becomes the right arrow's index.
            // With a sprite the arrow stands 16 pixels after the last placed tab, which clears the
            // far cap, and 5 without. If that tab ends at 300, the sprite case puts the arrow at
            // 316 to 332 and the add button at 342 to 374.
            if (!Fits(pos, w, tabEnd) && !(m_style & kTabEqualWidths)) {
                m_rightArrow.index = i;
                const int after = previous >= 0 ? (horizontal ? m_items[previous]->rect.right : m_items[previous]->rect.bottom)
                                                 : tabStart;
                const int at = after + (previous >= 0 ? (HasTabImage() ? 16 : 5) : 0);
                m_rightArrow.rect = bandRect(at, at + kArrowWidth);
                if ((m_style & kTabAddButton) && m_addImage.IsCreated())
                    m_addButton.rect = bandRect(at + kArrowWidth + 10, at + kArrowWidth + 42);
                break;
            }
            item->rect = bandRect(pos, pos + w);
            if (i == m_sel || i == m_hot) state |= kTabStateOnTop;
            if (draw) DrawItem(dc, *item, state, drawFlags);
            // Remembered with their state for the second pass, since the next tab is still to be
            // painted beside them.
            if (i == m_sel || i == m_hot) onTop.push_back({i, state});
            // An overlap below 6 pulls the next tab back by that much, so a tab 80 wide with
            // overlap 4 advances 76; from 6 up the overlap is ignored.
            pos += w - (m_overlap < 6 ? m_overlap : 0);
            previous = i;
            firstPlaced = false;
        }
        // With no right arrow the add button follows the last tab by 10 pixels, or the tab start
        // when no tab was placed.
        if (m_rightArrow.index < 0 && (m_style & kTabAddButton) && m_addImage.IsCreated()) {
            const int at = (previous >= 0 ? (horizontal ? m_items[previous]->rect.right : m_items[previous]->rect.bottom)
                                          : tabStart) + 10;
            m_addButton.rect = bandRect(at, at + 32);
        }
    }
    // The selected and the hot tab over their neighbours.
    if (draw)
        for (const auto& [index, state] : onTop) DrawItem(dc, *m_items[index], state | kTabStateAtStored, drawFlags | 0x1);

    // Fixed end items.
    int endPosition = tabEnd;
    for (CoolTabItem* item : m_fixedEnd) {
        const int w = ItemWidth(dc, *item, kTabStateFixed, 0, 0x2);
        // Unlike the start items, one that does not fit is skipped rather than ending the run, so
        // a narrower one after it may still be placed.
        if (endPosition + w > farEdge) {
            item->rect.SetRectEmpty();
            continue;
        }
        item->rect = bandRect(endPosition, endPosition + w);
        if (draw) DrawItem(dc, *item, kTabStateFixed, 0x2);
        endPosition += w;
    }

    // Arrows, add button and close buttons.
    if (draw) {
        auto drawImage = [&](CBitmap& image, const CRect& rect, bool whiteTransparent) {
            const CSize size = BitmapSize(image);
            if (size.cx <= 0 || rect.IsRectEmpty()) return;
            const int y = rect.top + (rect.Height() - size.cy) / 2;
            DrawPiece(dc, image, CRect(rect.left, y, rect.left + size.cx, y + size.cy), CRect(0, 0, size.cx, size.cy),
                      whiteTransparent);
        };
        if (m_leftArrow.index >= 0) drawImage(m_leftArrowImage, m_leftArrow.rect, true);
        if (m_rightArrow.index >= 0) drawImage(m_rightArrowImage, m_rightArrow.rect, true);
        if (!m_addButton.rect.IsRectEmpty()) {
            CRect add = m_addButton.rect;
            DrawPiece(dc, m_addImage, CRect(add.left, add.top, add.left + 32, add.top + 34), CRect(0, 0, 32, 34), false);
        }
    }
    if (m_closeImage.IsCreated() && (m_style & kTabCloseButtons)) {
        const int last = m_rightArrow.index >= 0 ? m_rightArrow.index : count - 1;
        for (int i = std::max<int>(0, m_firstVisible); i <= last && i < count; ++i) {
            CoolTabItem* item = m_items[i];
            if (!item) continue;
            const int imageLeft = horizontal ? item->rect.right - 10 : item->rect.left + (item->rect.Width() - 16) / 2;
            // On a horizontal strip a tab ending at 200 has its image at 190 to 206, so it hangs 6
            // pixels over the edge, and closeRect covers 195 to 203 of it.
            item->closeRect = horizontal ? CRect(imageLeft + 5, client.top + 10, imageLeft + 13, client.top + 20)
                                         : CRect(imageLeft + 5, item->rect.bottom - 8, imageLeft + 13, item->rect.bottom + 2);
            if (draw) {
                // The image holds two pictures side by side, each 16 wide; the one starting at 16
                // is for the tab whose close button is hot.
                const int state = i == m_hotClose ? 16 : 0;
                const int top = horizontal ? item->rect.top + (item->rect.Height() - 34) / 2 : item->rect.bottom - 22;
                DrawPiece(dc, m_closeImage, CRect(imageLeft, top, imageLeft + 16, top + 34), CRect(state, 0, state + 16, 34),
                          false);
            }
        }
    }
    if (old) dc->SelectObject(old);
}
