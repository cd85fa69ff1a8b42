// CVqBase: the root of every object that lives on a chart page. It gives
// each object a program-wide id, a rectangle and the rectangle it had
// before its last move (redraws erase the old place with it), a style byte,
// a 32-bit state word, a visible flag, links to its owner and its chart
// host, the 49-byte persistent record, a drag with its own message loop and
// the default answer tests.
//
// Ids come from one counter of the GUI thread: the first object gets 1.
// Virtual operations have do-nothing defaults (nothing, 0, null or -1);
// subclasses override what they use. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/PacketRecords.h"
#include "chart/framework/NamedObject.h"
#include "chart/framework/RequestPackets.h"
#include "platform/Geometry.h"
#include "platform/Object.h"

class CChartPainter;
class CDC;
class CExpression;
class CObjButtonBar;
class CPaneRequests;
class CVqBase;
class CVqView;
class CWnd;
struct StockInfo;
struct CursorDataRecord;

// State bits of every chart object.
constexpr DWORD kVqStateHidden = 0x2000000;      // IsVisible answers 0 whatever the flag says
constexpr DWORD kVqStateTitleHidden = 0x10000000;

// Move kinds of the drag.
constexpr BYTE kMoveHorizontalOnly = 0;
constexpr BYTE kMoveVerticalOnly = 1;
constexpr BYTE kMoveBoth = 2;

// Style bit: the object may be selected.
constexpr WORD kVqStyleSelectable = 0x1;

// The answer interface: how the page view hands answers to an object.
class CVqAnswerTarget {
public:
    virtual ~CVqAnswerTarget() = default;
    // The own host, else the host of the active frame's data sink, else null.
    virtual CVqView* GetHost() const = 0;
    // Both call OnData(answer, view) and return -1.
    virtual int ForwardData(int, const CommNotify* answer, CVqView* view, int);
    virtual int ForwardDataB(int, const CommNotify* answer, CVqView* view, int);
    // Quote-data answers.
    virtual void OnData(const CommNotify*, CVqView*) {}
    // Information-service answers.
    virtual void OnInfoAnswer(const CommNotify*, CVqView*) {}
};

class CVqBase : public CObject, public CVqAnswerTarget, public INamedObject {
    DECLARE_SERIAL(CVqBase)
public:
    CVqBase();
    explicit CVqBase(const CRect& rect);
    ~CVqBase() override;
    CVqBase(const CVqBase&) = delete;
    CVqBase& operator=(const CVqBase&) = delete;

    // The 49-byte record: id, rect, previous rect, grid column and row,
    // state, visible.
    void Serialize(CArchive& ar) override;

    // ---- answer interface ----
    CVqView* GetHost() const override;

    // ---- non-virtual operations ----
    DWORD TestState(DWORD bits) const { return m_dwState & bits; }
    void SetState(DWORD bits) { m_dwState |= bits; }
    void SetStateAlt(DWORD bits) { m_dwState |= bits; }
    void ClearState(DWORD bits) { m_dwState &= ~bits; }
    // Applies only for an id above the counter (unsigned); 1 when applied.
    int SetKindAndId(DWORD id, int kind);
    DWORD GetId() const { return m_dwId; }
    CVqBase* FindChildById(DWORD id) const;
    CVqBase* GetChildAt(int index) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    void SetSubId(BYTE n) { m_bySubId = n; }
    BOOL IsSubId(WORD n) const { return n == m_bySubId; }
    void SetVisibleFlag(BYTE visible) { m_byVisible = visible; }
    BOOL IsHorizontalOnly() const { return m_byMoveKind == kMoveHorizontalOnly; }
    BOOL IsVerticalOnly() const { return m_byMoveKind == kMoveVerticalOnly; }
    CVqBase* GetOwner() const { return m_pOwner; }
    CVqView* GetOwnHost() const { return m_pHost; }

