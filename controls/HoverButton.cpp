/*
 * Paints a flat button in colours that follow its disabled, pressed and hover states, and turns a
 * press on certain command ids into a drop-down menu. The mouse handlers pass moves and leaves to
 * the tracker, and DrawItem asks it whether the pointer is over the button. OnLButtonDown picks
 * the menu by m_nCommandId, and both menus open at DropPoint for the active page window. The
 * indicator menu sends the chosen formula to that window itself, while the market menu leaves the
 * choice to the window's command handling.
 */
#include "controls/HoverButton.h"

#include <vector>

#include "app/Environment.h"
#include "app/SystemUtils.h"
#include "app/ui/IndicatorMenus.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/ActivePageWindow.h"
#include "controls/DrawingHelpers.h"
#include "controls/NuvMenu.h"
#include "platform/SysColors.h"

namespace {

constexpr UINT kTrackFlags = 0x182;  // TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON
constexpr WPARAM kApplyFormula = 0x1002;

}  // namespace

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CHoverButton::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // Without BS_OWNERDRAW the button would paint itself and DrawItem would not be called.
    ModifyStyle(0, BS_OWNERDRAW);
    m_tracker.Setup(this, CMouseHoverTracker::kRepaint);
}

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* target = CDC::FromHandle(dis->hDC);
    if (!target) return;
    const CRect item(dis->rcItem);
    CBufferedDC dc(target, item);
    CFontSelector font(dc, DEFAULT_GUI_FONT);
    // Disabled wins over both other states, so a disabled button does not light up under the
    // mouse.
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    const bool pressed = !disabled && (dis->itemState & ODS_SELECTED) != 0;
    const bool hover = !disabled && m_tracker.IsHovering();
    COLORREF pen = AdjustColorHLS(GetSysColor(COLOR_BTNFACE), 20, 0), brush = pen;
    if (pressed || hover) {
        pen = GetSysColor(COLOR_HIGHLIGHT);
        brush = pressed ? AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 50, -50)
                        : AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), 80, -66);
    }
    const COLORREF text = disabled ? GetSysColor(COLOR_GRAYTEXT)
                          : pressed ? RGB(240, 240, 240)
                          : hover   ? RGB(0, 0, 0)
                                    : GetSysColor(COLOR_BTNTEXT);
    CPenSelector penSelector(dc, pen);
    CBrushSelector brushSelector(dc, brush);
    dc.Rectangle(&item);
    dc.SetBkMode(TRANSPARENT);
    const CString caption = GetControlText(this);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The caption is lifted one pixel up and left over a grey copy one pixel down and right; the
    // copy goes first so that the face covers it. A pressed button under the mouse gets this too,
    // in its pressed text colour.
    if (hover) {
        CRect shadow = item;
        shadow.OffsetRect(1, 1);
        dc.SetTextColor(RGB(180, 180, 180));
        dc.DrawText(caption, &shadow, format);
        CRect face = item;
        face.OffsetRect(-1, -1);
        dc.SetTextColor(text);
        dc.DrawText(caption, &face, format);
    } else {
        CRect face = item;
        dc.SetTextColor(text);
        dc.DrawText(caption, &face, format);
    }
}

void CHoverButton::OnMouseMove(UINT nFlags, CPoint point) {
    CButton::OnMouseMove(nFlags, point);
    m_tracker.OnMouseMove();
}

void CHoverButton::OnMouseLeave() {
    m_tracker.OnMouseLeave();
    CButton::OnMouseLeave();
}

CPoint CHoverButton::DropPoint() const {
    CRect rect;
    GetWindowRect(&rect);
    return CPoint(rect.left, rect.bottom);
}

void CHoverButton::DropIndicatorMenu() {
    CWnd* frame = GetActivePageWindow();
    if (!frame) return;
    CNuvOwnerDrawMenu menu;
    if (!menu.CreatePopupMenu()) return;
    BuildTechListMenu(&menu, m_nCommandId);
    // The texts as built: owner-drawn items keep theirs in the menu's table.
    std::vector<std::pair<UINT, CString>> texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        texts.emplace_back(menu.GetMenuItemID(i), text);
    }
    menu.ConvertMenu(&menu);
    const CPoint at = DropPoint();
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of sending a command to the frame.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kTrackFlags, at.x, at.y, frame));
    if (!chosen) return;
    for (const auto& [id, text] : texts) {
        if (id != chosen) continue;
        std::vector<CString> parts;
        // The formula is looked up by the second tab-separated field; an item without a tab does
        // nothing.
        if (SplitText(text, "\t", parts) < 2 || parts.size() < 2) return;
        CEnvironment* env = GetEnvironment();
        CExpValue* formula = env ? env->FindFormulaValue(parts[1], 1) : nullptr;
        if (formula) frame->SendMessage(g_uMsgCompileDragData, kApplyFormula, reinterpret_cast<LPARAM>(formula));
        return;
    }
}

void CHoverButton::DropMarketMenu() {
    CWnd* frame = GetActivePageWindow();
    CNuvMenu menu;
    if (!menu.CreatePopupMenu()) return;
    BuildMarketMenu(&menu);
    const CPoint at = DropPoint();
    // Without TPM_RETURNCMD the choice reaches the frame as a WM_COMMAND message.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, frame);
}

void CHoverButton::OnLButtonDown(UINT nFlags, CPoint point) {
    switch (m_nCommandId) {
        // These ids return without calling CButton, so the press opens a menu and does not start a
        // normal click.
        case 28775:
        case 28776:
        case 28777: DropIndicatorMenu(); return;
        case 30049: DropMarketMenu(); return;
        default: CButton::OnLButtonDown(nFlags, point); return;
    }
}
