// A figure's user drawings: a drawing made by a click with a drawing
// command, the mouse and keys routed to the current drawing, the drawing
// commands, copies, and the drawings' file per stock and period.
#include <cmath>
#include <cstring>
#include <algorithm>
#include <memory>

#include "app/NumericUtil.h"
#include "chart/figures/DrawToolFactory.h"
#include "chart/figures/VqMinuteFigure.h"
#include "chart/framework/CursorDataRecord.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainter.h"
#include "data/StockInfo.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kDrawingFigureId = 0x20000;
// The host's tool word while a new drawing is placed: no drawing command.
constexpr int kPlacingTool = 0x75970000;
constexpr int kHostModeDrawingsOnly = 512;
constexpr UINT kDeleteKey = 46;
constexpr UINT kDrawingListCommand = 30103;
constexpr WORD kTradeDrawingTag = 1;
constexpr size_t kHeaderBytes = 16;
// A trade record's value points: two 24-byte points (8 bytes, then x and y)
// at this offset of the 17516-byte record.
constexpr size_t kTradePointsOffset = 16944;
constexpr size_t kTradeRecordSize = 17516;

// Codes outside this range go to the file as a bare number with no body, and DrawToolFactory gives
// null for them, so the saver and the loader must keep using the same test.
bool IsStoredCode(LONG code) { return code >= kFirstDrawTool && code <= kLastStoredDrawTool; }

}  // namespace

// ---- the mouse ----

int CVqMinuteFigure::HitTestHandle(int x, int y, CVqView* host, int down, int flags) {
    if (!host) return 0;
    const CPoint point(x, y);
    int result = 0;
    const int tool = host->m_nPendingTool;
    // With no tool pending, a press picks the current drawing anew. The first hit in list order
    // wins, so where two drawings overlap the older entry is taken.
    if (tool == 0 && down) {
        // In this host mode a press leaves the current drawing as it is, and it counts as hit
        // wherever the point lies.
        if (!host->IsHostMode(kHostModeDrawingsOnly)) {
            if (m_pCurrentDrawing) host->RedrawObject(m_pCurrentDrawing);
            m_pCurrentDrawing = nullptr;
            m_nDrawingHit = 0;
            for (CUserDrawing* drawing : m_drawings) {
                const int hit = drawing->MouseHit(point, host, 1, 0);
                if (!hit) continue;
                m_nDrawingHit = hit;
                m_pCurrentDrawing = drawing;
                break;
            }
            if (m_pCurrentDrawing) host->RedrawObject(m_pCurrentDrawing);
        }
        // One is added because 0 means "nothing hit" to the caller, so a HitTestBar result of 0
        // still has to come out as nonzero.
        result = m_pCurrentDrawing ? kDragHitCode : HitTestBar(x, y, TRUE) + 1;
    } else if (tool == 0) {
        // Without a press only the current drawing is tested. The part found is kept in
        // m_nDrawingHit, from which GetHandleCursor and TrackRect work.
        if (m_pCurrentDrawing) {
            m_nDrawingHit = m_pCurrentDrawing->MouseHit(point, host, 0, flags);
            if (m_nDrawingHit) {
                host->RedrawObject(this);
                result = kDragHitCode;
            }
        }
    } else if (down) {
        result = PlaceDrawing(tool, x, y, host);
    }
    if (result == 0) m_nDrawingHit = 0;
    return result;
}

