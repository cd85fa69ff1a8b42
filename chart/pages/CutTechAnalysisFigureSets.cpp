// The K-line page's figure sets: the column rebuilt from a list of groups
// of indicator names, a group maximised alone and restored, the title
// buttons that follow it, and the names the column shows.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/DataRequest.h"
#include "app/FavoriteStore.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"
#include "app/StockCode.h"

namespace {

// Rebuilds the column of figures of a chart page from lists of indicator names and changes the
// indicators inside it. BuildFiguresFromGroups deletes the grouped figures, makes new ones through
// AddSetFigure, then recomputes and lays them out, so figure pointers taken before it must not be
// used afterwards. ToggleMaximizedGroup relies on it both ways: it keeps the full list in
// m_savedLayout while one group is enlarged, and a non-empty m_savedLayout is what marks that
// state. SetFigureIndicator replaces one figure's indicator and, in page mode 1, goes on to
// BuildBarsFromFormula, which can replace the page's bars with the formula's own.
constexpr const char* kNetValueName = "净值";
constexpr DWORD kCompactRegion = 0x10000000;
constexpr int kSkipLayout = 0;
// The zoom level from which a compact page's formula bars are shown.
constexpr int kFormulaBarsZoomLevel = 2;

// "NAME:2" -> ("NAME", 2); no type means 1.
void SplitNameAndType(const CString& text, CString& name, int& type) {
    const int colon = text.Find(':');
    type = 1;
    name = text;
    if (colon < 0) return;
    name = text.Left(colon);
    // Text after the colon that is not a number gives type 0, not the default 1.
    type = std::atoi(text.Mid(colon + 1).GetString());
}

// The first member names the group and the rest become its items, the shape BuildFiguresFromGroups
// reads back. A member without an indicator yields an empty name, which AddSetFigure skips on a
// rebuild; if it is the first member, the whole group is skipped.
NamedStringList GroupNames(const CDragObjManager& group) {
    NamedStringList names;
    for (int i = 0; i < group.GetCount(); ++i) {
        const auto* figure = dynamic_cast<const CDrawTechKLine*>(group.GetMemberAt(i));
        const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
        const CString name = indicator ? indicator->GetName() : CString();
        if (i == 0) names.name = name;
        else names.items.push_back(name);
    }
    return names;
}

}  // namespace

// Returns a copy of the ids, so the caller can delete figures without walking the groups at the
// same time.
std::vector<DWORD> CCutTechAnalysis::GroupedFigureIds() const {
    std::vector<DWORD> ids;
    for (IFigureGroup* g : m_groups)
        if (auto* group = dynamic_cast<CDragObjManager*>(g))
            for (DWORD id : group->GetIds()) ids.push_back(id);
    return ids;
}

// Returns null for an empty name or when no figure could be made; callers go on with the next
// name.
CDrawTechKLine* CCutTechAnalysis::AddSetFigure(const CString& text, DWORD id, BOOL withSplitter, BOOL withGroup) {
    CString name;
    int type = 1;
    SplitNameAndType(text, name, type);
    if (name.IsEmpty()) return nullptr;
    // The net value figure gets a fixed id so that BuildFiguresFromGroups can recognise it and set
    // its visibility.
    if (id == 0 && name == kNetValueName) id = kNetValueFigureId;
    CDrawTechKLine* figure = CreateFigure(name.GetString(), m_pMainBuffer, id, withSplitter, withGroup, FALSE);
    if (figure && type != 1) {
        // The figure bound its indicator as type 1; an indicator keeps the
        // type it was bound with, so the other type gets a fresh one.
        auto indicator = CreateTechAnalysisObj(name.GetString(), 0);
        indicator->LoadIndicator(name.GetString(), type);
        figure->SetIndicator(std::move(indicator), nullptr);
    }
    return figure;
}

