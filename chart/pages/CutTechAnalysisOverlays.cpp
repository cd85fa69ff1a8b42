// Stocks overlaid on the K-line page: adding one (limits, ids, colours, the
// switch to the percentage axis, the first bar request), the swap of an
// overlaid stock that becomes the page's stock, and the percentage range
// the figures of the first group scale to.
#include <algorithm>
#include <cstring>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/KindNavigation.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/KeyStateOverride.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

namespace {

// Counts the main buffer too: m_barBuffers holds it at index 0, so 4 leaves room for three
// overlays.
constexpr size_t kMostBuffers = 4;
// Lies far outside real percentages and is exactly representable as a double, so the == tests
// against it are reliable.
constexpr double kUnsetMarker = -2147483648.0;

// Gives null both for a null object and for one of another type, so callers test the result once.
CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }

// Compares every byte of the code, not only its text.
bool SameCode(const StockCode& a, const StockCode& b) { return std::memcmp(&a, &b, sizeof(StockCode)) == 0; }

// The first price figure of the first group other than skip that has a
// painter; only that one decides about the percentage axis.
CDrawTechKLine* FirstPriceFigure(const CCutTechAnalysis& page, const CDrawTechKLine* skip) {
    CDragObjManager* first = page.GetFirstGroup();
    if (!first) return nullptr;
    for (int i = 0; i < first->GetCount(); ++i) {
        CDrawTechKLine* figure = AsKLine(first->GetMemberAt(i));
        if (figure && figure != skip && figure->GetPainter()) return figure;
    }
    return nullptr;
}

}  // namespace

// The lookup covers the main buffer as well, so the page's own stock counts as overlaid.
// ApplyPendingOverlay blanks the main code for that reason.
BOOL CCutTechAnalysis::IsStockOverlaid(const StockInfo* stock) const {
    return stock && FindBarBufferByCode(&stock->m_code) != nullptr;
}

// Starts at 1 to pass over the main buffer, whose id is not an overlay's.
BOOL CCutTechAnalysis::IsOverlayIdUsed(int16_t id) const {
    for (size_t i = 1; i < m_barBuffers.size(); ++i)
        if (m_barBuffers[i]->m_nId == id) return TRUE;
    return FALSE;
}

void CCutTechAnalysis::SetSwapStock(const StockInfo* stock) {
    if (stock) m_swapStock = std::make_unique<StockInfo>(*stock);
    else m_swapStock.reset();
    // Points into the copy owned by m_swapStock, so it has to be set again at every change, to
    // null when the copy goes.
    m_pPending = m_swapStock.get();
}

