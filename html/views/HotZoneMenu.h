// Pop-up menus over zones of an HTML strip, so that the strip behaves like a
// menu bar: a click on a title opens its menu under it, and while a menu is
// open, moving the mouse onto another title switches to that title's menu.
// The zones are rectangles relative to the main window's top-left corner,
// read once from a section of Setting\FilterMenu.cfg: each value
// "name,x,y,width,height" (fewer than five parts is no zone). In menu mode a
// zone's name is the position of its sub-menu in the main menu; in callback
// mode names starting with "多图组合页面名称", "画线工具条" and "多周期" run
// the owner's callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CMenu;
class CWnd;
class CHotZoneMenu;

enum HotZoneMode : UINT { kHotZoneMenuMode = 1, kHotZoneCallbackMode = 2 };

// (menus, x, y, zone name): x, y the zone's bottom-left corner on screen.
using HotZoneCallback = std::function<void(CHotZoneMenu*, int, int, const CString&)>;

struct HotZone {
    CString name;
    HotZoneCallback callback;
    int16_t x = 0, y = 0, width = 0, height = 0;
};

class CHotZoneMenu {
public:
    CHotZoneMenu();
    virtual ~CHotZoneMenu();
    CHotZoneMenu(const CHotZoneMenu&) = delete;
    CHotZoneMenu& operator=(const CHotZoneMenu&) = delete;

    void Init(CWnd* owner, const char* section, UINT mode);
    // Reads the zones once; later calls answer FALSE without reading.
    BOOL LoadZones();
    // The first zone (file order) whose screen rectangle holds the point;
    // rect gets the rectangle of the zone looked at last.
    const HotZone* HitTest(int x, int y, CRect* rect);
    // Tracks the menu under the zone at the cursor and returns the command
    // chosen (0 none); a click on the title whose menu is open closes it.
    // While it is open, the hover timer switches menus.
    UINT ShowZoneMenu(const char* name, CMenu* menu, int x, int y, UINT flags);

    virtual void OnMenuOpened(CWnd* menuWindow);
    virtual void OnMenuClosed();
    // One hover tick: 1 when a zone is under the cursor, else 0.
    int OnHoverTimer();

    // The callbacks of callback mode (the information dialog sets them).
    HotZoneCallback m_pageNameCallback, m_drawToolCallback, m_periodCallback;

    const std::vector<HotZone>& Zones() const { return m_zones; }
    const CString& CurrentZone() const { return m_currentZone; }
    const CRect& ZoneRect() const { return m_zoneRect; }
    BOOL IsMenuOpen() const { return m_menuOpen; }
    UINT TimerId() const { return m_timerId; }

private:
    UINT TrackAt(CMenu* menu, UINT flags);
    CMenu* SubMenuOfZone(const CString& name) const;

    CWnd* m_owner = nullptr;
    UINT m_timerId = 0;
    CString m_currentZone;
    CRect m_zoneRect;
    CString m_section;
    UINT m_mode = 0;
    bool m_loaded = false;
    BOOL m_menuOpen = FALSE;
    std::vector<HotZone> m_zones;
    // A menu the hover tick asked for: the tracking loop opens it next.
    CMenu* m_switchTo = nullptr;
    uint32_t m_handle = 0;
};
