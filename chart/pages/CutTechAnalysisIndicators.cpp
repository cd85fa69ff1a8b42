// Applying an indicator to the K-line page: which figure a formula replaces
// or joins, when it opens a panel of its own, when applying it again takes
// it off, and the query codes that reach the page the same way.
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpression.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kActionApply = 14;
constexpr int kActionNewPanel = 20;
constexpr int kActionAdd = 11;
constexpr int kActionReplace = 12;
constexpr int kActionOverlay = 13;
constexpr DWORD kMainChartStyle = CExpression::kOverMainFigure;
constexpr DWORD kOwnPanelStyle = CExpression::kOwnFigure;

// GetKeyState sets the high bit of its signed 16-bit result while the key is down, which makes the
// value negative.
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// Condition, trading-system and colour K-line formulas draw on the main chart.
bool IsMainChartType(int type) { return type == 8 || type == 4 || type == 2; }

CDrawTechKLine* AsKLine(CVqBase* object) { return dynamic_cast<CDrawTechKLine*>(object); }

}  // namespace

// What record points to depends on the code: a plain integer for 0x4000000, a CString to fill for
// 4118, and an IndicatorCommand for codes that fall through the switch.
int CCutTechAnalysis::ApplyIndicator(int code, void* record) {
    // The page was used: its frame's page record counts it.
    if (CFrameDataSinkBase* sink = GetFrameDataSink()) sink->AddPageCounter(1);
    switch (code) {
    case 0x4000000: return ScrollByCode(static_cast<int>(reinterpret_cast<intptr_t>(record)));
    case 4120:
        if (m_pMainBuffer) {
            m_bFullUpdate = 1;
            RecomputeFigures(*m_pMainBuffer, GetOwnHost(), FALSE, m_nCursorBar);
            if (GetOwnHost()) GetOwnHost()->RedrawObject(this);
        }
        return 0;
    case 4118: return record ? GetIndicatorNames(*static_cast<CString*>(record)) : 0;
    default: break;
    }
    auto* command = static_cast<IndicatorCommand*>(record);
    if (code == -1 || !command) return 0;
    CExpression* formula = command->m_pFormula;
    int target = code;
    int action = command->m_nKind;
    // Kinds 14 and 20 leave the choice of figure to ChooseIndicatorTarget. Other kinds already
    // carry the target's id in code.
    if (action == kActionApply || action == kActionNewPanel) {
        if (!formula) return 0;
        if (!ChooseIndicatorTarget(code, *command, target, action)) return 0;
    } else {
        CVqView* host = GetOwnHost();
        // A command that names its own target must come from this page's host window, and brings
        // either a formula or, for an overlay, a stock.
        const bool valid = command->m_nKind && command->m_hWnd && (formula || command->m_pStock) && host &&
                           command->m_hWnd == host->GetWindow();
        if (!valid) return 0;
    }
    return ApplyToTarget(target, action, *command);
}

