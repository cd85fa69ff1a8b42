/*
 * Lays an HTML page over a docked bar and cuts a hole into it for the frame's menu bar. OnCreate
 * reads the placement settings, makes the menu bar and then the page; each size change runs
 * LayoutChildren, which places both and renews the page's region. Mouse presses on the bar itself
 * act on the main window as a caption would.
 */
#include "bars/HtmlToolBar.h"

#include <algorithm>

#include "app/DirectoryTable.h"
#include "bars/HtmlPageDialog.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowShape.h"

namespace {

constexpr const char* kSection = "IE菜单条";
constexpr UINT kMenuBarId = 0xFFFF;
constexpr int kPageOverhang = 4;  // the page reaches this far above and below the bar

CString FilterMenuPath() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

int FilterInt(const char* section, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, FilterMenuPath().GetString()));
}

// The bar's template: no controls, the page and the menu bar are made here.
void RegisterBarTemplate() {
    if (FindDialogTemplate(CHtmlToolBar::kTemplateId)) return;
    DialogTemplate t;
    t.id = CHtmlToolBar::kTemplateId;
    t.style = WS_CHILD;
    t.rect = RECT{0, 0, 0, 0};
    RegisterDialogTemplate(std::move(t));
}

}  // namespace

CHtmlToolBar::CHtmlToolBar(CMenuBarCtrl* menuBar) : m_menuBar(menuBar) {}

CHtmlToolBar::~CHtmlToolBar() {
    // The page belongs to its window; take it down before the bar's goes.
    if (m_page && m_page->GetWindow()->GetSafeHwnd()) m_page->GetWindow()->DestroyWindow();
}

BOOL CHtmlToolBar::CreateHtmlBar(CWnd* frame, int height, UINT id) {
    // The template must be registered before Create, which asks for it by id.
    RegisterBarTemplate();
    if (!Create(frame, kTemplateId, WS_CHILD | WS_VISIBLE | kBarStyle, id)) return FALSE;
    m_sizeDefault = CSize(GetSystemMetrics(SM_CXSCREEN), height);
    SetBarHeight(height);
    EnableDocking(CBRS_ALIGN_TOP);
    return TRUE;
}

int CHtmlToolBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CDialogBarBase::OnCreate(lpcs) == -1) return -1;
    // Without a menu bar the creation still succeeds, but neither the placement is read nor the
    // page made.
    if (!m_menuBar) return 0;
    m_menuBar->SetDisplayMode(CMenuBarCtrl::kModeHtmlBar);
    m_menuBar->SetCellSize(FilterInt("选项", "菜单条内单元宽度", 64), FilterInt("选项", "菜单条内单元高度", 19));
    m_placement.left = FilterInt(kSection, "Left", 0);
    m_placement.top = FilterInt(kSection, "Top", 0);
    m_placement.align = FilterInt(kSection, "Align", 0);
    m_placement.verticalAlign = FilterInt(kSection, "V_Align", 0);
    // A menu bar that cannot be made leaves an empty bar: 0 still lets the window live.
    if (!m_menuBar->CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kMenuBarId)) return 0;
    if (m_page) return 0;
    HtmlPageDialogParams params;
    params.parent = this;
    params.ownerSlot = &m_page;
    params.page = "htmlToolbar.htm";
    params.face = kPageFace;
    params.subFace = kPageSubFace;
    params.templateId = kTemplateId;
    params.show = true;
    if (IHtmlPageDialog* page = CreateHtmlPageDialog(params)) page->SetViewMode(kPageViewMode);
    return 0;
}