// Returns 0 only for a null list. The order matters: the cursor is read from the old main figure
// before the deletion, and values are computed before formats and cursor are applied to the new
// figures.
int CCutTechAnalysis::BuildFiguresFromGroups(int mode, std::vector<NamedStringList>* list) {
    if (!list) return 0;
    CVqView* host = GetOwnHost();
    auto* oldMain = dynamic_cast<CDrawTechKLine*>(GetMainFigure());
    // The figures made anew keep their titles' values: the last visible bar
    // (LastVisibleBar is one past it).
    const int cursor = oldMain ? oldMain->LastVisibleBar() - 1 : m_nCursorBar;
    for (DWORD id : GroupedFigureIds()) DeleteFigure(id, 2);

    // Works on a copy because a K-line group may be put in front, and the caller's list must not
    // change. A list holding only "MACD" becomes KLINE with its two overlays, followed by MACD.
    std::vector<NamedStringList> groups = *list;
    if (groups.empty() || groups.front().name != "KLINE")
        groups.insert(groups.begin(), NamedStringList{"KLINE", {"MA", kNetValueName}});
    // Both pointers refer to figures of the old column; the null main pointer also tells the loop
    // that the next figure made is the main one.
    m_pMainFigure = nullptr;
    m_pBottomFigure = nullptr;
    CDrawTechKLine* last = nullptr;
    for (size_t k = 0; k < groups.size(); ++k) {
        // The lowest group needs no splitter bar below it.
        const BOOL withSplitter = !(groups.size() > 1 && k + 1 == groups.size());
        CDrawTechKLine* base =
            AddSetFigure(groups[k].name, m_pMainFigure ? 0 : kMainKLineKey, withSplitter, TRUE);
        if (!base) continue;
        if (!m_pMainFigure) {
            m_pMainFigure = base;
            if (m_pMainBuffer) m_pMainBuffer->m_pDisplayFigure = base;
        }
        last = base;
        CDragObjManager* group = FindFigureGroup(base);
        for (const CString& item : groups[k].items) {
            CDrawTechKLine* over = AddSetFigure(item, 0, withSplitter, FALSE);
            if (!over) continue;
            over->m_bFlag1 = 1;
            if (group) group->AddFigure(over->GetId(), FALSE);
            // The net value overlay is created for every stock but shown only where IsBondStock
            // holds.
            if (over->GetId() == kNetValueFigureId) over->SetVisible(IsBondStock(), nullptr, TRUE);
        }
    }
    if (!m_pMainFigure) m_pMainFigure = last;
    // The base figure of the last group made carries the date axis and the period box.
    m_pBottomFigure = last;
    ApplyOverlayRule();

    m_nCursorMode = 0;
    if (m_pMainBuffer && m_pMainBuffer->m_nBarCount > 0) RecomputeFigures(*m_pMainBuffer, host, FALSE, -1);
    for (CVqDrawObj* object : m_figures)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) {
            SetFigureValueFormat(figure);
            figure->SetIndicatorKey("");
            if (cursor >= 0) figure->SetCursorBar(cursor, nullptr, nullptr);
        }
    if (host) {
        // The host's objects are cleared before the page sets itself up in the host again with the
        // new figures.
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
    }
    ClearZoomHistory();
    ChangeZoom(0, host, TRUE);
    LoadHeightRatios(kSkipLayout);
    // An empty rectangle means the page has no size yet, so there is nothing to lay out.
    if (!(m_dwPanelFlags & kCompactRegion) && !m_rect.IsRectEmpty()) Resize(m_rect, host, 0);
    (void)mode;
    return 1;
}

// Tests the top four and the lowest four bits of the market word and ignores those between: 0x1004
// and 0x1018 pass, 0x1001 and 0x2004 do not. Without a stock record the answer is FALSE.
BOOL CCutTechAnalysis::IsBondStock() const {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return FALSE;
    const WORD type = stock->m_code.m_wMarket;
    const WORD kind = type & 0x0F;
    return (type & 0xF000) == 0x1000 && (kind == 4 || kind == 8);
}

std::vector<NamedStringList> CCutTechAnalysis::SaveGroupNames() const {
    std::vector<NamedStringList> names;
    for (IFigureGroup* g : m_groups)
        if (auto* group = dynamic_cast<CDragObjManager*>(g)) names.push_back(GroupNames(*group));
    return names;
}