// The target and action of a kind 14 or 20 record; FALSE when applying
// ends here (a main-chart formula taken off again, a new panel opened).
BOOL CCutTechAnalysis::ChooseIndicatorTarget(int code, const IndicatorCommand& command, int& target, int& action) {
    CExpression* formula = command.m_pFormula;
    const int type = formula->GetKind();
    if (IsMainChartType(type) || formula->TestFlags(kMainChartStyle)) {
        target = static_cast<int>(kMainKLineKey);
        CDragObjManager* main = FindFigureGroup(nullptr);
        // With fewer than two figures in the main group there is nothing to replace, so the action
        // stays as it came and ApplyToTarget adds a figure.
        if (!main || main->GetCount() < 2) return TRUE;
        // The three main-chart kinds are searched by kind, so a new formula meets the one of its
        // kind already shown. Other formulas are searched by the formula itself.
        const int found = IsMainChartType(type) ? main->FindByIndicatorFlag(type) : main->FindByFormula(formula, FALSE);
        CDrawTechKLine* figure = found == -1 ? nullptr : FindFigure(static_cast<DWORD>(found));
        if (!figure) return TRUE;
        CTechAnalysisObj* indicator = figure->GetTechIndicator();
        if (indicator && indicator->GetFormula() == formula) {
            // Applying the same main-chart formula again takes it off.
            if (m_nPeriodCode == 1 || code == 4101 || code == 4102) return FALSE;
            DeleteFigure(figure->GetId(), 0);
            RefreshIndicators();
            return FALSE;
        }
        target = found;
        // Ctrl keeps the figure found and adds the new one beside it.
        action = CtrlHeld() ? kActionAdd : kActionReplace;
        return TRUE;
    }
    if (code == 1) {
        // From here on a target of -1 means that a new panel is opened.
        target = HighlightDropTarget(FALSE, nullptr);
    } else if (m_groups.size() <= 1 && formula->TestFlags(kOwnPanelStyle)) {
        target = -1;
    } else {
        CDrawTechKLine* sub = FirstSubFigure();
        if (!sub) {
            target = -1;
        } else if (code == 4100) {
            target = static_cast<int>(sub->GetId());
        } else if (code == 4102) {
            target = FindFigureByFormula(formula);
        } else {
            target = static_cast<int>(sub->GetId());
            CDragObjManager* mainGroup = FindFigureGroup(nullptr);
            // The first sub figure can turn out to be the main figure or a member of its group.
            // The first figure of the last group is then used, so that the formula does not land
            // on the main chart.
            if (sub == m_pMainFigure || (mainGroup && mainGroup->Contains(sub->GetId()))) {
                CDragObjManager* last = GetLastGroup();
                if (last && last->GetCount() > 0) target = static_cast<int>(last->GetIds().front());
            }
        }
    }
    // For these formulas Ctrl asks for a new panel, unlike the main-chart case above, and it
    // overrides whatever target was chosen.
    if (CtrlHeld() || command.m_nKind == kActionNewPanel) target = -1;
    if (target == -1) {
        OpenIndicatorPanel(formula);
        return FALSE;
    }
    // The main K-line gets the apply action, which adds a figure, because replace would put the
    // new indicator in place of the K-line's own.
    action = code == 4100 ? kActionAdd : target == static_cast<int>(kMainKLineKey) ? kActionApply : kActionReplace;
    return TRUE;
}

void CCutTechAnalysis::OpenIndicatorPanel(CExpression* formula) {
    CVqView* host = GetOwnHost();
    // Registered with the host: the new panel is drawn like the others.
    CDrawTechKLine* figure = CreateFigure(formula->GetName(), m_pMainBuffer, 0, TRUE, TRUE, TRUE);
    if (!figure) return;
    // The formula goes in before the bars are fed, so that the feed reaches the indicator that
    // will be shown.
    InstallFormula(figure, formula);
    FeedFigure(figure);
    LoadHeightRatios(1);
    Resize(m_rect, host, 0);
    if (host) {
        m_rcPrev = m_rect;
        host->RedrawObject(nullptr);
    }
    // The new panel starts at the main figure's first visible bar, so that the bars line up across
    // panels.
    if (m_pMainFigure) figure->ScrollTo(nullptr, m_pMainFigure->m_nFirstBar, TRUE);
    SelectFigure(figure);
}

void CCutTechAnalysis::InstallFormula(CDrawTechKLine* figure, CExpression* formula) {
    CTechAnalysisObj* current = figure->GetTechIndicator();
    // A figure that already shows this formula keeps its indicator, which matters after
    // CreateFigure, since that was given the formula's name.
    if (!formula || (current && current->GetFormula() == formula)) return;
    auto indicator = CreateTechAnalysisObj(formula->GetName(), 0);
    indicator->SetOwner(figure);
    indicator->LoadIndicatorFrom(formula);
    SetFigureIndicator(std::move(indicator), nullptr, figure);
}

void CCutTechAnalysis::FeedFigure(CDrawTechKLine* figure, bool newIndicator) {
    if (!m_pMainBuffer) return;
    IndicatorDataNotification n;
    n.m_nKind = kWholeDataKind;
    n.m_nCount = m_pMainBuffer->m_nBarCount;
    n.m_pBars = m_pMainBuffer->GetBars();
    n.m_pSource = m_pDataSource;
    // A replaced indicator is recalculated on a figure that already exists, while a newly made
    // figure takes the bars through the ordinary data notification.
    if (newIndicator) figure->RecalculateIndicator(n, GetOwnHost());
    else figure->OnIndicatorData(n, GetOwnHost(), FALSE, m_nCursorBar);
}

