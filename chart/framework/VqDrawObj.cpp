/*
 * Gives drawable chart objects their geometry, their stock record and their request packets.
 * GetHandlePoint is the one source of handle positions: the tracker draws at them and HandleRect
 * builds the hit areas that HitTestHandle searches. The number found there is the one TrackHandle
 * takes to work out a new rectangle, which SetRectOnHost stores and redraws. The object owns its
 * stock record: SetStockRecord creates it, UpdateStockRecord only refreshes it, and DeleteContents
 * drops it along with the validity of pointers from GetStockRecord.
 */
#include "chart/framework/VqDrawObj.h"

#include <cstring>

#include "app/DataRequest.h"
#include "app/NumberFormat.h"
#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"

IMPLEMENT_SERIAL(CVqDrawObj, CVqBase, 0)

namespace {
// An override of GetHandlePoint can answer this point for a handle it does not offer; drawing and
// hit testing then pass over it.
const CPoint kNoHandlePoint(-1, -1);
}

CVqDrawObj::CVqDrawObj() = default;

CVqDrawObj::CVqDrawObj(const CRect& rect) : CVqBase(rect) {}

CVqDrawObj::~CVqDrawObj() = default;

void CVqDrawObj::Serialize(CArchive& ar) {
    CVqBase::Serialize(ar);
    if (ar.IsLoading()) m_pDocument = ar.m_pDocument;
}

BOOL CVqDrawObj::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CVqDrawObj)); }

void CVqDrawObj::DeleteContents() { m_pStock.reset(); }

int CVqDrawObj::SetRectOnHost(const CRect& rect, CVqView* host) {
    if (!host) {
        m_rect = rect;
        return 1;
    }
    // Both rectangles hold the old place for the first redraw and the new place for the second.
    // Setting m_rect before the first would leave the old picture unerased.
    m_rcPrev = m_rect;
    host->RedrawObject(this);
    m_rect = m_rcPrev = rect;
    host->RedrawObject(this);
    return 1;
}

void CVqDrawObj::SetVisible(BOOL show, CVqView* host, BOOL recurse) {
    if ((show ? 1 : 0) == m_byVisible) return;
    m_byVisible = show ? 1 : 0;
    // The qualified call bypasses a child's own override and reaches direct children only, because
    // the base version ignores recurse. It runs only when this object's own flag changes.
    if (recurse)
        for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
            if (*it) (*it)->CVqBase::SetVisible(show, host, recurse);
    if (CVqView* target = host ? host : m_pHost) {
        m_rcPrev = m_rect;
        target->RedrawObject(this);
    }
}

int CVqDrawObj::UpdateStockRecord(const StockInfo* record) {
    if (!m_pStock || !record || std::memcmp(&m_pStock->m_code, &record->m_code, sizeof(StockCode)) != 0) return 0;
    *m_pStock = *record;
    return 1;
}

CPoint CVqDrawObj::GetHandlePoint(int handle) const {
    // Halves are cut to whole units: from left 10 to right 21 the width is 11 and the middle is
    // 15.
    const int cx = m_rect.left + m_rect.Width() / 2;
    const int cy = m_rect.top + m_rect.Height() / 2;
    switch (handle) {
    case 1: return {m_rect.left, m_rect.top};
    case 2: return {cx, m_rect.top};
    case 3: return {m_rect.right, m_rect.top};
    case 4: return {m_rect.right, cy};
    case 5: return {m_rect.right, m_rect.bottom};
    case 6: return {cx, m_rect.bottom};
    case 7: return {m_rect.left, m_rect.bottom};
    case 8: return {m_rect.left, cy};
    default: return {m_rect.left, m_rect.top};
    }
}

HCURSOR CVqDrawObj::GetHandleCursor(int handle) const {
    static constexpr UINT kCursors[] = {IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE,
                                        IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};
    if (handle < 1 || handle > 8) return nullptr;
    return LoadCursor(nullptr, kCursors[handle - 1]);
}

void CVqDrawObj::DrawTracker(CDC* dc, int mode, const CRect& clip) {
    if (!dc || !IntersectsRect(clip) || !TestState(kDrawStateTracker) || (mode != 1 && mode != 2)) return;
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const CPoint p = GetHandlePoint(handle);
        if (p == kNoHandlePoint) continue;
        // The square is centred on the point: 50 covers 48 to 52. Erasing needs a second call with
        // the same rectangle and the tracker bit still set.
        dc->PatBlt(p.x - 2, p.y - 2, 5, 5, DSTINVERT);
    }
}

