// CVqView: the chart host inside every page view. It holds the page's
// chart objects and its page regions (cuts), decides which cut a page
// request shows, keeps the history of shown pages (Backspace steps back),
// steps through a stock list with PageUp/PageDown, paints the background
// and blits the off-screen bitmap. It is no window: the page views carry it
// as a second base and override the window handle, the coordinate
// conversions, the redraw of an object and the client rectangle.
//
// Cuts of a page kind are made by the creator that the page class
// registers for its cut kind (RegisterCutCreator); a kind without a creator
// takes the request and shows nothing. The host owns its own cuts, the
// right panel manager and table, the history entries and the stepping
// list; it never owns the objects of its object lists. Cuts shared from a
// linked host and the linked history are weak: destroying a host clears
// them in every host linked to it. GUI thread only.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/StockParam.h"
#include "chart/framework/VqDrawObj.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"

struct SignalLineRecord;
struct DrawingPropertyRecord;
class CMenu;
class CWnd;
class CVqView;

// Page states: which kind of page the host shows.
enum PageState : int {
    kPageNone = 0,
    kPageOfView = 1,
    kPageKind272 = 2,
    kPageIntraday = 3,
    kPageKLine = 4,
    kPageIndexKLine = 5,
    kPageIndexTrend = 6,
    kPageIndexADL = 7,
    kPageMultiIndex = 8,
    kPageIndexLead = 9,
    kPageRightPanel = 10,
    kPageStarField = 15,
    kPageGann = 17,
};

// The kinds of cut a host keeps; the first seven can be shared by a linked
// host.
enum class CutKind : int {
    KLine,
    Intraday,
    IndexTrend,
    IndexADL,
    MultiIndexA,
    MultiIndexB,
    SHSZIndex,
    RightPanel,
    StarField,
    Gann,
    RightTable,
};
constexpr int kSharedCutKinds = 7;
constexpr int kCutKinds = 11;

// What a creator is given to make a cut: the host, the stock (null when a
// page document is being loaded), the page request, the page state and the
// creation flags (0x3000 for the intraday and star-field pages).
struct CutCreation {
    CVqView* host = nullptr;
    StockInfo* stock = nullptr;
    CStockParam request;
    int pageState = 0;
    int flags = 0;
    int figure = 0;  // the right panel manager's figure
};
using CutCreator = std::function<std::unique_ptr<CVqDrawObj>(const CutCreation&)>;
// Runs a chart object's parameter dialog on its block for a host; TRUE when
// it was closed with OK.
using ObjectDialogRunner = std::function<BOOL(CVqView* host, void* block)>;
// Registers (or, with an empty function, removes) the runner of a dialog id.
void RegisterObjectDialog(int id, ObjectDialogRunner runner);
// Registers (or, with an empty function, removes) the creator of a kind.
void RegisterCutCreator(CutKind kind, CutCreator creator);

// The object that gives a page its data (a page view).
class IHostDataOwner {
public:
    virtual ~IHostDataOwner() = default;
    // Fills list with the stocks of request (its second word is 256).
    virtual void FillSteppingList(const CStockParam& request, std::vector<StockInfo*>& list) = 0;
    virtual StockInfo* GetNextStock(const StockInfo* stock) = 0;
    virtual StockInfo* GetPrevStock(const StockInfo* stock) = 0;
    // Called with (0, 0) when ShowPage has shown a stock.
    virtual void RefreshPage(int, int) = 0;
};

// One shown page: its request, its stock and the cut shown for it (owned).
struct PageHistoryEntry {
    CStockParam request;
    StockInfo* stock = nullptr;
    std::unique_ptr<CVqDrawObj> cut;
};
using PageHistory = std::vector<std::unique_ptr<PageHistoryEntry>>;

// A key record of the host's key map.
struct HostKeyRecord {
    CVqBase* object = nullptr;
    int a = 0, b = 0, c = 0;
};

// The hot-key target: a key (virtual key << 16 | Shift 4, Ctrl 8, Alt 0x10)
// runs one of the sixteen actions when the program's key table binds it.
class CHotKeyTarget {
public:
    virtual ~CHotKeyTarget() = default;
    // No key table yet: every key gets the table's default answer, 0.
    virtual int DispatchHotKey(UINT, int, int, int) { return 0; }
};

