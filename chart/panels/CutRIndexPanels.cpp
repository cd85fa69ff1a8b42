/*
 * Builds and drives two kinds of index panel, one ending in a small trend chart and one in a tick
 * table, each with an information table above that part. The constructors make the children and
 * hand them to the figure base, keeping plain pointers for later calls. A new rectangle arrives
 * through SetRectOnHost, which calls Resize to stack the children from top to bottom. Stock
 * changes are passed on to the children, while requests come from the chart or the tick table
 * alone. Without a stock the child pointers stay null, and the methods test for that before using
 * them.
 */
#include "chart/panels/CutRIndexPanels.h"

#include <algorithm>

#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/DrawRIndexInfo.h"
#include "chart/panels/DrawRStockTicks.h"
#include "chart/panels/DrawRStockTitle.h"
#include "app/EnvItems.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/DrawTitle.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {
constexpr DWORD kPanelStyle = 0x18;
constexpr SHORT kNameTextItem = 6;  // 名称文本
constexpr UINT kTitleFormat = 0x25;  // centred, vertically centred, one line

// The environment's own colour value, which a colour scheme change rewrites.
const COLORREF* NameTextColour() {
    CLineAttr* item = chartenv::Color(kNameTextItem);
    return item ? &item->color : nullptr;
}
constexpr UINT kMultiStockCommand = 29856;
constexpr int kTitleHeight = 20;
constexpr int kStatusHeight = 20;
constexpr int kChartGap = 10;
constexpr int kChartBottomGap = 3;
constexpr int kTickMode = 5;

CString NameOf(const StockInfo* stock) {
    return stock ? CString(FieldText(stock->m_szName, sizeof stock->m_szName).c_str()) : CString();
}

// The table's height as it stands, or as its layout measures it.
int HeightOf(CDrawRTable* table, int width, int fallback) {
    // The height a table already has wins over a new measurement, so a table that has been laid
    // out is not measured again when the width changes. The fallback counts only when both give
    // nothing: an unplaced status line that measures 0 gets 20 pixels.
    if (!table) return 0;
    if (table->m_rect.Height() > 0) return table->m_rect.Height();
    const int measured = table->MeasureLayout(CSize(width, 0)).cy;
    return measured > 0 ? measured : fallback;
}

void Place(CVqDrawObj* object, const CRect& rect, CVqView* host) {
    if (!object) return;
    // The rectangle is stored here as well as passed on, because Resize reads m_rect back to place
    // the next part.
    object->m_rect = rect;
    object->SetRectOnHost(rect, host);
}
}  // namespace

// ---- common -------------------------------------------------------------------------------

CCutRIndexPanel::CCutRIndexPanel(const CRect& rect, const StockInfo* stock, CVqView* host)
    : CCutBase(rect, 0, host, 0) {
    if (stock) SetStockRecord(stock);
    SetName("[大盘-右小图基本信息]");
}

template <class Table>
Table* CCutRIndexPanel::AddTable(Table* table, const StockInfo* stock, CVqView* host) {
    // Ownership passes to the panel's figure list here. Members such as m_pInfo and m_pTicks are
    // plain pointers into that list and must not be deleted.
    AdoptFigure(std::unique_ptr<CVqDrawObj>(table));
    table->SetHost(host);
    table->SetStock(stock, stock ? 1 : 0, host);
    return table;
}

void CCutRIndexPanel::GetName(CString& out, int x, int y) const {
    const CVqDrawObj* other = OtherPart();
    if (!m_pInfo || !other) {
        out = GetName();
        return;
    }
    // A point outside the information table counts as the other part, with no second hit test, so
    // points in the heading or in a gap get the chart's or tick table's name too.
    const CVqDrawObj* at = m_pInfo->m_rect.PtInRect(CPoint(x, y)) ? static_cast<const CVqDrawObj*>(m_pInfo) : other;
    out = at->GetName();
}

CRect CCutRIndexPanel::WidenedLeft(const CRect& rect) {
    CRect r = rect;
    // PtInRect leaves out the right and bottom edges, so a heading from x 200 to 400 answers from
    // 190 to 399.
    r.left -= 10;
    return r;
}

