// The quote-table window: the child window a page puts where a quote list or
// another table report is shown. It hosts one report grid, the strip of
// report tabs, two skinned scroll bars that the grid uses instead of its own
// and, on demand, an embedded HTML view.
//
// - Report tabs come from Setting\ReportTabUsr.ini, else ReportTab.ini: a
//   section per tab set ("1000", "2000" ... or a page's own name), a key per
//   tab, values "kind;flags;market[,market...];column set;item flags;extra;extra 2"
//   (hexadecimal numbers). A split-page pane may keep its own list instead.
// - Showing a report finds its tab by name (or adds one ad-hoc tab for
//   reports no tab names), creates or re-uses the grid and sets it up.
// - Layout (strip at the bottom): the grid takes the client less the strip's
//   height and the vertical bar's width; the vertical bar runs beside it; the
//   horizontal bar (its width from AdvanceFile.cfg, 0 by default) ends the
//   strip's band on the right.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/StockParam.h"
#include "bars/tabs/NuvCoolTab.h"
#include "grid/table/TableTabStrip.h"
#include "grid/GridScrollBarSource.h"
#include "grid/table/ReportTabRecord.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class CArchive;
class CPrintInfo;
class CGridTableReport;
class CSkinScrollBarEx;
class CVqGridTable;
class IHtmlPageView;
class CPageHostView;
struct RequestPackets;
struct StockInfo;
class CPageHostFrame;
struct PaneTabState;

constexpr UINT kTableHorzBarId = 257;
constexpr UINT kTableVertBarId = 258;
constexpr UINT kTableHtmlViewId = 10163;

class CTableBaseWnd : public CWnd, public IGridScrollBarSource {
    DECLARE_DYNCREATE(CTableBaseWnd)
public:
    CTableBaseWnd();
    ~CTableBaseWnd() override;

    BOOL Create(const CStockParam* param, const RECT& rect, CWnd* parent, UINT id);
    // Made as the page's table filling its client area (id kReportTableId),
    // hosted by it and showing the description; FALSE when the window could
    // not be made.
    BOOL CreateInPage(CWnd* page, const CStockParam& param);
    void DestroyContent(BOOL destroyGrid);
    void RecalcLayout() override;
    CScrollBar* GetScrollBarFor(int selector, CVqGridCtrl* grid) override;

    CVqGridTable* GetGrid() const;
    const CStockParam* GetCurrentReportTab() const;
    CNuvCoolTab& GetTabStrip() { return m_strip; }
    const std::vector<ReportTabRecord*>& GetTabRecords() const { return m_records; }
    const std::vector<CString>& GetTabEntries() const { return m_entries; }
    ReportTabRecord& GetAdHocRecord() { return m_adHoc; }
    CSkinScrollBarEx* GetHorzBar() const { return m_horzBar.get(); }
    CSkinScrollBarEx* GetVertBar() const { return m_vertBar.get(); }
    // The HTML page of the HTML tab, or null.
    IHtmlPageView* GetHtmlView() const;
    BOOL IsHtmlTabMode() const { return m_htmlTabMode; }
    int GetHScrollWidthSetting() const { return m_horzWidth; }
    void SetHScrollWidthSetting(int width) { m_horzWidth = width; }
    void ShowTabs(BOOL show) { m_tabsShown = show ? 1 : 0; }
    BOOL AreTabsShown() const { return m_tabsShown != 0; }
    void SetFixedItemFlags(DWORD flags) { m_fixedItemFlags = flags; }

    BOOL GetReportTabItem(TCITEM* request, int index);
    // Runs the tab definition dialog over the entries (or, entriesGiven
    // FALSE, the one tab-set name in entries[0]); TRUE on OK.
    BOOL RunTabEditor(std::vector<CString>& entries, BOOL entriesGiven);
    CVqGridTable* AddStocksToGrid(const std::vector<const void*>& stocks, BYTE flag);
    int RemoveSelectionFromTabBlock();

