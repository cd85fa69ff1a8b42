// The page's command updates of the tick-detail, chart and right-panel tab
// commands, the hand-over of the panel tab commands to the partner page
// that shows the panel, and the export command of the menus.
#include "app/Environment.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/CutRMainManager.h"
#include "bars/tabs/NuvCoolTab.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "pages/PageKinds.h"
#include "pages/PageSwitching.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kFirstDetailCommand = 28402, kLastDetailCommand = 28412;
constexpr UINT kFirstChartCommand = 28713, kLastChartCommand = 28751;
constexpr UINT kFirstPanelCommand = 40000, kLastPanelCommand = 40040;
constexpr UINT kCostDistribution = 40008;
constexpr UINT kExportToFile = 30040;
constexpr UINT kIntervalStatistics = 28716;
constexpr UINT kCircleCrossLine = 28731;
constexpr UINT kBarModeFirst = 28748, kBarModeSecond = 28749;
constexpr UINT kBackwardExRights = 29926;
// The environment's cost-distribution options: drawn over the K-line
// (0x200000) and the display on (0x400000), as the chart reads them.
constexpr DWORD kCostOverlayOption = 0x200000;
constexpr DWORD kCostShownOption = 0x400000;

constexpr UINT kStyleFirst = 28724, kStyleLast = 28730;
constexpr UINT kGroupStyle = 28736;
constexpr UINT kToggleIndicators = 28751;
constexpr UINT kRemoveIndication = 28750;
constexpr int kHideableKind = 1, kRemovableKinds = 12;
constexpr int kFirstGroupArea = -100;

bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// The chart switches the page handles itself (CViewCutPage::OnCommand).
bool IsChartSwitchCommand(UINT id) {
    return id == static_cast<UINT>(kCmdTechAnalysis) || id == static_cast<UINT>(kCmdIntraday) ||
           id == static_cast<UINT>(kCmdStarField) || id == static_cast<UINT>(kCmdTickChart) ||
           InRange(id, static_cast<UINT>(kCmdGannFirst), static_cast<UINT>(kCmdGannLast));
}

// The main figure's indicator draws in the style of the command.
bool MainFigureHasStyle(const CCutTechAnalysis& kline, int style) {
    const auto* figure = dynamic_cast<const CDrawTechKLine*>(kline.GetMainFigure());
    const CTechAnalysisObj* indicator = figure ? figure->GetTechIndicator() : nullptr;
    return indicator && indicator->GetStyle() == style;
}

// The tab bar of a page's panels: its bottom tab, else its own tab strip.
CNuvCoolTab* PanelTabBar(CViewCutPage* page) {
    if (auto* tab = dynamic_cast<CNuvCoolTab*>(page->GetBottomTab())) return tab;
    return dynamic_cast<CNuvCoolTab*>(page->GetTabBar());
}

bool HoldsTabOf(const CNuvCoolTab& bar, UINT command) {
    for (int i = 0; i < bar.GetItemCount(); ++i)
        if (const CoolTabItem* item = bar.GetItemAt(i); item && item->data == static_cast<LPARAM>(command)) return true;
    return false;
}

}  // namespace