int CCutRIndexPanel::SetRectOnHost(const CRect& rect, CVqView* host) {
    // The old rectangle is saved before the base call, which may already overwrite m_rect. The
    // comparison below would otherwise find no change and the children would not be laid out.
    const CRect old = m_rect;
    CVqDrawObj::SetRectOnHost(rect, host);
    m_rect = rect;
    if (old != rect) Resize(rect, host, KeepsRatio() ? 1 : 0);
    return 1;
}

// ---- the trend panel -------------------------------------------------------------------------

CCutRIndexTrend::CCutRIndexTrend(const CRect& rect, const StockInfo* stock, CVqView* host)
    : CCutRIndexPanel(rect, stock, host) {
    SetStyle(kPanelStyle);
    // Leaves the three child pointers null, the state that Resize, ChangeStock and the mouse
    // handlers check for.
    if (!stock) return;
    m_pStatus = new CDrawRStockTitle(host);
    m_pStatus->BuildTable(host);
    AddTable(m_pStatus, stock, host);
    m_pInfo = new CDrawRIndexInfo(host);
    m_pInfo->BuildTable(host);
    AddTable(m_pInfo, stock, host);
    m_pTrend = new CCutStockTrend(CRect(), host, stock, trendstate::kMini);
    m_pTrend->SetState(trendstate::kMini);
    m_pTrend->SetName("[大盘-右小图势]");
    AdoptFigure(std::unique_ptr<CVqDrawObj>(m_pTrend));
    m_pTrend->SetHost(host);
}

CCutRIndexTrend::~CCutRIndexTrend() = default;

const CVqDrawObj* CCutRIndexTrend::OtherPart() const { return m_pTrend; }

int CCutRIndexTrend::OnInitialUpdate(CVqView* host, int addSelf) {
    // The base registers the panel's own figures first; the chart's children are one level deeper
    // and are added by hand below. DetachFigures has to take the same set out again.
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // The small chart's figures are drawn and fed as the host's objects.
    if (m_pTrend && host)
        for (CVqBase* child : m_pTrend->m_children)
            if (auto* object = dynamic_cast<CVqDrawObj*>(child)) {
                object->SetHost(host);
                host->AddObject(object);
            }
    return done;
}

void CCutRIndexTrend::DetachFigures(int skip, int alsoSelf) {
    CVqView* host = GetOwnHost();
    // Mirrors OnInitialUpdate: the chart's children were added to the host one by one, so they are
    // removed one by one before the base detaches the rest. A nonzero skip leaves them registered.
    if (m_pTrend && host && !skip)
        for (CVqBase* child : m_pTrend->m_children)
            if (auto* object = dynamic_cast<CVqDrawObj*>(child)) host->RemoveObject(object);
    CCutBase::DetachFigures(skip, alsoSelf);
}

int CCutRIndexTrend::ChangeStock(const StockInfo* stock) {
    if (!stock || !m_pTrend) return 0;
    // The same stock again is a no-op, so the chart is not restarted.
    if (SameStockRecord(GetStockRecord(), stock)) return 0;
    SetStockRecord(stock);
    CVqView* host = GetOwnHost();
    m_pStatus->SetStock(stock, 1, host);
    m_pInfo->SetStock(stock, 1, host);
    // The chart is given the panel's own record, set just above, and not the caller's pointer.
    m_pTrend->ChangeStock(GetStockRecord());
    return 0;
}

