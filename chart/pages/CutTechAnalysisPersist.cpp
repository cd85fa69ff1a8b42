// Storing the K-line page: its record in page files (at the page file's
// version), the initial layout keys of the main profile, and the chart
// layout block of a split pane.
#include <algorithm>
#include <array>
#include <cstring>

#include "app/Environment.h"
#include "app/PageFileVersion.h"
#include "app/ScreenshotGate.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/pages/ChartLayoutBlock.h"
#include "chart/pages/KLinePageArchive.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpValue.h"
#include "platform/Archive.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kGroupSection = "日线初始指标组合";
constexpr const char* kGroupKey = "日线初始指标组合";
constexpr const char* kRatioKey = "日线初始比例";
constexpr DWORD kHostNoProfile = 2;
constexpr DWORD kHostRatiosOnly = 0x1000000;
// Ids of their own (the main figure's, the net value's ...) start here; the
// others are the running counter's and are given anew.
constexpr DWORD kFixedIdBase = 0x20000;

CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }

}  // namespace

void CCutTechAnalysis::Serialize(CArchive& ar) {
    if (ar.IsStoring()) StorePage(ar);
    else LoadPage(ar);
}

void CCutTechAnalysis::StorePage(CArchive& ar) {
    const WORD version = GetPageFileVersion();
    CCutBase::Serialize(ar);
    // Overlaid stocks are never stored.
    DeleteOverlayFigures();
    if (m_nZoomLevel == 0) m_nZoomLevel = 1;
    ar << m_bHostFlag << static_cast<LONG>(m_nPeriodCode) << m_strPeriodTitle << static_cast<LONG>(m_nZoomLevel);
    if (version >= 7) ar << static_cast<LONG>(m_nPeriodKind) << m_barRequest.m_wUnit << m_barRequest.m_wMultiple;
    ar << static_cast<LONG>(m_groups.size());
    if (version >= 5)
        for (float ratio : StoredHeightRatios()) ar << ratio;
    CVqView* host = GetOwnHost();
    const bool profile = host && !host->TestHostFlag(kHostNoProfile) && !host->TestHostFlag(kHostRatiosOnly);
    CString text;
    for (IFigureGroup* g : m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        const int count = group ? group->GetCount() : 0;
        ar << static_cast<LONG>(count);
        CString part;
        for (int m = 0; m < count; ++m) {
            CDrawTechKLine* figure = AsKLine(group->GetMemberAt(m));
            CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
            if (!indicator) {
                ar << static_cast<LONG>(0);
                continue;
            }
            const int type = indicator->GetTypeByte();
            ar << static_cast<LONG>(1) << indicator->GetName() << static_cast<LONG>(type)
               << static_cast<LONG>(figure->GetId());
            if (!part.IsEmpty()) part += ",";
            part += indicator->GetName();
            if (type > 0) {
                CString number;
                number.Format(":%i", type);
                part += number;
            }
        }
        if (!part.IsEmpty()) text += part + ";";
    }
    if (!host || host->TestHostFlag(kHostNoProfile)) return;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    if (profile && !text.IsEmpty()) app->WriteProfileString(kGroupSection, kGroupKey, text);
    app->WriteProfileString(kGroupSection, kRatioKey, FormatHeightRatios());
}

std::array<float, kMaxFigureGroups> CCutTechAnalysis::StoredHeightRatios() const {
    std::array<float, kMaxFigureGroups> shares;
    std::copy(std::begin(m_fFigureRatio), std::end(m_fFigureRatio), shares.begin());
    const int groups = static_cast<int>(m_groups.size());
    // Never a share that would hide a group for good.
    if (groups > 0 && !HeightRatiosFit(groups, shares.data())) NormalizeHeightRatios(groups, shares.data());
    return shares;
}

CString CCutTechAnalysis::FormatHeightRatios() const {
    CString text;
    text.Format("%i", static_cast<int>(m_groups.size()));
    for (float ratio : StoredHeightRatios()) {
        CString one;
        one.Format(",%f", static_cast<double>(ratio));
        text += one;
    }
    return text;
}