CRect HtmlMenuBarPlacement::Place(const CRect& client, CSize content) const {
    // For a client of 800 by 30 and a content of 100 by 20 the menu takes 108 by 24 within a page
    // from y -4 to 34. Align 2 gives left 346, right alignment 692; V_Align 2 gives top 3, and 3
    // gives top 6.
    const int cx = static_cast<int>(content.cx) + 8;
    const int cy = static_cast<int>(content.cy) + 4;
    CRect m(client.left, client.top - kPageOverhang, client.right, client.bottom + kPageOverhang);
    if (align == 1) {
        m.right = m.left + cx;
    } else if (align == 2) {
        m.left += (m.Width() - cx) / 2;
        m.right = m.left + cx;
    } else {
        m.left = std::max(0, m.right - cx);
    }
    if (verticalAlign == 1) {
        m.bottom = m.top + cy;
    } else if (verticalAlign == 2) {
        m.top += (m.Height() - cy) / 2;
        m.bottom = m.top + cy;
    } else if (verticalAlign == 3) {
        // 4 pixels above the page's bottom, even where that is above the bar.
        m.top = m.bottom - cy - kPageOverhang;
    }
    // The offsets are added last and the far edges set again from cx and cy, so the menu keeps its
    // size whichever alignment was chosen.
    m.left += left;
    m.right = m.left + cx;
    m.top += top;
    m.bottom = m.top + cy;
    return m;
}

// The page covers the bar and 4 pixels beyond it above and below; its region
// leaves out the menu bar's place, where the menu bar shows through.
void CHtmlToolBar::LayoutChildren() {
    CRect client;
    GetClientRect(&client);
    const CRect page(client.left, client.top - kPageOverhang, client.right, client.bottom + kPageOverhang);
    // Stays empty when the menu bar has no window, and then no hole is cut.
    CRect menu;
    if (m_menuBar && m_menuBar->GetSafeHwnd()) {
        menu = m_placement.Place(client, m_menuBar->GetContentSize());
        m_menuBar->MoveWindow(&menu, TRUE);
    }
    if (!m_page) return;
    CWnd* window = m_page->GetWindow();
    window->MoveWindow(&page, TRUE);
    // An empty page would be a white box: the bar's own face shows instead.
    if (!window->IsWindowVisible() && m_page->HasPage()) window->ShowWindow(SW_SHOW);
    if (window->IsWindowVisible() && !m_page->HasPage()) window->ShowWindow(SW_HIDE);
    CRgn whole, hole;
    whole.CreateRectRgnIndirect(&page);
    CRect shown = menu;
    // The hole is counted from the page window's top, which lies 4 pixels above the bar: a menu at
    // y 3 to 27 becomes a hole at 7 to 31.
    shown.OffsetRect(0, kPageOverhang);
    hole.CreateRectRgnIndirect(&shown);
    CRgn region;
    region.CreateRectRgn(0, 0, 0, 0);
    // XOR drops what both regions share, which is the menu's place as long as it lies within the
    // page.
    region.CombineRgn(&whole, &hole, RGN_XOR);
    SetWindowRgn(window->GetSafeHwnd(), &region, TRUE);
}

void CHtmlToolBar::OnSize(UINT nType, int cx, int cy) {
    CDialogBarBase::OnSize(nType, cx, cy);
    LayoutChildren();
}

// The paint DC marks the area as painted; without it Windows would go on sending WM_PAINT.
void CHtmlToolBar::OnPaint() { CPaintDC dc(this); }

CWnd* CHtmlToolBar::MainWindow() const {
    if (CWnd* frame = GetParentFrame()) return frame;
    return AfxGetMainWnd();
}

void CHtmlToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd* main = MainWindow();
    // Posted as a press on the caption, so Windows runs its own window move after this handler has
    // ended.
    if (main && main->GetSafeHwnd() && !main->IsZoomed())
        main->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialogBarBase::OnLButtonDown(nFlags, point);
}

// Like a caption: not the docking toggle of the other dialog bars.
void CHtmlToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CWnd* main = MainWindow();
    if (main && main->GetSafeHwnd()) main->ShowWindow(main->IsZoomed() ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
    CDialogBar::OnLButtonDblClk(nFlags, point);
}