class CVqView : public CHotKeyTarget {
public:
    CVqView();
    ~CVqView() override;
    CVqView(const CVqView&) = delete;
    CVqView& operator=(const CVqView&) = delete;

    virtual void DestroyContents();
    virtual void Init();
    // Coordinate conversions; identity by default.
    virtual CPoint LogicalToDevice(CPoint point) const { return point; }
    virtual CRect LogicalToDevice(const CRect& rect) const { return rect; }
    virtual CRect DeviceToLogical(const CRect& rect) const { return rect; }
    virtual CPoint DeviceToLogical(CPoint point) const { return point; }

    // ---- page request and period ----
    virtual void SetPageRequest(const CStockParam& request) { m_pageRequest = request; }
    virtual CStockParam& GetPageRequest() { return m_pageRequest; }
    virtual CStockParam& GetHistoryRequest();
    virtual void SetPeriod(int period);
    virtual int GetPeriod() const { return m_pageRequest.m_lKind & 0xFF; }
    // -1: the current period.
    virtual int NextPeriod(int period);
    virtual int PreviousPeriod(int period);

    // ---- window side (page views override) ----
    virtual void GetClientRect(CRect&) const {}
    virtual void OnFormulaUpdate(CVqView*, LPARAM, CExpression*) {}
    // Redraws the object's rectangle and previous rectangle; null: the whole host.
    virtual void RedrawObject(CVqBase*) {}
    virtual void PrepareClientDC(CDC*, int) {}
    virtual CDocument* GetDocument() const { return nullptr; }
    virtual HWND GetWindow() const { return nullptr; }
    virtual CWnd* GetWindowObject() const { return nullptr; }
    // Shows a popup (a CMenu) at a screen point; the chosen command goes to
    // the owner (the host's window when none) as WM_COMMAND. 1 when shown.
    virtual int TrackMenu(UINT flags, int x, int y, void* menu, CWnd* owner, int, int);
    // Style bit 2 or 0x1000000: a compact host inside another window.
    BOOL HasCompactStyle() { return TestHostFlag(0x2 | 0x1000000) ? TRUE : FALSE; }
    // Compact, or shown in a split view or a splitter window (page views
    // that can be split say so).
    virtual BOOL IsEmbedded() { return HasCompactStyle(); }
    // Whether the host's view is the current view of its frame.
    virtual BOOL IsActiveView() { return TRUE; }
    // Shows the popup at a point of the host (logical units); the chosen
    // command goes to the host's window as WM_COMMAND and comes back (0 when
    // none was chosen or the host has no window).
    virtual UINT TrackPopupMenu(CMenu* menu, CPoint point, UINT flags);

    // ---- object lists ----
    virtual void AddObject(CVqDrawObj* object);
    virtual void RemoveObject(CVqDrawObj* object);
    virtual void RemoveAllObjects();
    virtual std::vector<CVqDrawObj*>& GetObjectList() { return m_objects; }
    // Adds an object the host keeps alive until DestroyObjects.
    CVqDrawObj* AddObject(std::unique_ptr<CVqDrawObj> object);
    // Objects that receive answers, each listed once (not owned).
    void AddAnswerTarget(CVqAnswerTarget* target);
    void RemoveAnswerTarget(CVqAnswerTarget* target);
    const std::vector<CVqAnswerTarget*>& GetAnswerTargets() const { return m_answerTargets; }
    BOOL IsAnswerTarget(const CVqAnswerTarget* target) const;
    // Hands an answer to the visible objects of the object list, then to the
    // answer targets that list did not reach (not listed, or hidden there),
    // so each sees it once.
    void HandAnswerToObjects(const CommNotify* answer);

    // ---- stock stepping ----
    virtual std::vector<StockInfo*>& GetSteppingList();
    virtual int SetSteppingList(const CStockParam* request, const std::vector<StockInfo*>* list, int index);
    virtual StockInfo* StepStock(const StockInfo* entry, BOOL forward);
    // Solid or gradient background; nothing while printing.
    virtual void DrawBackground(CDC* dc, const CRect& rect);

