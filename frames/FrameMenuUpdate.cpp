// The update rules of the main menu's commands (29794 to 30294, and the
// finance chart's 30648 with its handler), asked
// after the active page declines an item: what is enabled, checked or
// renamed follows the page in front (its page kind, its chart mode, its
// stock and figure) and the environment's display options. Items the rules
// leave alone stay enabled. Runs at every menu opening and idle pass, so it
// reads state only.
#include "app/Environment.h"
#include "pages/PageViewClasses.h"
#include "bars/DlgToolBarStatus.h"
#include "chart/framework/VqDrawObj.h"
#include "comm/CommManager.h"
#include "frames/DlgToolBarRight.h"
#include "frames/MainFrame.h"
#include "frames/FrameCreation.h"
#include "frames/FrameMenuFillers.h"
#include "frames/VqChildFrame.h"
#include "frames/PocketToolBar.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kPeriodBase = 29843;
constexpr UINT kFinanceChart = 30648;
constexpr LONG kNoStockKind = 144;
constexpr LONG kStockInfoContent = 96;
constexpr DWORD kFigureIntradayHistory = 0x400000, kFigureIntradayTicks = 0x200000;

// Enabled with no page in front.
constexpr UINT kEnabledWithoutPage[] = {29894, 30013, 30012, 30014, 29797, 30009, 30017, 30045,
                                        29998, 29928, 29926, 29925};
// Page kinds whose page exports to a file.
bool ExportsToFile(LONG kind) {
    switch (kind) {
    case 96: case 105: case 130: case 131: case 132: case 133: case 153: case 161: case 162: case 163: case 117:
        return true;
    default: return kind >= 16 && kind <= 40;
    }
}

bool OptionSet(DWORD bits) {
    CEnvironment* env = GetEnvironment();
    return env && env->TestOptionMask(bits, 0);
}

bool InModes(int mode, int first, int last) { return mode >= first && mode <= last; }

// Gann charts do not apply to these markets (class and exchange).
bool GannAllowed(const StockInfo* stock) {
    if (!stock) return false;
    const WORD market = stock->m_code.m_wMarket & 0xFF00;
    return market != 0x1400 && market != 0x1800 && market != 0x2400 && market != 0x2800;
}