// Creates the drawing at the clicked point with the tool's default size and makes it current.
// Returning kDragHitCode lets the drag that follows reach the new drawing through TrackRect. On 0
// neither the list nor the host has been changed.
int CVqMinuteFigure::PlaceDrawing(int tool, int x, int y, CVqView* host) {
    const DrawToolInfo* info = FindDrawToolInfo(tool);
    if (!info) return 0;
    const RECT plot = GetPainterRect();
    CRect rect(x, y, x + info->width, y + info->height);
    // Near the right edge the rectangle opens to the left instead: with plot.right 800 and x 750,
    // 850 is past 790, so it starts at 650.
    if (tool == 30101 && x + 100 > plot.right - 10) rect.OffsetRect(-100, 0);
    if (tool == kTradeDrawTool) {
        // More than three visible bars are needed because the right bound below is bar
        // m_nVisibleCount - 3, which would be bar 0 or negative otherwise.
        if (!HasKLineIndicator() || m_nVisibleCount <= 3) return 0;
        const double a = GetBarX(0), b = GetBarX(m_nVisibleCount - 3);
        if (x < a) rect.left = TruncateToInt32(a);
        if (x + 100 > b) rect.right = TruncateToInt32(b);
        // Keeps 100 units free on the right. With plot.right 800, b 750 and x 680, the right side
        // is first cut to 750; that is past 700, so the rectangle moves to 580..650.
        if (rect.right > plot.right - 100) rect.OffsetRect(-100, 0);
    }
    // The cuts above can cross the sides: a click at 760 with b 750 gives left 760 and right 750.
    rect.NormalizeRect();
    CUserDrawing* drawing = CreateDrawTool(tool, rect, this);
    if (!drawing) return 0;
    drawing->SetTypeCode(tool);
    drawing->SetDisplayName(info->name);
    drawing->SetFigure(this);
    drawing->SetHost(host);
    // The part that the placing drag moves, taken from the tool's table entry, since no hit test
    // has run on the new drawing.
    m_nDrawingHit = info->part;
    m_drawings.push_back(drawing);
    if (m_pCurrentDrawing) host->RedrawObject(m_pCurrentDrawing);
    m_pCurrentDrawing = drawing;
    // Replaces the command that brought us here, so the next press does not create another drawing
    // of the same tool.
    host->m_nPendingTool = kPlacingTool;
    drawing->BeginPlacement(host);
    SerializeDrawings(nullptr, 1);
    return kDragHitCode;
}

void CVqMinuteFigure::TrackRect(int code, CPoint point, CVqView* host, UINT flags) {
    if (code != kDragHitCode || !m_pCurrentDrawing) return;
    // A drawing is dragged within the plot: points outside it are taken at
    // its edge. (The page view's drag runs outside a capture loop, so a
    // cursor clip could outlive a drag whose button-up went elsewhere.)
    const CChartPainter* painter = GetPainter();
    const CRect plot = painter ? CRect(painter->GetPlotRect()) : CRect();
    // An empty plot leaves the point alone. It would also give std::clamp an upper bound below the
    // lower one, which is undefined.
    if (!plot.IsRectEmpty()) {
        // Right and bottom are exclusive, hence the - 1: in a plot from 0 to 800 a point at 900 is
        // taken at 799.
        point.x = std::clamp<LONG>(point.x, plot.left, plot.right - 1);
        point.y = std::clamp<LONG>(point.y, plot.top, plot.bottom - 1);
    }
    m_pCurrentDrawing->TrackRect(m_nDrawingHit, point, host, flags);
}

void CVqMinuteFigure::TrackHandle(int code, int x, int y, CVqView* host) { TrackRect(code, CPoint(x, y), host, 0); }

HCURSOR CVqMinuteFigure::GetHandleCursor(int code) const {
    if (code == kDragHitCode && m_pCurrentDrawing) return m_pCurrentDrawing->GetHandleCursor(m_nDrawingHit);
    return CVqDrawObj::GetHandleCursor(code);
}

void CVqMinuteFigure::EditProperties(int code, CVqView* host) {
    if (code != kDragHitCode || !m_pCurrentDrawing) return;
    m_rcPrev = m_rect;
    m_pCurrentDrawing->EditProperties(m_nDrawingHit, host);
}

// Only drops the selection; the drawing stays in m_drawings. The result tells whether a drawing is
// still current.
BOOL CVqMinuteFigure::ReleaseCurrentIfOutside(int x, int y) {
    if (m_pCurrentDrawing && !IsPointOnCurrent(x, y)) m_pCurrentDrawing = nullptr;
    return m_pCurrentDrawing != nullptr;
}

BOOL CVqMinuteFigure::IsPointOnCurrent(int x, int y) const {
    if (!m_pCurrentDrawing) return FALSE;
    CRect rect = m_pCurrentDrawing->m_rect;
    // A drawing's sides may be crossed after a drag, and PtInRect finds no point in such a
    // rectangle. The copy is put in order, the drawing's own rectangle is not touched.
    rect.NormalizeRect();
    return rect.PtInRect(CPoint(x, y));
}

CRect CVqMinuteFigure::GetAxisRect() const { return CRect(GetPainterRect()); }

// ---- keys and commands ----

