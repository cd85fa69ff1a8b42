/*
 * Opens popup menus under title areas of the main window and lets the user slide from one title to
 * the next, as on a menu bar. The zones come from an ini section, and their positions are relative
 * to the main window's corner. ShowZoneMenu blocks while a menu is tracked; meanwhile a timer
 * calls OnHoverTimer, which compares the cursor with the zones. The two share m_currentZone,
 * m_zoneRect and m_switchTo: the tick fills them and ends the menu, and the loop in ShowZoneMenu
 * opens the next.
 */
#include "html/views/HotZoneMenu.h"

#include <cstdlib>

#include "app/MainFrameAccess.h"
#include "app/ProfileHelpers.h"
#include "app/ui/MenuCommandUI.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/MainFrameHost.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/EndMenu.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kHoverPeriodMs = 100;
constexpr UINT kSwitchFlags = 2049;
constexpr UINT kNoCommandUpdate = 0x200;

// The timer id is the object's registered handle, not its address, so a tick that arrives after
// the destructor released the handle has to resolve it before touching the object.
void HoverTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    if (!window || !id) return;
    if (auto* zones = handles::ResolveAs<CHotZoneMenu>(static_cast<uint32_t>(id))) zones->OnHoverTimer();
}

CPoint CursorPoint() {
    CPoint point;
    ::GetCursorPos(&point);
    return point;
}

void UpdateStates(CMenu* menu) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CWnd* target = frame ? static_cast<CWnd*>(frame) : GetMainFrameWnd();
    if (target) UpdateMenuCommandUI(menu, target, TRUE);
}

}  // namespace

CHotZoneMenu::CHotZoneMenu() : m_zoneRect(0, 0, 0, 0), m_handle(handles::Register(this)) {}

CHotZoneMenu::~CHotZoneMenu() {
    if (m_owner && m_owner->GetSafeHwnd() && m_timerId) m_owner->KillTimer(m_timerId);
    handles::Release(m_handle);
}

void CHotZoneMenu::Init(CWnd* owner, const char* section, UINT mode) {
    m_owner = owner;
    m_section = section ? section : "";
    m_mode = mode;
}

BOOL CHotZoneMenu::LoadZones() {
    if (m_loaded) return FALSE;
    // Set before reading, so a section without usable entries is not read again, although
    // ShowZoneMenu calls here whenever the list is empty.
    m_loaded = true;
    std::vector<CString> values;
    GetIniSectionValues(m_section, values, GetFilterMenuFilePath());
    for (const CString& value : values) {
        std::vector<CString> parts;
        int from = 0;
        for (;;) {
            const int at = value.Find(',', from);
            parts.push_back(at < 0 ? value.Mid(from) : value.Mid(from, at - from));
            if (at < 0) break;
            from = at + 1;
        }
        // "3,10,0,60,20" gives name "3", x 10, y 0, width 60 and height 20. Shorter entries are
        // dropped and fields past the fifth are ignored.
        if (parts.size() < 5) continue;
        HotZone zone;
        zone.name = parts[0];
        zone.x = static_cast<int16_t>(std::atoi(parts[1]));
        zone.y = static_cast<int16_t>(std::atoi(parts[2]));
        zone.width = static_cast<int16_t>(std::atoi(parts[3]));
        zone.height = static_cast<int16_t>(std::atoi(parts[4]));
        if (m_mode == kHotZoneCallbackMode) {
            // Matches names that begin with the text. The zone takes the callback held at load
            // time, so it must be set before the first load.
            if (zone.name.Find("多图组合页面名称") == 0) zone.callback = m_pageNameCallback;
            else if (zone.name.Find("画线工具条") == 0) zone.callback = m_drawToolCallback;
            else if (zone.name.Find("多周期") == 0) zone.callback = m_periodCallback;
        }
        m_zones.push_back(std::move(zone));
    }
    return TRUE;
}

// The first zone containing the screen point wins. With the main window at (100, 50), a zone of
// 10,0,60,20 covers x 110 to 169 and y 50 to 69, as PtInRect leaves out the right and bottom
// edges. The rectangle is written before each test, so it describes the hit only when the result
// is not null. The pointer refers into m_zones.
const HotZone* CHotZoneMenu::HitTest(int x, int y, CRect* rect) {
    CWnd* main = GetMainFrameWnd();
    if (!main || !main->GetSafeHwnd()) return nullptr;
    CRect mainRect;
    main->GetWindowRect(&mainRect);
    for (const HotZone& zone : m_zones) {
        const CRect zoneRect(mainRect.left + zone.x, mainRect.top + zone.y, mainRect.left + zone.x + zone.width,
                             mainRect.top + zone.y + zone.height);
        if (rect) *rect = zoneRect;
        if (zoneRect.PtInRect(CPoint(x, y))) return &zone;
    }
    return nullptr;
}

