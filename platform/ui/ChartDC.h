// The drawing context of charts, tables and pages. On screen it is an
// ordinary DC. When printing it turns a chart drawn for a dark screen into
// dark ink on white paper: white pens and text become the ink pen and ink,
// black brushes and fills become paper. Monochrome printing (printing with
// colour printing off) forces every pen and text to ink and every brush,
// fill and background to paper.
//
// Built on another DC it draws through that DC's target and state (and
// takes its printing flag) without owning them, and lets go of them when it
// goes, leaving the other DC usable.
//
// SetBkColor, SetTextColor, SelectStockObject and SelectObject(CFont*) are
// overrides; the pen and brush selections and the fills hide the DC's own,
// so they act only when called on a CChartDC.
#pragma once

#include "platform/ui/Dc.h"

class CChartDC : public CDC {
public:
    CChartDC();
    explicit CChartDC(CDC* shared);
    ~CChartDC() override;
    CChartDC(const CChartDC&) = delete;
    CChartDC& operator=(const CChartDC&) = delete;

    static constexpr COLORREF kPaperColor = 0xFFFFFF;
    static constexpr COLORREF kInkColor = 0;

    BOOL OwnsHandles() const { return m_bOwnsHandles; }
    // 1 (both constructors); 0 makes printing monochrome.
    BOOL m_bColorPrinting = TRUE;
    BOOL IsMonochromePrinting() const { return m_bPrinting && !m_bColorPrinting; }

    using CDC::SelectObject;
    COLORREF SetBkColor(COLORREF color) override;
    COLORREF SetTextColor(COLORREF color) override;
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    BOOL FloodFill(int x, int y, COLORREF color);
    BOOL FillRgn(CRgn* region, CBrush* brush);

    // The process-wide print resources: the paper brush and the 1-pixel ink
    // pen, made on first use (the first child frame makes them at once).
    static void CreatePrintResources();
    static CBrush* GetPaperBrush();
    static CPen* GetInkPen();

private:
    // The brush to use for brush when printing.
    CBrush* PrintBrush(CBrush* brush) const;
    COLORREF PrintFill(COLORREF color) const;

    BOOL m_bOwnsHandles = TRUE;
};