int CVqMinuteFigure::OnKey(UINT key, UINT a, UINT b, CVqView* host) {
    if (!m_pCurrentDrawing || !host) return 0;
    if (key != kDeleteKey) return m_pCurrentDrawing->OnKey(key, a, b, host);
    auto it = std::find(m_drawings.begin(), m_drawings.end(), m_pCurrentDrawing);
    if (it == m_drawings.end()) return 1;
    // The pointer leaves the list before the object is deleted, so nothing that walks m_drawings
    // can meet a freed drawing.
    m_drawings.erase(it);
    m_rcPrev = m_rect;
    host->RedrawObject(this);
    delete m_pCurrentDrawing;
    m_pCurrentDrawing = nullptr;
    m_nDrawingHit = 0;
    // A deleted drawing must not come back with the next load.
    SerializeDrawings(nullptr, 1);
    return 1;
}

// The drawing argument serves only as a flag: nonzero lets the operations on the whole list (3, 4
// and 6) run without a current drawing. The result is 0 when nothing was done, except that
// operation 6 returns the number of drawings.
int CVqMinuteFigure::RunDrawingCommand(CVqView* host, int operation, int drawing) {
    if (!host || (!drawing && !m_pCurrentDrawing)) return 0;
    switch (operation) {
    case 0:
        if (!m_pCurrentDrawing) return 0;
        m_rcPrev = m_rect;
        m_pCurrentDrawing->EditProperties(m_nDrawingHit, host);
        return 1;
    case 1: return CloneDrawing(m_pCurrentDrawing, host);
    // Reports 1 even when there is no current drawing and OnKey has nothing to delete.
    case 2: OnKey(kDeleteKey, 0, 0, host); return 1;
    case 3:
        if (m_drawings.empty()) return 0;
        for (CUserDrawing* d : m_drawings) {
            host->RedrawObject(d);
            delete d;
        }
        m_drawings.clear();
        // The current drawing was one of those just deleted, so the pointer and its hit part must
        // go with the list.
        m_pCurrentDrawing = nullptr;
        m_nDrawingHit = 0;
        host->RedrawObject(this);
        return 1;
    case 4:
        if (m_drawings.empty()) return 0;
        host->OnFigureCommand(kDrawingListCommand, reinterpret_cast<LPARAM>(this));
        return 1;
    case 5: return 1;
    case 6: return static_cast<int>(m_drawings.size());
    default: return 0;
    }
}

// Turns the result into a pointer, so operation 6 on an empty list gives null just as a refused
// command does.
CVqBase* CVqMinuteFigure::DrawToolCommand(CVqView* host, int operation, int drawing) {
    return RunDrawingCommand(host, operation, drawing) ? this : nullptr;
}

int CVqMinuteFigure::SetCurrentTool(CUserDrawing* drawing, CVqView* host, int operation, int given) {
    // Set before the command runs, because the operations act on m_pCurrentDrawing. It stays
    // current afterwards, whatever the command returns.
    m_pCurrentDrawing = drawing;
    return RunDrawingCommand(host, operation, given);
}

int CVqMinuteFigure::CloneDrawing(CUserDrawing* source, CVqView* host) {
    if (!source || !host || !FindDrawToolInfo(source->GetTypeCode())) return 0;
    CRect rect = source->m_rect;
    // The copy is shifted so that it does not cover its source: one at (100, 50) gives a copy at
    // (110, 60).
    rect.OffsetRect(10, 10);
    CUserDrawing* copy = CreateDrawTool(source->GetTypeCode(), rect, this);
    if (!copy) return 0;
    copy->CopyFrom(*source);
    copy->SetTypeCode(source->GetTypeCode());
    copy->SetFigure(this);
    copy->SetHost(host);
    m_drawings.push_back(copy);
    m_pCurrentDrawing = copy;
    host->RedrawObject(copy);
    // Applied after CopyFrom, so the copy ends at the shifted rectangle whichever one CopyFrom
    // leaves in it.
    copy->SetRectOnHost(rect, host);
    return 1;
}

void CVqMinuteFigure::DrawUserDrawings(CDC* dc, int extra) {
    // Walks a copy of the list, so a drawing may add to or remove from m_drawings while it draws.
    // The copy holds bare pointers and does not keep the drawings alive.
    for (CUserDrawing* drawing : std::vector<CUserDrawing*>(m_drawings)) drawing->DrawContent(dc, extra);
}