// Stacks status line, table and chart. For a panel from y 0 to 400 with a 20 pixel status line, H
// is 380, the table takes 20 to 210, and the chart runs from 220 to 397 after the gap of 10 and
// the bottom margin of 3.
int CCutRIndexTrend::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    if (!m_pTrend || !m_pStatus || !m_pInfo) return 0;
    if (!host) host = GetOwnHost();
    const int h1 = HeightOf(m_pStatus, rect.Width(), kStatusHeight);
    Place(m_pStatus, CRect(rect.left, rect.top, rect.right, rect.top + h1), host);
    const int top = rect.top + h1;
    const int H = rect.bottom - top;
    // The zoomed chart takes everything below the status line, 20 to 397 in the same example. The
    // table is not placed and keeps its earlier rectangle.
    if (m_bChartZoomed) {
        const CRect chart(rect.left, top, rect.right, rect.bottom - kChartBottomGap);
        m_pTrend->m_rect = chart;
        m_pTrend->Resize(chart, host, 0);
        return 1;
    }
    CRect both;
    // The old rectangles must be read before Place moves the table. The union includes the gap
    // between both parts: a table of 190 in a union of 377 gets 580 * 190 / 377 = 292 when H grows
    // to 580. The product is formed in 64 bits so that it cannot overflow.
    both.UnionRect(m_pTrend->m_rect, m_pInfo->m_rect);
    int infoHeight = H / 2;
    if (keepRatio && !m_pInfo->m_rect.IsRectEmpty() && both.Height() > 0)
        infoHeight = static_cast<int>(static_cast<int64_t>(H) * m_pInfo->m_rect.Height() / both.Height());
    Place(m_pInfo, CRect(rect.left, top, rect.right, top + infoHeight), host);
    const CRect chart(rect.left, m_pInfo->m_rect.bottom + kChartGap, rect.right, rect.bottom - kChartBottomGap);
    m_pTrend->m_rect = chart;
    m_pTrend->Resize(chart, host, 0);
    return 1;
}

RequestPacket CCutRIndexTrend::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    return m_pTrend ? m_pTrend->BuildRequests(serial, codes, packets) : RequestPacket{};
}

void CCutRIndexTrend::OnData(const CommNotify* answer, CVqView* view) {
    CCutBase::OnData(answer, view);
    if (m_pTrend) m_pTrend->OnData(answer, view);
}

int CCutRIndexTrend::OnMouseMove(UINT, int x, int y) {
    // Reports 1 over the same widened strip in which OnLButtonDown takes a click.
    return m_pStatus && WidenedLeft(m_pStatus->m_rect).PtInRect(CPoint(x, y)) ? 1 : 0;
}

int CCutRIndexTrend::OnLButtonDown(UINT, int x, int y, int) {
    if (!m_pStatus || !WidenedLeft(m_pStatus->m_rect).PtInRect(CPoint(x, y))) return 0;
    if (CFrameDataSinkBase* sink = GetFrameDataSink()) sink->PageCommand(kMultiStockCommand, 0);
    // The click counts as handled even when there is no sink to take the command.
    return 1;
}

int CCutRIndexTrend::OnLButtonDblClk(UINT, int, int, int) {
    if (!m_pTrend || !m_pTrend->TestState(trendstate::kMini)) return 0;
    CVqView* host = GetOwnHost();
    // Reads the flag before it is flipped: a zoomed chart is about to shrink, so the table is
    // shown again. The flip must then come before Resize, which picks its layout from the flag.
    m_pInfo->SetVisible(m_bChartZoomed ? TRUE : FALSE, host, FALSE);
    m_bChartZoomed = !m_bChartZoomed;
    Resize(m_rect, host, 0);
    return 0;
}

// ---- the tick panels ---------------------------------------------------------------------------

CCutRIndexTicks::CCutRIndexTicks(const CRect& rect, const StockInfo* stock, CVqView* host)
    : CCutRIndexPanel(rect, stock, host) {
    SetStyle(kPanelStyle);
    if (!stock) return;
    m_pTitle = new CDrawTitle(CRect(), NameOf(stock), NameTextColour(), kTitleFormat);
    AdoptFigure(std::unique_ptr<CVqDrawObj>(m_pTitle));
    m_pTitle->SetHost(host);
    // Set only when there is a title; a panel without a stock keeps height 0.
    m_nTitleHeight = kTitleHeight;
    m_pInfo = new CDrawRIndexInfo(host);
    m_pInfo->BuildTable(host);
    AddTable(m_pInfo, stock, host);
    m_pTicks = new CDrawRStockTicks(CRect());
    m_pTicks->SetName("[大盘-右小图明]");
    m_pTicks->SetLayoutMode(host, kTickMode);
    AddTable(m_pTicks, stock, host);
}

