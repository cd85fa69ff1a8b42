// CHtmlToolBar: the HTML menu bar. It takes the place of the title bars at
// the top of the main window: an HTML page ("htmlToolbar.htm" of face 1,
// sub-face 10) covers the bar, and the frame's own menu bar, a child of this
// bar in display mode 5, shows through a hole cut into the page. The place
// of the menu bar comes from FilterMenu.cfg [IE菜单条] "Left", "Top",
// "Align" (1 left, 2 centre, else right) and "V_Align" (1 top, 2 centre,
// 3 bottom, else the page's top), its cells from [选项] "菜单条内单元宽度"
// and "菜单条内单元高度". The bar moves the main window like a caption: a
// press drags it (unless maximised), a double click maximises or restores
// it.
#pragma once

#include "controls/DialogBarBase.h"
#include "platform/Geometry.h"

class CMenuBarCtrl;
class IHtmlPageDialog;

// Where the menu bar goes: FilterMenu.cfg [IE菜单条] "Left", "Top", "Align",
// "V_Align".
struct HtmlMenuBarPlacement {
    int left = 0;
    int top = 0;
    int align = 0;
    int verticalAlign = 0;
    // The menu bar's rectangle in a bar's client rectangle for the menu
    // bar's content size (it gets 8 pixels more width and 4 more height).
    CRect Place(const CRect& client, CSize content) const;
};

class CHtmlToolBar : public CDialogBarBase {
public:
    static constexpr UINT kTemplateId = 30926;
    static constexpr UINT kBarStyle = 0x2832;
    static constexpr int kPageFace = 1;
    static constexpr int kPageSubFace = 10;
    static constexpr int kPageViewMode = 3;

    // menuBar: the frame's menu bar, made here as this bar's child.
    explicit CHtmlToolBar(CMenuBarCtrl* menuBar);
    ~CHtmlToolBar() override;

    // Made docked at the top, height pixels high and as wide as the screen.
    BOOL CreateHtmlBar(CWnd* frame, int height, UINT id = kTemplateId);

    // Places the menu bar and the page and cuts the page's region.
    void LayoutChildren();
    IHtmlPageDialog* GetPageDialog() const { return m_page; }
    const HtmlMenuBarPlacement& Placement() const { return m_placement; }

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    CWnd* MainWindow() const;

    IHtmlPageDialog* m_page = nullptr;
    HtmlMenuBarPlacement m_placement;
    CMenuBarCtrl* m_menuBar;
};
