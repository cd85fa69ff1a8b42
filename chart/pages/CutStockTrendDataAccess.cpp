// What the intraday page hands to others of its minutes: the screen point
// of a minute's value on one of its figures, and the bars its formula data
// source evaluates on.
#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/painter/ChartPainter.h"
#include "formula/CVqDataSource.h"

namespace {

constexpr double kAmountUnit = 1000.0;
constexpr int kAmountDecimals = 2;

int32_t At(const std::vector<int32_t>& series, int i) {
    return i >= 0 && i < static_cast<int>(series.size()) ? series[static_cast<size_t>(i)] : 0;
}

}  // namespace

int CCutStockTrend::GetBarPoint(int minute, POINT& out, CDrawTechKLine* figure) const {
    // Every filled minute of every shown day, never past the series.
    const int filled = std::min(m_nSlotCount, static_cast<int>(m_priceSlots.size()));
    if (minute < 0 || minute >= filled || !figure || !GetOwnHost()) return 0;
    double value = 0;
    if (figure == m_pPriceFigure) value = m_priceSlots[static_cast<size_t>(minute)].price;
    else if (figure == m_pVolumeFigure) value = At(m_volume, minute);
    else if (figure == m_pRatioFigure) value = At(m_volumeRatio, minute);
    else if (figure == m_pForceFigure) value = At(m_buyVolume, minute);
    else if (figure == m_pHoldFigure) value = minute < static_cast<int>(m_holdings.size()) ? m_holdings[static_cast<size_t>(minute)] : -1;
    else return 0;
    const CChartPainter* painter = figure->GetPainter();
    if (!painter) return 0;
    const RECT plot = painter->GetPlotRect();
    out.x = static_cast<LONG>(figure->GetBarPos(minute));
    out.y = plot.bottom - painter->ValueToY(value);
    return 1;
}

int CCutStockTrend::FeedDataSource(int count, int first) {
    if (m_priceSlots.empty() || m_volume.empty() || count <= 0 || m_barRecords.empty() || first < 0 || !m_pDataSource)
        return 0;
    // The page's minutes and its bar records bound what is handed over.
    count = std::min({count, m_nSlotCapacity, static_cast<int>(m_barRecords.size()),
                      static_cast<int>(m_priceSlots.size()), static_cast<int>(m_volume.size())});
    if (count <= 0) return 0;
    UpdateFormulaBars(count, first);
    m_pDataSource->SetData(m_barRecords.data(), count, m_nLotSize > 0 ? m_nLotSize : 100, kAmountUnit,
                           kAmountDecimals, m_fPriceUnit, m_nPriceDecimals, 0, FALSE);
    return 1;
}