// Mode 1 gives the stock a group of its own with target as the figure's id; any other mode puts it
// in the group of the figure target names. Returns 0 once the bar request is sent and -1
// otherwise; out is filled for mode 1 only.
int CCutTechAnalysis::AddOverlay(const StockInfo* stock, DWORD target, const char* name, int mode,
                                 CDrawTechKLine** out) {
    if (!name || !*name || !stock || m_barBuffers.empty()) return -1;
    const bool separate = mode == 1;
    if (!separate) {
        if (!m_pMainBuffer || m_pMainBuffer->m_nBarCount <= 0 || IsStockOverlaid(stock)) return -1;
        const bool isSwap = m_swapStock && std::memcmp(m_swapStock.get(), stock, sizeof(StockInfo)) == 0;
        const size_t limit = m_swapStock ? kMostBuffers - 1 : kMostBuffers;
        // A pending swap keeps one place free: with the main buffer and two overlays, another
        // stock is refused while the swapped one still gets in.
        if (!isSwap && m_barBuffers.size() >= limit) {
            CWnd* owner = AfxGetMainWnd();
            if (owner)
                ::MessageBox(owner->GetSafeHwnd(), "超出最大叠加支数，不能再叠加！", "叠加提示", MB_ICONEXCLAMATION);
            return -1;
        }
    }
    // Takes the lowest free id, so with 1 and 3 in use the new overlay gets 2. The id also picks
    // the line colour.
    int16_t id = 1;
    while (IsOverlayIdUsed(id)) ++id;
    auto made = std::make_unique<CBarBuffer>();
    made->Init(this, id, &stock->m_code);
    if (m_pMainBuffer) {
        BarRequestHead key{};
        static_assert(sizeof key == sizeof m_barRequest);
        std::memcpy(&key, &m_barRequest, sizeof key);
        // Bars held locally are shown before any reply comes. The main count matters for mode 1,
        // which can get here with no main bars to align to.
        if (made->LoadFromLocal(&key, m_pMainBuffer) && m_pMainBuffer->m_nBarCount > 0)
            made->AlignTo(*m_pMainBuffer);
    }
    // Tested before the new buffer is pushed, so a size of 1 means the main buffer alone.
    if (m_barBuffers.size() == 1) {
        // The first overlay shows plain K-lines, Ctrl or not.
        CKeyStateOverride ctrlUp(VK_CONTROL, false);
        OnCommand(28724, 0);
    }
    // Taken before the move; the buffer stays where it is when the vector grows, since only its
    // owning pointer moves.
    CBarBuffer* buffer = made.get();
    m_barBuffers.push_back(std::move(made));
    CDrawTechKLine* figure = CreateFigure(name, buffer, separate ? target : 0, TRUE, TRUE, FALSE);
    if (!figure) return -1;
    if (separate && out) *out = figure;
    figure->SetState(kOverlayFigureState);
    ColourOverlay(figure, id);
    buffer->m_pDisplayFigure = figure;
    CVqView* host = GetOwnHost();
    if (host) {
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
    }
    // Hands the figure the local bars, possibly none, so that its indicator has data before the
    // request is answered.
    IndicatorDataNotification n;
    n.m_nKind = kWholeDataKind;
    n.m_nCount = buffer->m_nBarCount;
    n.m_pBars = buffer->GetBars();
    n.m_pSource = m_pDataSource;
    figure->OnIndicatorData(n, host, FALSE, m_nCursorBar);
    // The cursor goes to the last bar; without bars the index would be -1.
    if (m_nCursorMode == 0 && buffer->m_nBarCount > 0) {
        m_nCursorBar = buffer->m_nBarCount - 1;
        figure->SetCursorBar(m_nCursorBar, host, nullptr);
    }
    if (host) host->RedrawObject(this);
    if (!separate) {
        CDrawTechKLine* price = FirstPriceFigure(*this, figure);
        const bool isSwap = m_swapStock && std::memcmp(m_swapStock.get(), stock, sizeof(StockInfo)) == 0;
        // The question comes last in the chain, so it appears only when the first group has plain
        // labels and the stock is not a swap coming back.
        if (price && price->GetPainter()->TestFlags(painterflag::kPlainLabels) && !isSwap &&
            AfxMessageBox("是否切换到百分比坐标?", MB_YESNO | MB_ICONEXCLAMATION, 0) == IDYES) {
            if (CDragObjManager* first = GetFirstGroup()) first->ClearPainterFlags(painterflag::kPlainLabels);
            // The new figure is not yet moved to target's group, so its own painter is cleared
            // separately.
            if (figure->GetPainter()) figure->GetPainter()->ClearFlags(painterflag::kPlainLabels);
        }
        MoveFigureToGroup(target, figure->GetId(), FALSE);
    }
    const int serial = NextRequestSerial(1);
    RequestPacket request = MakeOverlayRequest(*buffer, serial);
    if (request.empty()) return -1;
    // Noted before the packet is moved into the list below, which leaves request without its
    // contents.
    OwnRequests().Note(request);
    buffer->m_nPageWord = 1;
    RequestPacketList packets;
    packets.push_back(std::move(request));
    // The frame's page adds the stocks it asks quotes for, so that the
    // request group keeps them.
    RequestStockList codes;
    if (CFrameDataSinkBase* sink = GetFrameDataSink()) sink->CollectPageRequests(codes, -1);
    RequestQuoteData(serial, packets, codes, 1);
    return 0;
}

void CCutTechAnalysis::ColourOverlay(CDrawTechKLine* figure, int16_t id) {
    CTechAnalysisObj* indicator = figure->GetTechIndicator();
    if (!indicator) return;
    if (indicator->GetLineCount() == 0) indicator->AddLine(indicator->GetName());
    CLineAttr& attr = indicator->GetLine(0)->m_LineAttr;
    // An id outside the colour table gives the default attributes.
    attr.Assign(GetEnvironment()->GetLineColorItem(id));
}

// Turns the page's request into one from start 0 that reaches as far: start 200 and count 100
// become 0 and 300. A sum below 30 asks for 80 instead.
RequestPacket CCutTechAnalysis::MakeOverlayRequest(const CBarBuffer& buffer, int serial) {
    RequestPacket packet = MakeKLineRequest(&buffer.m_code, serial, FALSE);
    if (packet.empty()) return packet;
    // The overlay asks from the start for everything the page has asked.
    int32_t start = 0;
    uint16_t count = 0;
    // The packet is raw bytes, so its fields are copied out and back rather than read through a
    // cast pointer.
    std::memcpy(&start, packet.data() + 24, 4);
    std::memcpy(&count, packet.data() + 28, 2);
    count = static_cast<uint16_t>(count + start);
    if (count < 30) count = 80;
    start = 0;
    std::memcpy(packet.data() + 24, &start, 4);
    std::memcpy(packet.data() + 28, &count, 2);
    return packet;
}

