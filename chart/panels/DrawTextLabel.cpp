/*
 * Paints the stored text over whatever is already there, then puts back the device context's old
 * text colour and background mode for the next drawer.
 */
#include "chart/panels/DrawTextLabel.h"

#include "chart/painter/ChartEnvironment.h"
#include "platform/ui/Dc.h"

CDrawTextLabel::CDrawTextLabel(const char* text, SHORT colorItem, UINT format)
    : m_strText(text ? text : ""), m_nColorItem(colorItem), m_nFormat(format) {}

CDrawTextLabel::~CDrawTextLabel() = default;

void CDrawTextLabel::DrawContent(CDC* dc, int) {
    if (!dc || m_rect.IsRectEmpty() || !IsVisible()) return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(chartenv::ColorValue(m_nColorItem));
    CRect area = m_rect;
    // DT_NOPREFIX makes an ampersand in the text print as it stands.
    dc->DrawText(m_strText, &area, m_nFormat | DT_NOPREFIX);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}
