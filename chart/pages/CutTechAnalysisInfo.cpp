// The K-line page's information marks: the after-hours information index
// of its stock (kind 105, asked for with the day period's bars), the
// information service's answers read by the information plug-in, and the
// user's memos. Each lands on the bars of its day (MapInfoToBars). The
// line orders of a contract's ".exchange" file go to its price figures.
#include <algorithm>
#include <cstring>

#include "app/InfoService.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/pages/ExchangeMarks.h"
#include "data/MemoIndex.h"

namespace {
constexpr int kAfterHoursInfoKind = 105;
constexpr int kCodeOffset = 8;
// Hosts in a split pane or the special display state take no information.
constexpr DWORD kNoInfoHostFlags = 0x2 | 0x1000000;
}  // namespace

void CCutTechAnalysis::LoadMemos(const StockCode* code) {
    m_memos.clear();
    std::vector<MemoIndexRecord> records;
    LoadMemoIndex(code, records);
    for (const MemoIndexRecord& record : records) m_memos.push_back({record.GetDate(), record.GetTitle()});
}

int CCutTechAnalysis::TakeInfoIndex(const CommNotify* notify, CVqView* view) {
    const StockInfo* stock = GetStockRecord();
    if (!stock || !notify->m_pData || notify->m_dwTotal < kCodeOffset + sizeof(StockCode)) return 0;
    // The two composite indexes take the information of their twins.
    StockCode twin = stock->m_code;
    GetIndexCodePair(&stock->m_code, &twin);
    if (std::memcmp(notify->m_pData + kCodeOffset, &twin, sizeof twin) != 0) return 0;
    std::vector<InfoItem> items;
    std::vector<InfoItemGroup> groups;
    if (!ProcessInfoIndexReply(kAfterHoursInfoKind, notify, &items, &groups)) return 0;
    m_bInfoLoaded = m_bInfoShown = 1;
    ShowInfoGroups(std::move(groups), view);
    return 1;
}

void CCutTechAnalysis::OnInfoAnswer(const CommNotify* notify, CVqView* view) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData || notify->m_dwTotal < 4) return;
    if (!TakesInfoAnswer(notify)) return;
    CVqView* host = view ? view : GetOwnHost();
    if (!host || host->TestHostFlag(kNoInfoHostFlags)) return;
    WORD type = 0;
    std::memcpy(&type, notify->m_pData, sizeof type);
    if ((type & 0x0F) != 2 || (type & 0x0F00) != 0x100) return;
    const DWORD length = std::min(notify->m_dwReceived ? notify->m_dwReceived : notify->m_dwTotal, notify->m_dwTotal);
    std::vector<InfoItemGroup> groups;
    if (!ReadInfoAnswerGroups(notify->m_pData, static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), &groups))
        return;
    // Whatever the plug-in read, even nothing, is the page's list now.
    ShowInfoGroups(std::move(groups), host);
}

void CCutTechAnalysis::ShowInfoGroups(std::vector<InfoItemGroup> groups, CVqView* view) {
    const bool any = !groups.empty();
    m_infoGroups = std::move(groups);
    if (!m_pMainBuffer) return;
    // The working bars are rebuilt from the received ones, so the marks
    // land on the bars as every other preparation leaves them.
    PrepareBars(*m_pMainBuffer);
    if (m_pDataSource == m_ownSource.get()) PrepareDataSource(*m_pMainBuffer);
    const int n = m_pMainBuffer->m_nBarCount;
    // The rebuilt bars show the plain rate until they are inverted again.
    if (m_bInverseRate) ShowInverseRate(view, FALSE);
    else RecomputeFigures(*m_pMainBuffer, view, FALSE, -1);
    if (m_nCursorMode == 0 && m_pMainFigure && !(m_pMainFigure->GetState() & kOverlayFigureState)) {
        m_nCursorBar = n - 1;
        for (CVqBase* child : m_children)
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(child)) figure->SetCursorBar(m_nCursorBar, view, nullptr);
    }
    if (any) RedrawPage(view);
}

void CCutTechAnalysis::LoadExchangeMarks(const StockInfo* record, CDrawTechKLine* figure) {
    const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
    if (!record || !indicator || !indicator->IsKLineIndicator()) return;
    std::vector<ExchangeRecord> records;
    ReadExchangeRecords(ExchangeFilePath(&record->m_code).GetString(), records);
    for (const ExchangeRecord& order : records) figure->CreateTradeDrawing(order.data());
}
