/*
 * Swaps colours, pens and brushes for printing and then passes each call on to CDC. PrintBrush and
 * PrintFill hold the rule that turns black into paper, shared by brush selection, FillRect and
 * FillSolidRect, while SetTextColor and the pen selection turn white into ink. SetBkColor,
 * FloodFill and FillRgn change their colour only in monochrome printing. The replacement pen and
 * brush are shared by all contexts.
 */
#include "platform/ui/ChartDC.h"

#include <memory>

namespace {
std::unique_ptr<CBrush> g_paperBrush;
std::unique_ptr<CPen> g_inkPen;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;
// Ignores the top byte of a COLORREF, so 0x02FFFFFF still compares equal to white.
COLORREF Rgb(COLORREF color) { return color & 0xFFFFFF; }
}  // namespace

// Existing objects are kept on later calls, so pointers already handed out stay valid.
void CChartDC::CreatePrintResources() {
    if (!g_paperBrush) g_paperBrush = std::make_unique<CBrush>(kPaperColor);
    if (!g_inkPen) g_inkPen = std::make_unique<CPen>(PS_SOLID, 1, kInkColor);
}

CBrush* CChartDC::GetPaperBrush() {
    CreatePrintResources();
    return g_paperBrush.get();
}

CPen* CChartDC::GetInkPen() {
    CreatePrintResources();
    return g_inkPen.get();
}

CChartDC::CChartDC() = default;

CChartDC::CChartDC(CDC* shared) : m_bOwnsHandles(FALSE) {
    if (shared) Attach(shared->GetSafeHdc());
}

CChartDC::~CChartDC() { Detach(); }

COLORREF CChartDC::SetBkColor(COLORREF color) {
    return CDC::SetBkColor(IsMonochromePrinting() ? kPaperColor : color);
}

COLORREF CChartDC::SetTextColor(COLORREF color) {
    const bool ink = IsMonochromePrinting() || (m_bPrinting && Rgb(color) == kWhite);
    return CDC::SetTextColor(ink ? kInkColor : color);
}

CPen* CChartDC::SelectObject(CPen* pen) {
    if (m_bPrinting && pen && (IsMonochromePrinting() || Rgb(pen->GetLogPen().lopnColor) == kWhite))
        pen = GetInkPen();
    return CDC::SelectObject(pen);
}

CBrush* CChartDC::PrintBrush(CBrush* brush) const {
    if (!m_bPrinting || !brush) return brush;
    if (IsMonochromePrinting() || Rgb(brush->GetLogBrush().lbColor) == kBlack) return GetPaperBrush();
    return brush;
}

COLORREF CChartDC::PrintFill(COLORREF color) const {
    // In colour printing a fill of 0 becomes 0xFFFFFF, while 0x000080 is kept.
    return IsMonochromePrinting() || (m_bPrinting && Rgb(color) == kBlack) ? kPaperColor : color;
}

CBrush* CChartDC::SelectObject(CBrush* brush) { return CDC::SelectObject(PrintBrush(brush)); }

void CChartDC::FillRect(LPCRECT rect, CBrush* brush) { CDC::FillRect(rect, PrintBrush(brush)); }

void CChartDC::FillSolidRect(LPCRECT rect, COLORREF color) { CDC::FillSolidRect(rect, PrintFill(color)); }

void CChartDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    CDC::FillSolidRect(x, y, cx, cy, PrintFill(color));
}

BOOL CChartDC::FloodFill(int x, int y, COLORREF color) {
    return CDC::FloodFill(x, y, IsMonochromePrinting() ? kPaperColor : color);
}

BOOL CChartDC::FillRgn(CRgn* region, CBrush* brush) {
    return CDC::FillRgn(region, IsMonochromePrinting() ? GetPaperBrush() : brush);
}
