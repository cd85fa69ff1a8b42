// Tool bars: a row of command buttons loaded from a tool-bar resource (the
// button size and the command ids in order, 0 for a separator). A press and
// release on an enabled button sends WM_COMMAND with its id to the bar's
// parent. A button shows the tip text of its command's string resource
// (the part after "\n"), else its id. Buttons wrap into further rows when
// the bar is narrower than one row (a floating bar).
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/ControlBar.h"

struct ToolBarResource {
    int buttonWidth = 23;
    int buttonHeight = 22;
    std::vector<UINT> items;  // command ids; 0 is a separator
};
void RegisterToolBarResource(UINT id, ToolBarResource resource);
std::optional<ToolBarResource> FindToolBarResource(UINT id);

#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#define TBBS_BUTTON 0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_DISABLED 0x0400

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // FALSE when the resource is unknown (the buttons stay as they were).
    BOOL LoadToolBar(UINT nIDResource);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetItemRect(int index, LPRECT lpRect) const;
    // The button under a point, -1 for none or a separator.
    int HitTest(CPoint point) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT nStyle);
    CSize GetButtonSize() const { return {m_buttonWidth, m_buttonHeight}; }

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    struct Item {
        UINT id = 0;
        UINT style = TBBS_BUTTON;
        CRect rect;
    };
    void Layout() const;

    int m_buttonWidth = 23;
    int m_buttonHeight = 22;
    int m_pressed = -1;
    mutable std::vector<Item> m_items;
    mutable int m_layoutWidth = -1;
};