    // ---- virtual operations ----
    virtual BOOL IsKindOfOwnClass() const;
    virtual int TestStyle(WORD bits) const { return m_byStyle & bits; }
    virtual CVqBase* SetStyle(BYTE bits);
    virtual void SetHost(CVqView* host) { m_pHost = host; }
    virtual void SetOwner(CVqBase* owner) { m_pOwner = owner; }
    virtual int SetTitle(const char*) { return 0; }
    virtual void DeleteContents() {}
    // With a host: SetRectOnHost(rect, host).
    virtual void MoveTo(const CRect& rect);
    virtual void GetRect(CRect& out) const { out = GetBoundsRect(); }
    virtual int SetRectOnHost(const CRect&, CVqView*) { return 0; }
    virtual void SetVisible(BOOL show, CVqView* host, BOOL recurse);
    virtual BOOL IsVisible() const;
    virtual CRect GetBoundsRect() const { return m_rect; }
    virtual CRect GetClientRect() const { return m_rect; }
    virtual CRect GetPrevRect() const { return m_rcPrev; }
    virtual DWORD GetState() const { return m_dwState; }
    virtual void SetGridPos(int column, int row);
    // The host window's screen rectangle less 10 pixels left and right and
    // 15 top and bottom; 0 without a host window.
    virtual BOOL GetTrackLimitRect(CRect& out, int x, int y);
    virtual void AfterDrag() {}
    virtual void OnFormulaUpdate(CVqView*, LPARAM, CExpression*) {}
    virtual void OnChildMoved(CVqBase*) {}
    virtual BOOL IsSelectable() const;
    // Redraws the given rectangle through the host (as the previous rect).
    virtual void RedrawRect(int left, int top, int right, int bottom);
    virtual void Invalidate(CVqView* host);
    virtual CObjButtonBar* GetTitleButtons() { return nullptr; }
    // Kind 2 saves the window's client area as a picture (0, or -1 with
    // "保存失败"); any other kind shows that only pictures can be exported.
    virtual int ExportText(const char* path, int kind, CWnd* window);
    virtual int DrawBackground(CChartPainter*) { return 0; }
    virtual void Draw(CDC*, int) {}
    // The drag; 1 when the object was moved.
    virtual int OnLButtonDown(UINT flags, int x, int y, int extra);
    virtual int OnLButtonDblClk(UINT, int, int, int) { return 0; }
    virtual int OnOpenAsPage(UINT, int, int, int) { return IsVisible(); }
    virtual int OnMouseMoveElsewhere(UINT, int, int, int);
    virtual int OnRButtonDown(UINT, int, int, int, int) { return 0; }
    virtual int OnContextMenu(UINT, int, int, int, int) { return 0; }
    // The object's own context menu at a point (-1: none).
    virtual int GetContextMenuId(UINT, int, int) { return -1; }
    virtual int OnMouseMove(UINT, int, int) { return 0; }
    // The wheel turned over the point; delta in 120ths of a notch. Non-zero:
    // the object used it.
    virtual int OnMouseWheel(UINT /*flags*/, short /*delta*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnPageKey(UINT, UINT, UINT) { return 1; }
    virtual StockInfo* GetStockRecord() const { return nullptr; }
    virtual int OnInitialUpdate(CVqView*, int) { return 0; }
    virtual void Refresh() {}
    // Asks again for what the object shows by its own road (a strip beside
    // a page asks for its tab and keeps the page's pushed stocks); 0 when
    // it has no road of its own and its page frame asks for it.
    virtual int AskAgainForItself() { return 0; }
    // The object's request packet for serial (empty: none); objects with
    // more to ask may add stocks to codes and packets to packets.
    virtual RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets);
    // Answer tests; a null record stands for the object's own stock record.
    virtual int FindGroupEntry(const CommNotify* answer, const StockInfo* record) const;
    virtual int FindCodeEntry(const CommNotify* answer, const StockInfo* record) const;
    virtual int FindRealTimeRecord(const CommNotify* answer, const BYTE** out, const StockInfo* record,
                                   std::vector<const BYTE*>* list, int extra) const;
    virtual int IsSameStock(const CommNotify* answer, const StockInfo* record) const;
    // The answer's key field names this object (its handle).
    virtual int IsAnswerFor(const CommNotify* answer) const;
    virtual int OnCommandRecord(int, void*) { return 0; }
    virtual CVqBase* DrawToolCommand(CVqView*, int, int) { return nullptr; }
    // The values under the cursor at bar for the data window; 0 gives none.
    virtual int GetCursorDataText(CursorDataRecord* /*record*/, int /*bar*/, POINT /*point*/) { return 0; }
    // A click that nothing on the page took: the object may show a tip for
    // the point through its host; the host's answer, 0 for none.
    virtual int ShowTipAt(int /*flags*/, int /*x*/, int /*y*/, int, int) { return 0; }
    virtual CVqBase* HideCursor() { return nullptr; }
    virtual int GetViewMode() { return 0; }
    virtual void SetViewMode(int) {}
    virtual CVqBase* SetTitleShown(BOOL show);
    virtual void Layout(int, const CRect&) {}
    // The folder of saved user drawings.
    virtual CString GetDrawingFolder() const;
    virtual int OnCommand(UINT, LPARAM) { return 0; }
    virtual void SetCursorMode(int) {}
    virtual void* GetInfoList() { return nullptr; }
    virtual double GetUpperLimit() { return 50.0; }
    virtual double GetLowerLimit() { return -50.0; }
    virtual CString GetBarTimeText(CString& text, int bar, int kind);
    virtual int UpdateStockRecord(const StockInfo*) { return 0; }
    // The three one-argument hooks the host forwards (ForwardA to ForwardC).
    virtual int ForwardHookA(LPARAM) { return 0; }
    virtual int ForwardHookB(LPARAM) { return 0; }
    virtual int ForwardHookC(LPARAM) { return 0; }