bool IsExchangeIndex(WORD market) {
    const int kind = market & 0xFF;
    return (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

// The star field and the finance chart take Shanghai and Shenzhen stocks
// other than the exchange indexes.
bool StarFieldOrFinanceAllowed(const StockInfo* stock) {
    return stock && (stock->m_code.m_wMarket & 0xF000) == 0x1000 && !IsExchangeIndex(stock->m_code.m_wMarket);
}

// Delete has stocks laid over the chart or system indicators to take off.
bool HasItemsToDelete(CViewCutPage* page) {
    CVqDrawObj* cut = page->GetActiveCut();
    return cut && cut->HasItemsToDelete();
}

void SetBarCheck(CCmdUI* ui, CWnd* bar) {
    if (bar && ::IsWindow(bar->GetSafeHwnd())) ui->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

// A pop-up's placeholder that its filler left (nothing to list) is greyed:
// it stands for no command there.
void GreyUnfilledPlaceholder(CCmdUI* ui) {
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    if (!menu) return;
    if (ui->m_nIndex < static_cast<UINT>(menu->GetMenuItemCount()) &&
        menu->GetMenuItemID(static_cast<int>(ui->m_nIndex)) == ui->m_nID)
        ui->Enable(FALSE);
    else if (menu->GetMenuState(ui->m_nID, MF_BYCOMMAND) != static_cast<UINT>(-1))
        menu->EnableMenuItem(ui->m_nID, MF_BYCOMMAND | MF_GRAYED);
}

}  // namespace

void CVqChildFrame::OnUpdateMenuCommandRange(CCmdUI* ui) {
    if (!ui) return;
    const UINT id = ui->m_nID;
    CViewCutPage* page = GetActiveCutPage();
    if (!page) {
        for (UINT enabled : kEnabledWithoutPage)
            if (enabled == id) return ui->Enable(TRUE);
    }
    const LONG kind = page ? page->GetPageRequest().m_lId : 0;
    const int mode = page ? page->m_nContentKind : 0;
    CVqDrawObj* figure = page ? page->GetActiveFigure() : nullptr;
    const StockInfo* stock = page ? page->GetCurrentStock() : nullptr;
    CMainFrame* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());

    if (id >= 29844 && id <= 29853) {
        if (page) ui->SetRadio(page->GetPeriod() == static_cast<int>(id - kPeriodBase));
        return;
    }
    if (id >= 30082 && id <= 30110) {
        if (page) ui->Enable(mode == 4 || mode == 5);
        return;
    }
    if (id >= 29937 && id <= 29947) {
        if (page) ui->Enable(InModes(mode, 3, 5) || mode == 15);
        return;
    }
    switch (id) {
    case 29873: ui->Enable(stock != nullptr); break;
    // The history recall and the interval statistics belong to the chart
    // pages (the K-line's Enter; the figure's 阶段统计); a page of units
    // offers them for its K-line unit.
    case 30050:
    case 30065: {
        CViewCutPage* chart = GetKLineCommandPage();
        const int shown = chart ? chart->m_nContentKind : 0;
        ui->Enable(chart && (id == 30050 ? shown == 4 || shown == 5 : shown >= 3 && shown <= 7));
        break;
    }
    // A page of an exporting kind, or one that shows a table (the quote
    // board exports its rows).
    case 30040: ui->Enable(page && (ExportsToFile(kind) || page->GetMainTable())); break;
    case 29802:
        if (main) {
            ui->Enable(main->CanTogglePageBar());
            ui->SetCheck(main->IsPageBarShown() ? 1 : 0);
        }
        break;
    case 29812: ui->SetRadio(IsAlarmListActive()); break;
    // The pop-ups filled as they open.
    case 30036: FillFuturesClassMenu(ui); return GreyUnfilledPlaceholder(ui);
    case 30037: FillMarketGroupMenu(ui); return;
    case 30047: FillRankingMenu(this, ui); return;
    case 30048: FillExchangeKindMenu(ui); return GreyUnfilledPlaceholder(ui);
    case 30049: FillHongKongKindMenu(ui); return GreyUnfilledPlaceholder(ui);
    case 29796:
        if (main) SetBarCheck(ui, main->GetMainToolBar());
        break;
    case 29797:
        if (main) SetBarCheck(ui, main->GetDrawingToolsBar());
        break;
    case 29798: {
        // 跑马灯: greyed while the status bar is hidden or has no ticker.
        CControlBar* bar = main ? main->LookupDialogBar(CDlgToolBarStatus::kKind) : nullptr;
        const bool statusShown = bar && bar->IsWindowVisible();
        ui->Enable(statusShown && HasFrameTicker());
        ui->SetCheck(statusShown && IsFrameTickerShown() ? 1 : 0);
        break;
    }
    case 29884: ui->SetCheck(IsPocketBarVisible() ? 1 : 0); break;
    case 29799:
        if (main) {
            CControlBar* bar = main->LookupDialogBar(CDlgToolBarStatus::kKind);
            ui->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
        }
        break;
    case 29801:
        if (!page || !InModes(mode, 3, 9)) {
            ui->Enable(FALSE);
        } else {
            ui->Enable(TRUE);
            ui->SetCheck(OptionSet(0x200) ? 1 : 0);
        }
        break;
    case 29803:
        ui->Enable(figure != nullptr);
        if (ui->m_pMenu) ui->SetText(page && page->m_bAutoPageTurn ? "停止自动换页" : "自动换页");
        break;
    case 29856:
    case 29857: ui->Enable(kind != kNoStockKind); break;
    case 29863: ui->Enable(page && (mode == 4 || mode == 5) && HasItemsToDelete(page)); break;
    case 29874:
    case 29924:
    case 29981: ui->Enable(page && (mode == 4 || mode == 5)); break;
    case 29877:
    case 30074:
    case 30075: ui->Enable(page && GannAllowed(stock)); break;
    // The ex-rights modes: the page's own rule, whichever way the update
    // comes (menu or tool button).
    case 29925:
    case 29926:
    case 29928:
        if (page) page->UpdateChartMenuCommand(*ui);
        break;
    case 29974:
        if (ui->m_pMenu) {
            const bool shown = CDlgToolBarRight::OfFrame(this) ? IsDetailPaneShown() != FALSE : OptionSet(0x80);
            ui->SetText(shown ? "隐藏右边信息栏" : "显示右边信息栏");
        }
        break;
    case 29996:
        if (ui->m_pMenu) ui->SetText(OptionSet(0x100) ? "关闭全屏显示\tALT+ENTER" : "全屏显示\tALT+ENTER");
        break;
    // Disconnecting the information service does nothing here: greyed.
    case 30035: ui->Enable(FALSE); break;
    case 30005: {
        CCommManager* manager = GetCommManager();
        ui->Enable(manager && manager->CountConnected() > 0);
        break;
    }
    case 30012:
        if (page) ui->Enable(kind != kNoStockKind && mode != 4 && mode != 5);
        break;
    case 30013:
        if (!page) break;
        if (mode == 3 && figure) ui->Enable(figure->TestState(kFigureIntradayHistory | kFigureIntradayTicks) != 0);
        else ui->Enable(mode != 3 && !InModes(mode, 6, 9));
        break;
    case 30014:
        if (!page) break;
        // The stock information page shows its stock's already.
        if (kind == kNoStockKind || (kind == kInfoPageKind && page->GetPageRequest().m_lKind == kStockInfoContent)) {
            ui->Enable(FALSE);
        } else if (stock) {
            const WORD market = stock->m_code.m_wMarket;
            const WORD exchange = market & 0xFF00;
            ui->Enable(exchange == 0x1100 || exchange == 0x1200 ? (market & 0x000F) != 0 : TRUE);
        }
        break;
    case 30024: ui->Enable(page && StarFieldOrFinanceAllowed(stock)); break;
    case 30038:
        if (!page) break;
        if (mode == 3 && figure) ui->Enable(figure->TestState(kFigureIntradayHistory) == 0);
        else ui->Enable(mode == 4);
        break;
    case 30070:
        if (page) ui->Enable(InModes(mode, 3, 9));
        break;
    case 30071:
        if (page) ui->Enable(mode == 4 || mode == 5);
        break;
    default: break;
    }
}

void CVqChildFrame::OnFinanceChartCommand(UINT id) {
    if (id != kFinanceChart) return;
    if (CViewCutPage* page = GetActiveCutPage()) page->ShowStockInFinanceChart();
}

void CVqChildFrame::OnUpdateFinanceChartCommand(CCmdUI* ui) {
    if (!ui || ui->m_nID != kFinanceChart) return;
    CViewCutPage* page = GetActiveCutPage();
    ui->Enable(page && StarFieldOrFinanceAllowed(page->GetCurrentStock()));
}
