// The intraday page in a page file (its ETF lines and the formula of each of
// its five figures) and the indicator records that reach a live page:
// formulas dropped on it or loaded with it, and stocks to overlay.
#include <algorithm>

#include "app/Environment.h"
#include "app/PageFileVersion.h"
#include "app/ParamTexts.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/Archive.h"

using namespace trendstate;

namespace {

// Has to equal the number of entries in StoredFigures. Loading refuses another count, so a change
// here makes existing page files of this version unreadable.
constexpr int kStoredFigures = 5;
// Page files below this version end after the line keys, in writing and in reading alike.
constexpr WORD kFigureBlockVersion = 3;
// A page in one of these states ignores indicator records altogether.
constexpr DWORD kNoIndicatorStates = 0x684000;
constexpr int kQueryRecord = 0x1000, kQueryA = 0x1016, kQueryB = 0x1018;
constexpr DWORD kMainFigureFormula = 8;

}  // namespace

std::vector<CDrawTechKLine*> CCutStockTrend::StoredFigures() const {
    return {m_pPriceFigure, m_pVolumeFigure, m_pRatioFigure, m_pForceFigure, m_pHoldFigure};
}

// The pointer leads into the figure's indicator and ends with it when ToggleFigureFormula replaces
// or clears that indicator.
const CParamTexts* CCutStockTrend::GetFigureFormula(const CDrawTechKLine* figure) const {
    const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
    return indicator ? &indicator->m_descriptor : nullptr;
}

// The reading half must take the fields in exactly the order and width the storing half writes,
// since nothing in the stream marks where a field begins.
void CCutStockTrend::Serialize(CArchive& ar) {
    CCutBase::Serialize(ar);
    const WORD version = GetPageFileVersion();
    if (ar.IsStoring()) {
        const auto& lines = m_priceLineSet.Lines();
        ar << static_cast<LONG>(lines.size());
        for (const auto& line : lines) ar << static_cast<WORD>(line.first);
        if (version < kFigureBlockVersion) return;
        ar << static_cast<LONG>(kStoredFigures);
        // Each figure writes 0, or 1 followed by name and kind. With a formula on the price figure
        // alone the stream holds 1, name, kind, 0, 0, 0, 0.
        for (CDrawTechKLine* figure : StoredFigures()) {
            const CParamTexts* formula = GetFigureFormula(figure);
            if (!formula || formula->m_strName.IsEmpty()) {
                ar << static_cast<LONG>(0);
                continue;
            }
            // Only the low byte is kept as the kind, the same byte ToggleFigureFormula compares.
            ar << static_cast<LONG>(1) << formula->m_strName << static_cast<LONG>(formula->m_wFlags & 0xFF);
        }
        return;
    }
    LONG keys = 0;
    ar >> keys;
    // Tested before the loop so that a damaged count cannot drive the reading.
    if (keys < 0 || keys > kTrendLineIdCount) throw CArchiveException(CArchiveException::badSchema, "ETF line count");
    for (LONG i = 0; i < keys; ++i) {
        WORD key = 0;
        ar >> key;
        // An unknown key has already been read, so skipping it does not shift the fields that
        // follow.
        if (key < kTrendLineIdCount) m_priceLineSet.AddLines({static_cast<int>(key)});
    }
    if (version < kFigureBlockVersion) return;
    LONG figures = 0;
    ar >> figures;
    if (figures != kStoredFigures) throw CArchiveException(CArchiveException::badSchema, "figure count");
    for (int i = 0; i < kStoredFigures; ++i) {
        LONG present = 0;
        ar >> present;
        if (!present) continue;
        CString name;
        LONG kind = 0;
        ar >> name >> kind;
        // Held back because the figures may not exist yet while the page is being loaded.
        m_pendingFormulas.push_back(PendingFormula{i, name, static_cast<int>(kind)});
    }
    ApplyPendingFormulas();
}

// Without a price figure the list is kept, so a later call can still apply it.
void CCutStockTrend::ApplyPendingFormulas() {
    const std::vector<CDrawTechKLine*> targets = StoredFigures();
    if (m_pendingFormulas.empty() || !targets[0]) return;
    // The list is emptied before anything is applied, so a nested call finds nothing and no entry
    // is applied twice.
    const std::vector<PendingFormula> pending = std::move(m_pendingFormulas);
    m_pendingFormulas.clear();
    CEnvironment* env = GetEnvironment();
    for (const PendingFormula& entry : pending) {
        // A formula the library no longer holds is left out.
        CExpValue* value = env ? env->FindFormulaValue(entry.name.GetString(), entry.kind) : nullptr;
        CDrawTechKLine* figure = targets[static_cast<size_t>(entry.position)];
        if (!value || !figure) continue;
        TrendIndicatorRecord record;
        record.kind = kIndicatorRecordLoad;
        record.figure = figure;
        record.value = value;
        ApplyIndicator(0, &record);
    }
}