void CVqDrawObj::MoveHandle(CPoint point, CVqView* host) {
    SetRectOnHost(CRect(m_rect.left, m_rect.top, point.x, point.y), host);
}

CRect CVqDrawObj::HandleRect(int handle, CVqView* host) const {
    const CPoint logical = GetHandlePoint(handle);
    if (logical == kNoHandlePoint) return CRect();
    const CPoint device = host ? host->LogicalToDevice(logical) : logical;
    // The size is fixed in device pixels, so a handle is equally easy to hit at any scale.
    // PtInRect leaves out the right and bottom edges: 100 accepts 97 to 102.
    const CRect around(device.x - 3, device.y - 3, device.x + 3, device.y + 3);
    return host ? host->DeviceToLogical(around) : around;
}

int CVqDrawObj::HitTestHandle(int x, int y, CVqView* host, int, int) {
    // On a small object the hit areas overlap, and the lowest handle number wins.
    for (int handle = 1; handle <= GetHandleCount(); ++handle)
        if (HandleRect(handle, host).PtInRect(CPoint(x, y))) return handle;
    return 0;
}

BOOL CVqDrawObj::IntersectsRect(const CRect& rect) const {
    if (TestState(kDrawStateNoHitTest) || !m_byVisible) return FALSE;
    // Works on normalized copies, since TrackHandle can leave the sides swapped. An object without
    // width or height, such as a level line, meets nothing here.
    CRect own = m_rect;
    own.NormalizeRect();
    if (own.IsRectEmpty()) return FALSE;
    CRect other = rect;
    other.NormalizeRect();
    CRect both;
    return both.IntersectRect(&own, &other);
}

void CVqDrawObj::TrackHandle(int handle, int x, int y, CVqView* host) {
    // Sides may cross: with left 10 and right 50, pulling handle 8 to 70 stores left 70 and right
    // 50.
    CRect r = m_rect;
    switch (handle) {
    case 2: r.top = y; break;
    case 3: r.right = x, r.top = y; break;
    case 4: r.right = x; break;
    case 5: r.right = x, r.bottom = y; break;
    case 6: r.bottom = y; break;
    case 7: r.left = x, r.bottom = y; break;
    case 8: r.left = x; break;
    default: r.left = x, r.top = y; break;
    }
    SetRectOnHost(r, host);
}

void CVqDrawObj::SetStockRecord(const StockInfo* record) {
    if (!record) return;
    // An existing record is overwritten in place, so pointers from GetStockRecord stay valid and
    // show the new stock.
    if (!m_pStock) m_pStock = std::make_unique<StockInfo>();
    *m_pStock = *record;
}

char* CVqDrawObj::FormatLong(DWORD value, LONG reference, LONG unit, SHORT decimals, char* out, size_t size,
                             WORD flags) {
    // A double holds every DWORD exactly, so 3000000000 stays positive where a LONG would turn
    // negative.
    return FormatSignedDouble(static_cast<double>(value), reference, unit, decimals, out, size, flags);
}

char* CVqDrawObj::FormatDouble(double value, LONG reference, LONG unit, SHORT decimals, char* out, size_t size,
                               WORD flags) {
    return FormatSignedDouble(value, reference, unit, decimals, out, size, flags);
}

char* CVqDrawObj::FormatPrice(LONG value, LONG reference, LONG unit, SHORT decimals, char* out, size_t size,
                              WORD flags) {
    return FormatSignedLong(value, reference, unit, decimals, out, size, flags);
}

RequestPacket CVqDrawObj::MakeStockRequest(uint16_t type, int serial) const {
    return MakeStockRequestFor(type, serial, GetStockRecord());
}

RequestPacket CVqDrawObj::MakeStockRequestFor(uint16_t type, int serial, const StockInfo* stock) const {
    if (!stock) return {};
    DataRequest request;
    request.m_header.m_wType = type;
    // Only the low 8 bits of serial travel in the packet: 300 is sent as 44.
    request.m_header.m_byIndex = static_cast<uint8_t>(serial);
    request.m_header.m_lKey = static_cast<int32_t>(GetKeyHandle());
    request.m_header.m_code = stock->m_code;
    request.m_header.m_nCount = 1;
    request.m_code = stock->m_code;
    const auto* bytes = reinterpret_cast<const BYTE*>(&request);
    return RequestPacket(bytes, bytes + sizeof(request));
}
