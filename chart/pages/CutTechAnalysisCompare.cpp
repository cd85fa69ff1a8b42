// The comparison page: the stock's K-lines with a second stock's (by
// default the index of the stock's exchange) in a panel of their own.
#include "chart/figures/DrawTechKLine.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"

CCutTechAnalysis::CCutTechAnalysis(const KLinePageArgs& args, const StockInfo* compareStock, int)
    : CCutBase(args.rect, 0, args.host, 0) {
    m_ownSource = std::make_unique<CVqDataSource>(0x120000);
    m_pDataSource = m_ownSource.get();
    InitMembers();
    m_bCompare = 1;
    SetState(0x1);
    m_strPeriodTitle = "日线";
    m_nPeriodKind = 0;
    m_nPeriodCode = args.period >= 1 && args.period <= 9 ? args.period : 6;
    CBarBuffer* main = CreateMainBuffer(args.stock);
    m_pMainFigure = CreateFigure("KLINE", main, kMainKLineKey, TRUE, TRUE, FALSE);
    if (m_pMainFigure) m_pMainFigure->SetIndicatorFlag(1);
    if (!compareStock) compareStock = ExchangeIndexOf(args.stock);
    CDrawTechKLine* compare = nullptr;
    if (compareStock) AddOverlay(compareStock, kCompareFigureId, "KLINE", 1, &compare);
    m_pBottomFigure = compare ? compare : m_pMainFigure;
    SetPeriod(m_nPeriodCode, args.stock, args.host, 0);
    m_nViewMode = 1;
}
