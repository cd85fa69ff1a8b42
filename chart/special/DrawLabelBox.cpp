// The label box: placement, the delayed tip's two timers and the drawing.
#include "chart/special/DrawLabelBox.h"

#include <memory>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Dc.h"

namespace {

constexpr COLORREF kStyledFill = 0xFF0000;  // blue
constexpr COLORREF kPlainFill = 0xFFA850;   // light blue
constexpr COLORREF kTextColour = 0xFFFFFF;
constexpr COLORREF kFrameDefault = 0x000080;
constexpr int kTipOffset = 10;

// A client DC of the host's window prepared by the view; a memory DC when the
// host has no window yet, so that the text can still be measured.
std::unique_ptr<CDC> HostDC(CVqView* host) {
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (window && window->GetSafeHwnd()) {
        auto dc = std::make_unique<CClientDC>(window);
        host->PrepareClientDC(dc.get(), 0);
        return dc;
    }
    auto dc = std::make_unique<CDC>();
    dc->CreateCompatibleDC(nullptr);
    return dc;
}

CDrawLabelBox* BoxOfTimer(UINT_PTR id) {
    auto* object = handles::ResolveAs<CVqBase>(static_cast<uint32_t>(id));
    return dynamic_cast<CDrawLabelBox*>(object);
}

}  // namespace

LabelBoxTimers& CDrawLabelBox::Timers() {
    static LabelBoxTimers timers;
    return timers;
}

CDrawLabelBox::CDrawLabelBox(CVqBase* owner, DWORD state) : CVqDrawObj(CRect()) {
    SetOwner(owner);
    SetState(state);
}

CDrawLabelBox::~CDrawLabelBox() {
    // A pending tip timer must not outlive the box (its handle goes with it
    // too, so a late one would find nothing).
    if (m_hTimerWindow) Timers().kill(m_hTimerWindow, GetKeyHandle());
}

UINT CDrawLabelBox::MeasureFlags() const {
    UINT flags = DT_CALCRECT | DT_WORDBREAK;
    if (TestState(kLabelBoxSideStyle | kLabelBoxAxisStyle)) flags |= DT_SINGLELINE;
    return flags;
}

CRect CDrawLabelBox::MeasureText(CDC* dc, const CRect& start) const {
    CRect r = start;
    dc->DrawText(m_strText, &r, MeasureFlags());
    return r;
}

int CDrawLabelBox::SetRectOnHost(const CRect& rect, CVqView* host) {
    if (!host) {
        EraseOnHost();
        return 0;
    }
    CRect start = rect;
    if (TestState(kLabelBoxDelayed)) {
        SetHost(host);
        StartRest(host);
        start.OffsetRect(kTipOffset, kTipOffset);
    }
    std::unique_ptr<CDC> dc = HostDC(host);
    CFont* oldFont = dc->SelectObject(chartenv::Font(chartenv::kFontTitle));
    const CRect measured = MeasureText(dc.get(), start);
    if (oldFont) dc->SelectObject(oldFont);
    // The old place is repainted first, so that a moved box leaves no trace.
    if (!m_rect.IsRectNull()) {
        m_rcPrev = m_rect;
        host->RedrawObject(this);
    }
    m_rect = m_rcPrev = measured;
    host->RedrawObject(this);
    return 1;
}

void CDrawLabelBox::EraseOnHost() {
    CVqView* host = GetOwnHost();
    if (!host) return;
    CWnd* window = host->GetWindowObject();
    if (!window || !window->GetSafeHwnd()) return;
    CClientDC dc(window);
    host->PrepareClientDC(&dc, 0);
    dc.FillSolidRect(&m_rect, chartenv::ColorValue(chartenv::kBackground));
}

void CDrawLabelBox::StartRest(CVqView* host) {
    HWND window = host->GetWindow();
    if (!window) return;
    POINT at{};
    Timers().cursorPos(&at);
    m_ptRest = CPoint(at.x, at.y);
    SetVisible(FALSE, host, TRUE);
    if (m_hTimerWindow) Timers().kill(m_hTimerWindow, GetKeyHandle());
    m_hTimerWindow = window;
    Timers().set(window, GetKeyHandle(), kRestMs, &CDrawLabelBox::OnRestTimer);
}

void CDrawLabelBox::OnRestTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    Timers().kill(window, id);
    CDrawLabelBox* box = BoxOfTimer(id);
    if (!box) return;
    POINT at{};
    Timers().cursorPos(&at);
    if (CPoint(at.x, at.y) == box->m_ptRest) box->SetVisible(TRUE, box->GetOwnHost(), TRUE);
    box->m_hTimerWindow = window;
    Timers().set(window, id, kShowMs, &CDrawLabelBox::OnShowTimer);
}

void CDrawLabelBox::OnShowTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    Timers().kill(window, id);
    CDrawLabelBox* box = BoxOfTimer(id);
    if (!box) return;
    box->m_hTimerWindow = nullptr;
    box->SetVisible(FALSE, box->GetOwnHost(), TRUE);
}

void CDrawLabelBox::DrawContent(CDC* dc, int) {
    // Regions that draw their cursor labels themselves never place their
    // boxes: an unplaced box has no anchor and draws nothing.
    if (!dc || !IsVisible() || m_strText.IsEmpty() || m_rect.IsRectNull()) return;
    CFont* oldFont = dc->SelectObject(chartenv::Font(chartenv::kFontTitle));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect r = MeasureText(dc, m_rect);
    const int width = r.Width();
    const int height = r.Height();
    UINT format = DT_WORDBREAK;
    const bool axis = TestState(kLabelBoxAxisStyle) != 0;
    const bool side = TestState(kLabelBoxSideStyle) != 0;
    if (axis) {
        r.left = m_rect.left;
        r.right = m_rect.right;
        if (r.bottom > m_rect.bottom) {
            // Too low: the box moves above its anchor.
            r.bottom = r.top - height;
            r.NormalizeRect();
            m_rect = r;
        }
        if (!chartenv::TestOption(chartenv::kOptionAxisOnRight)) format |= DT_RIGHT;
    }
    if (side) {
        if (TestState(kLabelBoxRightAligned)) {
            format |= DT_RIGHT;
            r.right = m_rect.right;
            r.left = r.right - width - 1;
        }
        if (r.right > m_rect.right) {
            // Too wide: the box moves left of its anchor.
            r.right = r.left - width;
            r.NormalizeRect();
            m_rect = r;
        }
    }
    dc->FillSolidRect(&r, axis || side ? kStyledFill : kPlainFill);
    DrawFrame(dc, r, side, axis);
    const COLORREF oldText = dc->SetTextColor(kTextColour);
    dc->DrawText(m_strText, &r, format);
    dc->SetTextColor(oldText);
    // The next erase covers the frame too.
    m_rect = r;
    if (side) m_rect.InflateRect(1, 0, 2, 1);
    else m_rect.InflateRect(0, 1, 0, 2);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

void CDrawLabelBox::DrawFrame(CDC* dc, const CRect& r, bool side, bool axis) const {
    if (!side && !axis) return;
    const CLineAttr* item = chartenv::Color(chartenv::kFrame);
    CPen pen(item && item->style >= 0 ? item->style : PS_SOLID, item ? item->width : 1,
             item ? item->GetColor() : kFrameDefault);
    CPen* oldPen = dc->SelectObject(&pen);
    if (side) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom);
        dc->LineTo(r.right, r.bottom);
        dc->LineTo(r.right, r.top - 1);
    } else {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->MoveTo(r.left, r.bottom);
        dc->LineTo(r.right, r.bottom);
    }
    dc->SelectObject(oldPen);
}
