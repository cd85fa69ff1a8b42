/*
 * Draws a Gann figure's title over the page background and keeps its zoom and drag state, which
 * ZoomStep and Pan change before asking the host for a redraw. The square and the hexagon differ
 * just in name, title, menu and id, passed to the shared base. Their context menus are registered
 * separately and must be registered under the ids the constructors pass.
 */
#include "chart/figures/DrawGannBase.h"

#include <algorithm>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"

namespace {
constexpr int kTitleHeight = 20;
constexpr SHORT kFixedTextItem = 5;  // 固定文本
}  // namespace

// The title pointer is stored, not copied, so its text must outlive the figure; the derived
// classes pass string literals.
CDrawGannBase::CDrawGannBase(const char* name, const char* title, int menuId) : m_pszTitle(title), m_nMenuId(menuId) {
    SetName(name);
}

CDrawGannBase::~CDrawGannBase() = default;

int CDrawGannBase::ZoomStep(int up) {
    const int scale = std::clamp(m_nScale + (up ? 1 : -1), kMinScale, kMaxScale);
    // At a limit the clamp gives the current scale back: stepping up from 20 returns 0 and causes
    // no redraw.
    if (scale == m_nScale) return 0;
    m_nScale = scale;
    if (CVqView* host = GetHost()) host->RedrawObject(this);
    return 1;
}

void CDrawGannBase::Pan(int dx, int dy, int reset) {
    if (reset & kResetScale) m_nScale = kDefaultScale;
    if (reset & kResetPosition) m_ptOffset = CPoint(0, 0);
    // The resets come first, so a reset of the position combined with a move starts from the
    // origin: Pan(5, 0, kResetPosition) leaves (5, 0).
    m_ptOffset.Offset(dx, dy);
    if (CVqView* host = GetHost()) host->RedrawObject(this);
}

CString CDrawGannBase::TitleText() const {
    CString text;
    // The clamp keeps the precision given to the format between 0 and 6, whatever was set as
    // decimals.
    text.Format("%s  起始价 %.*f", m_pszTitle, std::clamp(m_nDecimals, 0, 6), static_cast<double>(m_fStartPrice));
    return text;
}

void CDrawGannBase::DrawContent(CDC* dc, int) {
    if (!dc || m_rect.IsRectEmpty()) return;
    if (CVqView* host = GetHost()) host->DrawBackground(dc, m_rect);
    CRect title(m_rect.left + 4, m_rect.top, m_rect.right, m_rect.top + kTitleHeight);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(chartenv::ColorValue(kFixedTextItem));
    const CString text = TitleText();
    dc->DrawText(text, &title, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The text colour and background mode go back to what they were, because the caller's DC goes
    // on being used after this figure.
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

CDrawGannSquare::CDrawGannSquare() : CDrawGannBase("[江恩正方]", "江恩正方", 26091) { SetKindAndId(kId, 0); }

CDrawGannHexagon::CDrawGannHexagon() : CDrawGannBase("[江恩六角]", "江恩六角", 26090) { SetKindAndId(kId, 0); }

namespace {
using Items = std::vector<MenuResourceItem>;
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }

// Both menus share this list; the third entry differs and carries the other figure's id, so each
// menu leads to its counterpart.
Items GannMenu(const char* other, UINT otherId) {
    return {Cmd("返回\tEsc", 30009),      Cmd("技术分析\tF5", 30012), Cmd(other, otherId), Sep(),
            Cmd("个股资料\tF10", 30014),  Cmd("备忘录...", 29804),    Cmd("参数设置...", 30080), Sep(),
            Cmd("所属板块...", 30045),    Cmd("加入到板块...", 29998), Sep(),
            Cmd("全屏显示\tALT+ENTER", 29996)};
}
}  // namespace

void RegisterGannMenus() {
    RegisterMenuResource(26091, GannMenu("江恩六角", CDrawGannHexagon::kId));
    RegisterMenuResource(26090, GannMenu("江恩正方", CDrawGannSquare::kId));
}