int CCutTechAnalysis::ApplyToTarget(int target, int action, const IndicatorCommand& command) {
    // Ids are cast to DWORD below, so a negative target such as -1 must be stopped here.
    if (target < 0) return 0;
    CVqView* host = GetOwnHost();
    CExpression* formula = command.m_pFormula;
    // An overlay works from the command's stock and needs no formula, so it leaves before the
    // formula checks.
    if (action == kActionOverlay) {
        AddOverlay(command.m_pStock, static_cast<DWORD>(target), "KLINE", 0, nullptr);
        return 0;
    }
    CVqBase* object = FindChildById(static_cast<DWORD>(target));
    if (!object) return 0;
    CDrawTechKLine* targetFigure = AsKLine(object);
    if (action == kActionReplace) {
        if (object->TestStyle(1) || !targetFigure || !formula) return 0;
        auto indicator = CreateTechAnalysisObj(formula->GetName(), 0);
        indicator->SetOwner(targetFigure);
        indicator->LoadIndicatorFrom(formula);
        SetFigureIndicator(std::move(indicator), host, targetFigure);
        // The new indicator calculates over all the page's bars with its
        // data source (without them its lines stay empty).
        FeedFigure(targetFigure, true);
        RefreshIndicators();
        return 0;
    }
    if (targetFigure && targetFigure->HasIndicator("MIKE")) return 0;
    // This tests the command's kind, not the action, because ChooseIndicatorTarget may have
    // changed the action. A kind 14 command with Ctrl held can arrive with action 11 and must
    // still install its formula.
    const bool named = command.m_nKind == kActionApply || command.m_nKind == kActionNewPanel;
    if (named && !formula) return 0;
    CDrawTechKLine* made = CreateFigure(named ? formula->GetName().GetString() : "", m_pMainBuffer, 0, TRUE, TRUE,
                                        FALSE);
    if (!made) return 0;
    if ((action == kActionApply || action == kActionAdd) && targetFigure) {
        // The new figure takes over the target's axis type so that both share one kind of scale.
        // The types are tried in the order 4, 5, 7, 8 and the first match wins.
        CChartPainter* from = targetFigure->GetPainter();
        CChartPainter* to = made->GetPainter();
        if (from && to)
            for (int kind : {4, 5, 7, 8})
                if (from->IsAxisType(kind)) {
                    to->SetAxisType(kind);
                    break;
                }
    }
    if (named) InstallFormula(made, formula);
    FollowFirstGroupAxis(made);
    if (host) {
        // CreateFigure was called with FALSE as its last argument here, so the host's objects are
        // cleared and OnInitialUpdate sets the page up again with the new figure among its
        // children.
        host->RemoveAllObjects();
        OnInitialUpdate(host, 1);
    }
    // The bars go in before the zoom, scroll and cursor calls below, which position the figure on
    // them.
    FeedFigure(made);
    if (targetFigure) {
        // The new figure is drawn over the target's bars: it takes the
        // target's pitch (the compact page has its own zoom table) and
        // starts at the target's first visible bar, its title on the
        // target's cursor bar.
        made->SetVisibleRange(targetFigure->m_nZoomLevel, nullptr, targetFigure, -1);
        made->ScrollTo(nullptr, targetFigure->m_nFirstBar, TRUE);
        made->SetCursorBar(targetFigure->m_nCursorBar, nullptr, nullptr);
    }
    if (host) host->RedrawObject(this);
    // The figure joins the target's group before the height ratios are loaded, so that they are
    // read for the final grouping.
    MoveFigureToGroup(static_cast<DWORD>(target), made->GetId(), FALSE);
    LoadHeightRatios(1);
    if (m_nPeriodCode == 1) RefreshOneMinute();
    RefreshIndicators();
    return 0;
}

// Looks for the first other figure with a painter in the first group. If that one does not use
// plain labels, the flag is cleared for the whole group and for the new figure, which may not
// belong to the group yet.
void CCutTechAnalysis::FollowFirstGroupAxis(CDrawTechKLine* made) {
    CDragObjManager* first = GetFirstGroup();
    if (!first) return;
    for (int i = 0; i < first->GetCount(); ++i) {
        CDrawTechKLine* figure = AsKLine(first->GetMemberAt(i));
        if (!figure || figure == made || !figure->GetPainter()) continue;
        // Only the first such figure decides.
        if (!figure->GetPainter()->TestFlags(painterflag::kPlainLabels)) {
            first->ClearPainterFlags(painterflag::kPlainLabels);
            if (made->GetPainter()) made->GetPainter()->ClearFlags(painterflag::kPlainLabels);
        }
        return;
    }
}

// The zoom level is set to 2 even when there is no buffer. With one, the data source is prepared
// before the figures are recomputed from it.
void CCutTechAnalysis::RefreshOneMinute() {
    m_nZoomLevel = 2;
    if (!m_pMainBuffer) return;
    m_bFullUpdate = 1;
    PrepareDataSource(*m_pMainBuffer);
    RecomputeFigures(*m_pMainBuffer, GetOwnHost(), FALSE, m_nCursorBar);
}
