/*
 * Draws a text in the object's rectangle and puts the device's font, background mode and text
 * colour back afterwards. An empty text or a hidden object draws nothing, and a null text is
 * stored as an empty one.
 */
#include "chart/special/DrawTitle.h"

#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/ui/Dc.h"

namespace {

constexpr SHORT kTitleFont = 2004;  // 名称标题文本

}  // namespace

IMPLEMENT_SERIAL(CDrawTitle, CVqDrawObj, 0)

CDrawTitle::CDrawTitle() = default;

CDrawTitle::CDrawTitle(const CRect& rect, const char* text, const COLORREF* colour, UINT format)
    : CVqDrawObj(rect), m_strText(text ? text : ""), m_pColour(colour), m_nFormat(format) {}

CDrawTitle::~CDrawTitle() = default;

BOOL CDrawTitle::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CDrawTitle)); }

void CDrawTitle::SetText(const char* text, CVqView* host) {
    m_strText = text ? text : "";
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
}

void CDrawTitle::DrawContent(CDC* dc, int) {
    if (!dc || m_strText.IsEmpty() || !IsVisible()) return;
    CFont* oldFont = dc->SelectObject(chartenv::Font(kTitleFont));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Yellow is used when no colour was given. The value behind the pointer must outlive the
    // title.
    const COLORREF oldColour = dc->SetTextColor(m_pColour ? *m_pColour : RGB(255, 255, 0));
    CRect area = m_rect;
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next character.
    dc->DrawText(m_strText, &area, m_nFormat | DT_NOPREFIX);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}
