// CDrawRSmallQuote: the small quote box a chart region floats over its
// figures while the cross cursor moves: the date, time, prices, volume and
// the like of the bar or minute under the cursor, each value under its label
// (the normal shape, one column of label and value rows) or after it in one
// row across the top (the one-line shape, flag 0x10000000).
//
// The field flags of the figure choose the labels: 0x1 time only (no date),
// 0x2 intraday, 0x4 / 0x10 / 0x20 bars (0x10 adds a net value, 0x20 an
// interest rate), 0x40 foreign exchange, 0x80 market value fields, 0x100
// futures (open interest), 0x200 Hong Kong (no turnover).
//
// A program-wide switch, kept in the main profile ("system",
// "是否显示分时/日线小报价", default 1), hides the table; the icon in the top
// right corner toggles it. With a relay window set the box draws nothing and
// sends its values there as text ("|label=value" ...) with "Compile Data".
#pragma once

#include <vector>

#include "chart/panels/DrawRTable.h"

// The one-line shape.
inline constexpr int kSmallQuoteOneLine = 0x10000000;

class CDrawRSmallQuote : public CDrawRTable {
public:
    CDrawRSmallQuote();

    // Builds the labels and rows of the flags; InitTable's result. The box
    // keeps no place: its region gives it one.
    int BuildLayout(CVqView* host, int flags);
    // Each value starts with its colour code. Draws at once into dc, else
    // into the host window; nothing without a host.
    void SetValues(const std::vector<CString>& values, CVqView* host, CDC* dc);
    // The region shows the table only while it is active (its cursor moves).
    void SetDisplayFlag(int active) { m_byActive = static_cast<BYTE>(active ? 1 : 0); }
    BYTE GetDisplayFlag() const { return m_byActive; }

    // What the region asks while placing the box: its height, whether boxes
    // are shown at all, and the side it stands on (next to the price axis or
    // at the left edge).
    // A box that has no place yet answers the height its rows need.
    int GetPanelHeight() const { return m_rect.IsRectEmpty() ? m_nFittedHeight : m_rect.Height(); }
    BOOL IsShown() const { return IsSmallQuoteShown(); }
    BOOL IsAtRight() const { return (m_wTag & kAtRightTag) != 0; }
    void SetAtRight(BOOL right) {
        m_wTag = static_cast<WORD>(right ? (m_wTag | kAtRightTag) : (m_wTag & ~kAtRightTag));
    }

    // Nothing while the box has no place.
    void DrawContent(CDC* dc, int mode) override;
    void DrawCellText(CDC* dc, const CString& text, CRect& rect, UINT format) override;
    // The toggle icon; 1 when the press hit it.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnKey(UINT, UINT, UINT, CVqView*) override { return 0; }
    void Serialize(CArchive&) override {}

    // The program-wide show switch (read from the profile once).
    static BOOL IsSmallQuoteShown();
    static void SetSmallQuoteShownForTesting(int shown);

    int m_nLayoutFlags = 1;
    std::vector<CString> m_arrLabels;

private:
    void BuildColumn(CVqView* host, int flags);
    void BuildRow(CVqView* host, int flags);
    void SendToRelay(const std::vector<CString>& values);
    // Remembers the rows' height and drops the place InitTable fitted.
    void ForgetPlace();
    static constexpr WORD kAtRightTag = 0x4;
    BYTE m_byActive = 0;
    int m_nFittedHeight = 0;
};

// The relay window of the relay mode (null while the program has none).
HWND GetRelayWindow();
void SetRelayWindow(HWND window);