void CCutTechAnalysis::LoadPage(CArchive& ar) {
    CCutBase::Serialize(ar);
    // The whole record first: a damaged one throws before the page changes.
    KLinePageArchive record;
    record.Read(ar, GetPageFileVersion());
    m_bHostFlag = record.hostFlag;
    m_nPeriodCode = record.period;
    m_strPeriodTitle = record.title;
    m_nZoomLevel = record.zoom;
    if (record.hasPeriodKind) {
        m_nPeriodKind = record.periodKind;
        m_barRequest.m_wUnit = record.unit;
        m_barRequest.m_wMultiple = record.multiple;
    }
    DeleteOverlayFigures();
    while (!m_figures.empty()) {
        const size_t before = m_figures.size();
        DeleteFigure(m_figures.front()->GetId(), 2);
        // A child that is no figure of the page's would never go.
        if (m_figures.size() == before) break;
    }
    if (!m_pMainBuffer) CreateMainBuffer(GetStockRecord());
    LoadGroups(record);
    // The stored shares, once making the groups has stopped changing them.
    if (record.hasRatios) std::copy(record.ratios.begin(), record.ratios.end(), m_fFigureRatio);
    // A stored group of no height (or shares over the whole) is read as the
    // default column.
    if (!m_groups.empty() && !HeightRatiosFit(static_cast<int>(m_groups.size()), m_fFigureRatio))
        DefaultHeightRatios(static_cast<int>(m_groups.size()), m_fFigureRatio);
    m_nCursorMode = 0;
    CVqView* host = GetOwnHost();
    if (host) {
        host->SetCursorShown(0);
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
    }
    CDrawTechKLine* bottom = m_pBottomFigure;
    Resize(m_rect, host, 0);
    // The layout takes the last group's last figure; a loaded page keeps the
    // first figure of its last group.
    if (bottom) m_pBottomFigure = bottom;
    ChangeZoom(0, host, TRUE);
    // A page read from a file waits for its first bars as a new one does:
    // the program's picture is held until they come.
    if (host && !m_bHoldsScreenshot && GetBarCount() == 0) {
        m_bHoldsScreenshot = true;
        HoldScreenshot();
    }
}

void CCutTechAnalysis::LoadGroups(const KLinePageArchive& record) {
    CDrawTechKLine* main = nullptr;
    CDrawTechKLine* bottom = nullptr;
    CDrawTechKLine* last = nullptr;
    const size_t groups = record.groups.size();
    for (size_t l = 0; l < groups; ++l) {
        CDrawTechKLine* first = nullptr;
        for (const KLinePageArchive::Figure& stored : record.groups[l]) {
            CDrawTechKLine* figure = LoadFigure(stored.name, stored.type, stored.id, l + 1 < groups);
            if (!figure) continue;
            last = figure;
            if (figure->GetId() == kMainKLineKey) {
                main = figure;
            } else if (l + 1 == groups && !bottom) {
                bottom = figure;
                figure->SetState(kFigureSelectedState);
            }
            if (!first) {
                first = figure;
            } else {
                figure->m_bFlag1 = 1;
                MoveFigureToGroup(first->GetId(), figure->GetId(), FALSE);
            }
            if (stored.name == "净值") figure->SetVisible(HasNetValue(), nullptr, TRUE);
        }
    }
    m_pMainFigure = main ? main : last;
    m_pBottomFigure = bottom ? bottom : last;
    if (m_pMainBuffer && m_pMainFigure) m_pMainBuffer->m_pDisplayFigure = m_pMainFigure;
}

CDrawTechKLine* CCutTechAnalysis::LoadFigure(const CString& name, int type, DWORD id, BOOL withSplitter) {
    // Only the fixed ids are kept, and only once.
    if (id < kFixedIdBase || FindChildById(id)) id = 0;
    CDrawTechKLine* figure = CreateFigure(name, m_pMainBuffer, id, withSplitter, TRUE, FALSE);
    if (!figure) return nullptr;
    // A formula no longer in the library still gets its figure, by name.
    CExpValue* value = GetEnvironment()->FindFormulaValue(name, type);
    if (CExpression* formula = value ? value->GetFormula() : nullptr) InstallFormula(figure, formula);
    return figure;
}

void CCutTechAnalysis::SaveLayoutBlock(void* record, int flag) {
    if (flag || !record) return;
    ChartLayoutBlock& block = *static_cast<PaneContentRecord*>(record)->GetChartLayoutBlock();
    block.m_bLayoutFlag = m_bHostFlag;
    block.m_nPeriod = m_nPeriodCode;
    block.SetPeriodTitle(m_strPeriodTitle);
    block.m_nZoomLevel = m_nZoomLevel;
    block.ClearGroups();
    BYTE* table = block.GetGroupTable();
    size_t at = 0;
    int written = 0;
    for (IFigureGroup* g : m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        const int count = group ? group->GetCount() : 0;
        const size_t size = 4 + sizeof(ChartLayoutEntry) * static_cast<size_t>(count);
        // Whole groups only, while they fit.
        if (at + size > ChartLayoutBlock::kTableSize) break;
        const int32_t stored = count;
        std::memcpy(table + at, &stored, 4);
        for (int m = 0; m < count; ++m) {
            CDrawTechKLine* figure = AsKLine(group->GetMemberAt(m));
            CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
            if (!indicator) continue;
            ChartLayoutEntry entry;
            entry.Set(indicator->GetTypeByte(), indicator->GetName());
            std::memcpy(table + at + 4 + sizeof(ChartLayoutEntry) * static_cast<size_t>(m), &entry, sizeof entry);
        }
        at += size;
        ++written;
    }
    block.m_nGroupCount = written;
}