    virtual void ForwardCutHook(int value);
    virtual void LayoutCurrentCut(int flag);
    // A region tells the host whether its keyboard cursor shows; on 0 the
    // current cut is laid out again.
    virtual void SetCursorShown(int shown) {
        m_bCursorShown = shown != 0;
        if (!shown) LayoutCurrentCut(0);
    }
    BOOL IsCursorShown() const { return m_bCursorShown; }
    virtual void BeforeShowPage(const CStockParam*, int, int, int) {}
    virtual void* AcceptPageHook() { return nullptr; }
    virtual BOOL IsAlternateLayout() { return TestHostFlagA(2) || TestHostFlagB(0x1000000); }
    // Flag 2 or 0x1000000; page views also count a split view and a page
    // inside one.
    virtual BOOL IsEmbeddedOrSplit() { return TestHostFlag(2 | 0x1000000) != 0; }
    // The right-hand panels ask the page to show or hide its tab strip.
    virtual void ShowRightTabStrip(BOOL) {}
    virtual int TestMode(DWORD) { return 0; }
    virtual CWnd* GetPane(int) { return nullptr; }
    virtual DWORD TestHostFlagA(DWORD bits) { return TestHostFlag(bits); }
    virtual DWORD TestHostFlagB(DWORD bits) { return TestHostFlag(bits); }
    virtual int OnFigureCommand(UINT, LPARAM) { return 0; }
    // A notification from a chart object: code -2 is a title-button press
    // with its CObjButton. The page views act on it.
    virtual int OnObjectNotify(int, void*) { return 0; }
    // Services a page asks of its page view, with the command's record:
    // 30010 the tip window (TipWindowInfo), 28716 the interval statistics
    // (the page, as a CVqBase*), 28729 the data-edit window
    // (DataEditRequest). 0 when the host has none.
    virtual int OnPageCommand(UINT, void*) { return 0; }
    // The signal lines of a formula to draw or refresh (codes 8 and 16; the
    // page view draws them).
    virtual int OnSignalLines(int, const SignalLineRecord*) { return 0; }
    // The drawing tools' property sheet over a list of parameter records
    // (chart/framework/DrawingPropertyRecord.h); the page views show it.
    virtual INT_PTR ShowDrawingProperties(const DrawingPropertyRecord*) { return 0; }
    // Runs a chart object's parameter dialog modally on its block (112 the
    // Gann square's, 113 the hexagon's); TRUE when closed with OK, FALSE
    // for an id without a dialog.
    virtual BOOL OpenObjectDialog(int id, void* block);
    virtual int LinkTo(CVqView* other);
    virtual BOOL OnCutShown(CVqDrawObj*, StockInfo*, int) { return IsHostMode(1); }

    // ---- history ----
    virtual PageHistoryEntry* FindHistoryEntry(PageHistory* history, CVqDrawObj* cut, const CStockParam* request);
    // Takes an entry out of history: the one after cut's (mode 0), before
    // it (1) or cut's own (2); else the same in the linked history.
    virtual std::unique_ptr<PageHistoryEntry> StepHistory(PageHistory* history, CVqDrawObj* cut, int mode);
    virtual int DeleteCurrentHistoryEntry();
    virtual int GetPageState(const CStockParam* request);
    // Whether the request's kind has a region to show: the index pages
    // whose regions are not built yet have none.
    BOOL CanShowRequest(const CStockParam& request);
    virtual void SetPageState(int state) { m_nPageState = state; }
    virtual BOOL IsPageState(int state) { return state == GetPageState(nullptr); }
    virtual void SetHostMode(int mode) { m_nHostMode = mode; }
    virtual BOOL IsHostMode(int mode) { return m_nHostMode == mode; }
    virtual int GoBack();
    virtual void PageHookA(const CStockParam*) {}
    virtual void PageHookB() {}
    virtual void ResetHost(int a);
    virtual void ResetHook(int) {}

