/*
 * Implements the common behaviour of chart page objects: identity, visibility, dragging, request
 * notes and the default answer tests. Construction goes through Init, which takes an id and
 * registers a handle; a request carries that handle as its key, and FromRequestKey and IsAnswerFor
 * lead from the key back to the object. A drag runs to its end inside OnLButtonDown, then passes
 * through MoveTo to the virtual SetRectOnHost, where a subclass stores the rectangle. The id
 * counter and the frame host query are shared by all objects without a lock.
 */
#include "chart/framework/VqBase.h"

#include "app/DirectoryTable.h"
#include "app/ui/WindowBitmap.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/PageAskAgain.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CVqBase, CObject, 0)

namespace {
DWORD g_idCounter = 0;
// The kind of the chart objects' handles: the send road finds the object
// that keyed a packet with its handle.
constexpr uint32_t kChartObjectKind = 0x43485401u;
FrameHostQuery g_frameHostQuery = nullptr;

// The answer of a notification, or null when it has no complete head.
const BYTE* AnswerOf(const CommNotify* notify) {
    return notify && notify->m_pData && notify->m_dwTotal >= 20 ? notify->m_pData : nullptr;
}
// Reads notify without a null test, so call it only after AnswerOf has returned data for the same
// notification.
int AnswerLength(const CommNotify* notify) { return static_cast<int>(notify->m_dwTotal); }
}  // namespace

void SetFrameHostQuery(FrameHostQuery query) { g_frameHostQuery = query; }

int CVqAnswerTarget::ForwardData(int, const CommNotify* answer, CVqView* view, int) {
    OnData(answer, view);
    return -1;
}

int CVqAnswerTarget::ForwardDataB(int, const CommNotify* answer, CVqView* view, int) {
    OnData(answer, view);
    return -1;
}

CVqBase::CVqBase() { Init(); }

CVqBase::CVqBase(const CRect& rect) {
    Init();
    m_rect = rect;
}

// Only the handle is given back here; children, owner and host are plain pointers that this
// destructor does not delete.
CVqBase::~CVqBase() { handles::Release(m_dwKeyHandle); }

CVqBase* CVqBase::FromRequestKey(DWORD key) {
    return key ? handles::ResolveAs<CVqBase>(key, kChartObjectKind) : nullptr;
}

CPaneRequests& CVqBase::OwnRequests() {
    if (!m_requests) {
        m_requests = std::make_unique<CPaneRequests>();
        // The lambda reads m_pHost each time it runs, so a host set or replaced later is found. It
        // captures this and must not outlive the object.
        AskAgainWithPage(*m_requests, [this]() -> CWnd* { return m_pHost ? m_pHost->GetWindowObject() : nullptr; });
    }
    return *m_requests;
}

void CVqBase::NoteRequests(const RequestPacket& packet, const RequestPacketList& packets, size_t from) {
    OwnRequests().NoteBuilt(packet, packets, from);
}

bool CVqBase::TakesAnswer(const CommNotify* answer) {
    return answer && answer->m_pData && TakesAnswer(answer->m_pData, answer->m_dwTotal);
}

bool CVqBase::TakesAnswer(const void* answer, size_t length) {
    // Does not go through OwnRequests, so merely testing an answer creates no note and sets up no
    // asking again.
    if (m_requests) return m_requests->Takes(answer, length);
    // An object that noted no request yet: the rule for such panes.
    return CPaneRequests().Takes(answer, length);
}

CPaneRequests& CVqBase::InfoRequests() {
    if (!m_infoRequests) m_infoRequests = std::make_unique<CPaneRequests>();
    return *m_infoRequests;
}

int CVqBase::BuildInfoRequest(CVqView* host, const StockInfo* stock, int serial, int pageKind,
                              RequestPacketList& packets) {
    if (!host) return 0;
    const int built = host->BuildInfoPathRequest(stock, serial, pageKind, packets);
    // A request that was not built leaves no note, so TakesInfoAnswer keeps its earlier rule for
    // the object.
    if (built) InfoRequests().NoteAnyAnswer(serial);
    return built;
}

bool CVqBase::TakesInfoAnswer(const CommNotify* answer) {
    if (!answer || !answer->m_pData) return false;
    if (m_infoRequests) return m_infoRequests->Takes(answer);
    return CPaneRequests().Takes(answer);
}

void CVqBase::Init() {
    m_dwId = ++g_idCounter;
    m_byMoveKind = kMoveBoth;
    m_byStyle = 0;
    m_rcPrev.SetRectEmpty();
    m_nGridColumn = m_nGridRow = 0;
    m_dwState = 0;
    m_byVisible = 1;
    m_bySubId = 0;
    m_strName.Empty();
    m_pHost = nullptr;
    // Zero means not registered yet. The test keeps a handle that already exists, since requests
    // may carry it as their key.
    if (!m_dwKeyHandle) m_dwKeyHandle = handles::Register(this, kChartObjectKind);
}

DWORD CVqBase::CurrentIdCounter() { return g_idCounter; }