CCutRIndexTicks::~CCutRIndexTicks() = default;

const CVqDrawObj* CCutRIndexTicks::OtherPart() const { return m_pTicks; }

int CCutRIndexTicks::ChangeStock(const StockInfo* stock) {
    if (!stock || !m_pTicks) return 0;
    // There is no test for an unchanged stock here, unlike the trend panel, so the same stock sets
    // the title and both tables again.
    SetStockRecord(stock);
    CVqView* host = GetOwnHost();
    m_pTitle->SetText(NameOf(stock), host);
    m_pInfo->SetStock(stock, 1, host);
    m_pTicks->SetStock(stock, 1, host);
    return 0;
}

int CCutRIndexTicks::Resize(const CRect& rect, CVqView* host, int) {
    if (!m_pTitle || !m_pInfo || !m_pTicks) return 0;
    if (!host) host = GetOwnHost();
    Place(m_pTitle, CRect(rect.left, rect.top, rect.right, rect.top + m_nTitleHeight), host);
    const int infoTop = rect.top + m_nTitleHeight;
    // The information table takes its own height, or half the panel when it has none, and is cut
    // off at the panel's bottom so the tick table cannot get a negative height. In a panel from 0
    // to 300, a table of 120 lies at 20 to 140 and the ticks at 140 to 300.
    const int infoBottom = std::min<int>(rect.bottom, infoTop + HeightOf(m_pInfo, rect.Width(), rect.Height() / 2));
    Place(m_pInfo, CRect(rect.left, infoTop, rect.right, infoBottom), host);
    Place(m_pTicks, CRect(rect.left, infoBottom, rect.right, rect.bottom), host);
    return 1;
}

RequestPacket CCutRIndexTicks::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    return m_pTicks ? m_pTicks->BuildRequests(serial, codes, packets) : RequestPacket{};
}

int CCutRIndexTicks::OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) {
    // Keys go to the tick table only while it is visible.
    if (!m_pTicks || !m_pTicks->IsVisible()) return 0;
    return m_pTicks->OnKey(key, repeat, flags, host ? host : GetOwnHost());
}

int CCutRIndexTicks::OnMouseMove(UINT, int x, int y) {
    return m_pTitle && WidenedLeft(m_pTitle->m_rect).PtInRect(CPoint(x, y)) ? 1 : 0;
}

int CCutRIndexTicks::OnLButtonDblClk(UINT flags, int x, int y, int extra) {
    if (!m_pTicks) return 0;
    CVqView* host = GetOwnHost();
    SHORT id = 0;
    CString text;
    const int k = m_pTicks->HitTestCell(x, y, host, &id, &text);
    if (k < 1) return 0;
    // At least 1, because the column count divides below.
    const int columns = std::max(m_pTicks->m_nCols, 1);
    CString first;
    // The hit index counts from 1 and the cells from 0, row by row. With 3 columns a hit of 8 is
    // cell 7, and 7 - 7 % 3 = 6 is the first cell of its row.
    m_pTicks->GetCellText(k - 1 - (k - 1) % columns, first);
    first.Trim();
    if (first.IsEmpty()) return 0;
    if (StockInfo* stock = FindStockEx(first, 0, SEARCH_CODE, false)) {
        // The message is posted, not sent, so it is handled after this method has returned. The
        // label is static because its address travels in the message and must still be valid then.
        static CStockLabel label;
        label.Clear();
        label.SetCode(&stock->m_code);
        if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
            main->PostMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    }
    // Reached whether or not the code was found; a miss or an empty first cell has returned 0
    // before.
    return CCutBase::OnLButtonDblClk(flags, x, y, extra);
}

int CCutRIndexTicksAlt::OnLButtonDown(UINT, int x, int y, int) {
    // Overrides the plain tick panel, which ignores single clicks, and accepts the title strip
    // that OnMouseMove reports.
    if (!m_pTitle || !WidenedLeft(m_pTitle->m_rect).PtInRect(CPoint(x, y))) return 0;
    if (CFrameDataSinkBase* sink = GetFrameDataSink()) sink->PageCommand(kMultiStockCommand, 0);
    return 1;
}
