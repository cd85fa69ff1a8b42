// CWndAlarmList: an alert pane of the right-hand small-chart area, one line
// per alert entry, newest at the bottom. The panel id picks its feed: 40036
// and 40037 show what the formula plug-in reports through its callbacks
// (indicator alarms and selection), 40038 the server's alert entries. Every
// pane of an id gets every entry of its kind; a pane joins its id's set when
// made and leaves it when destroyed. GUI thread only.
//
// Lines follow the bottom while the selection mark is within half a page of
// it (or unset); a list of more than 1000 lines is emptied before the next
// line. Rows are red for entries with the colour flag, RGB(84, 252, 252)
// otherwise.
#pragma once

#include <memory>
#include <vector>

#include "app/StockCode.h"
#include "app/ui/AlertPaneRecord.h"
#include "chart/panels/DefRightBase.h"
#include "platform/CString.h"
#include "platform/ui/ListCtrl.h"

class CDrawRAlarmPane;

enum AlertPanelId : int {
    kIndicatorAlertPanel = 40036,
    kSelectionAlertPanel = 40037,
    kServerAlertPanel = 40038,
};

// A pane's own copy of an entry.
struct AlertPaneItem {
    StockInfoRecord stock{};
    CString text1, text2, text3;
    int32_t colour = 0;
    uint8_t spare[4] = {};
};

class CWndAlarmList : public CDefRightBase {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kListId = 1001;
    static constexpr int kMaxRows = 1000;
    static constexpr UINT kExportCommand = 102;
    static constexpr UINT kClearCommand = 103;
    // Filter entries: bit i has the command -i; bit 0, whose -0 would be no
    // choice at all, has its own.
    static constexpr int kFirstKindCommand = -100;

    explicit CWndAlarmList(int panelId);
    ~CWndAlarmList() override;

    int PanelId() const { return m_nPanelId; }
    CListCtrl& List() { return m_list; }
    const std::vector<std::unique_ptr<AlertPaneItem>>& Items() const { return m_items; }
    CDrawRAlarmPane* Filter() const { return m_pFilter; }

    void AddOrUpdate(const AlertPaneRecord& record);
    void DeleteAll();
    // The context menu's commands (102, 103, a filter kind), as chosen.
    void RunMenuCommand(int command);
    // The list's own menu commands (the others are the page's).
    bool IsOwnMenuCommand(int command) const;
    // Writes every item as "code\tname\ttext1\ttext3\r\n" to path + ".txt";
    // the written path, empty when it could not be created.
    CString Export(const CString& path) const;
    static int KindCommand(int bit) { return bit == 0 ? kFirstKindCommand : -bit; }

    // The list is the pane's content: made once, laid over the whole client
    // area (no gap at the top).
    CWnd* CreateGrid() override;
    void LayoutGrid(const CRect& client) override;
    // The hosting page becomes active, then the export, clear and (server
    // alerts) kind menu; with layout design the design commands follow.
    void OnHostContextMenu(CWnd* window, CPoint screen) override;
    void DestroyGrid() override {}

    // The dispatchers of the panel ids: (ignored, record) -> 0.
    static int DispatchIndicatorAlert(int value, AlertPaneRecord* record);
    static int DispatchSelectionAlert(int value, AlertPaneRecord* record);
    static int DispatchServerAlert(int value, AlertPaneRecord* record);
    // The plug-in's callback block of a panel id (40036, 40037), else null.
    static const AlertPaneCallback* PluginCallback(int panelId);
    // The panes of a panel id, in the order made.
    static std::vector<CWndAlarmList*> Panes(int panelId);

protected:
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    void OnListCustomDraw(NMHDR* header, LRESULT* result);
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnListRightClick(NMHDR* header, LRESULT* result);

private:
    void RegisterWithPlugin();
    void AddLine(const AlertPaneRecord& record);

    const int m_nPanelId;
    CListCtrl m_list;
    std::vector<std::unique_ptr<AlertPaneItem>> m_items;
    CDrawRAlarmPane* m_pFilter = nullptr;
};

// Sends every pane of the panel id the record.
int DispatchAlertToPanes(int panelId, const AlertPaneRecord* record);
