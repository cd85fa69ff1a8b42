// The intraday page's text export: the stock's head, the column line, then
// one line per filled minute (time, price, change, average, volume), every
// cell followed by a TAB, lines ended by CR LF, GBK, the file replaced
// whole. Prices are written without the formatter's sign position, but a
// change below the previous close keeps its '-'.
#include <algorithm>
#include <string>

#include "app/NumberFormat.h"
#include "chart/pages/CutStockTrend.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/AtomicFile.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kPictureExport = 2;
constexpr const char* kSaveFailed = "保存失败";

// The formatter's leading '+' and blanks go; a '-' stays when asked.
CString Cell(const CString& formatted, bool keepMinus) {
    int at = 0;
    const int n = formatted.GetLength();
    while (at < n && (formatted[at] == '+' || formatted[at] == ' ' || (!keepMinus && formatted[at] == '-'))) ++at;
    CString cell = formatted.Mid(at);
    cell += "\t";
    return cell;
}

}  // namespace

int CCutStockTrend::ExportText(const char* path, int kind, CWnd* window) {
    if (kind == kPictureExport) return CVqBase::ExportText(path, kind, window);
    const StockInfo* stock = GetStockRecord();
    if (!stock || !GetFrameDataSink()) {
        AfxMessageBox(kSaveFailed);
        return -1;
    }
    const LONG previous = stock->m_lPrevClose;
    const LONG unit = std::max(GetPriceUnitOfCode(&stock->m_code), 1);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    const int volumeUnit = IsIndexType(stock->m_code.m_wMarket) ? 1 : std::max(m_nLotSize, 1);

    char name[sizeof stock->m_szName + 1] = {};
    std::copy_n(stock->m_szName, sizeof stock->m_szName, name);
    CString text;
    text.Format(kind == 0 ? "股票名称:%s\t股票代码:%s\r\n\r\n" : "股票名称:\t%s\t股票代码:\t%s\r\n\r\n", name,
                stock->GetCode().Left(6).GetString());
    text += "时间\t最新价\t涨跌幅\t均价\t量\t\r\n";
    const int filled = std::min({m_nSlotCount, static_cast<int>(m_priceSlots.size()),
                                 static_cast<int>(m_volume.size()), static_cast<int>(m_average.size())});
    CString time;
    for (int i = 0; i < filled; ++i) {
        GetBarTimeText(time, i, 0);
        text += time + "\t";
        const LONG price = m_priceSlots[i].price;
        text += Cell(FormatSignedLongText(price, previous, unit, decimals, 0), false);
        const CString change = price <= 0 ? FormatSignedLongText(0, 0, 0, 0, 0)
                                          : FormatSignedLongText(price - previous, 0, unit, decimals, 0);
        text += Cell(change, true);
        text += Cell(FormatSignedLongText(m_average[i], previous, unit, decimals, 0), false);
        text += Cell(FormatSignedLongText(m_volume[i] / volumeUnit, 0, 1, 0, 0), false);
        text += "\r\n";
    }
    if (!path || !atomicfile::WriteFile(path, std::string(text.GetString(), static_cast<size_t>(text.GetLength())))) {
        AfxMessageBox(kSaveFailed);
        return -1;
    }
    return 1;
}