int CVqMinuteFigure::GetCursorDataText(CursorDataRecord* record, int bar, POINT point) {
    constexpr int kCursorDataDrawing = 5;
    if (m_pCurrentDrawing && m_pCurrentDrawing->GetTypeCode() == kCursorDataDrawing)
        return m_pCurrentDrawing->GetCursorDataText(record, bar, point);
    if (record) record->Reset();
    return 0;
}

// Makes a trade drawing from a record instead of a click. The record must hold kTradeRecordSize
// bytes, since only a null pointer is checked.
int CVqMinuteFigure::CreateTradeDrawing(const BYTE* record) {
    CVqView* host = GetHost();
    if (!host || !record || !HasKLineIndicator()) return 0;
    double v[4];
    // Each 24-byte point starts with 8 bytes that are skipped: x and y of the first are at 8 and
    // 16, of the second at 24 + 8 = 32 and 40. memcpy is used because the byte pointer promises no
    // alignment for a double.
    const size_t at[4] = {8, 16, 32, 40};
    for (int i = 0; i < 4; ++i) std::memcpy(&v[i], record + kTradePointsOffset + at[i], sizeof(double));
    // Infinite and NaN values are refused before they are turned into coordinates, where they have
    // no integer equivalent.
    for (double d : v)
        if (!std::isfinite(d)) return 0;
    static_assert(kTradePointsOffset + 48 <= kTradeRecordSize);
    CValuePointPair pair;
    pair.first = CValuePoint(v[0], v[1]);
    pair.second = CValuePoint(v[2], v[3]);
    CRect rect;
    ValuesToRect(rect, pair, 0);
    const RECT plot = GetPainterRect();
    const int left = rect.left;
    // Only the left side of the converted rectangle is used; the width is fixed at 100. With
    // plot.right 800, left 650 gives 650..750, while left 700 would end past 790 and gives
    // 600..700.
    if (left + 100 > plot.right - 10) {
        rect.left = left - 100;
        rect.right = left;
    } else {
        rect.right = left + 100;
    }
    rect.NormalizeRect();
    CUserDrawing* drawing = CreateDrawTool(kTradeDrawTool, rect, this);
    if (!drawing) return 0;
    drawing->SetTypeCode(kTradeDrawTool);
    drawing->SetHost(host);
    drawing->SetFigure(this);
    drawing->SetDisplayName("画线交易");
    drawing->m_wTag |= kTradeDrawingTag;
    drawing->PrepareTrade(record);
    m_nDrawingHit = 1;
    m_drawings.push_back(drawing);
    host->RedrawObject(drawing);
    m_pCurrentDrawing = drawing;
    host->RedrawObject(drawing);
    host->m_nPendingTool = kPlacingTool;
    return 1;
}

// ---- the file ----

CUserDrawing* CVqMinuteFigure::DrawToolFactory(int code, const CRect& rect) {
    // Null here is what makes SerializeDrawingList stop and hold the remaining entries.
    return IsStoredCode(code) ? CreateDrawTool(code, rect, this) : nullptr;
}

void CVqMinuteFigure::SerializeDrawings(StockInfo* stock, int save) {
    // Figures with another id neither load nor save drawings, so the callers above need no check
    // of their own.
    if (GetId() != kDrawingFigureId) return;
    CVqView* host = GetHost();
    if (!stock && host) stock = host->GetCurrentStock();
    if (!stock) return;
    const CString code = stock->m_code.GetCode();
    if (code.IsEmpty()) return;
    CString name = code, key;
    // With code "ABC" and period key "K1" the file is "ABC,K1.dawline"; without a period key it is
    // "ABC.dawline".
    if (GetDrawingPeriodKey(key)) name.Format("%s,%s", code.GetString(), key.GetString());
    const CString path = GetDrawingFolder() + name + ".dawline";
    if (save) {
        ArchiveDrawings(path.GetString(), FALSE);
        return;
    }
    if (!files::Exists(path.view())) return;
    // Loading appends to m_drawings and does not clear it, so the list has to be empty beforehand
    // or its drawings appear twice.
    const int loaded = ArchiveDrawings(path.GetString(), TRUE);
    // A file that loads in full but yields no drawing is removed. Unreadable, damaged or partly
    // held files return 0 and so are not deleted here.
    if (loaded && m_drawings.empty() && files::Exists(path.view())) files::DeleteFile(path.view());
}