// Applying the formula a figure already shows takes it off; another one replaces it. Both name,
// ignoring case, and kind byte must match to count as the same.
void CCutStockTrend::ToggleFigureFormula(CDrawTechKLine* figure, CExpression* formula) {
    if (!figure || !formula) return;
    CVqView* host = GetOwnHost();
    const CTechAnalysisObj* shown = figure->GetTechIndicator();
    if (shown && shown->GetName().CompareNoCase(formula->GetName()) == 0 &&
        shown->GetTypeByte() == (formula->GetKind() & 0xFF)) {
        figure->m_pIndicator.reset();
    } else {
        auto indicator = std::make_unique<CTechAnalysisObj>("");
        // A formula that does not load leaves the figure's present indicator in place, as the new
        // one is only handed over afterwards.
        if (!indicator->LoadIndicatorFrom(formula)) return;
        figure->SetIndicator(std::move(indicator), host);
    }
    // Set back before RecomputeFormulas because the values of the former indicator no longer apply
    // to any minute.
    m_nStaleBar = 0;
    RecomputeFormulas();
    if (host) host->RedrawObject(figure);
}

int CCutStockTrend::OnMessage(WPARAM code, LPARAM record) {
    const auto* command = reinterpret_cast<const IndicatorCommand*>(record);
    // The code range is tested before the record is read, since other messages may carry something
    // else in it. Those go to the base class.
    if (!command || code < 0x10000 || code >= 0x4000000 || command->m_nKind != kIndicatorRecordOverlay ||
        !command->m_pStock)
        return CCutBase::OnMessage(code, record);
    // A local copy is enough, because ApplyIndicator finishes with it before returning.
    StockCode stock = command->m_pStock->m_code;
    TrendIndicatorRecord overlay;
    overlay.kind = kIndicatorRecordOverlay;
    overlay.value = &stock;
    ApplyIndicator(0, &overlay);
    return 1;
}

// Only the query code 0x1000 can return 1, and it applies nothing. Applying a record returns 0
// whether or not it changed the page, so the result does not tell success.
int CCutStockTrend::ApplyIndicator(int code, const TrendIndicatorRecord* record) {
    if (TestState(kNoIndicatorStates)) return 0;
    if (code == kQueryRecord) return record ? 1 : 0;
    if (code == kQueryA || code == kQueryB || !record) return 0;
    auto* value = static_cast<CExpValue*>(record->value);
    CExpression* formula = value ? value->GetFormula() : nullptr;
    switch (record->kind) {
    case kIndicatorRecordLoad:
        ToggleFigureFormula(static_cast<CDrawTechKLine*>(record->figure), formula);
        break;
    case kIndicatorRecordFormula: {
        if (!formula) break;
        // The volume figure is the default. A formula with the main-figure flag goes to the price
        // figure, and otherwise an active ratio, force or hold figure takes it.
        CDrawTechKLine* target = m_pVolumeFigure;
        if (formula->TestFlags(kMainFigureFormula)) target = m_pPriceFigure;
        else if (m_pActiveSubFigure && (m_pActiveSubFigure == m_pRatioFigure || m_pActiveSubFigure == m_pForceFigure ||
                                        m_pActiveSubFigure == m_pHoldFigure))
            target = static_cast<CDrawTechKLine*>(m_pActiveSubFigure);
        ToggleFigureFormula(target, formula);
        m_nZoomLevel = -1;
        ApplyZoom(0, GetOwnHost());
        break;
    }
    case kIndicatorRecordOverlay: {
        const auto* stockCode = static_cast<const StockCode*>(record->value);
        StockInfo* stock = GetFrameDataSink() && stockCode ? FindStockOrCurrent(stockCode, false) : nullptr;
        // AddOverlay also returns a figure for a stock already drawn, so that case refreshes the
        // page too. A refused stock does not.
        if (stock && AddOverlay(stock, GetOwnHost())) {
            if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
            Refresh();
        }
        break;
    }
    default: break;
    }
    return 0;
}