CMenu* CHotZoneMenu::SubMenuOfZone(const CString& name) const {
    auto* main = dynamic_cast<CMainFrameHost*>(GetMainFrameWnd());
    if (!main || !main->GetMainMenu().GetSafeHmenu()) return nullptr;
    // In menu mode the zone's name is the submenu's index in the main menu: "3" picks the fourth.
    return main->GetMainMenu().GetSubMenu(std::atoi(name));
}

UINT CHotZoneMenu::ShowZoneMenu(const char* name, CMenu* menu, int, int, UINT flags) {
    const CPoint point = CursorPoint();
    const CString zoneName(name ? name : "");
    // A second call for the same title with the cursor still on it acts as a toggle: it opens
    // nothing and forgets the name, so the next call opens the menu again.
    if (m_mode == kHotZoneMenuMode && zoneName.CompareNoCase(m_currentZone) == 0 && m_zoneRect.PtInRect(point)) {
        m_currentZone.Empty();
        return 0;
    }
    if (m_zones.empty()) LoadZones();
    m_currentZone = zoneName;
    HitTest(point.x, point.y, &m_zoneRect);
    if (!(flags & kNoCommandUpdate)) UpdateStates(menu);
    UINT chosen = TrackAt(menu, flags);
    // A hover tick that moved to another title closed the menu and named the
    // next one: it opens where the first was, as a menu bar does.
    while (!chosen && m_switchTo) {
        CMenu* next = m_switchTo;
        // Cleared before tracking, because a tick during TrackAt may name yet another menu.
        m_switchTo = nullptr;
        chosen = TrackAt(next, kSwitchFlags);
    }
    return chosen;
}

UINT CHotZoneMenu::TrackAt(CMenu* menu, UINT flags) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CWnd* owner = frame ? static_cast<CWnd*>(frame) : (m_owner ? m_owner : GetMainFrameWnd());
    // Must precede the blocking call, since the hover timer has to run while the menu is up.
    OnMenuOpened(nullptr);
    const UINT chosen = TrackFramePopupMenu(owner, menu, m_zoneRect.left, m_zoneRect.bottom, flags, this);
    OnMenuClosed();
    return chosen;
}

void CHotZoneMenu::OnMenuOpened(CWnd*) {
    m_menuOpen = TRUE;
    if (!m_owner || !m_owner->GetSafeHwnd() || m_zones.empty()) return;
    if (m_timerId) m_owner->KillTimer(m_timerId);
    m_timerId = static_cast<UINT>(m_owner->SetTimer(m_handle, kHoverPeriodMs, &HoverTimerProc));
}

void CHotZoneMenu::OnMenuClosed() {
    m_menuOpen = FALSE;
    // Keeping the rectangle while the cursor is on the title is what lets ShowZoneMenu recognise a
    // repeated click.
    if (!m_zoneRect.PtInRect(CursorPoint())) m_zoneRect.SetRectEmpty();
}

int CHotZoneMenu::OnHoverTimer() {
    // OnMenuClosed leaves the timer running; the first tick after it stops the timer here.
    if (!m_menuOpen) {
        if (m_owner && m_owner->GetSafeHwnd() && m_timerId) m_owner->KillTimer(m_timerId);
        m_timerId = 0;
        return 0;
    }
    if (m_zones.empty()) return 0;
    const CPoint point = CursorPoint();
    CRect rect;
    const HotZone* zone = HitTest(point.x, point.y, &rect);
    if (!zone) return 0;
    if (zone->name.CompareNoCase(m_currentZone) == 0) return 1;
    m_currentZone = zone->name;
    // Name and rectangle change before EndMenu, because TrackAt places the next menu by this
    // rectangle.
    m_zoneRect = rect;
    if (m_mode == kHotZoneMenuMode) {
        CMenu* sub = SubMenuOfZone(zone->name);
        if (!sub) return 0;
        UpdateStates(sub);
        m_switchTo = sub;
        EndMenu();
    } else if (zone->callback) {
        EndMenu();
        zone->callback(this, rect.left, rect.bottom, zone->name);
    }
    return 1;
}
