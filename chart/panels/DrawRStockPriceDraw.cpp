// CDrawRStockPrice: the ladder's grid, price axis, bars and level cursor.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRTable.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {
constexpr SHORT kColourBackground = 4;
constexpr SHORT kColourUp = 9;
constexpr SHORT kColourDown = 10;
constexpr SHORT kColourFlat = 11;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourCursorLine = 55;
constexpr SHORT kFontAxis = 2010;

LONG Pow10(int n) {
    LONG v = 1;
    for (int i = 0; i < n; ++i) v *= 10;
    return v;
}

void Line(CDC* dc, int style, COLORREF colour, int x1, int y1, int x2, int y2) {
    CPen pen(style, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}
}  // namespace

int CDrawRStockPrice::SetRectOnHost(const CRect& rect, CVqView* host) {
    const int result = CVqDrawObj::SetRectOnHost(rect, host);
    if (result) {
        m_rcInner = CRect(rect.left + m_rcMargins.left, rect.top + m_rcMargins.top, rect.right - m_rcMargins.right,
                          rect.bottom - m_rcMargins.bottom);
        if (m_rcInner.right < 0) m_rcInner.left = m_rcInner.right = 0;
        if (m_rcInner.bottom < 0) m_rcInner.top = m_rcInner.bottom = 0;
        m_rcPrev = rect;
        LayoutGrid();
    }
    return result;
}

void CDrawRStockPrice::LayoutGrid() {
    m_nCols = m_nColWidth > 0 ? m_rcInner.Width() / m_nColWidth : 0;
    m_nRows = m_nRowHeight > 0 ? m_rcInner.Height() / m_nRowHeight : 0;
    // The ladder is symmetric about its centre lines: an odd count draws as
    // the next even one.
    if (m_nCols % 2) ++m_nCols;
    if (m_nRows % 2) ++m_nRows;
    m_colX.clear();
    m_rowY.clear();
    if (m_nCols > 0) {
        const double step = static_cast<double>(m_rcInner.Width()) / m_nCols;
        for (int i = 0; i < m_nCols; ++i) m_colX.push_back(m_rcInner.left + static_cast<int>(std::lround(i * step)));
        m_colX.push_back(m_rcInner.right);
    }
    if (m_nRows > 0) {
        const double step = static_cast<double>(m_rcInner.Height()) / m_nRows;
        for (int i = 0; i < m_nRows; ++i) m_rowY.push_back(m_rcInner.bottom - static_cast<int>(std::lround(i * step)));
        m_rowY.push_back(m_rcInner.top);
    }
}

CString CDrawRStockPrice::PriceLabel(LONG price) const {
    CString text;
    const LONG unit = m_nPriceUnit > 0 ? m_nPriceUnit : 1;
    if (m_nDecimals <= 0) {
        text.Format("%ld", static_cast<long>(price / unit));
        return text;
    }
    const LONG scale = Pow10(m_nDecimals);
    LONG fraction = std::labs(price) % unit;
    fraction = unit < scale ? fraction * (scale / unit) : fraction / (unit / scale);
    // The fraction keeps as many digits as the stock has decimals.
    text.Format("%01ld.%0*ld", static_cast<long>(price / unit), m_nDecimals, static_cast<long>(fraction));
    return text;
}