int CVqMinuteFigure::ArchiveDrawings(const char* path, BOOL loading) {
    if (!path || !*path) return 0;
    const std::string_view where(path);
    if (loading) {
        // Entries held from an earlier load go first, so they cannot end up in the file read now.
        m_heldDrawings = HeldDrawingEntries{};
        std::string bytes;
        // A file that cannot be read now is left for a later try.
        if (!files::ReadAll(where, bytes)) return 0;
        CMemFile file(std::move(bytes));
        CArchive ar(&file, CArchive::load);
        try {
            DWORD header[4];
            for (DWORD& word : header) ar >> word;
            SerializeDrawingList(ar);
        } catch (const CArchiveException&) {
            // Damaged: kept aside for the user, the drawings read so far stay.
            files::Rename(where, std::string(path) + ".bad");
            return 0;
        }
        if (m_heldDrawings.count > 0) {
            // A drawing this program cannot make: the rest stays as it is.
            m_heldDrawings.bytes = file.bytes().substr(static_cast<size_t>(m_heldDrawings.offset));
            m_heldDrawings.path = path;
            // Returns 0 although the file was readable: with 1 and an empty list SerializeDrawings
            // would delete it, and the held entries with it.
            return 0;
        }
        return 1;
    }
    CMemFile file;
    {
        // The inner block destroys the archive before the bytes are taken, so that nothing is left
        // in its buffer.
        CArchive ar(&file, CArchive::store);
        const DWORD header[4] = {0, 1, 0, 0};
        for (DWORD word : header) ar << word;
        SerializeDrawingList(ar);
    }
    std::string& bytes = file.bytes();
    // Held entries go back only into the file they came from. With two drawings in memory and
    // three held, the count behind the 16-byte header is changed from 2 to 5 and the held bytes
    // follow the two entries.
    if (m_heldDrawings.count > 0 && m_heldDrawings.path == path && bytes.size() >= kHeaderBytes + 4) {
        LONG count = 0;
        std::memcpy(&count, bytes.data() + kHeaderBytes, sizeof count);
        count += m_heldDrawings.count;
        std::memcpy(bytes.data() + kHeaderBytes, &count, sizeof count);
        bytes += m_heldDrawings.bytes;
    }
    // The whole content is built in memory first, so an exception while serializing leaves the
    // existing file untouched.
    return atomicfile::WriteFile(where, bytes) ? 1 : 0;
}

// The list is a count, then for each entry its type code and, for stored codes, its body. Entries
// carry no length, so a body that cannot be read cannot be skipped either.
void CVqMinuteFigure::SerializeDrawingList(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_drawings.size());
        for (CUserDrawing* drawing : m_drawings) {
            const LONG code = drawing->GetTypeCode();
            ar << code;
            if (IsStoredCode(code)) drawing->Serialize(ar);
        }
        return;
    }
    CVqView* host = GetHost();
    LONG count = 0;
    ar >> count;
    // Every entry takes at least the 4 bytes of its code: a count of 1000 with 400 bytes left is
    // refused, as 4000 are needed. The wide type keeps the product from overflowing.
    if (count < 0 || static_cast<ULONGLONG>(count) * 4 > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "drawing count");
    for (LONG i = 0; i < count; ++i) {
        // Taken before the code is read, so the held bytes begin with the entry's own code and can
        // be appended unchanged.
        const ULONGLONG entry = ar.GetFile()->GetPosition();
        LONG code = 0;
        ar >> code;
        // Any other code can only be damage: its bytes would be misread.
        if (code < kFirstDrawTool || code > kTradeDrawTool)
            throw CArchiveException(CArchiveException::badIndex, "drawing type");
        // A trade entry has no body, so the next code follows directly. Such drawings are not
        // restored from the file.
        if (code == kTradeDrawTool) continue;
        std::unique_ptr<CUserDrawing> drawing(DrawToolFactory(code, CRect()));
        if (!drawing) {
            // Counts this entry and all after it: failing at i = 2 of 5 holds 3, even if later
            // ones could have been made.
            m_heldDrawings.count = count - i;
            m_heldDrawings.offset = entry;
            return;
        }
        // While the body is read the unique_ptr owns the drawing, so damage that throws here does
        // not leak it or leave it half read in the list.
        drawing->Serialize(ar);
        drawing->SetHost(host);
        drawing->SetTypeCode(code);
        drawing->SetFigure(this);
        CUserDrawing* kept = drawing.release();
        m_drawings.push_back(kept);
        if (host) {
            host->RedrawObject(kept);
            kept->SetRectOnHost(kept->m_rect, host);
        }
    }
}
