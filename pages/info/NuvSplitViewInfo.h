// CNuvSplitViewInfo: the tabbed page of the information bar. Each tab is an
// information page (CViewInfo) about the stock of the page the bar belongs
// to: 信息地雷, 分类资料 and the web pages the profile names. The strip shows
// only with two or more tabs, at the top, with the tab list item "^" and the
// bar-menu item; the page shows no context menu.
#pragma once

#include "app/StockParam.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/CString.h"

class CRuntimeClass;

// One tab of the information bar.
struct InfoTabDescriptor {
    CString name;        // the tab's caption
    CString address;     // the page's address; empty for the built-in tabs
    CStockParam param;   // the page description the tab's page shows
    int commandId = -1;  // the tab's command (29875 for 信息地雷)
    const CRuntimeClass* viewClass = nullptr;
};

class CNuvSplitViewInfo : public CVqSplitViewBase {
    DECLARE_DYNCREATE(CNuvSplitViewInfo)
public:
    // Fixed items of the strip.
    static constexpr DWORD kListItem = 0x1000;
    static constexpr DWORD kBarMenuItem = 0x4000;

    // A tab of the descriptor's view class with the name as caption, its
    // page shown the descriptor's page; the strip shows from two tabs on.
    // The new page, or null without a descriptor, a view class or a window.
    CViewCutPage* AddInfoView(const InfoTabDescriptor* descriptor, BOOL select);

    // The page the bar follows (the active page when the bar was made).
    void SetOwnerView(CViewCutPage* owner);
    CViewCutPage* GetOwnerView() const;

    int OnTabNotify(WPARAM first, int code) override;
    int OnTabItemClicked(const CoolTabItem* tab, int index, int code) override;
    // No strip menu and no unit menu in the bar.
    int OnTabContextMenu(WPARAM, const POINT*) override { return 0; }

protected:
    void CreateTabBar() override;
    void OnContextMenu(CWnd*, CPoint) override {}
    void OnRButtonUp(UINT, CPoint) override {}
    void DrawOverlay(CDC*, const CRect&) override {}

private:
    HWND m_hOwner = nullptr;
};