    // The 32-bit handle that stands for this object in request keys.
    DWORD GetKeyHandle() const { return m_dwKeyHandle; }

    // The requests the object sent and the rule by which it takes answers
    // (PaneRequests.h). Made when the object first notes a request; from
    // then on an unanswered request is asked again through the object's
    // page frame while its host window is shown.
    CPaneRequests& OwnRequests();
    // Notes what a request builder made: its packet and packets[from..].
    void NoteRequests(const RequestPacket& packet, const RequestPacketList& packets, size_t from);
    // The live object whose handle is key (the key field of its requests).
    static CVqBase* FromRequestKey(DWORD key);
    // Whether the object takes the answer (the rule of OwnRequests).
    bool TakesAnswer(const CommNotify* answer);
    bool TakesAnswer(const void* answer, size_t length);

    // The object's information-service requests (the strip's information
    // index, answered on the information link by answers of several types):
    // a request built through host's BuildInfoPathRequest is noted here, and
    // the object takes an information answer only by this note's rule.
    // Returns what BuildInfoPathRequest returns.
    int BuildInfoRequest(CVqView* host, const StockInfo* stock, int serial, int pageKind, RequestPacketList& packets);
    bool TakesInfoAnswer(const CommNotify* answer);
    CPaneRequests& InfoRequests();

    // The counter's current value (the last id given).
    static DWORD CurrentIdCounter();

    // Fields, in the order of the record.
    WORD m_wTag = 0;
    DWORD m_dwId = 0;
    std::vector<CVqBase*> m_children;
    BYTE m_byMoveKind = kMoveBoth;
    BYTE m_byStyle = 0;
    CVqBase* m_pOwner = nullptr;
    CVqView* m_pHost = nullptr;
    CRect m_rect;
    CRect m_rcPrev;
    int m_nGridColumn = 0;
    int m_nGridRow = 0;
    DWORD m_dwState = 0;
    BYTE m_byVisible = 1;
    BYTE m_bySubId = 0;

protected:
    // Drag feedback: the rectangle's whole area inverted with the halftone
    // brush.
    static void DrawDragFrame(CDC* dc, const CRect& rect);

private:
    void Init();
    DWORD m_dwKeyHandle = 0;
    std::unique_ptr<CPaneRequests> m_requests;
    std::unique_ptr<CPaneRequests> m_infoRequests;
};

// The data sink's host query for objects without a host of their own.
using FrameHostQuery = CVqView* (*)();
void SetFrameHostQuery(FrameHostQuery query);
