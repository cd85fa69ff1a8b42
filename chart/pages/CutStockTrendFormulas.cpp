// The intraday page's formula data: the bar records its figures' formulas
// calculate on, refilled from the minute series after answers and pushes,
// the recomputation of the figures, and the extra data blocks the server
// pushes for them (0x0B0A), with the Level-2 order statistics.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/DataRequest.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "formula/CVqDataSource.h"

namespace {

constexpr int kFormulaDataHead = 36;
constexpr int kFormulaDataKind = 16;    // i16 'g', 'h', 'i' or 103..105
constexpr int kLevel2First = 103, kLevel2Last = 105;
constexpr int kFormulaDataLength = 32;  // i32
// The page's source is linked in the host's second slot.
constexpr int kLinkMode = 1;
constexpr double kAmountUnit = 1000.0;
constexpr int kAmountDecimals = 2;

}  // namespace

void CCutStockTrend::UpdateFormulaBars(int count, int from) {
    count = std::min(count, static_cast<int>(m_barRecords.size()));
    count = std::min(count, static_cast<int>(m_priceSlots.size()));
    CString text;
    for (int i = std::max(from, 0); i < count; ++i) {
        BarRecord& bar = m_barRecords[static_cast<size_t>(i)];
        bar = BarRecord{};
        // The compact time text (mmddhhmm, or hhmm for a past day) is the bar's key.
        GetBarTimeText(text, i, 0);
        bar.m_dwDate = static_cast<uint32_t>(std::strtoul(text.GetString(), nullptr, 10));
        const int32_t price = m_priceSlots[static_cast<size_t>(i)].price;
        bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = price;
        bar.m_dwVolume = static_cast<uint32_t>(std::max(m_volume[static_cast<size_t>(i)], 0));
    }
}

std::vector<CDrawTechKLine*> CCutStockTrend::FormulaFigures() const {
    std::vector<CDrawTechKLine*> figures;
    for (CDrawTechKLine* figure : {static_cast<CDrawTechKLine*>(m_pPriceFigure), static_cast<CDrawTechKLine*>(m_pVolumeFigure),
                                   static_cast<CDrawTechKLine*>(m_pRatioFigure), static_cast<CDrawTechKLine*>(m_pForceFigure),
                                   static_cast<CDrawTechKLine*>(m_pHoldFigure)})
        if (figure && figure->GetTechIndicator()) figures.push_back(figure);
    return figures;
}

void CCutStockTrend::RecomputeFormulas() {
    // Only the figures' formulas read the source: without one there is
    // nothing to recompute (and a push stays a matter of a few slots).
    const std::vector<CDrawTechKLine*> figures = FormulaFigures();
    if (!m_pDataSource || figures.empty()) return;
    if (m_pStock) {
        DataRequest stock;
        stock.m_code = m_pStock->m_code;
        m_pDataSource->SetStock(&stock, 1, 0, 0);
    }
    const int count = std::min(m_nSlotCount, static_cast<int>(m_barRecords.size()));
    UpdateFormulaBars(count, m_nStaleBar);
    m_nStaleBar = count;
    m_pDataSource->SetData(m_barRecords.data(), count, m_nLotSize > 0 ? m_nLotSize : 1, kAmountUnit,
                           kAmountDecimals, m_fPriceUnit, m_nPriceDecimals, 0, FALSE);
    IndicatorDataNotification n;
    n.m_nKind = kWholeDataKind;
    n.m_nCount = count;
    n.m_pBars = m_barRecords.data();
    n.m_pSource = m_pDataSource.get();
    n.m_nLinkMode = kLinkMode;
    CVqView* host = GetOwnHost();
    for (CDrawTechKLine* figure : figures) {
        // The records may have moved with the slots (an empty day hands over none).
        figure->m_pBars = m_barRecords.data();
        figure->OnIndicatorData(n, host, FALSE, -1);
    }
}

void CCutStockTrend::RefreshFormulas(int from) {
    // The records are refilled when a formula reads them.
    m_nStaleBar = std::min(m_nStaleBar, std::max(from, 0));
    RecomputeFormulas();
}

int CCutStockTrend::OnFormulaData(const CommNotify* answer, CVqView* view) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || !m_pDataSource) return 0;
    const int64_t length = std::min(answer->m_dwReceived ? answer->m_dwReceived : answer->m_dwTotal, answer->m_dwTotal);
    if (length < kFormulaDataHead) return 0;
    int16_t kind = 0;
    int32_t size = 0;
    std::memcpy(&kind, answer->m_pData + kFormulaDataKind, sizeof kind);
    std::memcpy(&size, answer->m_pData + kFormulaDataLength, sizeof size);
    // The block length is the server's: never past the packet.
    if (size <= 0 || size > length - kFormulaDataHead) return 0;
    // The formula blocks, and the Level-2 order statistics (103 to 105)
    // that the Level-2 functions read as host arrays.
    const bool formulaBlock = kind == 'g' || kind == 'h' || kind == 'i';
    if (!formulaBlock && (kind < kLevel2First || kind > kLevel2Last)) return 0;
    if (!m_pDataSource->SetDataBlock(static_cast<WORD>(kind), answer->m_pData + kFormulaDataHead, size)) return 0;
    CVqDataSource* shared = SwapDefaultDataSource(nullptr);
    SwapDefaultDataSource(shared);
    std::unique_ptr<CDataSourceLink> link;
    if (shared) link = std::make_unique<CDataSourceLink>(shared, m_pDataSource.get(), kLinkMode);
    for (CVqDrawObj* object : m_figures)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) figure->RecalcAll();
    (void)view;
    return 1;
}