int CCutTechAnalysis::DeleteOverlayFigures() {
    if (!m_pMainBuffer || m_barBuffers.size() <= 1) return 0;
    std::vector<DWORD> ids;
    // Ids are gathered first because DeleteFigure changes m_figures. Figures are chosen by buffer
    // id, so those in groups of their own go too.
    for (CVqDrawObj* object : m_figures) {
        CDrawTechKLine* figure = AsKLine(object);
        if (figure && figure->m_pBarBuffer && figure->m_pBarBuffer->m_nId != m_pMainBuffer->m_nId)
            ids.push_back(figure->GetId());
    }
    for (DWORD id : ids) DeleteFigure(id, 0);
    return static_cast<int>(ids.size());
}

// ---- the swap of an overlaid stock ----

void CCutTechAnalysis::ApplyPendingOverlay() {
    if (!m_swapStock) return;
    const StockCode kept = m_pMainBuffer ? m_pMainBuffer->m_code : StockCode{};
    // Without its code the main buffer is not taken for the stock overlaid.
    if (m_pMainBuffer) m_pMainBuffer->m_code = StockCode{};
    // An exact copy of the pending stock, so AddOverlay recognises the swap and passes over the
    // limit and the question.
    const StockInfo stock = *m_swapStock;
    AddOverlay(&stock, kMainKLineKey, "KLINE", 0, nullptr);
    // Only after AddOverlay, which compares against m_swapStock.
    SetSwapStock(nullptr);
    if (m_pMainBuffer) m_pMainBuffer->m_code = kept;
}

void CCutTechAnalysis::OnMainStockChanging(const StockInfo* record) {
    if (!record) return;
    // In compare mode the first overlay follows the new stock's index, and no swap is set up.
    if (m_bCompare) {
        if (m_barBuffers.size() > 1)
            if (const StockInfo* index = ExchangeIndexOf(record)) m_barBuffers[1]->SetCode(&index->m_code);
        return;
    }
    // Must still be the old stock here, so this runs before the page takes the new record.
    const StockInfo* previous = GetStockRecord();
    for (size_t i = 1; i < m_barBuffers.size(); ++i) {
        CBarBuffer& buffer = *m_barBuffers[i];
        if (!buffer.m_pDisplayFigure || !SameCode(buffer.m_code, record->m_code)) continue;
        // The page's present stock comes back as an overlay at the next change.
        SetSwapStock(previous ? previous : record);
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(buffer.m_pDisplayFigure)) DeleteFigure(figure->GetId(), 0);
        // Leaves at the first match, as deleting the figure may alter the buffers being walked.
        return;
    }
}

const StockInfo* CCutTechAnalysis::ExchangeIndexOf(const StockInfo* stock) {
    // The mask ignores the low four bits: 0x1100 to 0x110F give 17, while other markets and a null
    // stock give 26.
    const int number = stock && (stock->m_code.m_wMarket & 0xFFF0) == 0x1100 ? 17 : 26;
    return GetMajorIndexStock(number);
}

// ---- the percentage range ----

int CCutTechAnalysis::GetPercentRange() {
    // Set first, so -50 to 50 holds whenever there is no main figure, its labels are plain or no
    // figure answers.
    m_dPercentHigh = 50.0;
    m_dPercentLow = -50.0;
    CDrawTechKLine* main = FindFigure(kMainKLineKey);
    CChartPainter* painter = main ? main->GetPainter() : nullptr;
    if (!painter || painter->TestFlags(painterflag::kPlainLabels)) return 0;
    double high = 0, low = 0;
    const int result = CalcPercentRange(main, main->m_nFirstBar, main->LastVisibleBar(), high, low);
    // No figure answering leaves the unset markers: the default range stays.
    if (result && high != kUnsetMarker && low != kUnsetMarker) {
        m_dPercentHigh = high;
        m_dPercentLow = low;
    }
    return result;
}

// Joins the ranges of the first group's K-line figures: -12 to 5 and 3 to 8 give -12 to 8. Returns
// 1 even when none answered, so the caller must also test for the markers.
int CCutTechAnalysis::CalcPercentRange(CDrawTechKLine*, int, int, double& high, double& low) {
    high = low = 0;
    CDragObjManager* first = GetFirstGroup();
    if (!first || first->GetCount() == 0) return 0;
    high = low = kUnsetMarker;
    for (int i = 0; i < first->GetCount(); ++i) {
        CDrawTechKLine* figure = AsKLine(first->GetMemberAt(i));
        if (!figure || !figure->GetTechIndicator() || !figure->GetTechIndicator()->IsKLineIndicator()) continue;
        double up = 0, down = 0;
        if (!figure->GetValueRange(up, down)) continue;
        // The first answer replaces the marker; otherwise the minimum below would stay at the
        // marker's value.
        high = high == kUnsetMarker ? up : std::max(high, up);
        low = low == kUnsetMarker ? down : std::min(low, down);
    }
    return 1;
}

// Recalculates and stores both limits, so the two getters can be called in either order.
double CCutTechAnalysis::GetUpperLimit() {
    GetPercentRange();
    return m_dPercentHigh;
}

double CCutTechAnalysis::GetLowerLimit() {
    GetPercentRange();
    return m_dPercentLow;
}