    // ---- stocks ----
    virtual StockInfo* GetCurrentStock();
    virtual void SetCutStock(const StockInfo* stock);
    virtual StockInfo* GetCurrentStockRecord() { return GetCurrentStock(); }
    virtual int CollectObjects(std::vector<StockInfo*>& list);
    virtual StockInfo* StockHook() { return nullptr; }
    virtual CVqDrawObj* GetRightPanelManager() { return m_rightPanel.get(); }
    // The chart host of the page's partner page (the one beside it that
    // carries the right-hand panel); the host itself by default.
    virtual CVqView* GetRightPanel() { return this; }
    // That host's right-hand panel region, or null; its BuildRequests gives
    // the panel's request.
    virtual CVqDrawObj* GetRightPanelRegion() { return GetRightPanelManager(); }
    // Appends the requests of the host's linked panes (none by default).
    virtual void CollectPaneRequests(int, RequestStockList&, RequestPacketList&) {}
    virtual CVqDrawObj* GetCurrentCut() { return m_pCurrentCut; }
    virtual CVqDrawObj* GetKLineCut(int state);

    // ---- requests, forwarded to the current cut ----
    virtual RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets);
    virtual int BuildMoreRequests(int, RequestStockList&, RequestPacketList&) { return 0; }
    virtual int ForwardA(LPARAM value);
    virtual int ForwardB(LPARAM value);
    virtual int ForwardC(LPARAM value);
    // Appends the information-tree request (0x0502) of the stock's path for
    // the page kind (105 after-hours, 96 intraday, 80 F10, 130 report) read
    // from "infopath.ini"; 1 when one was appended.
    virtual int BuildInfoPathRequest(const StockInfo* stock, int index, int pageKind, RequestPacketList& packets);
    virtual void* AllowsEmptyPage() { return nullptr; }
    virtual void SetValue(int value) { m_nValue = value; }
    virtual int GetValue() { return m_nValue; }
    virtual BOOL IsValueOne() { return GetValue() == 1; }
    virtual BOOL IsValueTwo() { return GetValue() == 2; }
    virtual BOOL IsValueZero() { return GetValue() == 0; }
    // 1 only for kinds 36 and 105; page views answer 1 for every request.
    virtual BOOL IsChartKind(const CStockParam& request) { return request.m_lId == 36 || request.m_lId == 105; }
    virtual BOOL IsCutOfPageState(CVqDrawObj* cut);
    virtual BOOL IsCurrentCutOneOf(CVqDrawObj* a, CVqDrawObj* b, CVqDrawObj* other);
    virtual int LoadIndicatorGroup(const char*, const char*, const char*, std::vector<CString>&) { return 0; }

    // ---- flags and states ----
    virtual DWORD TestHostFlag(DWORD bits) { return m_dwHostFlags & bits; }
    virtual void SetHostFlag(DWORD bits, BOOL redraw);
    virtual void ClearHostFlag(DWORD bits, BOOL redraw);
    virtual DWORD TestCutState(DWORD bits);
    virtual void SetObjectState(DWORD bits, BOOL currentOnly);
    virtual void ClearObjectState(DWORD bits, BOOL currentOnly);
    virtual void AfterShowPage(int) {}

    // ---- showing pages ----
    virtual int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday);
    virtual int ShowKLinePage(StockInfo* stock, int a);
    virtual int ShowIntradayPage(StockInfo* stock);
    virtual int ShowIndexTrendPage(StockInfo* stock);
    virtual int ShowIndexADLPage(StockInfo* stock);
    virtual int ShowMultiIndexPage(CutKind entry, StockInfo* stock);
    virtual int ShowSHSZIndexPage(StockInfo* stock);
    virtual int ShowRightPanelPage(StockInfo* stock, int figure);
    virtual int ShowRightTable(StockInfo* stock);
    virtual int SetStockByNumber(int number);
    virtual int ShowPageKind130(StockInfo*) { return 0; }
    virtual int ShowPageKind272(StockInfo*) { return 0; }
    virtual int ShowPageView(StockInfo*) { return 0; }
    virtual int ShowPageKind134(StockInfo*) { return 0; }
    virtual int ShowPageKind131(StockInfo*) { return 0; }
    virtual int ShowPageKind153(StockInfo*) { return 0; }
    virtual int ShowPageKind272J(const CStockParam&) { return 0; }
    virtual int ShowPageKind304(const CStockParam&) { return 0; }
    virtual int ShowPageKind256(const CStockParam&) { return 0; }
    // The object of kind 80 and its operation (page views).
    virtual CVqBase* GetPageObject80(const CStockParam&) { return nullptr; }
    virtual void RunPageObject80(CVqBase*, int) {}
    virtual int ShowStarFieldPage(StockInfo* stock);
    virtual int ShowGannPage(StockInfo* stock);
    // The current cut's drawing-tool command n (0-5).
    virtual CVqBase* DrawToolCommand(int n);
    virtual BOOL IsSpecialBuild() { return 0; }
    virtual void SerializePageHeader(CArchive& ar);
    virtual void SerializeCurrentCut(CArchive& ar);
    virtual void ForwardD(int a, int b);
    virtual CString GetTitle() { return CString(); }
    virtual void SetViewRect(const CRect& rect);
    virtual void* AfterPageRequest() { return nullptr; }
    virtual int UpdateStockRecords(const StockInfo* record);
    // The page's save queries (4: may be saved as it is, 5: the user agreed),
    // answered by the current cut; TRUE without one.
    virtual BOOL QueryHostedObject(int query) {
        return m_pCurrentCut ? m_pCurrentCut->QueryHostedObject(query) : TRUE;
    }

    // ---- non-virtual operations ----
    void SetDataOwner(IHostDataOwner* owner) { m_pDataOwner = owner; }
    IHostDataOwner* GetDataOwner() const { return m_pDataOwner; }
    BOOL IsMouseMessage(UINT message) const { return m_nLastMouseMessage == message; }
    static void GetBackgroundStyle(int& direction, float& start, float& end, int& solid);
    // -1 (-1.0 for the colours) keeps a value; each changed value is written
    // to the main profile's "ColorJJ" section.
    static void SetBackgroundStyle(int direction, float start, float end, int solid);
    // The style a process starts with (solid), nothing written: only tests
    // go back, since -1 keeps the solid flag above.
    static void ResetBackgroundStyleForTesting();
    static COLORREF GetBackgroundColour();
    void ClearSteppingList();
    CRect GetViewRect() const { return m_rcView; }
    void SetPanelShown(BOOL show);
    CBitmap& GetOffscreenBitmap() { return m_bitmap; }
    CRect GetBitmapRect() const { return m_rcBitmap; }
    void SetBitmapRect(const CRect& rect) { m_rcBitmap = rect; }
    // Copies rect of the off-screen bitmap to the same place of the window.
    void BlitBitmap(const CRect& rect);
    // Copies rect (device units) of bitmap to the same place of window.
    static void BlitToWindow(CWnd* window, CBitmap& bitmap, const CRect& rect);
    // Restores rect (device units) of the window from the picture the host
    // last painted; what the cross cursor draws onto the window goes so.
    virtual void CopyBackBuffer(const CRect& rect) { BlitBitmap(rect); }
    void SetKeyRecord(UINT key, CVqBase* object, int a, int b, int c);
    const HostKeyRecord* GetKeyRecord(UINT key) const;
    // A new empty cut of the page state's class for a page document to load,
    // with the cut-table entry it belongs in (kind -1: none).
    struct CutForState {
        std::unique_ptr<CVqDrawObj> cut;
        int kind = -1;
    };
    CutForState CreateCutForState(const CStockParam& request);
    // Stores a cut made by CreateCutForState as the own cut and makes it current.
    CVqDrawObj* AdoptCut(CutForState&& made);
    int GetPageStateValue() const { return m_nPageState; }
    PageHistory& GetHistory() { return m_history; }
    void AddHistoryEntry(const CStockParam& request, StockInfo* stock, std::unique_ptr<CVqDrawObj> cut);
    const CStockParam& GetLastRequest() const { return m_lastRequest; }
    // The own cut of a kind, or null.
    CVqDrawObj* GetOwnCut(CutKind kind) const { return m_ownCuts[static_cast<int>(kind)].get(); }
    CVqDrawObj* GetSharedCut(CutKind kind) const { return m_sharedCuts[static_cast<int>(kind)]; }

    // ---- the page views' object handling ----
    std::vector<CVqDrawObj*> m_selected;
    CVqDrawObj* m_pActiveObj = nullptr;  // the object that took the last input
    CVqDrawObj* m_pPanelObj = nullptr;   // the side panel object, when the page has one
    DWORD m_dwStyle = 0;
    int m_nPendingTool = 0;
    UINT m_nLastMouseMessage = 0;  // the mouse message the page view is handling
    BOOL m_bShowTrackers = TRUE;
    CRect m_rcLastPaint;  // device units
    BOOL IsSelected(const CVqDrawObj* object) const;
    // Forgets an object without deleting it: selection and pointers.
    void ForgetObject(const CVqDrawObj* object);
    // Empties the object lists and frees the objects the host keeps alive.
    void DestroyObjects();
    virtual void SelectObject(CVqDrawObj*, BOOL) {}
    virtual void SelectInRect(const CRect&, BOOL) {}
    virtual void DeselectObject(CVqDrawObj*) {}
    virtual void InvalidateObject(CVqDrawObj*) {}
    // The host's background over the drawing rectangle (device units).
    virtual void DrawHostBackground(CDC*, const CRect&) {}

    // The object lists (drawing order, not owned) and the current cut.
    std::vector<CVqDrawObj*> m_objects;
    std::vector<CVqAnswerTarget*> m_answerTargets;
    std::vector<CVqDrawObj*> m_secondObjects;
    CVqDrawObj* m_pCurrentCut = nullptr;