BOOL CViewCutPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const bool panelCommand = InRange(nID, kFirstPanelCommand, kLastPanelCommand);
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra) {
        if (InRange(nID, kFirstDetailCommand, kLastDetailCommand)) {
            UpdateDetailCommand(pExtra);
            return TRUE;
        }
        if (InRange(nID, kFirstChartCommand, kLastChartCommand)) {
            UpdateChartCommand(pExtra);
            return TRUE;
        }
        if (panelCommand) {
            UpdatePanelCommand(pExtra);
            return TRUE;
        }
    }
    // The menus' chart switches come through the frames' routing, not as
    // messages to the page: they run as if sent to it. Whether they are
    // enabled is the page frame's rule (it knows the page's mode).
    if (IsChartSwitchCommand(nID) && nCode == CN_COMMAND) {
        if (!pHandlerInfo) OnCommand(nID, 0);
        return TRUE;
    }
    // The main menu's periods, day counts, ex-rights modes, 返回 and 沪深报价.
    if (IsChartMenuCommand(nID) && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (pExtra) UpdateChartMenuCommand(*static_cast<CCmdUI*>(pExtra));
        } else if (!pHandlerInfo) {
            RunChartMenuCommand(nID);
        }
        return TRUE;
    }
    if (nCode == CN_COMMAND && nID == kExportToFile) {
        if (!pHandlerInfo) ExportToFile(nullptr);
        return TRUE;
    }
    if (nCode == CN_COMMAND && panelCommand) {
        if (!pHandlerInfo) {
            if (ForwardCommandToPartner(nID)) return TRUE;
        } else if (CViewCutPage* partner = GetPartnerView(); partner && partner != this) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
    }
    return CVqBaseView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CViewCutPage::UpdateChartCommand(void* update) {
    auto* ui = static_cast<CCmdUI*>(update);
    if (!ui || !m_pCurrentCut) return;
    // The page's own K-line cut, when it is the current object.
    auto* kline = m_pCurrentCut == GetKLineCut(kPageKLine) ? dynamic_cast<CCutTechAnalysis*>(m_pCurrentCut) : nullptr;
    switch (ui->m_nID) {
    case kBackwardExRights:
        if (kline) {
            CEnvironment* env = GetEnvironment();
            ui->SetCheck(env && env->TestOptionMask(0x80000, 0) ? 1 : 0);
        }
        break;
    case kStyleFirst: case kStyleFirst + 1: case kStyleFirst + 2: case kStyleFirst + 3: case kStyleFirst + 4:
    case kStyleFirst + 5: case kStyleLast: case kGroupStyle:
        if (kline) ui->SetCheck(MainFigureHasStyle(*kline, static_cast<int>(ui->m_nID)) ? 1 : 0);
        break;
    case kToggleIndicators:
        if (kline && kline->HasIndicatorKindIn(kHideableKind, kFirstGroupArea)) {
            ui->Enable(TRUE);
            ui->SetText(kline->IsIndicatorKindShownIn(kHideableKind, kFirstGroupArea) ? "隐藏指标" : "显示指标");
        } else {
            ui->Enable(FALSE);
        }
        break;
    case kRemoveIndication: ui->Enable(kline && kline->HasIndicatorKindIn(kRemovableKinds, kFirstGroupArea)); break;
    case kIntervalStatistics: ui->Enable(m_nContentKind >= 3 && m_nContentKind <= 7); break;
    case kBarModeFirst:
    case kBarModeSecond:
        ui->SetCheck(kline && kline->m_nBarModeCommand == static_cast<int>(ui->m_nID) ? 1 : 0);
        break;
    case kCircleCrossLine: ui->Enable(kline && kline->m_nBarModeCommand == static_cast<int>(kBarModeSecond)); break;
    default: break;
    }
}

void CViewCutPage::UpdatePanelCommand(void* update) {
    auto* ui = static_cast<CCmdUI*>(update);
    if (!ui || TestHostFlag(2)) return;
    CViewCutPage* owner = this;
    auto* manager = dynamic_cast<CCutRMainManager*>(GetRightPanelManager());
    if (!manager) {
        owner = GetPartnerView();
        manager = owner ? dynamic_cast<CCutRMainManager*>(owner->GetRightPanelManager()) : nullptr;
    }
    CCutRBottom* bottom = manager ? manager->GetBottomPanel() : nullptr;
    if (!bottom) return;
    if (CNuvCoolTab* bar = PanelTabBar(owner)) ui->Enable(HoldsTabOf(*bar, ui->m_nID));
    ui->SetCheck(bottom->IsCommand(static_cast<int>(ui->m_nID)) ? 1 : 0);
}

BOOL CViewCutPage::ForwardCommandToPartner(UINT command) {
    CViewCutPage* partner = GetPartnerView();
    if (!partner || partner == this) return FALSE;
    if (command != kCostDistribution) {
        partner->SendMessage(WM_COMMAND, command, 0);
        return TRUE;
    }
    CEnvironment* env = GetEnvironment();
    // Drawn over the K-line: the display is switched on and the page redrawn.
    if (env && env->TestOptionMask(kCostOverlayOption, 0)) {
        env->SetOptionMask(kCostShownOption, 0);
        Invalidate();
        return TRUE;
    }
    partner->SendMessage(WM_COMMAND, command, 0);
    // The page's own K-line computes the distribution at its current bar.
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(GetKLineCut(kPageKLine))) kline->UpdateMoveCostAtBar(nullptr, -1);
    if (env) env->SetOptionMask(kCostShownOption, 0);
    return TRUE;
}