void CVqBase::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    // One table of pointers gives storing and loading the same field order. The record is 4 bytes
    // of id, 32 of rectangles, 8 of grid position, 4 of state and 1 of visibility, 49 in all.
    LONG* rects[] = {&m_rect.left, &m_rect.top, &m_rect.right, &m_rect.bottom,
                     &m_rcPrev.left, &m_rcPrev.top, &m_rcPrev.right, &m_rcPrev.bottom};
    if (ar.IsStoring()) {
        ar << m_dwId;
        for (LONG* v : rects) ar << *v;
        ar << static_cast<LONG>(m_nGridColumn) << static_cast<LONG>(m_nGridRow) << m_dwState << m_byVisible;
    } else {
        LONG column = 0, row = 0;
        ar >> m_dwId;
        for (LONG* v : rects) ar >> *v;
        ar >> column >> row >> m_dwState >> m_byVisible;
        m_nGridColumn = column;
        m_nGridRow = row;
    }
}

CVqView* CVqBase::GetHost() const {
    if (m_pHost) return m_pHost;
    return g_frameHostQuery ? g_frameHostQuery() : nullptr;
}

int CVqBase::SetKindAndId(DWORD id, int kind) {
    // With the counter at 7, id 7 may already belong to an object, so the call returns 0 and
    // leaves the move kind alone too; id 8 is taken.
    if (id <= g_idCounter) return 0;
    m_byMoveKind = static_cast<BYTE>(kind);
    m_dwId = id;
    return 1;
}

CVqBase* CVqBase::FindChildById(DWORD id) const {
    for (CVqBase* child : m_children)
        if (child && child->m_dwId == id) return child;
    return nullptr;
}

CVqBase* CVqBase::GetChildAt(int index) const {
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)] : nullptr;
}

// Compares for the exact class, so an object of a subclass answers FALSE unless the subclass
// overrides this, as CVqDrawObj does.
BOOL CVqBase::IsKindOfOwnClass() const { return GetRuntimeClass() == RUNTIME_CLASS(CVqBase); }

CVqBase* CVqBase::SetStyle(BYTE bits) {
    m_byStyle |= bits;
    return this;
}

void CVqBase::MoveTo(const CRect& rect) {
    // The base SetRectOnHost does nothing, so a plain CVqBase keeps its rectangle here; moving
    // needs a subclass that overrides it.
    if (m_pHost) SetRectOnHost(rect, m_pHost);
}

void CVqBase::SetVisible(BOOL show, CVqView* host, BOOL) {
    if ((show ? 1 : 0) == m_byVisible) return;
    m_byVisible = show ? 1 : 0;
    CVqView* target = host ? host : m_pHost;
    if (target && IsKindOf(RUNTIME_CLASS(CVqDrawObj))) {
        // The object has not moved, so the previous rectangle is set to the present one and the
        // redraw covers no stale place.
        m_rcPrev = m_rect;
        target->RedrawObject(this);
    }
}

BOOL CVqBase::IsVisible() const { return TestState(kVqStateHidden) ? FALSE : m_byVisible; }

void CVqBase::SetGridPos(int column, int row) {
    m_nGridColumn = column;
    m_nGridRow = row;
}

BOOL CVqBase::GetTrackLimitRect(CRect& out, int, int) {
    CVqView* host = GetHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!window || !window->GetSafeHwnd()) return FALSE;
    window->GetWindowRect(&out);
    // The result stays in screen coordinates, as ClipCursor needs. A window from (100, 100) to
    // (500, 400) gives (110, 115) to (490, 385).
    out.DeflateRect(10, 15);
    return TRUE;
}

BOOL CVqBase::IsSelectable() const { return IsVisible() && TestStyle(kVqStyleSelectable); }

void CVqBase::RedrawRect(int left, int top, int right, int bottom) {
    if (!m_pHost) return;
    // The wanted rectangle is lent to m_rcPrev for one redraw; without the restore, the object
    // would lose the place it had before its last move.
    const CRect saved = m_rcPrev;
    m_rcPrev.SetRect(left, top, right, bottom);
    m_pHost->RedrawObject(this);
    m_rcPrev = saved;
}

void CVqBase::Invalidate(CVqView* host) {
    if (CVqView* target = host ? host : m_pHost) target->RedrawObject(this);
}

int CVqBase::ExportText(const char* path, int kind, CWnd* window) {
    if (kind == 2) {
        if (window && path && SaveWindowAsBitmap(path, window)) return 0;
        AfxMessageBox("保存失败");
        return -1;
    }
    AfxMessageBox("对不起，此页面仅支持图形方式的导出！");
    return 0;
}

void CVqBase::DrawDragFrame(CDC* dc, const CRect& rect) {
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    // PATINVERT combines brush and screen by exclusive or, so a second call with the same
    // rectangle restores the picture. The drag relies on this to erase its frame.
    dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    dc->SelectObject(old);
}