// The first call enlarges the figure's group and the next one restores the column, whichever
// figure it comes from. With KLINE, VOL and MACD, a call on MACD leaves KLINE and MACD, while a
// call on the K-line leaves it alone.
int CCutTechAnalysis::ToggleMaximizedGroup(CDrawTechKLine* figure) {
    if (!figure) return 0;
    const CTechAnalysisObj* indicator = figure->GetTechIndicator();
    const bool isKLine = indicator && indicator->IsKLineIndicator();
    CDragObjManager* group = FindFigureGroup(figure);
    // A figure outside the groups cannot be enlarged, but it can still bring a saved column back.
    if (!group && m_savedLayout.empty()) return 0;
    // With two groups or fewer, enlarging a figure other than the K-line would rebuild the same
    // column.
    if (!isKLine && m_groups.size() <= 2 && m_savedLayout.empty()) return 0;
    // Has to run before the rebuild, which deletes this main figure.
    if (m_pMainFigure) m_pMainFigure->DrawToolCommand(GetOwnHost(), 3, 0);
    if (group && m_savedLayout.empty()) {
        // The names are taken before the rebuild, since it destroys the groups they are read from.
        m_savedLayout = SaveGroupNames();
        std::vector<NamedStringList> alone;
        if (!isKLine && !m_savedLayout.empty()) alone.push_back(m_savedLayout.front());
        alone.push_back(GroupNames(*group));
        BuildFiguresFromGroups(1, &alone);
    } else if (!m_savedLayout.empty()) {
        std::vector<NamedStringList> saved = std::move(m_savedLayout);
        // Emptied before the buttons are updated, because UpdateGroupButtons reads the enlarged
        // state from it.
        m_savedLayout.clear();
        BuildFiguresFromGroups(1, &saved);
    }
    UpdateGroupButtons();
    return 1;
}

// An object that is not a K-line page figure casts to null, and the toggle then returns 0.
int CCutTechAnalysis::HandleFigureButton(CVqBase* figure) {
    return ToggleMaximizedGroup(dynamic_cast<CDrawTechKLine*>(figure));
}

// Only the second group is touched, since an enlarged group stands there, right below the K-line.
// A K-line left alone has no second group. It must run after a rebuild, as new figures have new
// button bars.
void CCutTechAnalysis::UpdateGroupButtons() {
    if (m_groups.size() < 2) return;
    auto* group = dynamic_cast<CDragObjManager*>(m_groups[1]);
    if (!group) return;
    const BOOL maximised = !m_savedLayout.empty();
    for (int i = 0; i < group->GetCount(); ++i) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
        CObjButtonBar* bar = figure ? figure->CreateTitleButtons() : nullptr;
        if (!bar) continue;
        bar->SetButtonState(kButtonMaximizeFigure, maximised);
        // While a group is enlarged its add button is hidden; the restored column shows it again.
        bar->SetButtonFlags(kButtonAddFigure, maximised, kButtonHidden);
    }
}

// Gives every figure of the group the same limit, overlays included. An index out of range is
// ignored, so it may be called before the groups exist.
void CCutTechAnalysis::SetGroupTitleLimit(int groupIndex, int x) {
    if (groupIndex < 0 || groupIndex >= static_cast<int>(m_groups.size())) return;
    auto* group = dynamic_cast<CDragObjManager*>(m_groups[static_cast<size_t>(groupIndex)]);
    if (!group) return;
    for (int i = 0; i < group->GetCount(); ++i)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i))) figure->m_nTitleButtonsWidth = x;
}

// Members of a group are joined by commas and a group ends with a semicolon, as in
// "KLINE,MA;MACD;". Returns 0 when no figure has an indicator.
int CCutTechAnalysis::GetIndicatorNames(CString& text) const {
    text.Empty();
    for (IFigureGroup* g : m_groups) {
        auto* group = dynamic_cast<CDragObjManager*>(g);
        if (!group) continue;
        const int count = group->GetCount();
        for (int i = 0; i < count; ++i) {
            auto* figure = dynamic_cast<CDrawTechKLine*>(group->GetMemberAt(i));
            const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
            if (!indicator) continue;
            text += indicator->GetName();
            text += i + 1 == count ? ";" : ",";
        }
    }
    return text.IsEmpty() ? 0 : 1;
}

// ---- indicators of figures ----

int CCutTechAnalysis::SetFigureIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CVqView* host,
                                         CDrawTechKLine* figure) {
    if (!indicator) return 0;
    // Without a given figure, an indicator that already has lines goes to the main figure;
    // otherwise, or when there is no main figure, the first sub figure takes it.
    if (!figure && indicator->GetLineCount() > 0) figure = m_pMainFigure;
    if (!figure) figure = FirstSubFigure();
    if (!figure) return 0;
    if (!figure->SetIndicator(std::move(indicator), host)) return 0;
    SetFigureValueFormat(figure);
    const int first = m_pMainFigure ? m_pMainFigure->m_nFirstBar : 0;
    // Every figure is brought to the main figure's first bar, so the column stays aligned after
    // the change.
    for (CVqDrawObj* object : m_figures)
        if (auto* other = dynamic_cast<CDrawTechKLine*>(object)) other->ScrollTo(nullptr, first, FALSE);
    if (host) host->RedrawObject(nullptr);
    if (IsPageMode(1)) BuildBarsFromFormula();
    return 1;
}