    // ---- own virtual operations ----
    virtual int CreateChildControls(LPCREATESTRUCT create);
    virtual int OnActiveTabChanged(WPARAM wParam, int* code);
    virtual int OnActiveTabRButtonUp(WPARAM index, int* code);
    virtual CWnd* SetHostView(CWnd* view);
    virtual int RefreshGrid(int a, int b);
    virtual int OnCommData(WPARAM wParam, LPARAM lParam);
    virtual int RequestGridData(int a, int b, std::vector<CString>* list, int unused);
    virtual const void* GetCurrentStock();
    // Printing and export go to the grid when it is valid.
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    virtual int ExportToTextFile(int kind);
    virtual int SaveToTextFile(const char* file, int kind, int unused);
    virtual BOOL IsGridValid(CWnd* window = nullptr) const;
    virtual CVqGridTable* CreateOrUpdateGrid(const char* key, const CStockParam* param, ReportTabRecord* record,
                                             UINT id);
    virtual CString& GetReportName(CString& name, const CStockParam* param, CString& typeName);
    virtual int ShowReport(const CStockParam* param, ReportTabRecord* record, BOOL followClass);
    virtual void SaveTabState(int unused, BOOL flag);
    // Only in page documents of version 4 on (GetPageFileVersion).
    virtual void SerializeGrid(CArchive& ar);
    virtual BOOL IsCompactPage() const;
    virtual ReportTabRecord* FindReportTab(const char* name, const CStockParam* param, int* index,
                                           ReportTabRecord* wanted);
    virtual ReportTabRecord* FindReportTabByParam(const CStockParam* param, int* index, const char* name);
    virtual int LoadReportTabs(CStockParam* param, int mode, const char* section, const std::vector<CString>* saved,
                               PaneTabState* paneState);
    virtual CString GetReportTitle();
    virtual int OnStockParamChanged() { return 0; }
    virtual void OnReportShown(const CStockParam*, int) {}
    virtual void SetTabTextFromParam(const CStockParam* param, int index);
    // The grid's request for the rows on screen; without a valid grid the
    // length is 0 and nothing is built.
    virtual BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode,
                              std::vector<const StockInfo*>* collected, RequestPackets* packets);

    // Report tabs.
    ReportTabRecord* AddReportTab(const char* name, const char* value, ReportTabRecord* parent);
    BOOL HasTabNamed(const char* name) const;
    CString FormatReportTabCaption(const CStockParam* param, CPageHostFrame* frame) const;
    ReportTabRecord* GetCurrentTabRecord() const;
    int ActivateTab(ReportTabRecord* record, BOOL flag);

    // HTML.
    BOOL IsSplitHtmlQuote();
    CWnd* GetOrCreateHtmlView(const char* page);
    void SwitchHtmlMode(ReportTabRecord* record, BOOL on);

    void Serialize(CArchive& ar);
    CPageHostView* GetParentCutPageView() const;
    PaneTabState* GetPaneTabState() const;
    int GetHScrollWidth() const;
    const CRect& GetSizingBox() const { return m_sizingBox; }
    BOOL IsDraggingBox() const { return m_dragging; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Deletes the object when its window goes (windows made by the table maker).
    BOOL m_autoDelete = FALSE;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void PostNcDestroy() override;
    // The grid slot, for windows that make their own grids.
    CVqGridTable*& GridSlot() { return m_grid; }

private:
    void LayoutChildren(const CRect& client, int vertWidth, bool placeBox);
    int VertBarWidth() const;
    BOOL PlacesSizingBox() const;
    // Each tab keeps its own place: the shown tab's rows are noted before
    // another tab is shown, and a tab shown again returns there, within its
    // own row count.
    void KeepTabPosition();
    void RestoreTabPosition(ReportTabRecord* record);
    void DrawLoadPrompt(CDC* dc);
    int ResetGridView(CVqGridTable* grid);

    CVqGridTable* m_grid = nullptr;
    std::vector<CString> m_entries;
    CWnd* m_htmlView = nullptr;
    CTableTabStrip m_strip{kTabTop};
    BYTE m_tabsShown = 1;
    BYTE m_htmlTabMode = 0;
    std::vector<ReportTabRecord*> m_records;
    std::unique_ptr<CSkinScrollBarEx> m_horzBar;
    std::unique_ptr<CSkinScrollBarEx> m_vertBar;
    CBitmap m_skinBitmap;
    DWORD m_fixedItemFlags = 0;
    ReportTabRecord m_adHoc;
    CRect m_sizingBox{0, 0, 0, 0};
    CPoint m_lastDrag{0, 0};
    BOOL m_dragging = FALSE;
    int m_horzWidth = 0;
    std::map<uint16_t, ReportTabRecord*> m_lastTabByClass;
    ReportTabRecord* m_shownRecord = nullptr;
};

// The nearest ancestor that is a page frame, or null.
CPageHostFrame* GetOwnerChildFrame(const CWnd* window);

// Market helpers of the quote tables.
inline int GetMarketClass(int type) { return type & 0xF000; }
inline int GetMarketGroup(int type) { return type & 0xFFF0; }
inline int GetMarketKindIndex(int type) { return type & 0x000F; }
// The tab definition dialog of the table windows (the page-tab definition
// dialog), replaceable (tests).
using TabDefinitionEditor = int (*)(CWnd* owner, std::vector<CString>& entries, BOOL entriesGiven);
void SetTabDefinitionEditor(TabDefinitionEditor editor);
CString GetReportTabIniPath();
CString GetReportTabUsrIniPath();
// A tab set's definitions as "name=value" lines, from the user's file when
// it has the set, else from the shipped file.
std::vector<CString> ReadReportTabSet(const char* section);
// Replaces the set's whole section in the user's file (lines without a
// name are left out); FALSE when it could not be written.
BOOL WriteUserReportTabSet(const char* section, const std::vector<CString>& lines);

// Installs the report pages' table windows (the program does at start-up):
// plain table windows over the page's client area, control id 101.
void InstallTableWindowOps();
constexpr UINT kReportTableId = 101;