int CVqBase::OnLButtonDown(UINT, int x, int y, int) {
    if (!IsVisible()) return 0;
    CRect limit;
    if (!GetTrackLimitRect(limit, x, y)) return 0;
    // The limit rectangle was obtained from this host's window, so neither pointer is tested
    // again. An override of GetTrackLimitRect must answer FALSE when there is no host window.
    CVqView* host = GetHost();
    CWnd* window = host->GetWindowObject();
    ClipCursor(&limit);
    window->SetCapture();

    const CRect start = m_rect;
    CRect moved = start;
    int dx = 0, dy = 0;
    {
        // The block releases the window DC before MoveTo redraws. While the loop runs, exactly one
        // frame is on screen, at the place held in shown.
        CClientDC dc(window);
        CRect shown = host->LogicalToDevice(moved);
        DrawDragFrame(&dc, shown);
        RunCaptureLoop(window, [&](const MSG& msg) {
            switch (msg.message) {
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
                return false;
            case WM_KEYDOWN:
                return msg.wParam != VK_ESCAPE;  // other keys are swallowed
            case WM_MOUSEMOVE: {
                // With the mouse captured, the pointer can lie left of or above the client area.
                // The SHORT casts keep the sign: 0xFFFB becomes -5, not 65531.
                const CPoint point = host->DeviceToLogical(
                    CPoint(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))));
                dx = m_byMoveKind == kMoveVerticalOnly ? 0 : point.x - x;
                dy = m_byMoveKind == kMoveHorizontalOnly ? 0 : point.y - y;
                // Each move is measured from the starting rectangle, so rounding in the coordinate
                // conversions does not add up over a long drag.
                moved = start;
                moved.OffsetRect(dx, dy);
                // Erase with the old value of shown before it is replaced, otherwise the old frame
                // stays on the screen.
                DrawDragFrame(&dc, shown);
                shown = host->LogicalToDevice(moved);
                DrawDragFrame(&dc, shown);
                return true;
            }
            // Other messages are dispatched so that painting and timers go on during the drag.
            default:
                ::DispatchMessage(&msg);
                return true;
            }
        });
        DrawDragFrame(&dc, shown);
    }
    // The capture may have passed to another window during the loop, so it is released only if
    // this window still holds it.
    if (CWnd::GetCapture() == window) ReleaseCapture();
    ClipCursor(nullptr);
    // A press that ends where it began counts as no move: nothing is redrawn and the owner is not
    // told.
    if (dx == 0 && dy == 0) return 0;
    // The rectangle is moved first, so that AfterDrag and the owner's OnChildMoved can work with
    // the new place.
    MoveTo(moved);
    AfterDrag();
    if (m_pOwner) m_pOwner->OnChildMoved(this);
    return 1;
}

int CVqBase::OnMouseMoveElsewhere(UINT, int, int, int) {
    IsVisible();
    return 0;
}

RequestPacket CVqBase::BuildRequests(int, RequestStockList&, RequestPacketList&) { return {}; }

int CVqBase::FindGroupEntry(const CommNotify* answer, const StockInfo* record) const {
    if (!record) record = GetStockRecord();
    const BYTE* data = AnswerOf(answer);
    if (!data || !record) return -1;
    return FindGroupEntryIn(data, AnswerLength(answer), record->m_code);
}

int CVqBase::FindCodeEntry(const CommNotify* answer, const StockInfo* record) const {
    if (!record) record = GetStockRecord();
    const BYTE* data = AnswerOf(answer);
    if (!data || !record) return -1;
    return FindCodeEntryIn(data, AnswerLength(answer), record->m_code);
}

int CVqBase::FindRealTimeRecord(const CommNotify* answer, const BYTE** out, const StockInfo* record,
                                std::vector<const BYTE*>* list, int) const {
    if (!record) record = GetStockRecord();
    const BYTE* data = AnswerOf(answer);
    // Either out or list may be null, but with both null there is nowhere to put a result.
    if (!data || !record || (!out && !list)) return -1;
    return FindRealTimeRecordIn(data, AnswerLength(answer), out, record->m_code, list);
}

int CVqBase::IsSameStock(const CommNotify* answer, const StockInfo* record) const {
    if (!record) record = GetStockRecord();
    const BYTE* data = AnswerOf(answer);
    return data && record ? IsSameStockAnswer(data, AnswerLength(answer), record) : 0;
}

int CVqBase::IsAnswerFor(const CommNotify* answer) const {
    const BYTE* data = AnswerOf(answer);
    // The key occupies bytes 4 to 7, inside the 20 bytes AnswerOf demands. The unaligned load
    // makes no demand on where the data begins.
    return data && LoadUnaligned<DWORD>(data + 4) == m_dwKeyHandle ? 1 : 0;
}

CVqBase* CVqBase::SetTitleShown(BOOL show) {
    if (show)
        ClearState(kVqStateTitleHidden);
    else
        SetState(kVqStateTitleHidden);
    return this;
}

CString CVqBase::GetDrawingFolder() const { return GetDirectory(1); }

CString CVqBase::GetBarTimeText(CString& text, int, int) {
    text.Empty();
    return CString();
}