private:
    template <typename Show>
    int ShowCut(CutKind kind, StockInfo* stock, int flags, Show&& giveStock);
    std::unique_ptr<CVqDrawObj> MakeCut(CutKind kind, StockInfo* stock, int flags, int figure = 0);
    CVqDrawObj* CutOf(CutKind kind) const;
    void ForgetSharedCut(const CVqDrawObj* cut);
    // Frees a cut the host owns (own or in its history) after taking it out
    // of every list and link.
    void FreeOwnCut(std::unique_ptr<CVqDrawObj>& cut);
    void Unlink();
    StockInfo* FindRequestStock(const CStockParam& request) const;

    CVqView* m_pSelf = nullptr;
    CStockParam m_pageRequest;
    std::unique_ptr<std::vector<StockInfo*>> m_steppingList;
    int m_nSteppingIndex = -1;
    std::vector<BYTE> m_memoryBlock;
    const std::vector<BYTE>* m_pSharedMemory = nullptr;
    std::array<std::unique_ptr<CVqDrawObj>, kCutKinds> m_ownCuts;
    std::array<CVqDrawObj*, kCutKinds> m_sharedCuts{};
    std::unique_ptr<CVqDrawObj>& m_rightPanel = m_ownCuts[static_cast<int>(CutKind::RightPanel)];
    std::unique_ptr<std::map<UINT, HostKeyRecord>> m_keyMap;
    PageHistory m_history;
    PageHistory* m_pLinkedHistory = nullptr;
    CVqView* m_pLinkedTo = nullptr;          // the host this one shares from
    std::vector<CVqView*> m_linkedFrom;      // hosts that share from this one
    int m_nValue = 0;
    int m_nPageState = 0;
    int m_nHostMode = 1;
    BOOL m_bCursorShown = FALSE;
    CStockParam m_lastRequest;
    DWORD m_dwHostFlags = 0x30;
    CRect m_rcView;
    BYTE m_byPanelShown = 1;
    IHostDataOwner* m_pDataOwner = nullptr;
    CBitmap m_bitmap;
    CRect m_rcBitmap;
    std::vector<std::unique_ptr<CVqDrawObj>> m_keptObjects;
};

// Program-wide helpers kept with the host.
StockInfo* GetCurrentStockCodeRecord();
void SetFrameBusyFlag(int value);
void ClearFrameBusyFlag();
int GetFrameBusyFlag();

// While above 0 no object is invalidated (chart code raises it around
// bulk changes).
inline int g_repaintSuspension = 0;