void CDrawRStockPrice::DrawContent(CDC* dc, int) {
    if (!dc) return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    if (TestState(0x2000) && !m_pHost) dc->FillSolidRect(&m_rect, *EnvColour(kColourBackground));
    else if (TestState(0x2000)) m_pHost->DrawBackground(dc, m_rect);
    if (m_arrLevels.empty()) {
        SetState(0x8);
        dc->SetBkMode(oldMode);
        return;
    }
    ClearState(0x8);
    LayoutGrid();
    if (m_nRows <= 0 || m_nCols <= 0) {
        dc->SetBkMode(oldMode);
        return;
    }
    const double step = static_cast<double>(m_nPriceUnit) / Pow10(std::max(m_nDecimals, 0));
    m_dPricePerRow = std::max(2.0 * m_nMaxDeviation / m_nRows, step);
    m_nTopPrice = static_cast<LONG>(m_nRefPrice + (m_nRows / 2) * m_dPricePerRow + 0.5);
    m_nBottomPrice = static_cast<LONG>(m_nRefPrice - (m_nRows / 2) * m_dPricePerRow + 0.5);
    m_nBarHeight = std::max(m_rcInner.Height() / 140, 1);
    for (int h : {1, 2, 3, 5, 7}) {
        if (m_nBarHeight <= h) {
            m_nBarHeight = h;
            break;
        }
    }
    m_dVolumePerColumn = 2.0 * m_nMaxVolume / m_nCols;

    const COLORREF grid = *EnvColour(kColourHorizontal);
    for (int y : m_rowY) Line(dc, PS_SOLID, grid, m_rcInner.left, y, m_rcInner.right, y);
    const int mid = (m_nCols + 1) / 2;
    for (int i = 0; i <= m_nCols; ++i) {
        const int style = (i % 2 == 0 || i == mid) ? PS_SOLID : PS_DOT;
        Line(dc, style, grid, m_colX[static_cast<size_t>(i)], m_rcInner.top - 9, m_colX[static_cast<size_t>(i)],
             m_rcInner.bottom + 9);
    }
    CFont* oldFont = nullptr;
    if (CEnvValueItem* font = GetEnvironment()->FindFontItem(kFontAxis); font && font->font)
        oldFont = dc->SelectObject(font->font.get());
    if (m_nRefPrice > 0) {
        const int rowMid = (m_nRows + 1) / 2;
        const double d = m_nRefPrice - m_nRows * m_dPricePerRow / 2;
        for (int i = 0; i <= m_nRows; ++i) {
            const LONG price = static_cast<LONG>(d + i * m_dPricePerRow + 0.5);
            if (price < 0) continue;
            dc->SetTextColor(*EnvColour(i < rowMid ? kColourDown : (i == rowMid ? kColourFlat : kColourUp)));
            const CString label = PriceLabel(price);
            const int y = m_rowY[static_cast<size_t>(i)];
            CRect box(m_rect.left, y - 8, m_rcInner.left - 2 - (m_nDecimals > 0 ? 1 : 0), y + 8);
            dc->DrawText(label, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
    }
    // Bars: nothing to scale while no volume has been split yet.
    m_barY.clear();
    const int centre = m_colX[static_cast<size_t>(mid)];
    for (const PriceLevel& level : m_arrLevels) {
        const double rows = m_dPricePerRow > 0 ? (level.price - m_nBottomPrice) / m_dPricePerRow : 0;
        int y = m_rcInner.bottom - static_cast<int>(rows * m_rcInner.Height() / m_nRows);
        y = std::clamp(y, static_cast<int>(m_rcInner.top) + 1, static_cast<int>(m_rcInner.bottom) - 1);
        m_barY.push_back(y);
        if (m_nMaxVolume <= 0) continue;
        auto bar = [&](LONG volume, bool right, COLORREF colour) {
            const int length = static_cast<int>(static_cast<double>(m_rcInner.Width()) * volume / (2.0 * m_nMaxVolume));
            if (length <= 0) return;
            CRect rect = right ? CRect(centre + 2, y - m_nBarHeight / 2, std::max(centre + 3, centre + length),
                                       y - m_nBarHeight / 2 + m_nBarHeight)
                               : CRect(std::min(centre - 3, centre - length), y - m_nBarHeight / 2, centre - 2,
                                       y - m_nBarHeight / 2 + m_nBarHeight);
            dc->FillSolidRect(&rect, colour);
            Line(dc, PS_SOLID, colour, rect.left, rect.top, rect.right, rect.top);
        };
        bar(level.sellVolume, true, *EnvColour(kColourDown));
        bar(level.buyVolume, false, *EnvColour(kColourUp));
    }
    if (m_bCursor && !m_barY.empty()) {
        m_nCursor = std::min<int>(m_nCursor, static_cast<int>(m_barY.size()) - 1);
        const CLineAttr* attr = GetEnvironment()->FindColorItem(kColourCursorLine);
        CPen pen(attr ? std::max(attr->style, 0) : PS_SOLID, attr ? attr->width : 1, attr ? attr->color : 0x808080);
        CPen* old = dc->SelectObject(&pen);
        const int oldRop = dc->SetROP2(R2_XORPEN);
        const int y = m_barY[static_cast<size_t>(m_nCursor)];
        dc->MoveTo(m_rcInner.left + 1, y);
        dc->LineTo(m_rcInner.right - 1, y);
        dc->SetROP2(oldRop);
        dc->SelectObject(old);
    }
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

int CDrawRStockPrice::OnKey(UINT key, UINT, UINT, CVqView* host) {
    const int last = static_cast<int>(m_arrLevels.size()) - 1;
    const BOOL shown = m_bCursor;
    int handled = 0;
    switch (key) {
        case VK_ESCAPE: m_bCursor = FALSE; handled = shown; break;
        case VK_END: if (shown) m_nCursor = std::max(last, 0); handled = shown; break;
        case VK_HOME: if (shown) m_nCursor = 0; handled = shown; break;
        case VK_UP:
            if (!shown) {
                if (last >= 1) {
                    m_bCursor = TRUE;
                    m_nCursor = last;
                }
            } else {
                m_nCursor = m_nCursor > 0 ? m_nCursor - 1 : std::max(last, 0);
            }
            handled = 1;
            break;
        case VK_DOWN:
            if (!shown) {
                m_bCursor = last >= 0;
                m_nCursor = 0;
            } else {
                m_nCursor = m_nCursor < last ? m_nCursor + 1 : 0;
            }
            handled = 1;
            break;
        default: return 0;
    }
    if (CVqView* view = host ? host : m_pHost) {
        m_rcPrev = m_rect;
        view->RedrawObject(this);
    }
    return handled;
}
