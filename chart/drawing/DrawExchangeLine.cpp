/*
 * Keeps a horizontal price line and a separate order window together. GetOrderPanel obtains the
 * panel through the host and caches it, and DrawLines then moves its window beside the line or
 * hides it, so the window follows redraws rather than the drag itself. PrepareTrade sets
 * kTagNoKeys, which makes TrackRect ignore drags and makes DrawLines write the order's text beside
 * the line.
 */
#include "chart/drawing/DrawExchangeLine.h"

#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/OrderPanel.h"
#include "chart/framework/VqView.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr COLORREF kOrderText = 0x00FFFFFF;
}  // namespace

CDrawExchangeLine::CDrawExchangeLine(const CRect& rect, CVqMinuteFigure* figure)
    : CDrawLevelLine(rect, figure, "ExchangeLine") {}

CDrawExchangeLine::~CDrawExchangeLine() {
    if (m_pPanel) m_pPanel->Close();
    m_pPanel = nullptr;
}

IDrawOrderPanel* CDrawExchangeLine::GetOrderPanel() {
    if (m_pPanel) return m_pPanel;
    CVqView* host = GetHost();
    if (!host || !m_pFigure) return nullptr;
    DrawingOrderPanelRecord record;
    record.tool = this;
    record.figure = m_pFigure;
    record.panel = &m_pPanel;
    // The empty record ends the list, as it does in ShowProperties.
    const DrawingPropertyRecord blocks[] = {{kPropOrderList, &record, static_cast<int>(sizeof record)}, {}};
    auto* made = reinterpret_cast<IDrawOrderPanel*>(host->ShowDrawingProperties(blocks));
    // The record carried the address of m_pPanel, so the member may already be set by now; the
    // returned pointer counts only while it is still null.
    if (!m_pPanel) m_pPanel = made;
    return m_pPanel;
}

void CDrawExchangeLine::BeginPlacement(CVqView*) { GetOrderPanel(); }

int CDrawExchangeLine::PrepareTrade(const BYTE* record) {
    // The line is fixed before the panel is asked for, so it stays fixed even when no panel can be
    // had and 0 is returned.
    m_wTag |= kTagNoKeys;
    IDrawOrderPanel* panel = GetOrderPanel();
    if (!panel) return 0;
    panel->RunCommand(2, const_cast<BYTE*>(record));
    panel->RunCommand(3, nullptr);
    return 1;
}

void CDrawExchangeLine::TrackRect(int handle, CPoint point, CVqView* host, UINT flags) {
    if (IsFixed()) return;
    CDrawLevelLine::TrackRect(handle, point, host, flags);
}

void CDrawExchangeLine::HidePanel() {
    CWnd* window = m_pPanel ? m_pPanel->GetPanelWindow() : nullptr;
    if (window && window->GetSafeHwnd() && window->IsWindowVisible()) window->ShowWindow(SW_HIDE);
}

void CDrawExchangeLine::DrawLines(CDC* dc) {
    if (GetLine(1).IsNull()) {
        HidePanel();
        return;
    }
    CDrawLevelLine::DrawLines(dc);
    CVqView* host = GetHost();
    if (!m_pFigure) return;
    if (!IsFixed() && m_pPanel && host) {
        PlacePanel(host);
        return;
    }
    if (!m_pPanel) return;
    CString order;
    m_pPanel->RunCommand(0, &order);
    CRect area = m_pFigure->GetAxisRect();
    area.top = GetLabelRect().top + 3;
    const COLORREF old = dc->SetTextColor(kOrderText);
    dc->DrawText(order, &area, DT_SINGLELINE);
    dc->SetTextColor(old);
    if (m_pFigure->IsCurrentTool(this) && host) {
        m_pPanel->RunCommand(1, nullptr);
        PlacePanel(host);
    } else {
        HidePanel();
    }
}

void CDrawExchangeLine::PlacePanel(CVqView* host) {
    CWnd* panel = m_pPanel ? m_pPanel->GetPanelWindow() : nullptr;
    CWnd* view = host ? host->GetWindowObject() : nullptr;
    if (!panel || !panel->GetSafeHwnd() || !m_pFigure || !view || !view->GetSafeHwnd()) return;
    CRect axis = host->LogicalToDevice(m_pFigure->GetAxisRect());
    CRect tool = host->LogicalToDevice(m_rect);
    axis.NormalizeRect();
    tool.NormalizeRect();
    // SetWindowPos is given screen coordinates, so both rectangles go from logical to device to
    // screen.
    view->ClientToScreen(&axis);
    view->ClientToScreen(&tool);
    tool.top += 2;
    CRect own;
    panel->GetWindowRect(&own);
    const int width = own.Width();
    int x = tool.left;
    if (x - width < axis.left) x = axis.left;
    // This test runs last and wins over the left one. With an axis from 0 to 1000 and a panel 300
    // wide, a line starting at 700 gives 1000 - 300 - 200 = 500, while one starting at 100 was
    // already set to 0 and stays there.
    if (x + width > axis.right - kPanelRightGap) x = axis.right - width - kPanelRightGap;
    // Moving keeps the panel's place among the windows: it never covers the
    // order dialog it opened.
    panel->SetWindowPos(nullptr, x, tool.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (!panel->IsWindowVisible()) panel->ShowWindow(SW_SHOWNOACTIVATE);
}
