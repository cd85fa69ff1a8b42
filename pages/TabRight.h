// CTabRight: the tab strip under the right-hand strip of a chart page. Each
// tab stands for one right-panel command (its item data); its caption is the
// command's short caption. SetPageKind fits the tabs to the page's cut kind
// and the stock's market class; a tab chosen by the user reaches the page
// view as "BCGM_ONCHANGE_ACTIVE_TAB" and from there the right-panel manager.
//
// Panels that are windows of the page are made here on first use
// (CreatePanel) and handed to the page, which keeps them under their command
// for its lifetime: the table panels 40030-40034 (through the installed
// maker, see RightPanelMaker.h) and the alarm, selection and
// unusual-movement lists (40036 to 40038). A stock page ends its tabs with
// 配, 财 and 值.
#pragma once

#include <vector>

#include "bars/tabs/NuvCoolTab.h"

class CViewRight;

class CTabRight : public CNuvCoolTab {
public:
    CTabRight();

    // The index of the tab of a command, or -1.
    int FindTabById(int panelId) const;
    // Without a list: the common tabs of a chart page; with one: a tab per
    // command, in list order.
    void BuildTabs(CViewRight* host, const std::vector<int>* ids);
    // Rebuilds the tabs for a page: nothing when the kind and the market
    // class are those of the last call. 1 when it stopped early for foreign
    // exchange, else 0.
    int SetPageKind(int flag, int pageKind, WORD market);
    // The strip's own size (empty without tabs); the remaining rectangle, when
    // given, gives up the strip's height plus 1 at its bottom. 0.
    int CalcStripLayout(CRect& strip, CRect* remaining);
    // The command's window, made and handed to the host, and its tab (-1:
    // 40000; position -1: at the end); null for commands without a window.
    CWnd* CreatePanel(CViewRight* host, int panelId, int position);
    // 1 when the command has a tab already, else the insert's result.
    int AddTab(const char* caption, int panelId, int position);
    // Hides every tab's window and removes the tabs.
    void HideAllPanels();
    // The removed tab's index, -1 when the command has none (0 without a
    // host); its window is hidden.
    int RemoveTab(int panelId);

    int GetPageKind() const { return m_nPageKind; }
    WORD GetMarket() const { return m_wMarket; }

private:
    // Appends the tab at position and moves position on.
    void AddAt(int panelId, int& position);
    // The table panel's window (made when missing) and its tab at position.
    void AddPanelTab(int panelId, int& position);

    CViewRight* m_pHost = nullptr;
    int m_nPageKind = -1;
    WORD m_wMarket = 0;
};
