// The K-line page's text export: the stock's title line, the column line,
// then the bars in view with every indicator figure's values; the overlay
// stocks' bars follow in their own sections. Every field, the last of a
// line included, is followed by a TAB; lines end with CR LF; the text is
// GBK and the file is replaced whole.
#include <algorithm>
#include <string>

#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/AtomicFile.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kPictureExport = 2;
constexpr const char* kSaveFailed = "保存失败";
constexpr const char* kBarColumns = "日期\t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";

CString StockTitle(const StockInfo& stock) {
    char name[sizeof stock.m_szName + 1] = {};
    std::copy_n(stock.m_szName, sizeof stock.m_szName, name);
    CString line;
    line.Format("股票名:%s\t股票代码:%s\r\n", name, stock.GetCode().Left(6).GetString());
    return line;
}

CString BarFields(const BarRecord& bar, double unit) {
    CString fields;
    fields.Format("%d\t%-.3f\t%-.3f\t%-.3f\t%-.3f\t%-d\t%-.3f\t", static_cast<int>(bar.m_dwDate), bar.m_nOpen / unit,
                  bar.m_nHigh / unit, bar.m_nLow / unit, bar.m_nClose / unit, static_cast<int>(bar.m_dwVolume),
                  bar.m_nAmount / 10000.0);
    return fields;
}

double UnitOf(const StockInfo& stock) {
    const int unit = GetPriceUnitOfCode(&stock.m_code);
    return unit > 0 ? unit : 1;
}

}  // namespace

int CCutTechAnalysis::ExportBars(const char* path, int kind, CWnd* window) {
    if (kind == kPictureExport) return CVqBase::ExportText(path, kind, window);
    const StockInfo* stock = GetStockRecord();
    if (!stock) {
        AfxMessageBox(kSaveFailed);
        return -1;
    }
    if (!GetFrameDataSink()) return -1;
    // The page's unit is its stock's market unit (1000 when the market
    // names none).
    const double unit = m_nPriceUnit > 0 ? m_nPriceUnit : UnitOf(*stock);

    CString text = StockTitle(*stock);
    text += kBarColumns;
    std::vector<CTechAnalysisObj*> indicators;
    // The bars written are those the main figure shows (the first K-line
    // figure without one): an overlay's figure may show none yet.
    const CDrawTechKLine* ranging = FindFigure(kMainKLineKey);
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (!figure) continue;
        if (!ranging) ranging = figure;
        if (CTechAnalysisObj* indicator = figure->GetTechIndicator()) {
            indicators.push_back(indicator);
            text += indicator->GetLineNamesText("\t");
        }
    }
    text += "\r\n";
    if (!m_pMainBuffer) {
        AfxMessageBox(kSaveFailed);
        return -1;
    }
    const BarRecord* bars = m_pMainBuffer->GetDisplayBars();
    const int start = ranging ? ranging->m_nFirstBar : 0;
    const int end = std::min(ranging ? ranging->LastVisibleBar() : 0, m_pMainBuffer->m_nBarCount);
    for (int bar = std::max(start, 0); bars && bar < end; ++bar) {
        text += BarFields(bars[bar], unit);
        for (const CTechAnalysisObj* indicator : indicators) {
            const CString values = indicator->GetValuesText(bar, "\t");
            // A bar the indicator holds no values for still fills its columns.
            if (values.IsEmpty()) text += CString('\t', indicator->GetLineCount());
            else text += values;
        }
        text += "\r\n";
    }
    if (m_barBuffers.size() > 1) {
        text += "\r\n以下为叠加股票行情数据";
        for (size_t i = 1; i < m_barBuffers.size(); ++i) {
            const CBarBuffer* overlay = m_barBuffers[i].get();
            const StockInfo* other = overlay ? FindStockOrCurrent(&overlay->m_code, false) : nullptr;
            if (!other) continue;
            const double otherUnit = UnitOf(*other);
            text += "\r\n";
            text += StockTitle(*other);
            text += kBarColumns;
            text += "\r\n";
            const BarRecord* otherBars = overlay->GetDisplayBars();
            const int otherEnd = std::min(end, overlay->m_nBarCount);
            for (int bar = std::max(start, 0); otherBars && bar < otherEnd; ++bar) {
                text += BarFields(otherBars[bar], otherUnit);
                text += "\r\n";
            }
        }
    }
    if (!path || !atomicfile::WriteFile(path, std::string(text.GetString(), static_cast<size_t>(text.GetLength())))) {
        AfxMessageBox(kSaveFailed);
        return -1;
    }
    return 1;
}