// Runs in page mode 1 after an indicator was set. The data source is told the stock first, then
// the formula is computed, and only then are the figures fed with the bars that result.
void CCutTechAnalysis::BuildBarsFromFormula() {
    m_nZoomLevel = kFormulaBarsZoomLevel;
    if (m_pDataSource) {
        DataRequest stock;
        if (const StockInfo* record = GetStockRecord()) stock.m_code = record->m_code;
        m_pDataSource->SetStock(&stock, m_nPeriodCode, m_barRequest.m_wMultiple, m_nPeriodKind);
    }
    if (!m_pMainBuffer) return;
    // The first figure on the page's bars with an indicator makes the bars:
    // one per value of its first line, dated by the value, without a close.
    // When the page already holds its stock's bars and the line was computed
    // over them (one value per bar), those bars stay: the line's values are
    // prices then (the arbitrage page's first line is a close), not dates.
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
        // Only the first figure that passes this test decides the bars; the loop ends after it
        // even if its line has no values.
        if (!indicator || figure->m_pBarBuffer != m_pMainBuffer) continue;
        // The line's values are read right below, so the calculation has to come first.
        indicator->CalcRange(nullptr, 0, 0, nullptr, nullptr, 0);
        const COutputLine* line = indicator->GetLineCount() > 0 ? indicator->GetLine(0) : nullptr;
        const int n = line && line->GetValues() ? line->GetCount() : 0;
        // With 250 bars, 250 values keep them, while 30 values replace them with 30 bars; a value
        // of 20240315.0 then becomes the date 20240315.
        if (n > 0 && n == m_pMainBuffer->m_nBarCount && m_pMainBuffer->GetBars()) {
            figure->m_bFlag1 = 0;
        } else if (n > 0) {
            std::vector<BarRecord> bars(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                bars[static_cast<size_t>(i)].m_dwDate = static_cast<uint32_t>(line->GetValues()[i].m_dValue);
                bars[static_cast<size_t>(i)].m_nClose = static_cast<int32_t>(InvalidFormulaValue);
            }
            // When the buffer refuses the bars, the figures are neither fed nor redrawn.
            if (!m_pMainBuffer->SetBars(bars.data(), n)) return;
            m_pMainBuffer->m_nBarCount = n;
            figure->m_bFlag1 = 0;
        }
        break;
    }
    for (CVqDrawObj* object : m_figures)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object); figure && figure->m_pBarBuffer == m_pMainBuffer)
            FeedFigure(figure);
    // Set after the loop above, so the main figure ends with 1 even when it is the one whose flag
    // was just cleared.
    if (m_pMainFigure) m_pMainFigure->m_bFlag1 = 1;
    m_rcPrev = m_rect;
    CVqView* host = GetOwnHost();
    if (host) RedrawPage(host);
    ChangeZoom(1, host, FALSE);
}

// Returns how many figures took the new type, 0 for a null or empty name. The main figure and the
// overlays in the overlay state change together.
int CCutTechAnalysis::SetMainChartType(const char* name, CVqView* host) {
    if (!name || !*name) return 0;
    int applied = 0;
    std::vector<CDrawTechKLine*> targets;
    for (CVqDrawObj* object : m_figures) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        if (figure && (figure == m_pMainFigure || figure->TestState(kOverlayFigureState))) targets.push_back(figure);
    }
    for (CDrawTechKLine* figure : targets) {
        // Each figure owns its indicator through a unique_ptr, so a new object is made for every
        // target. A name that cannot be created or loaded leaves that figure's indicator as it
        // was.
        std::unique_ptr<CTechAnalysisObj> indicator = CreateTechAnalysisObj(name, 0);
        // A price object has its kind already; only formulas bind by name.
        if (!indicator || (!indicator->IsKLine() && !indicator->LoadIndicator(name, 1))) continue;
        applied += SetFigureIndicator(std::move(indicator), host, figure);
    }
    return applied;
}
